// Santander CNAB 400: the header, the detail record "1" and its message record "2" (written
// for every title), the trailer with the file's total, and the return reader.

#include "collections/banks/santander/BancoSantander.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

namespace {

/// A date of the layout that is no date before 2000 (an unset one included).
DateOrZeros since2000(const QDate& date) { return {date.isValid() && date >= QDate(2000, 1, 1) ? date : QDate()}; }

} // namespace

void TZERuBancoSantander::WriteHeader400(TZERuRemessa& file)
{
    // The running total is zeroed here because WriteDetail400 adds each title's amount to it and
    // WriteTrailer400 writes it, so the header has to go out before any detail of the file.
    file.LotTotalAmount = Currency();
    Record r(400);
    r.put(1, 11, "01REMESSA01", "Identificação do Arquivo");
    r.put(12, 26, Text{QStringLiteral("COBRANCA")}, "Literal de Serviço");
    r.put(27, 46, Padded{Cedente().CodigoTransmissao}, "Código de Transmissão");
    r.put(47, 76, Text{Cedente().Nome}, "Nome do Beneficiário");
    r.put(77, 79, "033", "Código do Banco");
    r.put(80, 94, Text{QStringLiteral("SANTANDER")}, "Nome do Banco");
    r.put(95, 100, file.Now.date(), "Data de Gravação");
    r.zeros(101, 116);
    r.blanks(117, 391);
    r.put(392, 394, "000", "Número da Versão da Remessa");
    // The header is always record 1; WriteDetail400 and WriteTrailer400 take their numbers from
    // LineCount(), which this line makes start at 1.
    r.put(395, 400, "000001", "Sequencial do registro");
    // Called once every field is in place, so the case change reaches names and literals alike.
    r.upperCase();
    file.Add(r.text());
}

// Adds two lines per title, the detail "1" and then its message "2", and adds the title's amount
// to the file's running total.
void TZERuBancoSantander::WriteDetail400(const TZERuTitulo& t, TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const TZERuSacado& s = t.Sacado();
    const QString carteira = CarteiraCode400(t);
    const auto [first, second] = Instructions400(t);
    const bool fine = t.FinePercent > 0;
    // A record's sequence is its line number: after the header LineCount() is 1, so the first
    // detail is 2, its message record 3, and the next title's detail 4.
    const int sequence = file.LineCount() + 1;

    Record r(400);
    r.put(1, 1, "1", "Identificação do Registro");
    r.put(2, 3, c.TipoInscricao() == TZERuPessoa::pJuridica ? "02" : "01", "Tipo de Inscrição do Beneficiário");
    r.put(4, 17, Padded{digitsOf(c.CNPJCPF())}, "CNPJ/CPF do Beneficiário");
    r.put(18, 37, Ident{c.CodigoTransmissao.trimmed(), u'0'}, "Código de Transmissão");
    r.put(38, 62, Ident{t.CompanyTitleId}, "Número de Controle do Participante");
    r.put(63, 69, Padded{t.NossoNumero().right(7)}, "Nosso Número");
    r.put(70, 70, Exact{NossoNumeroCheckDigit(t)}, "Dígito do Nosso Número");
    // The abatement date goes in the second-discount slot through since2000, which turns an
    // invalid date, or one before 1 January 2000, into an invalid QDate.
    r.put(71, 76, since2000(t.AbatementDate()), "Data do Segundo Desconto");
    r.blanks(77, 77);
    // Code "4" is written whenever FinePercent is above zero and "0" otherwise; the percentage
    // field below is written in both cases.
    r.put(78, 78, fine ? "4" : "0", "Código da Multa");
    // The percentage becomes hundredths in four digits, rounded half to even: a 2% fine is written
    // as 200.
    r.put(79, 82, roundHalfEven(t.FinePercent * 100), "Percentual da Multa");
    r.put(83, 84, "00", "Unidade de Valor Moeda Corrente");
    r.zeros(85, 97, "Valor do Título em Outra Unidade");
    r.blanks(98, 101);
    // Unlike the discount dates, this one is not cut at 2000; DateOrZeros gets the fine date as it
    // is.
    r.put(102, 107, DateOrZeros{t.FineDate()}, "Data da Multa");
    // A carteira code that is not a number is written as 0.
    r.put(108, 108, toIntDef(carteira, 0), "Código da Carteira");
    r.put(109, 110, Exact{OccurrenceToRemittanceCode(t.Occurrence.Kind)}, "Código de Ocorrência");
    r.put(111, 120, Ident{t.DocumentNumber}, "Seu Número");
    r.put(121, 126, t.DueDate(), "Vencimento");
    r.put(127, 139, t.DocumentAmount(), "Valor do Título");
    r.put(140, 142, "033", "Código do Banco");
    // Only carteira "5" names the collecting agency, as its digits followed by AgenciaDigito;
    // every other carteira writes zeros.
    if (carteira == QLatin1String("5"))
        r.put(143, 147, Padded{digitsOf(c.Agencia()) + c.AgenciaDigito}, "Agência Cobradora");
    else
        r.put(143, 147, "00000", "Agência Cobradora");
    r.put(148, 149, Padded{DocumentKindCode(t), u' '}, "Espécie de Documento");
    r.put(150, 150, "N", "Aceite");
    r.put(151, 156, t.DocumentDate, "Data de Emissão");
    r.put(157, 158, Padded{first}, "Primeira Instrução");
    r.put(159, 160, Padded{second}, "Segunda Instrução");
    r.put(161, 173, t.InterestValue, "Valor de Mora");
    r.put(174, 179, since2000(t.DiscountDate1()), "Data do Desconto");
    r.put(180, 192, t.DiscountAmount1, "Valor do Desconto");
    r.put(193, 205, t.IOFAmount, "Valor do IOF");
    r.put(206, 218, t.AbatementAmount, "Valor do Abatimento");
    r.put(219, 220, Exact{PayerKindCode(t)}, "Tipo de Inscrição do Pagador");
    r.put(221, 234, Padded{digitsOf(s.Document)}, "CNPJ/CPF do Pagador");
    r.put(235, 274, Text{s.Name}, "Nome do Pagador");
    r.put(275, 314, Text{s.Street + u' ' + s.Number}, "Endereço do Pagador");
    r.put(315, 326, Text{s.District}, "Bairro do Pagador");
    r.put(327, 334, Ident{digitsOf(s.PostalCode)}, "CEP do Pagador");
    r.put(335, 349, Text{s.City}, "Cidade do Pagador");
    r.put(350, 351, Text{s.State}, "UF do Pagador");
    r.put(352, 381, Text{s.Guarantor().Name}, "Nome do Sacador/Avalista");
    // The two columns hold a blank then "I"; the message record writes its "I" at column 383
    // alone.
    r.put(382, 383, " I", "Identificador do Complemento");
    r.put(384, 384, Exact{c.Conta().right(1)}, "Complemento da Conta");
    // An empty ContaDigito becomes one blank, and a longer one is cut to its first character.
    r.put(385, 385, Exact{c.ContaDigito.isEmpty() ? QStringLiteral(" ") : c.ContaDigito.left(1)}, "Dígito da Conta");
    r.blanks(386, 391);
    r.put(392, 393, Exact{InstructionCodes400(t)}, "Dias para Protesto");
    r.blanks(394, 394);
    r.put(395, 400, sequence, "Sequencial do registro");
    r.upperCase();
    // The message record is built with the detail's own sequence and numbers itself one higher, so
    // it has to be added right after the detail for the line numbers to match.
    const QString message = MessageRecord400(t, sequence);
    file.Add(r.text());
    file.Add(message);
    // Only the detail's amount goes into the total; the message record adds nothing to it.
    file.LotTotalAmount += t.DocumentAmount();
}

// Returns the record rather than adding it; WriteDetail400 adds it right after the detail.
QString TZERuBancoSantander::MessageRecord400(const TZERuTitulo& t, int sequence)
{
    const TZERuCedente& c = Cedente();
    // Messages 0, 1 and 2 fill the three 50-column slots; each goes through foldAccents before it
    // is placed as text.
    auto message = [&](int i) { return Text{foldAccents(t.Messages.value(i))}; };
    Record r(400);
    r.put(1, 1, "2", "Identificação do Registro");
    r.blanks(2, 17);
    r.put(18, 37, Padded{c.CodigoTransmissao}, "Código de Transmissão");
    r.blanks(38, 47);
    r.put(48, 49, "01", "Mensagem 1");
    r.put(50, 99, message(0), "Mensagem 1");
    r.put(100, 101, "02", "Mensagem 2");
    r.put(102, 151, message(1), "Mensagem 2");
    r.put(152, 153, "02", "Mensagem 3");
    r.put(154, 203, message(2), "Mensagem 3");
    r.blanks(204, 382);
    r.put(383, 383, "I", "Identificador do Complemento");
    r.put(384, 384, Padded{c.Conta().right(1)}, "Complemento da Conta");
    r.put(385, 385, Padded{c.ContaDigito}, "Dígito da Conta");
    r.blanks(386, 394);
    // One past the detail's number, matching the line the message takes right after its detail.
    r.put(395, 400, sequence + 1, "Sequencial do registro");
    r.upperCase();
    return r.text();
}

// Must be called after the last title: both numbers and the total come from what the header and
// details left in the file.
void TZERuBancoSantander::WriteTrailer400(TZERuRemessa& file)
{
    Record r(400);
    r.put(1, 1, "9", "Identificação do Registro");
    // Every record is numbered by its line: the file's record count is the trailer's own number.
    r.put(2, 7, file.LineCount() + 1, "Quantidade de Documentos no Arquivo");
    // The sum of every DocumentAmount added by WriteDetail400 since WriteHeader400 reset it.
    r.put(8, 20, file.LotTotalAmount, "Valor Total dos Títulos");
    r.zeros(21, 394);
    // Same value as the count: with a header and two titles LineCount() is 5, so the trailer
    // writes 6 in both fields.
    r.put(395, 400, file.LineCount() + 1, "Sequencial do registro");
    file.Add(r.text());
}

// --- return -------------------------------------------------------------------------------

QString TZERuBancoSantander::DocumentKindFromCode(int code)
{
    // Any code without a case, 4 among them, gives an empty string.
    switch (code) {
    case 1: return QStringLiteral("DM");
    case 2: return QStringLiteral("NP");
    case 3: return QStringLiteral("NS");
    case 5: return QStringLiteral("RC");
    case 6: return QStringLiteral("DS");
    case 7: return QStringLiteral("LS");
    case 8: return QStringLiteral("BDP");
    case 19: return QStringLiteral("BCC");
    default: return {};
    }
}

// Reads the header, then the second line for the beneficiary, then every detail record into fresh
// titles; a header from another bank throws BoletoException before any field of the boleto or
// beneficiary is changed.
void TZERuBancoSantander::ReadReturn400(TZERuArquivoRetorno& file)
{
    TZERuBoleto& b = Boleto();
    TZERuCedente& c = Cedente();
    const Fields header(file.Header());
    // A field that does not read as a number gives -1, which fails the check below; only 33 and
    // 353 are taken as this bank.
    const int bank = header.number(77, 79, -1);
    if (bank != 33 && bank != 353)
        throw BoletoException(b.NomeArqRetorno + QStringLiteral(" não é um arquivo de retorno do ") + Nome);
    const QString name = header.text(47, 76).trimmed();
    const QDate fileDate = header.date(95, 100);
    const QString code = header.text(109, 117);
    const int number = header.number(392, 394);

    // SecondLine() may be null; the beneficiary fields are then read from an empty string.
    const QString* second = file.SecondLine();
    const QString firstLine = second ? *second : QString();
    const Fields first(firstLine);
    const QString agency = first.text(18, 21).trimmed();
    // Columns 22 to 29 and the account complement at column 384 are joined, reduced to digits and
    // left-padded to 11 places.
    const QString account = padLeft(digitsOf(first.text(22, 29).trimmed() + first.text(384, 384)), 11);
    const QString accountDigit = first.text(385, 385);
    // Type "01" means a person, whose CPF is the 11 columns 7 to 17; otherwise the CNPJ takes the
    // 14 columns 4 to 17.
    const bool person = first.is(2, 3, QLatin1StringView("01"));
    const QString document = person ? first.text(7, 17) : first.text(4, 17);
    // The check runs before any Cedente field is overwritten with what the file says.
    CheckReturnBeneficiary(agency, account, false, document);
    c.Nome = name;
    c.SetCNPJCPF(document);
    c.SetAgencia(agency);
    // Nothing in the file is read for the agency digit, so "0" is stored.
    c.AgenciaDigito = QStringLiteral("0");
    c.SetConta(account);
    c.ContaDigito = accountDigit;
    c.CodigoCedente = code;
    c.SetTipoInscricao(person ? TZERuPessoa::pFisica : TZERuPessoa::pJuridica);
    b.DataArquivo = fileDate;
    // The file date stands for the credit date of the whole batch.
    b.DataCreditoLanc = fileDate;
    b.NumeroArquivo = number;

    // Titles of an earlier read are dropped, so the list holds this file's titles only.
    b.ListadeBoletos().Clear();
    QString line;
    while (file.NextDetail(line)) {
        // Only detail records "1" become titles; records of any other type, such as the message
        // record "2", are skipped.
        if (!line.startsWith(u'1'))
            continue;
        const Fields d(line);
        TZERuTitulo& t = b.AddTitle();
        t.CompanyTitleId = d.text(38, 62);
        t.StoreNossoNumero(d.text(63, 69));
        t.StoreCarteira(d.text(108, 108));
        t.Occurrence.Kind = OccurrenceFromReturnCode(d.number(109, 110));
        t.OccurrenceDate = d.date(111, 116);
        t.DocumentNumber = d.text(117, 126);
        // Columns 135-136 give how many reasons follow; the three 3-column slots at 137, 140 and
        // 143 are then read, and a blank slot is skipped.
        if (d.number(135, 136) > 0) {
            for (int at = 137; at <= 143; at += 3) {
                const QString reason = d.text(at, at + 2);
                if (reason.trimmed().isEmpty())
                    continue;
                t.ReasonCodes << reason;
                // The text depends on the occurrence kind set above, so that assignment has to
                // come first.
                t.ReasonTexts << ReasonTextByNumber(t.Occurrence.Kind, d.number(at, at + 2));
            }
        }
        t.StoreDueDate(d.date(147, 152));
        t.StoreAmount(d.amount(153, 165));
        t.DocumentKind = DocumentKindFromCode(d.number(174, 175));
        t.CollectionFee = d.amount(176, 188);
        t.OtherExpenses = d.amount(189, 201);
        // Two interest fields, columns 202-214 and 267-279, are added into one value.
        t.InterestValue = d.amount(202, 214) + d.amount(267, 279);
        t.IOFAmount = d.amount(215, 227);
        t.AbatementAmount = d.amount(228, 240);
        t.DiscountAmount1 = d.amount(241, 253);
        t.ReceivedAmount = d.amount(254, 266);
        t.OtherCredits = d.amount(280, 292);
        // "N" in column 294 stores 1; anything else stores 0.
        t.Acceptance = d.is(294, 294, QLatin1StringView("N")) ? 1 : 0;
        // An all-zero credit date leaves CreditDate as it was.
        if (d.number(296, 301) != 0)
            t.CreditDate = d.date(296, 301);
        t.Sacado().Name = d.text(302, 337);
    }
}

} // namespace zedmar
