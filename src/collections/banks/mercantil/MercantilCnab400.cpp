// Banco Mercantil CNAB 400: header, one detail record per title and the trailer, each
// upper-cased. Returns are read by the common CNAB 400 reader with this bank's codes.

#include "collections/banks/mercantil/BancoMercantil.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

// Writes the file's first record, so its sequence is fixed at "000001"; the details and the
// trailer number themselves from the line count, which makes this header the one call that must
// come first.
void TZERuBancoMercantil::WriteHeader400(TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    Record r(400);
    r.put(1, 11, "01REMESSA01", "Identificação do Arquivo");
    r.put(12, 26, Text{QStringLiteral("COBRANCA")}, "Literal de Serviço");
    r.put(27, 30, Ident{digitsOf(c.Agencia())}, "Agência");
    r.put(31, 45, Padded{digitsOf(c.CNPJCPF())}, "CPF/CNPJ do Beneficiário");
    r.blanks(46, 46);
    r.put(47, 76, Text{c.Nome}, "Nome do Beneficiário");
    r.put(77, 79, "389", "Número do Banco");
    r.put(80, 94, "BANCO MERCANTIL", "Nome do Banco");
    // The recording date is the file's own timestamp, so every record written in one run carries
    // the same date.
    r.put(95, 100, file.Now.date(), "Data de Gravação");
    r.blanks(101, 381);
    r.put(382, 389, "01600   ", "Densidade de Gravação");
    r.put(390, 394, file.FileNumber, "Número da Remessa");
    r.put(395, 400, "000001", "Sequencial do registro");
    // Upper-casing runs after every field is placed, so the beneficiary name and the literals all
    // go in capitals.
    r.upperCase();
    file.Add(r.text());
}

// Builds one detail record per title; the fine, the nosso número and the command code are all
// derived here from the title and the beneficiary.
void TZERuBancoMercantil::WriteDetail400(const TZERuTitulo& t, TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const TZERuSacado& s = t.Sacado();
    const bool fine = t.FinePercent > 0;
    Record r(400);
    r.put(1, 1, "1", "Identificação do Registro");
    // With a fine percentage above zero the code is "092" and the percentage goes times 100,
    // rounded half to even: 2.5% is written as 250. Without one, "000" and zero.
    r.put(2, 4, fine ? "092" : "000", "Código da Multa");
    r.put(5, 17, fine ? roundHalfEven(t.FinePercent * 100) : 0, "Percentual de Multa");
    // The fine date is always the day after the due date, and it is written even when the title
    // has no fine.
    r.put(18, 23, t.DueDate().addDays(1), "Data da Multa");
    r.blanks(24, 28);
    r.put(29, 37, Padded{c.CodigoCedente}, "Código do Beneficiário");
    r.put(38, 62, Padded{t.CompanyTitleId}, "Identificação do Título na Empresa");
    // The 15-digit composed number (agency, modality, carteira, six-digit number and its digit)
    // fills positions 63 to 77.
    r.put(63, 77, Exact{ComposeNossoNumero(t)}, "Nosso Número");
    r.blanks(78, 82);
    r.put(83, 97, Padded{digitsOf(c.CNPJCPF())}, "CPF/CNPJ do Beneficiário");
    r.put(98, 107, t.DocumentAmount(), "Valor do Título");
    r.put(108, 108, "1", "Código da Carteira");
    // A kind the command table does not list, a registration among them, is written as "01".
    r.put(109, 110, Exact{RemittanceCommand(t.Occurrence.Kind)}, "Código de Ocorrência");
    r.put(111, 120, Ident{t.DocumentNumber}, "Número do Documento");
    r.put(121, 126, t.DueDate(), "Data de Vencimento");
    r.put(127, 139, t.DocumentAmount(), "Valor do Título");
    r.put(140, 142, "389", "Banco Cobrador");
    r.zeros(143, 147, "Agência Cobradora");
    r.put(148, 149, "01", "Espécie do Título");
    // An Acceptance of 0 is written as "S"; any other value is written as "N".
    r.put(150, 150, t.Acceptance == 0 ? u'S' : u'N', "Aceite");
    r.put(151, 156, t.DocumentDate, "Data de Emissão");
    r.put(157, 158, Ident{t.Instruction1().trimmed(), u'0'}, "Primeira Instrução");
    r.put(159, 160, Ident{t.Instruction2().trimmed(), u'0'}, "Segunda Instrução");
    r.put(161, 173, t.InterestValue, "Juros de Mora por Dia");
    r.put(174, 179, DateOrZeros{t.DiscountDate1()}, "Data Limite para Desconto");
    r.put(180, 192, t.DiscountAmount1, "Valor do Desconto");
    r.zeros(193, 205, "Valor do IOF");
    r.zeros(206, 218, "Valor do Abatimento");
    r.put(219, 220, Exact{PayerKindCode(t)}, "Tipo de Inscrição do Pagador");
    r.put(221, 234, Padded{digitsOf(s.Document)}, "CPF/CNPJ do Pagador");
    r.put(235, 274, Text{s.Name}, "Nome do Pagador");
    r.put(275, 314, Text{s.Street + s.Number}, "Endereço do Pagador");
    r.put(315, 326, Text{s.District}, "Bairro do Pagador");
    // The CEP goes as its eight digits: a stored "12345-678" cut to 8 characters would lose one.
    r.put(327, 334, Ident{digitsOf(s.PostalCode), u'0'}, "CEP do Pagador");
    r.put(335, 349, Text{s.City}, "Cidade do Pagador");
    r.put(350, 351, Text{s.State}, "UF do Pagador");
    r.put(352, 381, Text{s.Guarantor().Name}, "Nome do Sacador/Avalista");
    r.blanks(382, 393);
    r.put(394, 394, "1", "Código da Moeda");
    // The count of lines already added, plus one, gives this record's number: after the header the
    // first detail is 000002.
    r.put(395, 400, file.LineCount() + 1, "Sequencial do registro");
    r.upperCase();
    file.Add(r.text());
}

// The trailer is not upper-cased because it holds only a digit, blanks and its sequence number.
void TZERuBancoMercantil::WriteTrailer400(TZERuRemessa& file)
{
    Record r(400);
    r.put(1, 1, "9", "Identificação do Registro");
    r.blanks(2, 394);
    r.put(395, 400, file.LineCount() + 1, "Sequencial do registro");
    file.Add(r.text());
}

} // namespace zedmar
