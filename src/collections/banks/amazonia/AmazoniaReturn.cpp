// Banco da Amazônia return files: CNAB 240 (segments T and U) and CNAB 400 in its two forms, by
// the length of the beneficiary's convênio (up to six characters, or seven).

#include "collections/banks/BankSupport.h"
#include "collections/banks/amazonia/BancoAmazonia.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

// Reads the file header: it checks the bank number, stores the file date and number, and either
// checks the beneficiary's document or, when LeCedenteRetorno is set, fills the beneficiary from
// the header. It then turns each T segment into a title and fills that title from the U segment
// that follows it.
void TZERuBancoAmazonia::ReadReturn240(TZERuArquivoRetorno& file)
{
    TZERuBoleto& b = Boleto();
    TZERuCedente& c = Cedente();
    const Fields header(file.Header());
    // The default -1 makes a non-numeric bank field fail the comparison, so the file is refused.
    if (header.number(1, 3, -1) != Numero)
        refuseOtherBank();

    b.DataArquivo = header.date(144, 151);
    b.NumeroArquivo = header.number(158, 163);
    const QString name = header.text(73, 102).trimmed();
    const QString document = digitsOf(header.text(19, 32));
    // Leading zeros are stripped before the blanks are trimmed, e.g. "00000000000001234567"
    // becomes "1234567".
    QString convenio = header.text(33, 52);
    while (convenio.startsWith(u'0'))
        convenio.remove(0, 1);
    convenio = convenio.trimmed();
    // Compares digits only, so punctuation in the stored CNPJ/CPF does not cause a mismatch.
    if (!b.LeCedenteRetorno && document != digitsOf(c.CNPJCPF()))
        throw BoletoException(QStringLiteral("CNPJ\\CPF do arquivo inválido"));
    if (b.LeCedenteRetorno) {
        c.Nome = name;
        c.SetCNPJCPF(document);
        c.Convenio = convenio;
        c.SetAgencia(header.text(53, 57).trimmed());
        c.AgenciaDigito = header.text(58, 58).trimmed();
        c.SetConta(header.text(59, 70).trimmed());
        c.ContaDigito = header.text(71, 71).trimmed();
    }
    // The inscription type is taken from the header whether or not LeCedenteRetorno is set.
    c.SetTipoInscricao(header.is(18, 18, QLatin1StringView("1")) ? TZERuPessoa::pFisica : TZERuPessoa::pJuridica);

    // Clears the list so titles from an earlier read do not mix with this file's titles.
    b.ListadeBoletos().Clear();
    // Holds the nosso-número width at 20 while this read lasts. MaxNossoNumeroLength returns that
    // width as long as it differs from PrintedNossoNumeroLength.
    ReturnNossoNumeroLength length(*this, 20);
    // Uses the convênio after the header may have replaced it. A six-character convênio moves the
    // nosso número from columns 38–57 to 44–63.
    const bool sixCharacterConvenio = c.Convenio.size() == 6;
    TZERuTitulo* t = nullptr;
    QString line;
    while (file.NextDetail(line)) {
        const Fields d(line);
        // Only detail records (record type 3) carry titles; every other record type is skipped.
        if (!d.is(8, 8, QLatin1StringView("3")))
            continue;
        // A T segment starts a new title, and each later U segment fills the most recent one. A U
        // segment that arrives before any T is ignored because t is still null.
        if (d.is(14, 14, QLatin1StringView("T"))) {
            t = &b.AddTitle();
            t->CompanyTitleId = d.text(106, 130);
            t->DocumentNumber = d.text(59, 73);
            t->StoreCarteira(d.text(58, 58));
            t->StoreDueDate(d.date(74, 81));
            t->StoreAmount(d.amount(82, 96));
            t->StoreNossoNumero(sixCharacterConvenio ? d.text(44, 63) : d.text(38, 57));
            t->CollectionFee = d.amount(199, 213);
            t->Occurrence.Kind = OccurrenceFromReturnCode(d.number(16, 17));
            // Reads five reason codes in column pairs 214–215 through 222–223. Blank pairs are
            // skipped, and a code that is not a number looks up reason 0.
            for (int col = 214; col <= 222; col += 2) {
                const QString reason = d.text(col, col + 1);
                if (reason.trimmed().isEmpty())
                    continue;
                t->ReasonCodes << reason;
                t->ReasonTexts << ReasonTextByNumber(t->Occurrence.Kind, toIntDef(reason, 0));
            }
        } else if (t) {
            t->InterestValue = d.amount(18, 32);
            t->DiscountAmount1 = d.amount(33, 47);
            t->AbatementAmount = d.amount(48, 62);
            t->IOFAmount = d.amount(63, 77);
            t->ReceivedAmount = d.amount(78, 92);
            t->OtherExpenses = d.amount(108, 122);
            t->OtherCredits = d.amount(123, 137);
            t->OccurrenceDate = d.date(138, 145);
            t->CreditDate = d.date(146, 153);
        }
    }
}

void TZERuBancoAmazonia::ReadReturn400(TZERuArquivoRetorno& file)
{
    // Picks the CNAB 400 form from the trimmed convênio: seven or more characters selects the long
    // form.
    readReturn400(file, Cedente().Convenio.trimmed().size() >= 7);
}

void TZERuBancoAmazonia::readReturn400(TZERuArquivoRetorno& file, bool longConvenio)
{
    TZERuBoleto& b = Boleto();
    const Fields header(file.Header());
    // In CNAB 400 the bank number sits at columns 77–79; the default -1 makes a non-numeric value
    // fail the check.
    if (header.number(77, 79, -1) != Numero)
        refuseOtherBank();

    ReadBeneficiaryHeader400(*this, header, longConvenio ? header.text(150, 156) : header.text(41, 46));

    b.ListadeBoletos().Clear();
    // The nosso-número field is 20 characters wide in the long form and 11 in the short form.
    ReturnNossoNumeroLength length(*this, longConvenio ? 20 : 11);
    QString line;
    while (file.NextDetail(line)) {
        // Detail lines start with '1'. The long form also accepts lines starting with '7'. Every
        // other line is skipped.
        if (!line.startsWith(u'1') && !(longConvenio && line.startsWith(u'7')))
            continue;
        const Fields d(line);
        TZERuTitulo& t = b.AddTitle();
        t.CompanyTitleId = longConvenio ? d.text(39, 63) : d.text(38, 62);
        t.DocumentNumber = d.text(117, 126);
        const int occurrence = d.number(109, 110);
        t.Occurrence.Kind = OccurrenceFromReturnCode(occurrence);
        // These occurrences count as settlements. The long form keeps the raw two characters as
        // the settlement code ("06"), while the short form stores the number ("6").
        static const int settlements[] = {5, 6, 7, 8, 15, 46};
        if (std::find(std::begin(settlements), std::end(settlements), occurrence) != std::end(settlements)) {
            t.SettlementCode() = longConvenio ? d.text(109, 110) : QString::number(occurrence);
            t.SettlementText() = OccurrenceText(t.Occurrence.Kind);
        }
        // Only occurrences 2 to 10 carry a reason in these records; other occurrences get no
        // reason entries.
        if (occurrence >= 2 && occurrence <= 10) {
            // A reason that is not a number reads as 0: one odd line does not stop the file.
            const QString reason = longConvenio ? d.text(87, 88) : d.text(81, 82);
            t.ReasonCodes << reason;
            t.ReasonTexts << ReasonTextByNumber(t.Occurrence.Kind, toIntDef(reason, 0));
        }
        t.OccurrenceDate = d.date(111, 116);
        t.StoreDueDate(d.date(147, 152));
        t.StoreAmount(d.amount(153, 165));
        ReadAmounts400(d, t);
        t.StoreCarteira(d.text(107, 108));
        t.StoreNossoNumero(longConvenio ? d.text(71, 80) : d.text(63, 73));
        t.CollectionFee = d.amount(182, 188);
        t.OtherExpenses = d.amount(189, 201);
        // An all-zero credit date means no credit, so CreditDate is left unset.
        if (d.number(176, 181) != 0)
            t.CreditDate = d.date(176, 181);
    }
}

} // namespace zedmar
