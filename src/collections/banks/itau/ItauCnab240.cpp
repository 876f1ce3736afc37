// Itaú CNAB 240: segments P and Q of every title and, for a registration or a change with a
// second or third discount or a fine, segment R. Headers and trailers are the common ones of
// TZERuBancoClass with this bank's fields; the segments, titles and amounts are counted in the
// file's lot.

#include "collections/banks/itau/BancoItau.h"
#include "collections/banks/BankRecords.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

void TZERuBancoItau::WriteDetail240(const TZERuTitulo& t, TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const TZERuSacado& s = t.Sacado();
    const TZERuSacadoAvalista& g = s.Guarantor();
    const QString movement = OccurrenceToRemittanceCode(t.Occurrence.Kind);
    const bool limit = t.WriteOffDate().isValid() && t.WriteOffDate() > t.DueDate();
    // The segments are built before the counters move, so a refused value leaves them as they were.
    const int first = file.LotRecordCount + 1;

    Record p = banks::segment240(Numero, file, first, "P", movement);
    p.put(18, 18, "0", "Zero");
    p.put(19, 22, Padded{digitsOf(c.Agencia())}, "Agência");
    p.blanks(23, 23);
    p.put(24, 30, "0000000", "Zeros");
    p.put(31, 35, Padded{digitsOf(c.Conta())}, "Conta");
    p.blanks(36, 36);
    p.put(37, 37, Ident{c.ContaDigito}, "DAC da Conta");
    p.put(38, 40, Padded{t.Carteira(), u' '}, "Carteira");
    p.put(41, 48, Padded{t.NossoNumero()}, "Nosso Número");
    p.put(49, 49, Exact{NossoNumeroCheckDigit(t)}, "DAC do Nosso Número");
    p.blanks(50, 57);
    p.put(58, 62, "00000", "Zeros");
    p.put(63, 72, Ident{t.DocumentNumber}, "Número do Documento");
    p.blanks(73, 77);
    p.put(78, 85, t.DueDate(), "Vencimento");
    p.put(86, 100, t.DocumentAmount(), "Valor do Título");
    p.put(101, 105, "00000", "Agência Cobradora");
    p.put(106, 106, "0", "Dígito da Agência Cobradora");
    p.put(107, 108, Ident{DocumentKindCode(t)}, "Espécie do Título");
    p.put(109, 109, Exact{AcceptanceLetter(t)}, "Aceite");
    p.put(110, 117, t.DocumentDate, "Data de Emissão");
    p.put(118, 118, "0", "Zero");
    p.put(119, 126, DateOrZeros{t.InterestValue > Currency() ? t.InterestDate() : QDate()}, "Data de Juros de Mora");
    p.put(127, 141, banks::positive(t.InterestValue), "Juros de Mora");
    p.put(142, 142, "0", "Zero");
    p.put(143, 150, DateOrZeros{t.DiscountAmount1 > Currency() ? t.DiscountDate1() : QDate()}, "Data do Desconto");
    p.put(151, 165, banks::positive(t.DiscountAmount1), "Valor do Desconto");
    p.put(166, 180, t.IOFAmount, "Valor do IOF");
    p.put(181, 195, t.AbatementAmount, "Valor do Abatimento");
    p.put(196, 220, Ident{t.CompanyTitleId}, "Uso da Empresa");
    p.put(221, 221, Exact{ProtestOptionCode(t)}, "Código de Protesto");
    p.put(222, 223, protestDays(t), "Prazo de Protesto");
    p.put(224, 224, limit ? u'1' : u'0', "Código de Baixa");
    p.put(225, 226, limit ? wholeDaysBetween(t.DueDate(), t.WriteOffDate()) : 0, "Prazo de Baixa");
    p.zeros(227, 239, "Zeros");
    p.blanks(240, 240);

    Record q = banks::segment240(Numero, file, first + 1, "Q", movement);
    q.put(18, 18, Exact{PayerKindCode(t)}, "Tipo de Inscrição do Sacado");
    q.put(19, 33, Padded{digitsOf(s.Document)}, "CNPJ/CPF do Sacado");
    q.put(34, 63, Text{s.Name}, "Nome do Sacado");
    q.blanks(64, 73);
    q.put(74, 113, Text{s.Street + u' ' + s.Number + u' ' + s.Complement}, "Logradouro");
    q.put(114, 128, Text{s.District}, "Bairro");
    // The CEP goes as its eight digits, as in the CNAB 400 records: a stored "12345-678" cut to
    // eight characters would lose a digit.
    q.put(129, 136, Padded{digitsOf(s.PostalCode)}, "CEP");
    q.put(137, 151, Text{s.City}, "Cidade");
    q.put(152, 153, Text{s.State}, "Estado");
    q.put(154, 154, Exact{GuarantorKindCode(t)}, "Tipo de Inscrição do Sacador/Avalista");
    // The same for the guarantor's CNPJ/CPF: a formatted number would lose its last digits.
    q.put(155, 169, Padded{digitsOf(g.Document)}, "CNPJ/CPF do Sacador/Avalista");
    q.put(170, 199, Text{g.Name}, "Nome do Sacador/Avalista");
    q.blanks(200, 209);
    q.put(210, 212, "000", "Zeros");
    q.blanks(213, 240);

    const bool fine = t.FinePercent > 0;
    const bool segmentR = (movement == QLatin1String("01") || movement == QLatin1String("49") || movement == QLatin1String("31"))
                          && (t.DiscountAmount2() > Currency() || t.DiscountAmount3() > Currency() || fine);
    QString r;
    if (segmentR) {
        Record rec = banks::segment240(Numero, file, first + 2, "R", movement);
        auto discount = [&](int at, const QDate& date, Currency amount, const char* caption) {
            rec.put(at, at, "0", caption);
            rec.put(at + 1, at + 8, DateOrZeros{amount > Currency() ? date : QDate()}, caption);
            rec.put(at + 9, at + 23, banks::positive(amount), caption);
        };
        discount(18, t.DiscountDate2(), t.DiscountAmount2(), "Desconto 2");
        discount(42, t.DiscountDate3(), t.DiscountAmount3(), "Desconto 3");
        rec.put(66, 66, fine ? (t.FineIsValue ? u'1' : u'2') : u'0', "Código da Multa");
        // A fine without a date of its own is sent without one, never as 30/12/1899.
        rec.put(67, 74, DateOrZeros{fine ? t.FineDate() : QDate()}, "Data da Multa");
        rec.put(75, 89, fine ? roundHalfEven(t.FinePercent * 100) : 0, "Multa");
        rec.blanks(90, 199);
        rec.zeros(200, 215);
        rec.blanks(216, 216);
        rec.zeros(217, 228);
        rec.blanks(229, 230);
        rec.put(231, 231, "0", "Zero");
        rec.blanks(232, 240);
        r = rec.text();
    }
    file.Add(p.text());
    file.Add(q.text());
    if (segmentR)
        file.Add(r);
    file.LotRecordCount += segmentR ? 3 : 2;
    file.LotTitleCount += 1;
    file.LotTotalAmount += t.DocumentAmount();
}

} // namespace zedmar
