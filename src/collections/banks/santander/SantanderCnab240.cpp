// Santander CNAB 240: the bank's own file and lot headers; segment P of every title and, for a
// registration, Q, R (with a fine), Y (the PIX key) and S (messages); the trailers; and the
// return reader with segments T, U and Y. The segments are counted in the file's lot.

#include "collections/banks/santander/BancoSantander.h"
#include "collections/boleto/BoletoException.h"
#include "collections/banks/BankRecords.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

namespace {

// The PIX key kind is one character. tchNenhuma falls to the blank default, but segment Y is only
// written when a key kind is set.
const char* pixKeyKind(TZERuPIXTipoChave kind)
{
    switch (kind) {
    case TZERuPIXTipoChave::tchCPF: return "1";
    case TZERuPIXTipoChave::tchCNPJ: return "2";
    case TZERuPIXTipoChave::tchCelular: return "3";
    case TZERuPIXTipoChave::tchEmail: return "4";
    case TZERuPIXTipoChave::tchAleatoria: return "5";
    default: return " ";
    }
}

} // namespace

// Adds two records, the file header and then the lot header. The file trailer's count therefore
// includes both of them.
void TZERuBancoSantander::WriteHeader240(TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    Record h(240);
    h.put(1, 3, "033", "Código do Banco");
    h.put(4, 7, "0000", "Lote de Serviço");
    h.put(8, 8, "0", "Tipo de Registro");
    h.blanks(9, 16);
    h.put(17, 17, Exact{BeneficiaryKindCode()}, "Tipo de Inscrição da Empresa");
    h.put(18, 32, Padded{digitsOf(c.CNPJCPF())}, "Número de Inscrição da Empresa");
    // The transmission code is padded with spaces, not zeros.
    h.put(33, 47, Padded{c.CodigoTransmissao, u' '}, "Código de Transmissão");
    h.blanks(48, 72);
    h.put(73, 102, Text{c.Nome}, "Nome da Empresa");
    h.put(103, 132, Text{Nome}, "Nome do Banco");
    h.blanks(133, 142);
    h.put(143, 143, "1", "Código Remessa");
    h.put(144, 151, file.Now.date(), "Data de Geração");
    h.blanks(152, 157);
    h.put(158, 163, file.FileNumber, "Número Sequencial do Arquivo");
    h.put(164, 166, LayoutVersaoArquivo, "Versão do Layout do Arquivo");
    h.blanks(167, 240);
    file.Add(h.text());

    // The shared helper builds the lot header's common part. Only positions 18 onward are filled
    // here with Santander's own fields.
    Record l = banks::lotHeader240(Numero, file.LotNumber, LayoutVersaoLote);
    l.put(18, 18, Exact{BeneficiaryKindCode()}, "Tipo de Inscrição da Empresa");
    l.put(19, 33, Padded{digitsOf(c.CNPJCPF())}, "Número de Inscrição da Empresa");
    l.blanks(34, 53);
    l.put(54, 68, Padded{c.CodigoTransmissao, u' '}, "Código de Transmissão");
    l.blanks(69, 73);
    l.put(74, 103, Text{c.Nome}, "Nome do Beneficiário");
    l.blanks(104, 183);
    l.put(184, 191, file.FileNumber, "Número da Remessa");
    l.put(192, 199, file.Now.date(), "Data de Gravação");
    l.blanks(200, 240);
    file.Add(l.text());
}

// Segment P is written for every movement. Q, R, Y and S follow only for a registration, and each
// segment takes the next number in the lot.
void TZERuBancoSantander::WriteDetail240(const TZERuTitulo& t, TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const TZERuSacado& s = t.Sacado();
    const TZERuSacadoAvalista& g = s.Guarantor();
    // The remittance code chosen here decides which segments follow: only "01" adds Q, R, Y and S.
    const QString movement = OccurrenceToRemittanceCode(t.Occurrence.Kind);
    // The agency digits and the agency check digit are padded to five characters and then split
    // 4/1. Agency "1234" with digit "5" gives "1234" and "5".
    const QString agency = padLeft(digitsOf(c.Agencia()) + c.AgenciaDigito, 5);
    // Keeps the last nine account digits followed by the account digit, split at position 9: conta
    // "12345678" with digit "9" gives "12345678" and "9".
    const QString account = digitsOf(c.Conta()).right(9) + digitsOf(c.ContaDigito);
    // When the interest value, scaled to the configured decimals, is zero, code "3" is sent
    // whatever InterestCode would say.
    const QString interestCode = scaled(t.InterestValue, CasasDecimaisMoraJuros) > 0 ? InterestCode(t) : QStringLiteral("3");
    const bool interest = t.InterestValue > Currency();
    // The segments are built before the counters move, so a refused value leaves them as they were.
    int sequence = file.LotRecordCount;
    QStringList segments;

    Record p = banks::segment240(Numero, file, ++sequence, "P", movement);
    p.put(18, 21, Padded{agency.left(4)}, "Agência");
    p.put(22, 22, Padded{agency.mid(4, 1)}, "Dígito da Agência");
    p.put(23, 31, Padded{account.left(9)}, "Conta Corrente");
    p.put(32, 32, Padded{account.mid(9, 1)}, "Dígito da Conta");
    p.put(33, 41, Padded{account.left(9)}, "Conta Cobrança");
    p.put(42, 42, Padded{account.mid(9, 1)}, "Dígito da Conta Cobrança");
    p.blanks(43, 44);
    // The check digit is appended to the nosso número, and the 13 positions carry both.
    p.put(45, 57, Digits{t.NossoNumero() + NossoNumeroCheckDigit(t)}, "Nosso Número");
    p.put(58, 58, Exact{TitleCharacteristicCode(t)}, "Tipo de Cobrança");
    p.put(59, 59, Exact{CarteiraKindCode()}, "Forma de Cadastramento");
    p.put(60, 60, Exact{DocumentTypeCode()}, "Tipo de Documento");
    p.blanks(61, 62);
    p.put(63, 77, Ident{t.DocumentNumber}, "Seu Número");
    p.put(78, 85, t.DueDate(), "Vencimento");
    p.put(86, 100, t.DocumentAmount(), "Valor do Título");
    p.put(101, 104, "0000", "Agência Cobradora");
    p.put(105, 105, "0", "Dígito da Agência Cobradora");
    p.blanks(106, 106);
    p.put(107, 108, Exact{DocumentKindCode(t)}, "Espécie do Título");
    p.put(109, 109, Exact{AcceptanceLetter(t)}, "Aceite");
    p.put(110, 117, t.DocumentDate, "Data de Emissão");
    p.put(118, 118, Exact{interestCode}, "Código de Juros de Mora");
    // The interest date is only sent when there is an interest value and a valid date; otherwise
    // it goes as zeros.
    p.put(119, 126, DateOrZeros{interest && t.InterestDate().isValid() ? t.InterestDate() : QDate()}, "Data de Juros de Mora");
    // Under code "2" the field takes its text from FormatInterestValue. Under any other code it
    // takes InterestValue as an amount.
    if (interestCode == QLatin1String("2"))
        p.put(127, 141, Padded{FormatInterestValue(15, t)}, "Juros de Mora");
    else
        p.put(127, 141, t.InterestValue, "Juros de Mora");
    p.put(142, 142, Exact{DiscountCode(t)}, "Código do Desconto");
    p.put(143, 150, Exact{DiscountDateText(t, QStringLiteral("ddmmyyyy"))}, "Data do Desconto");
    p.put(151, 165, t.DiscountAmount1, "Valor do Desconto");
    p.put(166, 180, t.IOFAmount, "Valor do IOF");
    p.put(181, 195, t.AbatementAmount, "Valor do Abatimento");
    p.put(196, 220, Ident{t.CompanyTitleId}, "Identificação do Título na Empresa");
    p.put(221, 224, Ident{Instructions240(t)}, "Protesto e Baixa/Devolução");
    p.put(225, 225, "0", "Zero");
    // Refused when wider than its two positions.
    p.put(226, 227, t.WriteOffDate().isValid() ? wholeDaysBetween(t.DueDate(), t.WriteOffDate()) : 0,
          "Prazo para Baixa/Devolução");
    p.put(228, 229, "00", "Código da Moeda");
    p.blanks(230, 240);
    segments << p.text();

    if (movement == QLatin1String("01")) {
        // The CEP digits are split 5/3: "12345-678" gives "12345" and "678".
        const QString cep = digitsOf(s.PostalCode);
        Record q = banks::segment240(Numero, file, ++sequence, "Q", movement);
        // Only the second character of the two-character payer code is kept: "02" gives "2".
        q.put(18, 18, Exact{PayerKindCode(t).mid(1, 1)}, "Tipo de Inscrição do Pagador");
        q.put(19, 33, Padded{digitsOf(s.Document)}, "CNPJ/CPF do Pagador");
        q.put(34, 73, Text{s.Name.trimmed()}, "Nome do Pagador");
        q.put(74, 113, Text{s.Street + u' ' + s.Number + u' ' + s.Complement}, "Endereço do Pagador");
        q.put(114, 128, Text{s.District.trimmed()}, "Bairro do Pagador");
        q.put(129, 133, Padded{cep.left(5)}, "CEP do Pagador");
        q.put(134, 136, Padded{cep.mid(5, 3)}, "Sufixo do CEP do Pagador");
        q.put(137, 151, Text{s.City.trimmed()}, "Cidade do Pagador");
        q.put(152, 153, Text{s.State}, "UF do Pagador");
        q.put(154, 154, Exact{GuarantorKindCode(t)}, "Tipo de Inscrição do Sacador/Avalista");
        // A formatted CNPJ ("11.222.333/0001-81") goes as its digits: cut to 15 characters it
        // would lose its last ones.
        q.put(155, 169, Padded{digitsOf(g.Document)}, "CNPJ/CPF do Sacador/Avalista");
        q.put(170, 209, Text{g.Name}, "Nome do Sacador/Avalista");
        q.zeros(210, 221, "Banco Correspondente");
        q.blanks(222, 240);
        segments << q.text();

        // Segment R, with discounts 2 and 3, the fine and messages 1 and 2, is only written when
        // there is a fine percentage.
        if (t.FinePercent > 0) {
            Record r = banks::segment240(Numero, file, ++sequence, "R", movement);
            // A discount with kind 0 or an invalid date keeps its kind code but sends a zero date
            // and a zero amount.
            auto discount = [&](int at, int kind, const QDate& date, Currency amount, const char* caption) {
                const bool set = kind != 0 && date.isValid();
                r.put(at, at, Exact{DiscountKindCode(kind)}, caption);
                r.put(at + 1, at + 8, DateOrZeros{set ? date : QDate()}, caption);
                r.put(at + 9, at + 23, set ? amount : Currency(), caption);
            };
            // Discount 2 fills positions 18-41 and discount 3 fills 42-65, 24 positions each.
            discount(18, t.DiscountKind2(), t.DiscountDate2(), t.DiscountAmount2(), "Desconto 2");
            discount(42, t.DiscountKind3(), t.DiscountDate3(), t.DiscountAmount3(), "Desconto 3");
            // FineIsValue gives "1"; otherwise "2".
            r.put(66, 66, t.FineIsValue ? "1" : "2", "Código da Multa");
            // A fine without a date of its own is sent without one, never as 30/12/1899.
            r.put(67, 74, DateOrZeros{t.FineDate()}, "Data da Multa");
            // The percentage is multiplied by 100 and rounded half to even: 2% is written as 200.
            r.put(75, 89, roundHalfEven(t.FinePercent * 100), "Multa");
            r.blanks(90, 99);
            r.put(100, 179, Exact{MessageLines12(t)}, "Mensagens 1 e 2");
            r.blanks(180, 240);
            segments << r.text();
        }
        if (c.PIX.TipoChavePIX != TZERuPIXTipoChave::tchNenhuma) {
            Record y = banks::segment240(Numero, file, ++sequence, "Y", movement);
            y.put(18, 19, "03", "Identificação do Registro Opcional");
            y.blanks(20, 80);
            y.put(81, 81, pixKeyKind(c.PIX.TipoChavePIX), "Tipo de Chave PIX");
            y.put(82, 158, Ident{c.PIX.Chave}, "Chave PIX");
            y.put(159, 193, Ident{banks::pixTxId(t)}, "TXID");
            y.blanks(194, 240);
            segments << y.text();
        }
        // Segment S is always the last segment of a registration, even when every message is
        // blank.
        Record m = banks::segment240(Numero, file, ++sequence, "S", movement);
        m.put(18, 18, "2", "Tipo de Impressão");
        m.put(19, 218, Exact{MessageLines37(t)}, "Mensagens 3 a 7");
        m.blanks(219, 240);
        segments << m.text();
    }
    // Records are only added once all segments have been built, so a refused field adds nothing to
    // the file.
    for (const QString& record : segments)
        file.Add(record);
    // The lot's record count, title count and total move only after every segment of the title is
    // in the file.
    file.LotRecordCount = sequence;
    file.LotTitleCount += 1;
    file.LotTotalAmount += t.DocumentAmount();
}

// Writes the lot trailer from the lot's counters, then the file trailer for a single lot.
void TZERuBancoSantander::WriteTrailer240(TZERuRemessa& file)
{
    Record lot = banks::lotTrailer240(Numero, file.LotNumber, file);
    lot.blanks(24, 240);
    file.Add(lot.text());

    Record f(240);
    f.put(1, 3, "033", "Código do Banco");
    f.put(4, 7, "9999", "Lote de Serviço");
    f.put(8, 8, "9", "Tipo de Registro");
    f.blanks(9, 17);
    f.put(18, 23, "000001", "Quantidade de lotes do arquivo");
    // Adds 4 to the counted segments for the file header, lot header, lot trailer and file
    // trailer: three registrations of P, Q and S (9 segments) give 13.
    f.put(24, 29, file.LotRecordCount + 4, "Quantidade de registros do arquivo");
    f.blanks(30, 240);
    file.Add(f.text());
}

// --- return -------------------------------------------------------------------------------

namespace {

/// The kind of a T segment's code, and whether the segment carries its reasons.
std::pair<TZERuOccurrenceType, bool> segmentTKind(TZERuBancoClass& bank, int code, TZERuOccurrenceType current)
{
    // Codes 2, 6, 9 and 11 to 14 go through the bank's return table; other codes map straight to a
    // kind. An unknown code keeps the title's current kind. Only rejections, liquidations,
    // automatic write-offs and liquidation after write-off carry reasons.
    switch (code) {
    case 3: return {toeRetornoRegistroRecusado, true};
    case 26: return {toeRetornoInstrucaoRejeitada, true};
    case 30: return {toeRetornoAlteracaoDadosRejeitados, true};
    case 6:
    case 9: return {bank.OccurrenceFromReturnCode(code), true};
    case 17: return {toeRetornoLiquidadoAposBaixaOuNaoRegistro, true};
    case 2:
    case 11:
    case 12:
    case 13:
    case 14: return {bank.OccurrenceFromReturnCode(code), false};
    case 4: return {toeRetornoTransferenciaCarteiraEntrada, false};
    case 5: return {toeRetornoTransferenciaCarteiraBaixa, false};
    case 19: return {toeRetornoRecebimentoInstrucaoProtestar, false};
    case 20: return {toeRetornoRecebimentoInstrucaoSustarProtesto, false};
    case 23: return {toeRetornoEntradaEmCartorio, false};
    case 24: return {toeRetornoRetiradoDeCartorio, false};
    case 25: return {toeRetornoBaixaPorProtesto, false};
    case 27: return {toeRetornoAlteracaoUsoCedente, false};
    case 28: return {toeRetornoDebitoTarifas, false};
    case 29: return {toeRetornoOcorrenciasDoSacado, false};
    case 32: return {toeRetornoIOFInvalido, false};
    case 51: return {toeRetornoTituloDDAReconhecidoPagador, false};
    case 52: return {toeRetornoTituloDDANaoReconhecidoPagador, false};
    case 53: return {toeRetornoTituloDDARecusadoCIP, false};
    default: return {current, false};
    }
}

} // namespace

// Checks that the header is bank 033 and that it matches the beneficiary, then overwrites the
// beneficiary with the header's data. A T segment opens a new title; U and Y segments complete the
// last title opened.
void TZERuBancoSantander::ReadReturn240(TZERuArquivoRetorno& file)
{
    TZERuBoleto& b = Boleto();
    TZERuCedente& c = Cedente();
    const Fields header(file.Header());
    if (header.number(1, 3, -1) != 33)
        throw BoletoException(b.NomeArqRetorno + QStringLiteral("não é um arquivo de retorno do banco\r\n") + Nome);
    // Inscription kind "1" is a person: an 11-digit CPF at 22-32. Any other kind reads a 14-digit
    // CNPJ from 19-32.
    const bool person = header.is(17, 17, QLatin1StringView("1"));
    const QString document = person ? header.text(22, 32) : header.text(19, 32);
    const QString agency = header.text(33, 36);
    const QString agencyDigit = header.text(37, 37);
    // The account is padded to 11 digits, the same length the constructor sets.
    const QString account = padLeft(digitsOf(header.text(38, 46)), 11);
    const QString accountDigit = header.text(47, 47);
    // The check runs before any beneficiary field is overwritten.
    CheckReturnBeneficiary(agency, account, false, document);
    c.Nome = header.text(73, 102).trimmed();
    c.CodigoCedente = header.text(53, 61);
    c.SetCNPJCPF(document);
    c.SetAgencia(agency);
    c.AgenciaDigito = agencyDigit;
    c.SetConta(account);
    c.ContaDigito = accountDigit;
    c.SetTipoInscricao(person ? TZERuPessoa::pFisica : TZERuPessoa::pJuridica);

    // The list is cleared first, so each return replaces the titles of any earlier read.
    b.ListadeBoletos().Clear();
    b.DataArquivo = header.date(144, 151);
    b.NumeroArquivo = header.number(158, 163);
    QString line;
    while (file.NextDetail(line)) {
        const Fields d(line);
        // The segment letter is at position 14.
        const QStringView kind = d.view(14, 14);
        if (kind == u"T") {
            TZERuTitulo& t = b.AddTitle();
            const auto [occurrence, withReasons] = segmentTKind(*this, d.number(16, 17), t.Occurrence.Kind);
            t.Occurrence.Kind = occurrence;
            if (withReasons) {
                // Up to five two-digit reasons sit at 209-218. Zero or blank pairs are skipped.
                for (int at = 209; at <= 217; at += 2) {
                    const int reason = d.number(at, at + 1);
                    if (reason <= 0)
                        continue;
                    t.ReasonCodes << d.text(at, at + 1);
                    t.ReasonTexts << ReasonTextByNumber(occurrence, reason);
                }
            }
            // For this layout the nosso número is read from column 41.
            t.StoreNossoNumero(ReturnNossoNumero(line));
            t.StoreCarteira(d.text(54, 54));
            t.DocumentNumber = d.text(55, 69);
            t.StoreDueDate(d.date(70, 77));
            t.StoreAmount(d.amount(78, 92));
            t.CompanyTitleId = d.text(101, 125);
            const bool payerPerson = d.is(128, 128, QLatin1StringView("1"));
            t.Sacado().PersonKind = payerPerson ? TZERuPessoa::pFisica : TZERuPessoa::pJuridica;
            // For a person only the last 11 positions are read, the CPF's width.
            t.Sacado().Document = (payerPerson ? d.text(133, 143) : d.text(129, 143)).trimmed();
            t.Sacado().Name = d.text(144, 183).trimmed();
            t.CollectionFee = d.amount(194, 208);
        } else if (TZERuTitulo* t = b.ListadeBoletos().Last(); t && kind == u"U") {
            t->InterestValue = d.amount(18, 32);
            t->DiscountAmount1 = d.amount(33, 47);
            t->AbatementAmount = d.amount(48, 62);
            t->IOFAmount = d.amount(63, 77);
            t->PaidAmount = d.amount(78, 92);
            t->ReceivedAmount = d.amount(93, 107);
            t->OtherExpenses = d.amount(108, 122);
            t->OtherCredits = d.amount(123, 137);
            t->OccurrenceDate = d.date(138, 145);
            t->CreditDate = d.date(146, 153);
        } else if (t && kind == u"Y" && d.is(18, 19, QLatin1StringView("03"))) {
            const QString url = d.text(82, 158).trimmed();
            const QString txId = d.text(159, 193).trimmed();
            if (!url.isEmpty() && !txId.isEmpty())
                t->PixQRCode().StoreFromReturn(url, txId, *t);
        }
        // Resetting the length after every line undoes the 13 that ReturnNossoNumero may set.
        TamanhoMaximoNossoNum = 12;
    }
}

} // namespace zedmar
