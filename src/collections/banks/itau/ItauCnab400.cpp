// Itaú CNAB 400: the header, the detail record "1" with its fine record "2" and extra-data
// record "5", or for the direct-collection carteiras the record "61" with its message record
// "62", and the PIX record "3"; the return reader with its PIX line "3". The trailer is the
// common one of TZERuBancoClass.

#include "collections/banks/itau/BancoItau.h"
#include "collections/banks/BankSupport.h"
#include "collections/banks/BankRecords.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

namespace {

// True when the trimmed carteira is one of these six, e.g. " 102" matches. Such titles are written
// as a "61" record with an optional "62" instead of records "1", "2" and "5".
bool directCollection(const TZERuTitulo& t)
{
    static const char* const carteiras[] = {"102", "103", "107", "172", "173", "196"};
    const QString c = t.Carteira().trimmed();
    for (const char* x : carteiras)
        if (c == QLatin1String(x))
            return true;
    return false;
}

// Joins the parts with one space each, so empty parts keep their separators: "RUA A", "10" and ""
// give "RUA A 10 ".
QString address(const QString& street, const QString& number, const QString& complement)
{
    return street + u' ' + number + u' ' + complement;
}

} // namespace

// For CNAB 400 with a guarantor document, the number of its digits decides: 11 gives "3", 14 gives
// "4" and any other nonempty count gives "9". Otherwise, or in CNAB 240, the beneficiary's person
// kind gives "1", "2" or "9".
QString TZERuBancoItau::InscriptionCode(const TZERuTitulo& t)
{
    const QString guarantor = digitsOf(t.Sacado().Guarantor().Document);
    if (Layout() == TZERuLayoutRemessa::c400 && !guarantor.isEmpty())
        return guarantor.size() == 11 ? QStringLiteral("3") : guarantor.size() == 14 ? QStringLiteral("4")
                                                                                     : QStringLiteral("9");
    switch (Cedente().TipoInscricao()) {
    case TZERuPessoa::pFisica: return QStringLiteral("1");
    case TZERuPessoa::pJuridica: return QStringLiteral("2");
    default: return QStringLiteral("9");
    }
}

QString TZERuBancoItau::InstructionCodes400(const TZERuTitulo& t)
{
    // Protest is tested first. A protest date after the due date returns here even when
    // ProtestDayKind is neither 0 nor 1, giving an empty code, so the negativação date is then
    // never looked at.
    if (t.ProtestDate().isValid() && t.ProtestDate() > t.DueDate())
        return t.ProtestDayKind == 0 ? QStringLiteral("81") : t.ProtestDayKind == 1 ? QStringLiteral("82")
                                                                                    : QString();
    if (t.NegativacaoDate().isValid() && t.NegativacaoDate() > t.DueDate())
        return QStringLiteral("66");
    return {};
}

void TZERuBancoItau::WriteHeader400(TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    // Fields are filled into a 400-position record and the whole line is upper-cased afterwards,
    // so the company and bank names go in upper case.
    Record r(400);
    r.put(1, 11, "01REMESSA01", "Identificação do Arquivo");
    r.put(12, 26, Text{QStringLiteral("COBRANCA")}, "Literal de Serviço");
    r.put(27, 30, Padded{digitsOf(c.Agencia())}, "Agência");
    r.put(31, 32, "00", "Zeros");
    r.put(33, 37, Padded{c.Conta()}, "Conta");
    r.put(38, 38, Padded{c.ContaDigito}, "Dígito da Conta");
    r.blanks(39, 46);
    r.put(47, 76, Text{c.Nome}, "Nome da Empresa");
    r.put(77, 79, Numero, "Número do Banco");
    r.put(80, 94, Text{Nome}, "Nome do Banco");
    r.put(95, 100, file.Now.date(), "Data de Geração");
    r.blanks(101, 394);
    // The header is always the first line, so its sequence is fixed.
    r.put(395, 400, "000001", "Sequencial do registro");
    r.upperCase();
    file.Add(r.text());
}

// Every record for the title is gathered in records and added to the file only at the end. A
// refused field therefore leaves none of this title's lines in the file.
void TZERuBancoItau::WriteDetail400(const TZERuTitulo& t, TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const TZERuSacado& s = t.Sacado();
    const TZERuSacadoAvalista& g = s.Guarantor();
    const QString command = OccurrenceToRemittanceCode(t.Occurrence.Kind);
    const QString protest = InstructionCodes400(t);
    // The protest instruction takes the place of a first instruction left empty.
    const QString instruction1 = padLeft(t.Instruction1().trimmed(), 2) == QLatin1String("00") && !protest.isEmpty()
                                     ? protest
                                     : t.Instruction1().trimmed();
    const int days = protestDays(t);
    // Sequence numbers continue from the lines already in the file. With only the header written,
    // LineCount is 1, so a direct-collection title numbers its "61" as 2, its "62" as 3 and a PIX
    // record as 4.
    int sequence = file.LineCount() + 1;
    QStringList records;

    if (directCollection(t)) {
        Record r(400);
        r.put(1, 2, "61", "Identificação do Registro");
        r.put(3, 6, Padded{digitsOf(c.Agencia())}, "Agência");
        r.put(7, 8, "00", "Zeros");
        r.put(9, 13, Padded{digitsOf(c.Conta())}, "Conta");
        r.put(14, 14, Ident{c.ContaDigito}, "Dígito da Conta");
        r.put(15, 17, Padded{t.Carteira(), u' '}, "Carteira");
        r.put(18, 25, Padded{t.NossoNumero()}, "Nosso Número");
        r.put(26, 26, Exact{NossoNumeroCheckDigit(t)}, "DAC do Nosso Número");
        r.put(27, 27, "0", "Zero");
        // Four positions: the currency sign and two blanks.
        r.put(28, 31, "R$  ", "Moeda");
        r.put(32, 44, t.DocumentAmount(), "Valor do Título");
        r.put(45, 54, Ident{t.CompanyTitleId}, "Seu Número");
        r.put(55, 60, t.DueDate(), "Vencimento");
        r.put(61, 62, Exact{DocumentKindCode(t)}, "Espécie do Título");
        r.put(63, 63, Exact{AcceptanceLetter(t)}, "Aceite");
        r.put(64, 69, t.DocumentDate, "Data de Emissão");
        r.put(70, 71, Padded{PayerKindCode(t)}, "Tipo de Inscrição do Sacado");
        r.put(72, 86, Padded{digitsOf(s.Document)}, "CNPJ/CPF do Sacado");
        r.put(87, 116, Text{s.Name}, "Nome do Sacado");
        r.blanks(117, 125);
        r.put(126, 165, Text{address(s.Street, s.Number, s.Complement)}, "Endereço do Sacado");
        r.put(166, 177, Text{s.District}, "Bairro do Sacado");
        r.put(178, 185, Padded{digitsOf(s.PostalCode)}, "CEP do Sacado");
        r.put(186, 200, Text{s.City}, "Cidade do Sacado");
        r.put(201, 202, Text{s.State}, "UF do Sacado");
        r.put(203, 232, Text{g.Name}, "Nome do Sacador/Avalista");
        r.blanks(233, 236);
        r.put(237, 291, Text{foldAccents(t.LocalPagamento)}, "Local de Pagamento");
        r.blanks(292, 346);
        r.put(347, 348, "01", "Tipo de Inscrição do Sacador/Avalista");
        r.put(349, 363, Ident{g.Document, u'0'}, "CNPJ/CPF do Sacador/Avalista");
        r.blanks(364, 394);
        r.put(395, 400, sequence++, "Sequencial do registro");
        r.upperCase();
        records << r.text();
        // The message record gets the number right after the "61" record. sequence only moves past
        // it when a message line was produced.
        const QString message = MessageRecord400(t, sequence - 1);
        if (!message.isEmpty()) {
            records << message;
            ++sequence;
        }
    } else {
        // A "3" or "4" means the guarantor's CPF/CNPJ, not the beneficiary's, is the inscription
        // number in positions 4–17.
        const QString inscription = InscriptionCode(t);
        const bool byGuarantor = inscription == QLatin1String("3") || inscription == QLatin1String("4");
        Record r(400);
        r.put(1, 1, "1", "Identificação do Registro");
        r.put(2, 3, Padded{inscription}, "Tipo de Inscrição");
        r.put(4, 17, Padded{digitsOf(byGuarantor ? g.Document : c.CNPJCPF())}, "Número de Inscrição");
        r.put(18, 21, Padded{digitsOf(c.Agencia())}, "Agência");
        r.put(22, 23, "00", "Zeros");
        r.put(24, 28, Padded{digitsOf(c.Conta())}, "Conta");
        r.put(29, 29, Ident{c.ContaDigito}, "Dígito da Conta");
        r.blanks(30, 33);
        r.put(34, 37, "0000", "Instrução/Alegação");
        r.put(38, 62, Ident{t.CompanyTitleId}, "Uso da Empresa");
        r.put(63, 70, Padded{t.NossoNumero()}, "Nosso Número");
        r.zeros(71, 83, "Quantidade de Moeda");
        r.put(84, 86, Padded{t.Carteira(), u' '}, "Carteira");
        r.blanks(87, 107, "Uso do Banco");
        r.put(108, 108, "I", "Carteira");
        r.put(109, 110, Exact{command}, "Código de Ocorrência");
        r.put(111, 120, Ident{t.DocumentNumber}, "Número do Documento");
        r.put(121, 126, t.DueDate(), "Vencimento");
        r.put(127, 139, t.DocumentAmount(), "Valor do Título");
        r.put(140, 142, Numero, "Código do Banco");
        r.put(143, 147, "00000", "Agência Cobradora");
        r.put(148, 149, Exact{DocumentKindCode(t)}, "Espécie");
        r.put(150, 150, Exact{AcceptanceLetter(t)}, "Aceite");
        r.put(151, 156, t.DocumentDate, "Data de Emissão");
        r.put(157, 158, Padded{instruction1}, "Instrução 1");
        r.put(159, 160, Padded{t.Instruction2().trimmed()}, "Instrução 2");
        r.put(161, 173, t.InterestValue, "Juros de 1 Dia");
        // Without a positive first discount, zeros go for the date and a zero amount, so a
        // negative amount never reaches the record.
        r.put(174, 179, DateOrZeros{t.DiscountAmount1 > Currency() ? t.DiscountDate1() : QDate()}, "Desconto Até");
        r.put(180, 192, t.DiscountAmount1 > Currency() ? t.DiscountAmount1 : Currency(), "Valor do Desconto");
        r.put(193, 205, t.IOFAmount, "Valor do IOF");
        r.put(206, 218, t.AbatementAmount, "Abatimento");
        r.put(219, 220, Padded{PayerKindCode(t)}, "Tipo de Inscrição do Sacado");
        r.put(221, 234, Padded{digitsOf(s.Document)}, "CNPJ/CPF do Sacado");
        r.put(235, 264, Text{s.Name}, "Nome do Sacado");
        r.blanks(265, 274);
        r.put(275, 314, Text{address(s.Street, s.Number, s.Complement)}, "Logradouro");
        r.put(315, 326, Text{s.District}, "Bairro");
        r.put(327, 334, Padded{digitsOf(s.PostalCode)}, "CEP");
        r.put(335, 349, Text{s.City}, "Cidade");
        r.put(350, 351, Text{s.State}, "Estado");
        r.put(352, 381, Text{g.Name}, "Sacador/Avalista");
        r.blanks(382, 385);
        // The interest date is sent only when there is interest; otherwise zeros.
        r.put(386, 391, DateOrZeros{t.InterestValue > Currency() ? t.InterestDate() : QDate()}, "Data de Mora");
        // Refused when wider than its two positions: 120 days are never sent as 12.
        r.put(392, 393, days, "Prazo");
        r.blanks(394, 394);
        r.put(395, 400, sequence++, "Sequencial do registro");
        r.upperCase();
        records << r.text();

        // The fine record "2" follows record "1" only for a positive fine percent. Its code is "1"
        // for a value and "2" for a percentage, and its amount is FinePercent × 100 rounded half
        // to even, e.g. 2.5 gives 250 and 0.125 gives 12.
        if (t.FinePercent > 0) {
            Record f(400);
            f.put(1, 1, "2", "Identificação do Registro");
            f.put(2, 2, t.FineIsValue ? u'1' : u'2', "Código da Multa");
            // A fine without a date of its own is sent without one, never as 30/12/1899.
            f.put(3, 10, DateOrZeros{t.FineDate()}, "Data da Multa");
            f.put(11, 23, roundHalfEven(t.FinePercent * 100), "Multa");
            f.blanks(24, 394);
            f.put(395, 400, sequence++, "Sequencial do registro");
            f.upperCase();
            records << f.text();
        }
        // Record "5" is written when the payer has an e-mail or there is a guarantor document. Its
        // second and third discounts take 19 positions each, 354–372 and 373–391. Each carries a
        // date and amount only when the amount is positive, and blanks otherwise.
        if (!s.Email.isEmpty() || !g.Document.isEmpty()) {
            auto discount = [](Record& e, int at, const QDate& date, Currency amount, const char* caption) {
                if (amount > Currency()) {
                    e.put(at, at + 5, date, caption);
                    e.put(at + 6, at + 18, amount, caption);
                } else {
                    e.blanks(at, at + 18, caption);
                }
            };
            Record e(400);
            e.put(1, 1, "5", "Identificação do Registro");
            e.put(2, 121, Ident{s.Email}, "E-mail do Sacado");
            e.put(122, 123, Padded{GuarantorKindCode(t)}, "Tipo de Inscrição do Sacador/Avalista");
            e.put(124, 137, Padded{digitsOf(g.Document)}, "CNPJ/CPF do Sacador/Avalista");
            e.put(138, 177, Text{address(g.Street, g.Number, g.Complement)}, "Logradouro do Sacador/Avalista");
            e.put(178, 189, Text{g.District}, "Bairro do Sacador/Avalista");
            e.put(190, 197, Padded{digitsOf(g.PostalCode)}, "CEP do Sacador/Avalista");
            e.put(198, 212, Text{g.City}, "Cidade do Sacador/Avalista");
            e.put(213, 214, Text{g.State}, "Estado do Sacador/Avalista");
            e.blanks(215, 353);
            discount(e, 354, t.DiscountDate2(), t.DiscountAmount2(), "Desconto 2");
            discount(e, 373, t.DiscountDate3(), t.DiscountAmount3(), "Desconto 3");
            e.blanks(392, 394);
            e.put(395, 400, sequence++, "Sequencial do registro");
            e.upperCase();
            records << e.text();
        }
    }
    // The PIX record follows either branch's records whenever the beneficiary has a PIX key, so it
    // is then the title's last line.
    if (!c.PIX.Chave.isEmpty()) {
        Record p(400);
        p.put(1, 1, "3", "Identificação do Registro");
        p.put(2, 78, Ident{c.PIX.Chave}, "Chave PIX");
        p.put(79, 142, Ident{banks::pixTxId(t)}, "TXID");
        p.blanks(143, 394);
        p.put(395, 400, sequence++, "Sequencial do registro");
        p.upperCase();
        records << p.text();
    }
    for (const QString& record : records)
        file.Add(record);
}

// Returns an empty string when the title has no messages, so the caller adds no line. The first
// five messages take 69 positions each; later ones are left out and missing ones are blank.
QString TZERuBancoItau::MessageRecord400(const TZERuTitulo& t, int sequence)
{
    if (t.Messages.isEmpty())
        return {};
    auto message = [&](int i) { return Text{i < t.Messages.size() ? t.Messages[i] : QString()}; };
    Record r(400);
    r.put(1, 2, "62", "Identificação do Registro");
    r.put(3, 71, message(0), "Mensagem 1");
    r.put(72, 140, message(1), "Mensagem 2");
    r.put(141, 209, message(2), "Mensagem 3");
    r.put(210, 278, message(3), "Mensagem 4");
    r.put(279, 347, message(4), "Mensagem 5");
    r.blanks(348, 394);
    // sequence is the number of the preceding "61" record, so this record takes the next one.
    r.put(395, 400, sequence + 1, "Sequencial do registro");
    r.upperCase();
    return r.text();
}

// --- return -------------------------------------------------------------------------------

QString TZERuBancoItau::DocumentKindFromCode(int code)
{
    // Reverses the CNAB 400 codes of DocumentKindCode. Code 0 gives "99", and any code without a
    // name, such as 18, gives "DV".
    switch (code) {
    case 0: return QStringLiteral("99");
    case 1: return QStringLiteral("DM");
    case 2: return QStringLiteral("NP");
    case 3: return QStringLiteral("NS");
    case 4: return QStringLiteral("ME");
    case 5: return QStringLiteral("RC");
    case 6: return QStringLiteral("CT");
    case 7: return QStringLiteral("CS");
    case 8: return QStringLiteral("DS");
    case 9: return QStringLiteral("LC");
    case 13: return QStringLiteral("ND");
    case 15: return QStringLiteral("DD");
    case 16: return QStringLiteral("EC");
    case 17: return QStringLiteral("PS");
    default: return QStringLiteral("DV");
    }
}

QString TZERuBancoItau::LiquidationChannelText(const QString& code)
{
    // The texts hold accented UTF-8 characters, which is why they are turned into QString with
    // fromUtf8 rather than wrapped as Latin-1.
    static const std::pair<const char*, const char*> channels[] = {
        {"AA", "CAIXA ELETRÔNICO BANCO ITAÚ"},
        {"AC", "PAGAMENTO EM CARTÓRIO AUTOMATIZADO"},
        {"AO", "ACERTO ONLINE"},
        {"BC", "BANCOS CORRESPONDENTES"},
        {"BF", "ITAÚ BANKFONE"},
        {"BL", "ITAÚ BANKLINE"},
        {"B0", "OUTROS BANCOS – RECEBIMENTO OFF-LINE"},
        {"B1", "OUTROS BANCOS – PELO CÓDIGO DE BARRAS"},
        {"B2", "OUTROS BANCOS – PELA LINHA DIGITÁVEL"},
        {"B3", "OUTROS BANCOS – PELO AUTO ATENDIMENTO"},
        {"B4", "OUTROS BANCOS – RECEBIMENTO EM CASA LOTÉRICA"},
        {"B5", "OUTROS BANCOS – CORRESPONDENTE"},
        {"B6", "OUTROS BANCOS – TELEFONE"},
        {"B7", "OUTROS BANCOS – ARQUIVO ELETRÔNICO"},
        {"CC", "AGÊNCIA ITAÚ – COM CHEQUE DE OUTRO BANCO ou (CHEQUE ITAÚ)"},
        {"CI", "CORRESPONDENTE ITAÚ"},
        {"CK", "SISPAG – SISTEMA DE CONTAS A PAGAR ITAÚ"},
        {"CP", "AGÊNCIA ITAÚ – POR DÉBITO EM CONTA CORRENTE, CHEQUE ITAÚ OU DINHEIRO"},
        {"DG", "AGÊNCIA ITAÚ – CAPTURADO EM OFF-LINE"},
        {"LC", "PAGAMENTO EM CARTÓRIO DE PROTESTO COM CHEQUE"},
        {"EA", "TERMINAL DE CAIXA"},
        {"Q0", "AGENDAMENTO – PAGAMENTO AGENDADO VIA BANKLINE OU OUTRO CANAL ELETRÔNICO E LIQUIDADO NA DATA INDICADA"},
        {"RA", "DIGITAÇÃO – REALIMENTAÇÃO AUTOMÁTICA"},
        {"ST", "PAGAMENTO VIA SELTEC"},
    };
    // The lookup trims the code and ignores case, so " bl" finds ITAÚ BANKLINE. An unknown code
    // gives an empty string.
    const QString c = code.trimmed();
    for (const auto& [key, text] : channels)
        if (c.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(text);
    return {};
}

void TZERuBancoItau::ReadReturn400(TZERuArquivoRetorno& file)
{
    TZERuBoleto& b = Boleto();
    TZERuCedente& c = Cedente();
    const Fields header(file.Header());
    // A header whose positions 77–79 do not hold this bank's number raises instead of being read.
    // The same happens when they hold no number at all, since -1 is then used as the fallback
    // value.
    if (header.number(77, 79, -1) != Numero)
        RaiseNotThisBank();
    const QString name = header.text(47, 76).trimmed();
    const QString agency = header.text(27, 30).trimmed();
    const QString account = header.text(33, 37).trimmed();
    const QString accountDigit = header.text(38, 38);
    b.NumeroArquivo = header.number(109, 113);
    b.DataArquivo = header.date(95, 100);
    b.DataCreditoLanc = header.date(114, 119);

    // The beneficiary's CPF/CNPJ is not in the header, so it is read from the file's second line,
    // the first detail. With no second line, the fields are read from an empty string.
    const QString* second = file.SecondLine();
    const QString firstLine = second ? *second : QString();
    const Fields first(firstLine);
    // Kind "01" at positions 2–3 marks a person, whose CPF takes the 11 positions 7–17; otherwise
    // the CNPJ takes the 14 positions 4–17.
    const bool person = first.number(2, 3) == 1;
    const QString document = person ? first.text(7, 17) : first.text(4, 17);
    // The check runs before the beneficiary's fields are overwritten with what the file holds.
    CheckReturnBeneficiary(agency, account, false, document);
    c.SetTipoInscricao(person ? TZERuPessoa::pFisica : TZERuPessoa::pJuridica);
    c.Nome = name;
    c.SetCNPJCPF(document);
    c.SetAgencia(agency);
    // The bank uses no agency digit, so a fixed "0" is stored.
    c.AgenciaDigito = QStringLiteral("0");
    c.SetConta(account);
    c.ContaDigito = accountDigit;

    // Titles from any earlier read are cleared, so the list holds only this file's titles.
    b.ListadeBoletos().Clear();
    QString line;
    while (file.NextDetail(line)) {
        // A "3" line carries the PIX EMV text at 2–391 for the title read just before it.
        if (line.startsWith(u'3')) {
            // A PIX line before any title has no title to belong to.
            if (TZERuTitulo* last = b.ListadeBoletos().Last())
                last->PixQRCode().Emv = Fields(line).text(2, 391).trimmed();
            continue;
        }
        // Any other line that does not start with "1", such as the trailer, is skipped.
        if (!line.startsWith(u'1'))
            continue;
        const Fields d(line);
        TZERuTitulo& t = b.AddTitle();
        t.CompanyTitleId = d.text(38, 62);
        t.DocumentNumber = d.text(117, 126);
        t.StoreCarteira(d.text(83, 85));
        t.Occurrence.Kind = OccurrenceFromReturnCode(d.number(109, 110));
        t.Sacado().Name = d.text(325, 354);
        const TZERuOccurrenceType kind = t.Occurrence.Kind;
        // These three occurrences carry one four-digit reason at 302–305. All others carry up to
        // four two-digit reasons at 378–385, with zero ones skipped, so "03000012" there gives
        // reasons 03 and 12.
        if (kind == toeRetornoAlegacaoDoSacado || kind == toeRetornoInstrucaoCancelada
            || kind == toeRetornoInstrucaoProtestoRejeitadaSustadaOuPendente) {
            const int reason = d.number(302, 305);
            if (reason != 0) {
                t.ReasonCodes << d.text(302, 305);
                t.ReasonTexts << ReasonTextByNumber(kind, reason);
            }
        } else {
            for (int at = 378; at <= 384; at += 2) {
                const int reason = d.number(at, at + 1);
                if (reason == 0)
                    continue;
                t.ReasonCodes << d.text(at, at + 1);
                t.ReasonTexts << ReasonTextByNumber(kind, reason);
            }
        }
        t.OccurrenceDate = d.date(111, 116);
        t.DocumentKind = DocumentKindFromCode(d.number(174, 175));
        t.StoreDueDate(d.date(147, 152));
        t.StoreAmount(d.amount(153, 165));
        ReadAmounts400(d, t);
        t.StoreNossoNumero(d.text(63, 70));
        t.CollectionFee = d.amount(176, 188);
        t.SettlementCode() = d.text(393, 394);
        t.SettlementText() = LiquidationChannelText(t.SettlementCode());
        t.Settlement.Bank = d.number(166, 168, -1);
        t.Settlement.Agency = d.text(169, 172);
        t.Settlement.Origin.clear();
        // A zero-filled credit date or occurrence date leaves the title's field as it was instead
        // of storing an empty date.
        if (d.number(296, 301) != 0)
            t.CreditDate = d.date(296, 301);
        // The occurrence date also becomes the write-off date, whatever the occurrence kind.
        if (d.number(111, 116) != 0)
            t.WriteOffDate() = d.date(111, 116);
    }
}

} // namespace zedmar
