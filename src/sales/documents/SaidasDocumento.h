#pragma once
// The prints that service orders and quotes share: a report template limited to one document,
// its logo, its price columns, its page and margins, and the PDF the e-mail attaches; and the
// promissory note's labels that every sales document (order, quick sale, service order) fills.
//
//   print::Report r;
//   documentos::Prepara(r, documentos::ImpressosOrcamento(), {"Orcamento.rtm", codorc}, DM()->Connect);
//   r.print(this);
//
// Margins and paper widths come from ConfigImp.ini [CONFIGURACOES] in inches with a decimal
// comma (the settings dialogs write them so); the five values apply only when the top margin
// is present.

#include <QDate>
#include <QSizeF>
#include <QString>
#include <optional>

class QWidget;
class TADOConnection;

namespace zedmar::print {
class Report;
}

namespace zedmar::documentos {

/// What one kind of document prints.
struct Impressos {
    QString campoBusca; ///< the template's search field ("codos", "codorc")
    QString logo;       ///< config.ini [CONFIGURACOES] key of the logo image
    QString prefixoPdf; ///< "OS", "Orcamento": Exportado\<prefixo>_<code>.pdf
};
const Impressos& ImpressosOS();
const Impressos& ImpressosOrcamento();

/// A4 (8.2677 × 11.6929 in) and the half sheet (8.2708 × 5.6979 in), width × height.
inline constexpr QSizeF kA4Polegadas{8.2677, 11.6929};
inline constexpr QSizeF kMeiaFolhaPolegadas{8.2708, 5.6979};

struct Margens {
    double superior = 0, inferior = 0, esquerda = 0, direita = 0, largura = 0;
};
/// `prefixo` + SUP, INF, ESQ, DIR, BOB of ConfigImp.ini; none without SUP. A value that is not
/// a number stops with "'<texto>' não é um valor numérico válido.".
std::optional<Margens> LeMargens(const QString& prefixo);

struct Impressao {
    QString modelo;
    qint64 codigo = 0;
    bool semValores = false;      ///< hides the price and total columns (and "X", "=" on a roll)
    bool ordemAlfabetica = false; ///< items by description (the item query's field 8)
    std::optional<QSizeF> papel;  ///< inches; none keeps the template's
    QString margens;              ///< ConfigImp.ini prefix ("OSA4", "ORCAMENTOCUP"); empty: none
};

/// Loads the template, limits it to the document (no search dialog), hides the prices when
/// asked, shows the logo or hides it when the file is missing, sets paper and margins.
void Prepara(print::Report& r, const Impressos& tipo, const Impressao& i, TADOConnection* conexao);

/// Fills one promissory note of an instalment on a template of the sales documents' family
/// (RelDuplicata*.rtm): the due date's day, month name and year, the note's number, the due
/// date written out and the amount in words, both in capitals, and the amount.
void PreenchePromissoria(print::Report& r, const QString& numero, const QDate& vencimento, double valor);

/// The PDF of a document in the export folder.
QString ArquivoPdf(const Impressos& tipo, qint64 codigo);
/// Writes the document's PDF on A4 (replacing an earlier one) and gives its path.
QString ExportaPdf(const Impressos& tipo, Impressao i, TADOConnection* conexao, QWidget* owner);

} // namespace zedmar::documentos
