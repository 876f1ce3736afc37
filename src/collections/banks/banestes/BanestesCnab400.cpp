// Banestes CNAB 400: header, one detail record per title, trailer, and the return reader.

#include "collections/banks/banestes/BancoBanestes.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

namespace {

// A blank or whitespace-only document gives '0' whatever PersonKind holds. Otherwise a physical
// person gives '1', a legal person '2' and any other kind '9'.
QChar guarantorKind(const TZERuSacadoAvalista& g)
{
    if (g.Document.trimmed().isEmpty())
        return u'0';
    switch (g.PersonKind) {
    case TZERuPessoa::pFisica: return u'1';
    case TZERuPessoa::pJuridica: return u'2';
    default: return u'9';
    }
}

/// "P6" and the days to the protest, or the two instruction codes.
QString protestOrInstructions(const TZERuTitulo& t)
{
    // Protest wins only when the protest date is valid and strictly later than the due date. The
    // four columns then hold "P6" plus the whole days between: due on the 10th with protest on the
    // 15th gives "P605". Otherwise the two trimmed instructions, two columns each, fill the same
    // four columns.
    if (t.ProtestDate().isValid() && t.ProtestDate() > t.DueDate())
        return QStringLiteral("P6") + fitNumber(wholeDaysBetween(t.DueDate(), t.ProtestDate()), 2, "Dias de Protesto");
    return fitLeft(t.Instruction1().trimmed(), 2, "Primeira Instrução")
           + fitLeft(t.Instruction2().trimmed(), 2, "Segunda Instrução");
}

/// The kind of a return's document code; 21 to 31 are the same kinds as 1 to 11.
const char* documentKindOf(int code)
{
    // Codes 21 to 31 are shifted down by 20 before the switch, so 22 and 2 both give "NP". Code 20
    // is not shifted, and any value without a case, such as 6 to 9, 26 or 0, gives "DV".
    switch (code > 20 && code <= 31 ? code - 20 : code) {
    case 1: return "DM";
    case 2: return "NP";
    case 3: return "NS";
    case 4: return "CS";
    case 5: return "RC";
    case 10: return "LC";
    case 11: return "DS";
    default: return "DV";
    }
}

} // namespace

// Drops the first character of the trimmed account, keeps at most the next 11, appends the trimmed
// check digit and keeps only digits. Account "012345678" with digit "9" gives "123456789".
QString TZERuBancoBanestes::accountCode400() const
{
    const TZERuCedente& c = Cedente();
    return digitsOf(c.Conta().trimmed().mid(1, 11) + c.ContaDigito.trimmed());
}

void TZERuBancoBanestes::WriteHeader400(TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    Record r(400);
    // Columns are 1-based and inclusive: the 11 characters of "01REMESSA01" fill exactly 1 to 11.
    r.put(1, 11, "01REMESSA01", "Identificação do Arquivo");
    r.put(12, 26, Text{QStringLiteral("COBRANCA")}, "Literal de Serviço");
    r.put(27, 37, Padded{accountCode400()}, "Conta do Beneficiário");
    r.blanks(38, 46);
    r.put(47, 76, Text{c.Nome}, "Nome do Beneficiário");
    r.put(77, 79, "021", "Número do Banco");
    r.put(80, 87, "BANESTES", "Nome do Banco");
    r.blanks(88, 94);
    r.put(95, 100, file.Now.date(), "Data de Gravação");
    r.blanks(101, 394);
    // The header is always record 1. Detail and trailer numbers come from the line count, so the
    // header must be added first.
    r.put(395, 400, "000001", "Sequencial do registro");
    // Case is forced once, after every field is placed, so names and addresses typed in lowercase
    // go out in uppercase.
    r.upperCase();
    file.Add(r.text());
}

void TZERuBancoBanestes::WriteDetail400(const TZERuTitulo& t, TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const TZERuSacado& s = t.Sacado();
    const TZERuSacadoAvalista& g = s.Guarantor();
    // Client issue and bank-does-not-reissue both count as client printing, which later picks the
    // agency and species codes. Bank issue and bank reissue pass as bank printing, and any other
    // mode is refused before a record is built.
    const bool clientPrints = c.ResponEmissao == TZERuResponEmissao::tbCliEmite
                              || c.ResponEmissao == TZERuResponEmissao::tbBancoNaoReemite;
    if (!clientPrints && c.ResponEmissao != TZERuResponEmissao::tbBancoEmite
        && c.ResponEmissao != TZERuResponEmissao::tbBancoReemite)
        throw BoletoException(
            QStringLiteral("O Banestes não aceita na remessa CNAB 400 títulos com emissão pré-impressa pelo banco"));

    Record r(400);
    r.put(1, 1, "1", "Identificação do Registro");
    r.put(2, 3, c.TipoInscricao() == TZERuPessoa::pFisica ? "01" : "02", "Tipo de Inscrição do Beneficiário");
    // A CPF goes from the left, followed by zeros.
    r.put(4, 17, Ident{digitsOf(c.CNPJCPF()), u'0'}, "CPF/CNPJ do Beneficiário");
    r.put(18, 28, Padded{accountCode400()}, "Conta do Beneficiário");
    r.blanks(29, 37);
    r.put(38, 62, Ident{t.CompanyTitleId}, "Identificação do Título na Empresa");
    // Only the first 8 characters of the stored number go out, followed by the title's check
    // digit, in a 10-column field filled with '0'.
    r.put(63, 72, Ident{t.NossoNumero().left(8) + NossoNumeroCheckDigit(t), u'0'}, "Nosso Número");
    r.put(73, 73, t.FinePercent > 0 ? u'1' : u'0', "Código da Multa");
    // The percentage carries two implied decimals, rounded half to even: 2.5 percent gives 250.
    // Without a fine, both the code and the value are zero.
    r.put(74, 82, t.FinePercent > 0 ? roundHalfEven(t.FinePercent * 100) : 0, "Percentual de Multa");
    r.blanks(83, 88);
    r.put(89, 90, "00", "Zeros");
    r.put(91, 92, "00", "Zeros");
    r.put(93, 93, guarantorKind(g), "Tipo de Inscrição do Sacador/Avalista");
    r.put(94, 107, Padded{digitsOf(g.Document)}, "CPF/CNPJ do Sacador/Avalista");
    // The portfolio is parsed as an integer, 0 when not numeric, and only its first digit is kept:
    // "11" gives "1" and " 2 " gives "2".
    r.put(108, 108, Exact{QString::number(toIntDef(t.Carteira().trimmed(), 0)).left(1)}, "Carteira");
    r.put(109, 110, Exact{OccurrenceToRemittanceCode(t.Occurrence.Kind)}, "Código de Ocorrência");
    r.put(111, 120, Ident{t.DocumentNumber}, "Número do Documento");
    r.put(121, 126, t.DueDate(), "Data de Vencimento");
    r.put(127, 129, "000", "Zeros");
    r.put(130, 139, t.DocumentAmount(), "Valor do Título");
    r.put(140, 142, "021", "Banco Cobrador");
    // Client printing writes agency "00501" and species "01"; bank printing writes "00000" and
    // "21".
    r.put(143, 147, clientPrints ? "00501" : "00000", "Agência Cobradora");
    r.put(148, 149, clientPrints ? "01" : "21", "Espécie do Título");
    // Only an Acceptance of 0 writes 'A'; any other value writes 'N'.
    r.put(150, 150, t.Acceptance == 0 ? u'A' : u'N', "Aceite");
    r.put(151, 156, t.DocumentDate, "Data de Emissão");
    r.put(157, 160, Exact{protestOrInstructions(t)}, "Instruções");
    r.put(161, 161, t.InterestKind != 0 ? u'1' : u'0', "Código de Mora");
    r.put(162, 173, t.InterestValue, "Juros de Mora");
    const QDate& discount = t.DiscountDate1();
    // Invalid dates and dates before 1 January 2000 become a null date, which DateOrZeros writes
    // as zeros.
    r.put(174, 179, DateOrZeros{discount.isValid() && discount >= QDate(2000, 1, 1) ? discount : QDate()},
          "Data Limite para Desconto");
    r.put(180, 192, t.DiscountAmount1, "Valor do Desconto");
    r.put(193, 205, t.IOFAmount, "Valor do IOF");
    r.put(206, 218, t.AbatementAmount, "Valor do Abatimento");
    r.put(219, 220, Exact{PayerKindCode(t)}, "Tipo de Inscrição do Pagador");
    r.put(221, 234, Padded{digitsOf(s.Document)}, "CPF/CNPJ do Pagador");
    r.put(235, 274, Text{s.Name}, "Nome do Pagador");
    r.put(275, 314, Text{s.Street + s.Number}, "Endereço do Pagador");
    r.put(315, 326, Text{s.District}, "Bairro do Pagador");
    // The CEP goes as its eight digits: a stored "12345-678" cut to 8 characters would lose one.
    r.put(327, 334, Ident{digitsOf(s.PostalCode)}, "CEP do Pagador");
    r.put(335, 349, Text{s.City}, "Cidade do Pagador");
    r.put(350, 351, Text{s.State}, "UF do Pagador");
    // Only the first message is written; any further messages have no place in this record.
    r.put(352, 391, Text{t.Messages.isEmpty() ? QString() : t.Messages.first()}, "Mensagem");
    r.put(392, 393, "00", "Zeros");
    r.put(394, 394, "0", "Zero");
    // Numbered from the lines already in the file: after the header and one detail, the next
    // detail is 3.
    r.put(395, 400, file.LineCount() + 1, "Sequencial do registro");
    r.upperCase();
    file.Add(r.text());
}

void TZERuBancoBanestes::WriteTrailer400(TZERuRemessa& file)
{
    Record r(400);
    r.put(1, 1, "9", "Identificação do Registro");
    r.blanks(2, 394);
    // Uses the same numbering as the details, so the trailer's number equals the total record
    // count.
    r.put(395, 400, file.LineCount() + 1, "Sequencial do registro");
    file.Add(r.text());
}

void TZERuBancoBanestes::ReadReturn400(TZERuArquivoRetorno& file)
{
    TZERuBoleto& b = Boleto();
    TZERuCedente& c = Cedente();
    const Fields header(file.Header());
    // An unreadable bank number falls back to -1, and the file is refused whenever the value
    // differs from Numero.
    if (header.number(77, 79, -1) != Numero)
        throw BoletoException(b.NomeArqRetorno + QStringLiteral("não é um arquivo de retorno do ") + Nome);

    const QString account = header.text(27, 37).trimmed();
    const QString name = header.text(47, 76).trimmed();
    b.DataArquivo = header.date(95, 100);
    // The beneficiary's document comes in the title records: a file without titles has none.
    const QString* second = file.SecondLine();
    // The second line counts as a title only when it exists and starts with '1'. With no title,
    // the document and its check are skipped.
    const bool titles = second && second->startsWith(u'1');
    bool person = false;
    QString document;
    if (titles) {
        const Fields first(*second);
        person = first.number(2, 3) == 1;
        // Inscription type 1 marks a person, whose document is read from the 11 columns 7 to 17.
        // Any other type reads the 14 columns 4 to 17.
        document = person ? first.text(7, 17) : first.text(4, 17);
    }
    // The checks run only when LeCedenteRetorno is false. The account matches when it equals the
    // right end of the configured account's digits at the same length: header "123456789" matches
    // account "0123456789".
    if (!b.LeCedenteRetorno) {
        if (titles && document != digitsOf(c.CNPJCPF()))
            throw BoletoException(QStringLiteral("CNPJ\\CPF do arquivo inválido"));
        if (account != digitsOf(c.Conta()).right(account.size()))
            throw BoletoException(QStringLiteral("Agencia\\Conta do arquivo inválido"));
    }
    // Whether checked or not, the beneficiary then takes the name and account from the file, and
    // the inscription too when titles exist.
    c.Nome = name;
    c.SetConta(account);
    if (titles) {
        c.SetTipoInscricao(person ? TZERuPessoa::pFisica : TZERuPessoa::pJuridica);
        c.SetCNPJCPF(document);
    }

    // Titles from an earlier read are discarded before any details are added.
    b.ListadeBoletos().Clear();
    QString line;
    while (file.NextDetail(line)) {
        if (!line.startsWith(u'1'))
            continue;
        const Fields d(line);
        TZERuTitulo& t = b.AddTitle();
        t.CompanyTitleId = d.text(38, 62);
        t.DocumentNumber = d.text(117, 126);
        t.Occurrence.Kind = OccurrenceFromReturnCode(d.number(109, 110));
        for (int i = 0; i < 5; ++i) {
            // Five two-column reason codes sit at 319-320 through 327-328. A blank pair is stored
            // as "00".
            QString reason = d.text(319 + 2 * i, 320 + 2 * i);
            if (reason == QLatin1String("  "))
                reason = QStringLiteral("00");
            t.ReasonCodes << reason;
            // Every code, "00" included, is kept in ReasonCodes, but only non-zero codes add a
            // text. A non-numeric code passes 0 to the lookup.
            if (reason != QLatin1String("00"))
                t.ReasonTexts << ReasonTextByNumber(t.Occurrence.Kind, toIntDef(reason, 0));
        }
        t.OccurrenceDate = d.date(111, 116);
        const QString kind = d.text(174, 175).trimmed();
        // Blank columns give "99". Any other value goes through documentKindOf, where non-numeric
        // text becomes 0 and so gives "DV".
        t.DocumentKind = kind.isEmpty() ? QStringLiteral("99") : QLatin1String(documentKindOf(toIntDef(kind, 0)));
        t.StoreDueDate(d.date(147, 152));
        t.StoreAmount(d.amount(156, 165));
        t.IOFAmount = d.amount(215, 227);
        t.AbatementAmount = d.amount(228, 240);
        t.DiscountAmount1 = d.amount(241, 253);
        t.PaidAmount = d.amount(254, 266);
        t.InterestValue = d.amount(267, 279);
        t.OtherCredits = d.amount(280, 292);
        t.CollectionFee = d.amount(176, 188);
        // The net amount is paid minus fee: 100.00 paid with a 2.50 fee gives 97.50.
        t.ReceivedAmount = t.PaidAmount - t.CollectionFee;
        t.StoreNossoNumero(d.text(63, 70));
        t.StoreCarteira(d.text(108, 108));
        // The occurrence date also serves as credit date and last payment date, but only when its
        // columns are not all zero.
        if (d.number(111, 116) != 0) {
            t.CreditDate = d.date(111, 116);
            t.LastPaymentDate() = d.date(111, 116);
        }
        t.SettlementCode() = d.text(83, 84);
    }
}

} // namespace zedmar
