// Banrisul CNAB 400: header, one detail record per title, the trailer with the total of the
// file's titles, and the return reader.

#include "collections/banks/BankSupport.h"
#include "collections/banks/banrisul/BancoBanrisul.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

namespace {

/// The beneficiary's code in the files: the agency's first four characters and the code's digits.
QString beneficiaryCode(const TZERuCedente& c) { return c.Agencia().trimmed().left(4) + digitsOf(c.CodigoCedente); }

// Only a valid date strictly later than the due date counts, so an invalid date is never "after".
bool after(const QDate& date, const QDate& due) { return date.isValid() && date > due; }

} // namespace

// The header is always record 000001. The detail writer's sequence, lines so far plus one, gives
// the first detail 000002.
void TZERuBanrisul::WriteHeader400(TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    Record r(400);
    r.put(1, 9, "01REMESSA", "Identificação do Arquivo");
    r.blanks(10, 26);
    // The beneficiary code is zero-filled into 13 positions; a longer one is refused.
    r.put(27, 39, Padded{beneficiaryCode(c)}, "Código do Beneficiário");
    r.blanks(40, 46);
    r.put(47, 76, Text{c.Nome}, "Nome do Beneficiário");
    r.put(77, 87, "041BANRISUL", "Banco");
    r.blanks(88, 94);
    r.put(95, 100, file.Now.date(), "Data de Gravação");
    r.blanks(101, 394);
    r.put(395, 400, "000001", "Sequencial do registro");
    // The whole record is upper-cased, names included.
    r.upperCase();
    file.Add(r.text());
}

// Writes one 400-position record per title. Blank instructions are replaced by the codes the
// title's dates call for. The title's amount is added to the total that WriteTrailer240 does not
// use but WriteTrailer400 writes.
void TZERuBanrisul::WriteDetail400(const TZERuTitulo& t, TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const TZERuSacado& s = t.Sacado();
    const QDate& due = t.DueDate();
    // The instructions the bank needs are written in place of blank ones; the title itself is
    // left as it is, so a second file of the same titles says the same.
    QString first = t.Instruction1().trimmed();
    // A protest date after the due date keeps the given first instruction or uses "09". Failing
    // that, a last payment date after the due date keeps it or uses "15". Otherwise "23" is
    // written, replacing any given instruction.
    if (after(t.ProtestDate(), due))
        first = first.isEmpty() ? QStringLiteral("09") : first;
    else if (after(t.LastPaymentDate(), due))
        first = first.isEmpty() ? QStringLiteral("15") : first;
    else
        first = QStringLiteral("23");
    QString second = t.Instruction2().trimmed();
    // A title with a fine and no second instruction gets "18".
    if (t.FinePercent > 0 && second.isEmpty())
        second = QStringLiteral("18");
    // Emptiness is checked before trimming, so a code made only of spaces trims to empty and is
    // written as a single blank, not as "0".
    const QString interestCode = t.InterestCode().isEmpty() ? QStringLiteral("0") : t.InterestCode().trimmed();
    // A zero amount leaves its field blank, not zero-filled.
    auto amountOrBlanks = [](Record& r, int from, int to, Currency amount, const char* caption) {
        if (amount.isZero())
            r.blanks(from, to, caption);
        else
            r.put(from, to, amount, caption);
    };

    Record r(400);
    r.put(1, 1, "1", "Identificação do Registro");
    r.blanks(2, 17);
    r.put(18, 30, Padded{beneficiaryCode(c)}, "Código do Beneficiário");
    r.blanks(31, 37);
    r.put(38, 62, Ident{t.CompanyTitleId}, "Identificação do Título para o Beneficiário");
    // The nosso número is zero-filled into eight positions, and its two check digits follow at 71
    // and 72.
    r.put(63, 70, Ident{t.NossoNumero(), u'0'}, "Nosso Número");
    r.put(71, 72, Exact{NossoNumeroDigits(t.NossoNumero())}, "Dígitos do Nosso Número");
    r.put(73, 104, Text{t.Messages.isEmpty() ? QString() : t.Messages.first()}, "Mensagem no Boleto");
    r.blanks(105, 107);
    // A linked title gives 'C', a vendor title 'F', and every other characteristic '1'.
    const QChar carteira = t.CaracTitulo == TZERuCaracTitulo::tcVinculada ? u'C'
                           : t.CaracTitulo == TZERuCaracTitulo::tcVendor  ? u'F'
                                                                          : u'1';
    r.put(108, 108, carteira, "Tipo de Carteira");
    r.put(109, 110, Exact{RemittanceCommand(t.Occurrence.Kind)}, "Código de Ocorrência");
    r.put(111, 120, Ident{t.DocumentNumber}, "Seu Número");
    r.put(121, 126, due, "Data de Vencimento");
    r.put(127, 139, t.DocumentAmount(), "Valor do Título");
    r.put(140, 142, "041", "Banco Cobrador");
    r.blanks(143, 147);
    // The document type is "06" when the bank issues the boleto, "04" when it reissues it, and
    // "08" otherwise.
    const char* kind = c.ResponEmissao == TZERuResponEmissao::tbBancoEmite     ? "06"
                       : c.ResponEmissao == TZERuResponEmissao::tbBancoReemite ? "04"
                                                                               : "08";
    r.put(148, 149, kind, "Tipo de Documento");
    r.put(150, 150, t.Acceptance == 0 ? u'A' : u'N', "Aceite");
    r.put(151, 156, t.DocumentDate, "Data de Emissão");
    r.put(157, 158, Padded{first, u' '}, "Primeira Instrução");
    r.put(159, 160, Padded{second, u' '}, "Segunda Instrução");
    r.put(161, 161, Padded{interestCode, u' '}, "Código de Mora");
    if (t.InterestValue.isZero())
        r.blanks(162, 173, "Valor de Mora");
    else
        r.put(162, 173, t.InterestValue, "Valor de Mora");
    if (t.DiscountDate1().isValid())
        r.put(174, 179, t.DiscountDate1(), "Data do Desconto");
    else
        r.blanks(174, 179, "Data do Desconto");
    amountOrBlanks(r, 180, 192, t.DiscountAmount1, "Valor do Desconto");
    amountOrBlanks(r, 193, 205, t.IOFAmount, "Valor do IOF");
    amountOrBlanks(r, 206, 218, t.AbatementAmount, "Valor do Abatimento");
    r.put(219, 220, Exact{PayerKindCode(t)}, "Tipo de Inscrição do Pagador");
    r.put(221, 234, Padded{digitsOf(s.Document)}, "CPF/CNPJ do Pagador");
    r.put(235, 269, Text{s.Name}, "Nome do Pagador");
    r.blanks(270, 274);
    r.put(275, 314, Text{s.Street + u' ' + s.Number + u' ' + s.Complement}, "Endereço do Pagador");
    r.blanks(315, 321);
    // The percentage goes with one decimal and no point: 2 % is 20, 2.5 % is 25.
    if (t.FinePercent > 0)
        r.put(322, 324, roundHalfEven(t.FinePercent * 10), "Percentual de Multa");
    else
        r.blanks(322, 324, "Percentual de Multa");
    // Interest days are counted only for an interest date after the due date; otherwise 0 is
    // written.
    r.put(325, 326, after(t.InterestDate(), due) ? wholeDaysBetween(due, t.InterestDate()) : 0, "Dias para Mora");
    // The CEP goes as its 8 digits: a stored "12345-678" cut to 8 characters would lose a digit.
    r.put(327, 334, Ident{digitsOf(s.PostalCode), u'0'}, "CEP do Pagador");
    r.put(335, 349, Text{s.City}, "Cidade do Pagador");
    r.put(350, 351, Text{s.State}, "UF do Pagador");
    r.blanks(352, 369);
    // The protest term takes precedence over the return term, in the same order that chose the
    // first instruction.
    if (after(t.ProtestDate(), due))
        r.put(370, 371, wholeDaysBetween(due, t.ProtestDate()), "Dias para Protesto");
    else if (after(t.LastPaymentDate(), due))
        r.put(370, 371, wholeDaysBetween(due, t.LastPaymentDate()), "Dias para Devolução");
    else
        r.blanks(370, 371, "Dias para Protesto");
    r.blanks(372, 394);
    r.put(395, 400, file.LineCount() + 1, "Sequencial do registro");
    r.upperCase();
    file.Add(r.text());
    // The trailer carries the file's total.
    file.LotTotalAmount += t.DocumentAmount();
}

// The total is what the detail writer summed into LotTotalAmount for each title.
void TZERuBanrisul::WriteTrailer400(TZERuRemessa& file)
{
    Record r(400);
    r.put(1, 1, "9", "Identificação do Registro");
    r.blanks(2, 27);
    r.put(28, 40, file.LotTotalAmount, "Valor Total");
    r.blanks(41, 394);
    r.put(395, 400, file.LineCount() + 1, "Sequencial do registro");
    file.Add(r.text());
}

// Checks the bank number, re-reads the agency and account when they total twelve characters, and
// compares them with the cedente unless LeCedenteRetorno is set. It then overwrites the cedente
// from the header and reads every detail line that starts with '1' into a title.
void TZERuBanrisul::ReadReturn400(TZERuArquivoRetorno& file)
{
    TZERuBoleto& b = Boleto();
    TZERuCedente& c = Cedente();
    const Fields header(file.Header());
    // The bank's number in this layout is at header positions 77 to 79.
    if (header.number(77, 79, -1) != Numero)
        refuseOtherBank();
    // The nosso número comes with its two digits.
    ReturnNossoNumeroLength length(*this, 10);

    const QString name = header.text(47, 76).trimmed();
    QString agency = header.text(27, 30).trimmed();
    QString account = header.text(31, 39).trimmed();
    b.NumeroArquivo = header.number(386, 394);
    b.DataArquivo = header.date(95, 100);
    // When the trimmed agency and account total twelve characters, the agency is re-read from
    // positions 27 to 29 and zero-filled to four, and the account from positions 30 to 38.
    if (agency.size() + account.size() == 12) {
        // A three-digit agency followed by a nine-digit account.
        agency = padLeft(header.text(27, 29).trimmed(), 4, u'0');
        account = header.text(30, 38).trimmed();
    }
    // Keeps only the digits and drops leading zeros, but always keeps one digit: "0123" becomes
    // "123" and "000" becomes "0".
    auto number = [](const QString& digits) {
        QString d = digitsOf(digits);
        while (d.size() > 1 && d.front() == u'0')
            d.remove(0, 1);
        return d;
    };
    // The account is compared with CodigoCedente, not with the account. The check is skipped when
    // the return is meant to set the beneficiary.
    if (!b.LeCedenteRetorno
        && (number(agency) != number(c.Agencia()) || number(account) != number(c.CodigoCedente)))
        throw BoletoException(QStringLiteral("Agência\\Conta do arquivo inválido"));

    c.Nome = name;
    // This header carries no document, convênio or check digits, so those fields are cleared
    // instead of being kept from an earlier file.
    c.SetCNPJCPF(QString());
    c.Convenio.clear();
    c.SetAgencia(agency);
    c.AgenciaDigito.clear();
    c.SetConta(account);
    c.ContaDigito.clear();

    b.ListadeBoletos().Clear();
    QString line;
    while (file.NextDetail(line)) {
        // Only detail records, which start with '1', become titles; the trailer and any other line
        // are skipped.
        if (!line.startsWith(u'1'))
            continue;
        const Fields d(line);
        TZERuTitulo& t = b.AddTitle();
        t.StoreNossoNumero(d.text(63, 72));
        t.CompanyTitleId = d.text(38, 62);
        t.DocumentNumber = d.text(117, 126);
        t.StoreAmount(d.amount(153, 165));
        t.AbatementAmount = d.amount(228, 240);
        t.DiscountAmount1 = d.amount(241, 253);
        t.ReceivedAmount = d.amount(254, 266);
        t.InterestValue = d.amount(267, 279);
        t.OtherCredits = d.amount(280, 292);
        t.CollectionFee = d.amount(176, 188);
        t.OtherExpenses = d.amount(189, 201);
        // A due date or credit date of all zeros is not stored, so the title keeps its own value.
        if (d.number(147, 152) != 0)
            t.StoreDueDate(d.date(147, 152));
        if (d.number(296, 301) != 0)
            t.CreditDate = d.date(296, 301);
        t.OccurrenceDate = d.date(111, 116);
        const int code = d.number(109, 110);
        t.Occurrence.Kind = OccurrenceFromReturnCode(code);
        // Reasons are read only for codes 3, 16 and 18; any other occurrence keeps no reason
        // codes.
        if (code != 3 && code != 16 && code != 18)
            continue;
        // Up to five two-character reasons sit at 383 to 392. A blank pair is skipped, and each
        // text is looked up with the code trimmed.
        for (int col = 383; col <= 391; col += 2) {
            const QString reason = d.text(col, col + 1);
            if (reason == QLatin1String("  "))
                continue;
            t.ReasonCodes << reason;
            t.ReasonTexts << ReasonTextByCode(t.Occurrence.Kind, reason.trimmed());
        }
    }
}

} // namespace zedmar
