// Bradesco CNAB 400: the detail record "1" (444 positions when it carries an NF-e access
// key), the message record "2", the guarantor record "7", and the PIX line "4" of the return.
// Header, trailer and the return's other lines are the common ones of TZERuBancoClass.

#include "collections/banks/bradesco/BancoBradesco.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

double TZERuBancoBradesco::FinePercentage(const TZERuTitulo& t)
{
    if (!t.FineIsValue)
        return t.FinePercent;
    const double amount = t.DocumentAmount().toDouble();
    return amount > 0 ? t.FinePercent / amount * 100.0 : 0.0;
}

// The record grows to 444 positions only when the title's first NF-e has an access key, which then
// fills 401–444. Later NF-e entries aren't written.
QString TZERuBancoBradesco::BuildDetail400(const TZERuTitulo& t, int sequence)
{
    const TZERuCedente& c = Cedente();
    const TZERuSacado& s = t.Sacado();
    QString nn, digit;
    NossoNumeroForFile(nn, digit, t);
    // Discount dates that are invalid or earlier than the cutoff built here are dropped, so
    // positions 174–179 are written as zeros.
    const QDate discountDate =
        t.DiscountDate1().isValid() && t.DiscountDate1() >= QDate(2000, 1, 1) ? t.DiscountDate1() : QDate();
    const QString accessKey = t.NFeList().empty() ? QString() : t.NFeList().front().AccessKey;

    Record r(accessKey.isEmpty() ? 400 : 444);
    r.put(1, 1, "1", "Identificação do Registro");
    r.zeros(2, 20, "Débito Automático");
    r.put(21, 21, "0", "Zero");
    // With toIntDef's default of 0, a carteira that isn't read as a number is written as 0, and
    // qMax raises a negative one to 0.
    r.put(22, 24, qMax(toIntDef(t.Carteira().trimmed(), 0), 0), "Carteira");
    r.put(25, 29, Digits{c.Agencia()}, "Agência");
    r.put(30, 36, Digits{c.Conta()}, "Conta");
    r.put(37, 37, Padded{c.ContaDigito.trimmed()}, "Dígito da Conta");
    r.put(38, 62, Ident{t.CompanyTitleId}, "Seu Número");
    r.put(63, 65, "000", "Código do Banco");
    // The flag and the percentage both come from the fine. A 2.5% fine writes "2" here and 250 in
    // 67–70, and since FinePercentage is used, a fine given as a value is also sent as a
    // percentage.
    r.put(66, 66, t.FinePercent > 0 ? u'2' : u'0', "Campo de Multa");
    r.put(67, 70, roundHalfEven(FinePercentage(t) * 100), "Percentual de Multa");
    // An empty nosso número still fills its positions, so the rest of the record stays in place.
    r.put(71, 81, Padded{nn}, "Nosso Número");
    r.put(82, 82, Padded{digit}, "Dígito do Nosso Número");
    r.put(83, 92, t.UndatedDiscountAmount(), "Desconto");
    r.put(93, 93, Exact{IssuerCode(t)}, "Condição para Emissão");
    r.blanks(94, 94, "Débito Automático");
    r.blanks(95, 104, "Operação no Banco");
    r.blanks(105, 105, "Rateio de Crédito");
    r.put(106, 106, "2", "Aviso de Débito Automático");
    r.blanks(107, 108, "Quantidade de Pagamentos");
    r.put(109, 110, Padded{OccurrenceToRemittanceCode(t.Occurrence.Kind)}, "Código de Ocorrência");
    r.put(111, 120, Ident{t.DocumentNumber}, "Número do Documento");
    r.put(121, 126, t.DueDate(), "Vencimento");
    r.put(127, 139, t.DocumentAmount(), "Valor do Documento");
    r.zeros(140, 147, "Banco e Agência Cobradora");
    r.put(148, 149, Ident{DocumentKindCode(t)}, "Espécie do Documento");
    // Acceptance is always written as "N" in this record.
    r.put(150, 150, "N", "Aceite");
    r.put(151, 156, t.DocumentDate, "Data de Emissão");
    r.put(157, 160, Exact{InstructionCodes400(t)}, "Instruções");
    r.put(161, 173, t.InterestValue, "Valor de Mora/Juros");
    r.put(174, 179, DateOrZeros{discountDate}, "Data Limite para Desconto");
    r.put(180, 192, t.DiscountAmount1, "Valor do Desconto");
    r.put(193, 205, t.IOFAmount, "Valor do IOF");
    r.put(206, 218, t.AbatementAmount, "Valor do Abatimento");
    r.put(219, 220, Exact{PayerKindCode(t)}, "Tipo de Inscrição do Sacado");
    r.put(221, 234, Padded{digitsOf(s.Document)}, "CNPJ/CPF do Sacado");
    r.put(235, 274, Text{s.Name}, "Nome do Sacado");
    r.put(275, 314, Text{s.Street + u' ' + s.Number + u' ' + s.Complement + u' ' + s.District}, "Endereço do Sacado");
    r.put(315, 326, Text{s.FreeText}, "Primeira Mensagem");
    // The CEP goes as its 8 digits: a stored "12345-678" cut to 8 characters would lose a digit.
    r.put(327, 334, Padded{digitsOf(s.PostalCode)}, "CEP do Sacado");
    // Only the first message fits here; messages from the second on go into record "2", built by
    // MessageRecord400.
    r.put(335, 394, Text{t.Messages.isEmpty() ? QString() : t.Messages.first()}, "Segunda Mensagem");
    r.put(395, 400, sequence, "Sequencial do registro");
    if (!accessKey.isEmpty())
        r.put(401, 444, Ident{accessKey}, "Chave de Acesso da NF-e");
    // Upper-casing runs after every field is in place, so it also covers the NF-e key and the
    // message texts.
    r.upperCase();
    return r.text();
}

QString TZERuBancoBradesco::MessageRecord400(const TZERuTitulo& t, int sequence)
{
    // With one message or none, everything fits in record "1". The empty result tells
    // WriteDetail400 to add no record "2".
    if (t.Messages.size() <= 1)
        return {};
    const TZERuCedente& c = Cedente();
    QString nn, digit;
    NossoNumeroForFile(nn, digit, t);
    // Messages at indexes 1 to 4 fill four 80-position slots, with blanks where a message is
    // missing. Any message beyond index 4 is not written.
    auto message = [&](int i) { return Text{i < t.Messages.size() ? t.Messages[i] : QString()}; };
    Record r(400);
    r.put(1, 1, "2", "Identificação do Registro");
    r.put(2, 81, message(1), "Mensagem 1");
    r.put(82, 161, message(2), "Mensagem 2");
    r.put(162, 241, message(3), "Mensagem 3");
    r.put(242, 321, message(4), "Mensagem 4");
    r.put(322, 327, DateOrZeros{t.DiscountDate2()}, "Data Limite do Desconto 2");
    r.put(328, 340, t.DiscountAmount2(), "Valor do Desconto 2");
    r.put(341, 346, DateOrZeros{t.DiscountDate3()}, "Data Limite do Desconto 3");
    r.put(347, 359, t.DiscountAmount3(), "Valor do Desconto 3");
    r.blanks(360, 366, "Reserva");
    r.put(367, 369, qMax(toIntDef(t.Carteira().trimmed(), 0), 0), "Carteira");
    r.put(370, 374, Digits{c.Agencia()}, "Agência");
    r.put(375, 381, Digits{c.Conta()}, "Conta");
    r.put(382, 382, Padded{c.ContaDigito}, "Dígito da Conta");
    r.put(383, 393, Padded{nn}, "Nosso Número");
    r.put(394, 394, Padded{digit}, "Dígito do Nosso Número");
    // The caller passes the line count after record "1" has been added, so adding 1 numbers this
    // record right after it.
    r.put(395, 400, sequence + 1, "Sequencial do registro");
    r.upperCase();
    return r.text();
}

QString TZERuBancoBradesco::guarantorRecord(const TZERuTitulo& t, int sequence)
{
    const TZERuSacadoAvalista& g = t.Sacado().Guarantor();
    const TZERuCedente& c = Cedente();
    QString nn, digit;
    NossoNumeroForFile(nn, digit, t);
    Record r(400);
    r.put(1, 1, "7", "Identificação do Registro");
    // Street, number and district are joined and trimmed into 45 positions.
    r.put(2, 46, Text{(g.Street + u' ' + g.Number + u' ' + g.District).trimmed()}, "Endereço do Sacador/Avalista");
    r.put(47, 54, Ident{digitsOf(g.PostalCode), u'0'}, "CEP do Sacador/Avalista");
    r.put(55, 74, Text{g.City}, "Cidade do Sacador/Avalista");
    r.put(75, 76, Text{g.State}, "UF do Sacador/Avalista");
    r.blanks(77, 366, "Reserva");
    r.put(367, 369, Padded{t.Carteira()}, "Carteira");
    r.put(370, 374, Padded{digitsOf(c.Agencia())}, "Agência");
    r.put(375, 381, Padded{c.Conta()}, "Conta");
    r.put(382, 382, Padded{c.ContaDigito, u' '}, "Dígito da Conta");
    r.put(383, 393, Padded{nn}, "Nosso Número");
    r.put(394, 394, Padded{digit, u' '}, "Dígito do Nosso Número");
    r.put(395, 400, sequence + 1, "Sequencial do registro");
    r.upperCase();
    return r.text();
}

// Record numbers come from the line count at each step. With only the header in the file, record
// "1" gets 2, record "2" gets 3 and record "7" gets 4, or 3 when there is no message record.
// Record "7" is written only when the guarantor has a name.
void TZERuBancoBradesco::WriteDetail400(const TZERuTitulo& t, TZERuRemessa& file)
{
    file.Add(BuildDetail400(t, file.LineCount() + 1));
    // Called after record "1" has been added, so LineCount() already counts it.
    const QString message = MessageRecord400(t, file.LineCount());
    if (!message.isEmpty())
        file.Add(message);
    if (!t.Sacado().Guarantor().Name.isEmpty())
        file.Add(guarantorRecord(t, file.LineCount()));
}

void TZERuBancoBradesco::ReadReturnLineHook(TZERuTitulo* t, const QString& line)
{
    // The common handling runs first, whatever the line holds.
    TZERuBancoClass::ReadReturnLineHook(t, line);
    // A PIX line before any title line has no title to belong to.
    if (!t)
        return;
    // The line is read at the PIX positions: 29–105 for the URL and 106–140 for the transaction
    // id. The QR code is stored only when both are non-blank after trimming.
    const Fields pix(line);
    const QString url = pix.text(29, 105).trimmed();
    const QString txId = pix.text(106, 140).trimmed();
    if (!url.isEmpty() && !txId.isEmpty())
        t->PixQRCode().StoreFromReturn(url, txId, *t);
}

} // namespace zedmar
