// Bradesco CNAB 240: segments P, Q and, when the title has a second or third discount or a
// fine, R. Headers and trailers are the common ones of TZERuBancoClass; the segments are
// counted in the file's lot.

#include "collections/banks/bradesco/BancoBradesco.h"
#include "collections/banks/BankRecords.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

// Writes one title as segment P, segment Q and, when needed, segment R, numbering them on from the
// lot's current count. All the segments are built in full before any is added; they are then added
// in the order P, Q, R. LotRecordCount grows by the number added, so the next title's numbering
// follows on.
void TZERuBancoBradesco::WriteDetail240(const TZERuTitulo& t, TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const TZERuSacado& s = t.Sacado();
    // The same movement code heads every segment of the title.
    const QString movement = OccurrenceToRemittanceCode(t.Occurrence.Kind);
    // Protest is requested only with both a valid date and a positive number of days. Otherwise
    // code "3" and zero days are written.
    const bool protest = t.ProtestDate().isValid() && t.DiasDeProtesto > 0;
    // A receiving limit is written only when the last payment date falls after the due date.
    // Otherwise code "2" and zero days are written.
    const bool limit = t.LastPaymentDate().isValid() && t.LastPaymentDate() > t.DueDate();
    // Seu Número prefers CompanyTitleId and falls back to DocumentNumber when that is empty.
    const QString identification = !t.CompanyTitleId.isEmpty() ? t.CompanyTitleId : t.DocumentNumber;
    // The segments are built before the counter moves, so a refused value leaves it as it was.
    const int first = file.LotRecordCount + 1;

    // The fields below start at position 18, so the positions before it hold whatever segment240
    // puts there.
    Record p = banks::segment240(Numero, file, first, "P", movement);
    p.put(18, 22, Digits{c.Agencia()}, "Agência");
    p.put(23, 23, Ident{c.AgenciaDigito, u'0'}, "Dígito da Agência");
    p.put(24, 35, Padded{c.Conta()}, "Conta");
    p.put(36, 36, Padded{c.ContaDigito}, "Dígito da Conta");
    p.blanks(37, 37, "Dígito da Agência/Conta");
    p.put(38, 40, Padded{t.Carteira()}, "Carteira");
    p.zeros(41, 45, "Zeros");
    p.put(46, 56, Padded{t.NossoNumero()}, "Nosso Número");
    p.put(57, 57, Padded{NossoNumeroCheckDigit(t)}, "Dígito do Nosso Número");
    p.put(58, 58, Padded{TitleCharacteristicCode(t)}, "Característica do Título");
    p.put(59, 59, "1", "Forma de Cadastramento");
    p.put(60, 60, "1", "Tipo de Documento");
    p.put(61, 61, Exact{IssueResponsibilityCode()}, "Emissão do Boleto");
    p.put(62, 62, Exact{IssueResponsibilityCode()}, "Distribuição do Boleto");
    p.put(63, 77, Ident{t.DocumentNumber}, "Número do Documento");
    p.put(78, 85, t.DueDate(), "Vencimento");
    p.put(86, 100, t.DocumentAmount(), "Valor do Documento");
    p.zeros(101, 105, "Agência Cobradora");
    p.put(106, 106, "0", "Dígito da Agência Cobradora");
    p.put(107, 108, Ident{DocumentKindCode(t)}, "Espécie do Documento");
    p.put(109, 109, Exact{AcceptanceLetter(t)}, "Aceite");
    p.put(110, 117, t.DocumentDate, "Data de Emissão");
    p.put(118, 118, Exact{InterestCode(t)}, "Código de Mora/Juros");
    p.put(119, 126, Exact{InterestDateText(t, QStringLiteral("ddmmyyyy"))}, "Data de Mora/Juros");
    p.put(127, 141, banks::positive(t.InterestValue), "Valor de Mora/Juros");
    p.put(142, 142, Exact{DiscountCode(t)}, "Código do Desconto");
    p.put(143, 150, Exact{DiscountDateText(t, QStringLiteral("ddmmyyyy"))}, "Data do Desconto");
    p.put(151, 165, banks::positive(t.DiscountAmount1), "Valor do Desconto");
    p.put(166, 180, t.IOFAmount, "Valor do IOF");
    p.put(181, 195, t.AbatementAmount, "Valor do Abatimento");
    p.put(196, 220, Ident{identification}, "Seu Número");
    if (protest) {
        p.put(221, 221, Exact{ProtestDayKindCode(t)}, "Código para Protesto");
        p.put(222, 223, t.DiasDeProtesto, "Dias de Protesto");
    } else {
        p.put(221, 221, "3", "Código para Protesto");
        p.zeros(222, 223, "Dias de Protesto");
    }
    if (limit) {
        p.put(224, 224, "1", "Código para Baixa/Devolução");
        p.put(225, 227, wholeDaysBetween(t.DueDate(), t.LastPaymentDate()), "Prazo Limite de Recebimento");
    } else {
        p.put(224, 224, "2", "Código para Baixa/Devolução");
        p.zeros(225, 227, "Prazo Limite de Recebimento");
    }
    p.put(228, 229, "09", "Código da Moeda");
    p.zeros(230, 239, "Número do Contrato");
    p.blanks(240, 240, "Uso livre");

    // The CEP's digits are width-checked before segment Q is started. They are then split into
    // five digits at 129–133 and the three-digit suffix at 134–136; for example, "12345-678" gives
    // "12345" and "678".
    const QString postal = digitsOf(s.PostalCode);
    checkWidth(postal, 8, "CEP do Sacado");
    Record q = banks::segment240(Numero, file, first + 1, "Q", movement);
    q.put(18, 18, s.PersonKind == TZERuPessoa::pJuridica ? u'2' : u'1', "Tipo de Inscrição do Sacado");
    q.put(19, 33, Padded{digitsOf(s.Document)}, "CNPJ/CPF do Sacado");
    q.put(34, 73, Text{s.Name}, "Nome do Sacado");
    q.put(74, 113, Text{s.Street + u' ' + s.Number + u' ' + s.Complement + u' ' + s.District}, "Endereço do Sacado");
    q.put(114, 128, Text{s.District}, "Bairro do Sacado");
    q.put(129, 133, TextRight{postal.left(5), u'0'}, "CEP do Sacado");
    q.put(134, 136, Text{postal.mid(5, 3)}, "Sufixo do CEP do Sacado");
    q.put(137, 151, Text{s.City}, "Cidade do Sacado");
    q.put(152, 153, Text{s.State}, "UF do Sacado");
    // The guarantor's inscription type is always written as "0", while its document and name are
    // taken from Guarantor().
    q.put(154, 154, "0", "Tipo de Inscrição do Sacador/Avalista");
    q.put(155, 169, Padded{digitsOf(s.Guarantor().Document)}, "CNPJ/CPF do Sacador/Avalista");
    q.put(170, 209, Text{s.Guarantor().Name}, "Nome do Sacador/Avalista");
    q.put(210, 212, "000", "Banco Correspondente");
    q.blanks(213, 232, "Nosso Número no Banco Correspondente");
    q.blanks(233, 240, "Uso livre");

    // Segment R is made only for a second or third discount, or for a fine percentage above zero.
    // Without it the title takes two lot records.
    const bool segmentR = t.DiscountKind2() != 0 || t.DiscountKind3() != 0 || t.FinePercent > 0;
    QString r;
    if (segmentR) {
        Record rec = banks::segment240(Numero, file, first + 2, "R", movement);
        // Each discount block spans 24 positions: the kind at `at`, the date in the next 8 and the
        // amount in the 15 after that. Discount 2 thus fills 18–41 and discount 3 fills 42–65. A
        // kind of 0 writes a zero date and an empty amount, whatever date and value are stored.
        auto discount = [&](int at, int kind, const QDate& date, Currency amount, const char* caption) {
            rec.put(at, at, Padded{DiscountKindCode(kind)}, caption);
            rec.put(at + 1, at + 8, DateOrZeros{kind != 0 ? date : QDate()}, caption);
            rec.put(at + 9, at + 23, kind != 0 ? banks::positive(amount) : Currency(), caption);
        };
        discount(18, t.DiscountKind2(), t.DiscountDate2(), t.DiscountAmount2(), "Desconto 2");
        discount(42, t.DiscountKind3(), t.DiscountDate3(), t.DiscountAmount3(), "Desconto 3");
        rec.put(66, 66, Exact{FineCode(t)}, "Código da Multa");
        rec.put(67, 74, Exact{FineDateText(t, QStringLiteral("ddmmyyyy"))}, "Data da Multa");
        // The fine goes as hundredths of a percent, so 2.5 becomes 250; a percentage of zero or
        // below writes 0.
        rec.put(75, 89, t.FinePercent > 0 ? roundHalfEven(t.FinePercent * 100) : 0, "Multa");
        rec.blanks(90, 99, "Informação ao Sacado");
        rec.blanks(100, 127, "Mensagem 3");
        rec.zeros(128, 135, "Mensagem 3");
        rec.blanks(136, 139, "Mensagem 3");
        rec.blanks(140, 179, "Mensagem 4");
        rec.blanks(180, 199, "Uso livre");
        rec.zeros(200, 207, "Código de Ocorrência do Sacado");
        rec.zeros(208, 210, "Banco do Débito");
        rec.zeros(211, 215, "Agência do Débito");
        rec.blanks(216, 216, "Dígito da Agência do Débito");
        rec.zeros(217, 228, "Conta do Débito");
        rec.blanks(229, 229, "Dígito da Conta do Débito");
        rec.blanks(230, 230, "Dígito da Agência/Conta do Débito");
        rec.put(231, 231, "3", "Aviso para Débito Automático");
        rec.blanks(232, 240, "Uso livre");
        r = rec.text();
    }
    file.Add(p.text());
    file.Add(q.text());
    if (segmentR)
        file.Add(r);
    // This must match the segments added above, since the next title's segments take their numbers
    // from this count.
    file.LotRecordCount += segmentR ? 3 : 2;
}

} // namespace zedmar
