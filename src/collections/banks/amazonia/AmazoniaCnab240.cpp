// Banco da Amazônia remittance: CNAB 240 with segments P, Q and R for every title; the trailers
// count the records written. The bank takes no CNAB 400 remittance.

#include "collections/banks/BankSupport.h"
#include "collections/banks/BankRecords.h"
#include "collections/banks/amazonia/BancoAmazonia.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

namespace {

// Passed to issueAndDeliveryCode240, which throws it for slips the bank pre-prints.
const char* const preprintedRefused = "O Banco da Amazônia não aceita na remessa títulos com emissão pré-impressa pelo banco";

// All three CNAB 400 entry points throw, so a remittance in that layout fails at its header before
// any record is written.
[[noreturn]] void refuseCnab400() { throw BoletoException(QStringLiteral("CNAB 400 não implementado.")); }

// Only a company is coded '2'; every other kind, pOutras included, is written as '1', unlike
// InscriptionKind240, which writes '9'.
QChar inscriptionKind(TZERuPessoa kind) { return kind == TZERuPessoa::pJuridica ? u'2' : u'1'; }

QString documentKindCode(const QString& kind)
{
    static const std::pair<const char*, const char*> codes[] = {
        {"DM", "02"},
        {"RC", "17"},
        {"NP", "12"},
        {"NS", "16"},
        {"ND", "19"},
        {"DS", "04"},
    };
    // An unlisted kind, such as "DMI", is not mapped and goes into the two-position field as it
    // stands.
    for (const auto& [name, code] : codes)
        if (kind == QLatin1String(name))
            return QLatin1String(code);
    return kind;
}

QString withoutLeadingZeros(const QString& text)
{
    qsizetype i = 0;
    // The last character is always kept: "00123" becomes "123", "000" becomes "0", and an empty
    // text stays empty.
    while (i + 1 < text.size() && text[i] == u'0')
        ++i;
    return text.mid(i);
}

} // namespace

void TZERuBancoAmazonia::WriteHeader400(TZERuRemessa&) { refuseCnab400(); }
void TZERuBancoAmazonia::WriteDetail400(const TZERuTitulo&, TZERuRemessa&) { refuseCnab400(); }
void TZERuBancoAmazonia::WriteTrailer400(TZERuRemessa&) { refuseCnab400(); }

void TZERuBancoAmazonia::WriteHeader240(TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const QString document = digitsOf(c.CNPJCPF());
    const QString name = foldAccents(c.Nome);
    const QDateTime& now = file.Now;

    // The file header writes the bank as the literal "003", while the lot header and the segments
    // use Numero.
    Record h(240);
    h.put(1, 3, "003", "Número do Banco");
    h.put(4, 7, "0000", "Lote de Serviço");
    h.put(8, 8, "0", "Tipo de Registro");
    h.blanks(9, 17);
    h.put(18, 18, inscriptionKind(c.TipoInscricao()), "Tipo de Inscrição do Beneficiário");
    // The document takes 14 positions here but 15 in the lot header, so every later lot-header
    // field sits one column to the right of its file-header counterpart.
    h.put(19, 32, Padded{document}, "CPF/CNPJ do Beneficiário");
    h.put(33, 52, Ident{digitsOf(c.Convenio)}, "Convênio");
    h.put(53, 57, Padded{digitsOf(c.Agencia())}, "Agência");
    h.put(58, 58, Ident{c.AgenciaDigito, u'0'}, "Dígito da Agência");
    h.put(59, 70, Padded{c.Conta()}, "Conta Corrente");
    h.put(71, 71, Padded{c.ContaDigito}, "Dígito da Conta");
    h.blanks(72, 72);
    h.put(73, 102, Text{name}, "Nome do Beneficiário");
    h.put(103, 132, Text{QStringLiteral("BANCO DA AMAZONIA")}, "Nome do Banco");
    h.blanks(133, 142);
    h.put(143, 143, "1", "Código Remessa");
    h.put(144, 151, now.date(), "Data de Geração");
    // The time goes as six digits with no separators.
    h.put(152, 157, Exact{now.time().toString(u"HHmmss")}, "Hora de Geração");
    h.put(158, 163, file.FileNumber, "Número Sequencial do Arquivo");
    h.put(164, 166, "090", "Versão do Layout do Arquivo");
    h.put(167, 171, "00000", "Densidade de Gravação");
    h.blanks(172, 191);
    h.put(192, 211, Text{Boleto().Homologacao ? QStringLiteral("REMESSA-TESTE") : QStringLiteral("REMESSA-PRODUCAO")},
          "Uso da Empresa");
    h.blanks(212, 240);
    file.Add(h.text());

    // Lot 1, with layout version "047" as text; the file header declares "090".
    Record l = banks::lotHeader240(Numero, 1, "047");
    l.put(18, 18, inscriptionKind(c.TipoInscricao()), "Tipo de Inscrição do Beneficiário");
    l.put(19, 33, Padded{document}, "CPF/CNPJ do Beneficiário");
    l.put(34, 53, Ident{digitsOf(c.Convenio)}, "Convênio");
    l.put(54, 58, Padded{digitsOf(c.Agencia())}, "Agência");
    l.put(59, 59, Ident{c.AgenciaDigito, u'0'}, "Dígito da Agência");
    l.put(60, 71, Padded{c.Conta()}, "Conta Corrente");
    l.put(72, 72, Ident{c.ContaDigito, u'0'}, "Dígito da Conta");
    l.blanks(73, 73);
    banks::lotHeader240End(l, name, file);
    file.Add(l.text());
}

void TZERuBancoAmazonia::WriteDetail240(const TZERuTitulo& t, TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const TZERuSacado& s = t.Sacado();
    const QString command = MovementCode(t.Occurrence.Kind);
    const QDate& due = t.DueDate();
    // The P segment's number in the lot follows the segments already written; Q and R take the
    // next two numbers.
    const int first = file.LotRecordCount + 1;
    // A non-numeric carteira counts as 0, so it is never bank-numbered and position 58 gets "0".
    const int carteira = toIntDef(t.Carteira(), 0);

    // A title the bank numbers goes without a number until it has one.
    QString nossoNumero;
    QString digit;
    static const int bankNumbered[] = {11, 31, 51, 12, 15, 17};
    // For example, carteira 11, a slip the bank issues and a nosso número of "0" or non-numeric
    // text writes "0" followed by a blank digit.
    const bool awaitsNumber = std::find(std::begin(bankNumbered), std::end(bankNumbered), carteira)
                                  != std::end(bankNumbered)
                              && c.ResponEmissao != TZERuResponEmissao::tbCliEmite && toIntDef(t.NossoNumero(), 0) == 0;
    if (awaitsNumber) {
        nossoNumero = QStringLiteral("0");
        digit = QStringLiteral(" ");
    } else {
        // The check digit is appended only when the maximum nosso-número length is not 20 and the
        // convênio does not have 7 characters; otherwise the number goes alone.
        nossoNumero = withoutLeadingZeros(FormattedNossoNumero(t));
        if (MaxNossoNumeroLength(t.Carteira(), t.NossoNumero(), QString()) != 20 && c.Convenio.size() != 7)
            digit = NossoNumeroCheckDigit(t);
    }

    const QDate& protest = t.ProtestDate();
    const bool protested = protest.isValid() && protest > due;
    const int protestDays = protested ? wholeDaysBetween(due, protest) : 0;
    const QDate& limit = t.LastPaymentDate();
    const bool limited = limit.isValid() && limit > due;
    // The command "31" with a limit after the due date gives '3'; a later protest date without
    // such a limit gives '2'; anything else gives '1'.
    const QChar writeOff = command == QLatin1String("31") && limited ? u'3' : protested && !limited ? u'2'
                                                                                                    : u'1';
    const bool interest = t.InterestValue > Currency();
    const bool discount = t.DiscountAmount1 > Currency();

    Record p = Segment240(Numero, first, "P", command);
    p.put(18, 22, Padded{c.Agencia()}, "Agência");
    p.put(23, 23, Ident{c.AgenciaDigito, u'0'}, "Dígito da Agência");
    p.put(24, 35, Padded{c.Conta()}, "Conta Corrente");
    p.put(36, 36, Ident{c.ContaDigito, u'0'}, "Dígito da Conta");
    p.blanks(37, 37);
    p.put(38, 57, Ident{nossoNumero + digit}, "Nosso Número");
    // Only the first digit of the carteira is written, so 51 goes as "5".
    p.put(58, 58, Exact{QString::number(carteira).left(1)}, "Carteira");
    p.put(59, 59, "1", "Forma de Cadastramento");
    // A document type of 0 is written as 1.
    p.put(60, 60, c.DocumentType == 0 ? 1 : c.DocumentType, "Tipo de Documento");
    p.put(61, 62, Exact{banks::issueAndDeliveryCode240(c.ResponEmissao, preprintedRefused)},
          "Emissão e Distribuição do Boleto");
    p.put(63, 77, Ident{t.DocumentNumber}, "Número do Documento");
    p.put(78, 85, due, "Data de Vencimento");
    p.put(86, 100, t.DocumentAmount(), "Valor do Título");
    p.put(101, 105, Padded{c.Agencia()}, "Agência Cobradora");
    p.put(106, 106, Ident{c.AgenciaDigito, u'0'}, "Dígito da Agência Cobradora");
    // The code is written; the title keeps its own kind.
    p.put(107, 108, Ident{documentKindCode(t.DocumentKind)}, "Espécie do Título");
    // Only an acceptance of 0 writes 'A'; any other value writes 'N'.
    p.put(109, 109, t.Acceptance == 0 ? u'A' : u'N', "Aceite");
    p.put(110, 117, t.DocumentDate, "Data de Emissão");
    p.put(118, 118, interest ? u'1' : u'3', "Código de Juros");
    p.put(119, 126, DateOrZeros{interest ? t.InterestDate() : QDate()}, "Data de Juros");
    p.put(127, 141, interest ? t.InterestValue : Currency(), "Juros de Mora");
    // Without a discount the code is 0 and the date and value are zeros; with one, a valid
    // discount date gives 1 and a missing date gives 3.
    p.put(142, 142, !discount ? u'0' : t.DiscountDate1().isValid() ? u'1'
                                                                   : u'3',
          "Código do Desconto");
    p.put(143, 150, DateOrZeros{discount ? t.DiscountDate1() : QDate()}, "Data do Desconto");
    p.put(151, 165, discount ? t.DiscountAmount1 : Currency(), "Valor do Desconto");
    p.put(166, 180, t.IOFAmount, "Valor do IOF");
    p.put(181, 195, t.AbatementAmount, "Valor do Abatimento");
    p.put(196, 220, Ident{t.CompanyTitleId}, "Identificação do Título na Empresa");
    // Five days or fewer give '2' and six or more give '1'; for example, due on the 10th and
    // protested on the 16th is six days, giving '1'.
    p.put(221, 221, !protested ? u'3' : protestDays > 5 ? u'1'
                                                        : u'2',
          "Código para Protesto");
    p.put(222, 223, protestDays, "Prazo para Protesto");
    p.put(224, 224, writeOff, "Código para Baixa/Devolução");
    // With no limit after the due date, the term is 0.
    p.put(225, 227, limited ? wholeDaysBetween(due, limit) : 0, "Prazo para Baixa/Devolução");
    p.put(228, 229, "09", "Código da Moeda");
    p.zeros(230, 239, "Número do Contrato");
    p.blanks(240, 240);

    Record q = Segment240(Numero, first + 1, "Q", command);
    q.put(18, 18, inscriptionKind(s.PersonKind), "Tipo de Inscrição do Pagador");
    q.put(19, 33, Padded{digitsOf(s.Document)}, "CPF/CNPJ do Pagador");
    q.put(34, 73, TextRight{foldAccents(s.Name)}, "Nome do Pagador");
    // simplified() trims and collapses runs of spaces, so an empty number or complement leaves no
    // double or trailing space.
    q.put(74, 113, TextRight{foldAccents((s.Street + u' ' + s.Number + u' ' + s.Complement).simplified())}, "Endereço do Pagador");
    q.put(114, 128, TextRight{foldAccents(s.District)}, "Bairro do Pagador");
    // The CEP goes as its eight digits: a stored "12345-678" cut to 8 characters would lose one.
    q.put(129, 136, Padded{digitsOf(s.PostalCode), u' '}, "CEP do Pagador");
    q.put(137, 151, TextRight{foldAccents(s.City)}, "Cidade do Pagador");
    q.put(152, 153, TextRight{foldAccents(s.State)}, "UF do Pagador");
    q.put(154, 154, "0", "Tipo de Inscrição do Sacador/Avalista");
    q.zeros(155, 169, "CPF/CNPJ do Sacador/Avalista");
    q.blanks(170, 209, "Nome do Sacador/Avalista");
    q.put(210, 212, "000", "Banco Correspondente");
    q.blanks(213, 240);

    const bool fine = t.FinePercent > 0;
    Record r = Segment240(Numero, first + 2, "R", command);
    r.put(18, 18, "0", "Código do Desconto 2");
    r.zeros(19, 26, "Data do Desconto 2");
    r.zeros(27, 41, "Valor do Desconto 2");
    r.put(42, 42, "0", "Código do Desconto 3");
    r.zeros(43, 50, "Data do Desconto 3");
    r.zeros(51, 65, "Valor do Desconto 3");
    r.put(66, 66, fine ? u'2' : u'0', "Código da Multa");
    r.put(67, 74, DateOrZeros{fine ? t.InterestDate() : QDate()}, "Data da Multa");
    // The percentage goes with two implied decimals, rounded half to even: 2.5 becomes 250. The
    // fine date is the interest date.
    r.put(75, 89, fine ? roundHalfEven(t.FinePercent * 100) : 0, "Valor/Percentual da Multa");
    r.blanks(90, 199);
    r.zeros(200, 207, "Código de Ocorrência do Pagador");
    r.zeros(208, 210, "Banco da Conta do Débito");
    r.zeros(211, 215, "Agência do Débito");
    r.put(216, 216, "0", "Dígito da Agência do Débito");
    r.zeros(217, 228, "Conta do Débito");
    r.zeros(229, 231, "Aviso para Débito Automático");
    r.blanks(232, 240);

    // Everything is laid out before the first record goes, so a refused title writes nothing.
    for (const Record* record : {&p, &q, &r})
        file.Add(record->text());
    // The lot and file trailers take their record counts from this total, so it must grow only
    // after all three segments have been added.
    file.LotRecordCount += 3;
}

void TZERuBancoAmazonia::WriteTrailer240(TZERuRemessa& file)
{
    // The counts of the records actually written: the lot's segments with its header and
    // trailer, and those with the file's header and trailer.
    Record lot = banks::lotTrailer240(Numero, 1, file);
    // lotTrailer240 counts the segments plus the lot header and trailer; two titles give six
    // segments and a count of 8.
    lot.zeros(24, 115, "Totalização da cobrança");
    lot.blanks(116, 123);
    lot.blanks(124, 240);
    file.Add(lot.text());

    Record f(240);
    f.put(1, 3, "003", "Número do Banco");
    f.put(4, 7, "9999", "Lote de Serviço");
    f.put(8, 8, "9", "Tipo de Registro");
    f.blanks(9, 17);
    f.put(18, 23, "000001", "Quantidade de lotes do arquivo");
    // The lot's segments plus two lot records and two file records: two titles give 6 + 4 = 10.
    f.put(24, 29, file.LotRecordCount + 4, "Quantidade de registros do arquivo");
    // The account count is written only when the nosso-número maximum is 20; otherwise the field
    // is left blank.
    if (TamanhoMaximoNossoNum == 20)
        f.put(30, 35, "000003", "Quantidade de contas");
    else
        f.blanks(30, 35, "Quantidade de contas");
    f.blanks(36, 240);
    file.Add(f.text());
}

} // namespace zedmar
