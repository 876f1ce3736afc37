#pragma once
// What the Sintegra form gathers for the writer from the company, the incoming invoices, the
// authorised outgoing NF-e (NFC-e are not reported) and the products: records 10 and 11, 50, 53,
// 54 with their products' 75, and the inventory 74 with its 75. Every value read is bound; the
// lists are emptied at the start of each run, so a run stopped by a check leaves nothing for the
// next one.

#include <QDate>
#include <QString>
#include <stdexcept>

class TADOConnection;
class TZERuSintegra;

namespace zedmar::sintegra {

/// A run stopped by one of the gathering's checks, with the message to show.
class ParadaDaColeta : public std::runtime_error {
public:
    explicit ParadaDaColeta(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), texto(mensagem) {}
    QString texto;
};

struct ParametrosSintegra {
    QDate inicio, fim;
    int estrutura = 3;   ///< position of the agreement's identification (1 to 3)
    int natureza = 3;    ///< position of the nature of the operations (1 to 3)
    QString finalidade = QStringLiteral("1");
    bool gera50 = true, gera53 = false, gera54 = true, gera74 = false;
    QDate projecao;      ///< inventory date of record 74
};

/// The default period for `hoje`: the previous month, or January itself in January.
std::pair<QDate, QDate> periodoPadrao(const QDate& hoje);

/// Empties the writer's lists and fills them for `p`. Throws ParadaDaColeta for an item
/// without product or a missing projection date.
void coletaSintegra(TADOConnection& conn, TZERuSintegra& sintegra, const ParametrosSintegra& p);

} // namespace zedmar::sintegra
