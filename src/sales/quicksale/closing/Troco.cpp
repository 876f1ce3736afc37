/*
 * Breaks a change amount into Brazilian notes and coins and builds the text the clerk reads from
 * it. Auxilio ties both to the GERATROCO setting: it asks once whether change should be worked
 * out, then takes the amount received through one callback and hands the finished text to another.
 */
#include "sales/quicksale/closing/Troco.h"

#include "data/DM.h"
#include "platform/core/Format.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "sales/shared/ConfigVendas.h"

namespace zedmar::troco {

namespace {

// One denomination: its value in centavos, whether it counts as a note (else a coin), and the name
// printed after "de".
struct Especie {
    int centavos;
    bool cedula;
    const char* nome;
};

// Kept in falling order, largest first, because decompoe takes as many of each as fit before
// moving to the next.
const Especie kEspecies[] = {
    {20000, true, "Duzentos Reais"}, {10000, true, "Cem Reais"},     {5000, true, "Cinquenta Reais"},
    {2000, true, "Vinte Reais"},     {1000, true, "Dez Reais"},      {500, true, "Cinco Reais"},
    {200, true, "Dois Reais"},       {100, false, "Um Real"},        {50, false, "Cinquenta Centavos"},
    {25, false, "Vinte e Cinco Centavos"}, {10, false, "Dez Centavos"}, {5, false, "Cinco Centavos"},
    {1, false, "Um Centavo"},
};

} // namespace

QStringList decompoe(Currency troco, const QString& cedula, const QString& moeda)
{
    QStringList linhas;
    // Whole centavos: what a drawer can hand back.
    qint64 resto = troco.rounded(2).raw() / 100;
    if (resto <= 0)
        return linhas;
    // Greedy breakdown. For 8765 centavos: 1×5000, 1×2000, 1×1000, 1×500, 1×200, 0×100, 1×50,
    // 0×25, 1×10 and 1×5, which leaves 0.
    for (const Especie& e : kEspecies) {
        const qint64 n = resto / e.centavos;
        if (n == 0)
            continue;
        resto -= n * e.centavos;
        QString tipo = e.cedula ? cedula : moeda;
        // Only the type word is made plural, giving "2 Cédulas de Cinquenta Reais"; the
        // denomination name stays as written.
        if (n > 1)
            tipo += u's';
        linhas << QStringLiteral("%1 %2 de %3").arg(n).arg(tipo, QString::fromUtf8(e.nome));
    }
    return linhas;
}

QString texto(Currency recebido, Currency total)
{
    // The change is rounded to cents. A negative change, where less was received than the total,
    // still prints but gets an empty breakdown.
    const Currency troco = round2(recebido - total);
    const QString f = QStringLiteral("R$ #,##0.00;(R$ #,##0.00)");
    QString t = QStringLiteral("Recebido: ") + FormatFloat(f, recebido) + QStringLiteral("\t\r\n      Total: ") + FormatFloat(f, total)
                + QStringLiteral("\t\r\n\r\n     Troco: ") + FormatFloat(f, troco) + QStringLiteral("\r\n\r\n");
    for (const QString& linha : decompoe(troco))
        t += linha + QStringLiteral("\r\n");
    return t;
}

void Auxilio(Currency total, const std::function<std::optional<QString>()>& pedeRecebido,
             const std::function<void(const QString& texto)>& mostra)
{
    if (ConfigTexto(QStringLiteral("GERATROCO")).isEmpty()) {
        const bool gera = MessageBox(QStringLiteral("Gostaria que o sistema calcule e informe o troco ao usuário ?\r\n"
                                                    "(Está opção poderá ser alterada no menu Configuração/Geral)"),
                                     QStringLiteral("Aviso"), mb::YesNo)
                          == MsgResult::Yes;
        DM()->Connect->Execute(QStringLiteral("update config set GERATROCO = :g"),
                               {{QStringLiteral("g"), gera ? QStringLiteral("S") : QStringLiteral("N")}});
        DM()->QuConfig->Close();
        DM()->QuConfig->Open();
    }
    if (ConfigTexto(QStringLiteral("GERATROCO")) != QLatin1String("S"))
        return;
    const auto digitado = pedeRecebido();
    if (!digitado)
        return;
    double recebido = 0;
    // Dots become commas before parsing, so "10.50" is read as "10,50". Abort ends the whole
    // action, and nothing is shown.
    if (!TryStrToFloat(QString(*digitado).replace(u'.', u',').trimmed(), recebido)) {
        ShowMessage(QStringLiteral("O valor informado é inválido."));
        Abort();
    }
    mostra(texto(Currency::fromDouble(recebido), total));
}

} // namespace zedmar::troco
