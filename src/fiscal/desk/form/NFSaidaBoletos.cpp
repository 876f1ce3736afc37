// "Gerar Boleto": one boleto per instalment due after today, on the bank profile the user
// chose, each numbered from the profile's counter inside one transaction.

#include "fiscal/desk/form/UNFSaida.h"

#include "fiscal/desk/form/NFSaidaComum.h"

#include "collections/forms/FrmBoletoSeleciona.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/NextNumber.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/FormCatalog.h"

namespace zedmar {

using namespace nfsaidaform;

// Writes one boleto row per future instalment of the current invoice into the chosen profile's
// table, inside one transaction. It then opens the profile's boleto form on the unpaid boletos and
// its menu item. Declining the regeneration question or closing the profile choice writes nothing.
void TFrmNFSaida::GeraBoletos()
{
    TDM* dm = DM();
    TADOConnection& conn = *dm->Connect;
    // Pending instalment edits are saved first so the loop below reads them.
    if (parcelaEditando())
        GravaVencimentos();
    TADOQuery& venc = *dm->QuNFSaidaVenc;
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty() || !venc.Active() || venc.IsEmpty())
        recusa(QStringLiteral("É necessário gerar uma Parcela antes de prosseguir."));
    // Closing the bank choice without a click issues nothing.
    const QString perfil = EscolhePerfilBoleto();
    if (perfil.isEmpty())
        Abort();
    // Profile "1" uses table `boleto` and unsuffixed columns. Any other non-empty profile uses
    // `boleto3` and columns ending in "3", e.g. BOLETOTAXA3, PRAZODEV3, NUMEROBOLETO3.
    const bool um = perfil == QLatin1String("1");
    const QString tabela = um ? QStringLiteral("boleto") : QStringLiteral("boleto3");
    const QString sufixo = um ? QString() : QStringLiteral("3");
    if (venc.RecordCount() > 36) {
        venc.Close();
        venc.Open();
    }
    const qint64 codnfs = nf(QStringLiteral("CODNFS"))->AsLargeInt();
    // Counts this invoice's boletos with conbol "N" in the chosen table; a positive count leads to
    // the regeneration question.
    const QVariant anteriores = leValor(conn,
                                        QStringLiteral("select count(*) from ") + tabela +
                                            QStringLiteral(" where modcod = :c and modtip = \"NFE\" and conbol = \"N\""),
                                        {{QStringLiteral("c"), codnfs}});
    if (anteriores.toInt() > 0) {
        if (MessageBox(QStringLiteral("Foi encontrado um boleto já gerado desta NF, gostaria de gera-lo(s) novamente ?"),
                       QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
            return;
    }
    const Linha empresa = leLinha(conn, QStringLiteral("select * from empresa limit 1"));
    const Linha config = leLinha(conn, QStringLiteral("select * from config limit 1"));
    auto emp = [&](const char* c) { return empresa.value(QLatin1String(c) + sufixo); };
    const double taxa = config.value(QStringLiteral("BOLETOTAXA") + sufixo).toDouble();
    const int prazo = config.value(QStringLiteral("PRAZODEV") + sufixo).toInt();
    const double juros = emp("BOLETOJUROS").toDouble();
    const QString numero = nf(QStringLiteral("NUMENFS"))->AsString();
    const qint64 numeroped = nf(QStringLiteral("NUMEROPED"))->AsLargeInt();
    const QString tipotrans = nf(QStringLiteral("TIPOTRANS"))->AsString();
    // The origin is copied to TIPODOCENV only when it is one of these four; any other value stores
    // an empty string.
    const bool origemConhecida = QStringList{QStringLiteral("PED"), QStringLiteral("VEN"), QStringLiteral("OS"), QStringLiteral("PED2")}.contains(tipotrans);
    const QString email = leValor(conn, QStringLiteral("select EMAVEN from vendedor where codven = :v"),
                                  {{QStringLiteral("v"), nf(QStringLiteral("CODVEN"))->Value()}})
                              .toString()
                              .replace(QLatin1Char(','), QLatin1Char(';'));
    const QString instrucoes = empresa.value(QStringLiteral("BANCOINSTRUCOES") + sufixo).toString();

    int escritos = 0;
    {
        TransactionGuard guarda(conn);
        // Only previous boletos of the invoice whose ENVIADO is null or "N" are deleted; those
        // marked otherwise stay beside the new ones.
        if (anteriores.toInt() > 0)
            conn.Execute(QStringLiteral("delete from ") + tabela +
                             QStringLiteral(" where MODCOD = :c and MODTIP = \"NFE\" and (ENVIADO is null or ENVIADO = \"N\")"),
                         {{QStringLiteral("c"), codnfs}});
        const QDate hoje = Clock::today();
        for (venc.First(); !venc.Eof(); venc.Next()) {
            const QDate vencimento = vc(QStringLiteral("DATVEN"))->AsDate();
            // Instalments without a valid date, or due today or earlier, are skipped. With today
            // the 10th, one due the 10th is skipped and one due the 11th is issued.
            if (!vencimento.isValid() || vencimento <= hoje)
                continue;
            const double valor = vc(QStringLiteral("VLRVEN"))->AsFloat();
            const QString parcela = vc(QStringLiteral("NUMVEN"))->AsString();
            // The counter holds the next number: this row takes it and leaves the one after.
            const qint64 nosso = data::nextCounter(conn, QStringLiteral("NUMEROBOLETO") + sufixo) - 1;
            conn.Execute(
                QStringLiteral("insert into ") + tabela +
                    QStringLiteral(" (CODBOL, CONBOL, NUMBOL, CODCLI, EMIBOL, VENBOL, RECBOL, VLRBOL, OBSBOL, INSBOL, PROBOL, ABABOL, "
                                   "DESBOL, JURBOL, JUROSPORCENTO, NOSBOL, PRAZODEV, MODTIP, MODCOD, MODNFE, NUMEROPED, TIPODOCENV, "
                                   "EMAILVENDEDOR, GERADADEVARIASVEN) values (null, \"N\", :numbol, :codcli, :emi, :ven, null, :vlr, :obs, "
                                   ":ins, null, :aba, :des, :jur, :jurp, :nos, :prazo, \"NFE\", :modcod, :modnfe, :ped, :tipo, :email, :varias)"),
                {{QStringLiteral("numbol"), numero + QLatin1Char('-') + parcela},
                 {QStringLiteral("codcli"), nf(QStringLiteral("CODCLI"))->Value()},
                 {QStringLiteral("emi"), hoje},
                 {QStringLiteral("ven"), vencimento},
                 {QStringLiteral("vlr"), round2(valor + taxa)},
                 {QStringLiteral("obs"), QStringLiteral("NF-e: ") + numero + QStringLiteral(" / ") + parcela},
                 {QStringLiteral("ins"), QStringLiteral("NF-e: ") + numero.rightJustified(6, QLatin1Char('0')) + QStringLiteral(" / ") + parcela +
                                             QStringLiteral("\r\n") + instrucoes},
                 {QStringLiteral("aba"), emp("BOLETOABATER")},
                 {QStringLiteral("des"), emp("BOLETODESC")},
                 {QStringLiteral("jur"), juros > 0 ? round2(valor * juros / 100.0) : 0.0},
                 {QStringLiteral("jurp"), emp("BOLETOJUROSPORC")},
                 {QStringLiteral("nos"), nosso},
                 {QStringLiteral("prazo"), prazo < 1 ? QVariant() : QVariant(vencimento.addDays(prazo))},
                 {QStringLiteral("modcod"), codnfs},
                 {QStringLiteral("modnfe"), numero},
                 {QStringLiteral("ped"), numeroped > 0 ? numeroped : 0},
                 {QStringLiteral("tipo"), origemConhecida ? tipotrans : QString()},
                 {QStringLiteral("email"), email},
                 {QStringLiteral("varias"), nf(QStringLiteral("GERADADEVARIASVEN"))->Value()}});
            ++escritos;
        }
        guarda.commit();
    }
    reabreConfig();
    // When no row was written, only the message is shown and no boleto form opens. A deletion of
    // previous unsent boletos above has still been committed.
    if (escritos == 0) {
        ShowMessage(QStringLiteral("Nenhum boleto foi gerado, pois o vencimento da parcela não é maior que a data de hoje."));
        return;
    }
    const QString item = um ? QStringLiteral("GeraBoleto11") : QStringLiteral("GeraBoleto21");
    const QString form = um ? QStringLiteral("TFrmBoleto2") : QStringLiteral("TFrmBoleto3");
    // If the form opens, its query is reloaded with the table's boletos whose conbol is "N",
    // positioned on the highest codbol. The menu item is opened either way.
    if (FormCatalog::instance().openForm(form)) {
        TADOQuery& q = um ? *dm->QuBoleto : *dm->QuBoleto3;
        q.Close();
        q.SQL.Clear();
        q.SQL.Add(QStringLiteral("select ") + tabela + QStringLiteral(".* from ") + tabela);
        q.SQL.Add(QStringLiteral("where ") + tabela + QStringLiteral(".conbol = \"N\""));
        q.SQL.Add(QStringLiteral("order by codbol"));
        q.Open();
        q.Last();
    }
    FormCatalog::instance().openItem(item);
}

} // namespace zedmar
