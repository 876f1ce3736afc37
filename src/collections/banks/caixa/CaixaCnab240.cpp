// Caixa CNAB 240: the bank's own file and lot headers, segments P, Q and R of every title and
// S for its messages, the trailers, and the return reader with segments T, U and W. The
// segments, titles and amounts are counted in the file's lot.

#include "collections/banks/caixa/BancoCaixa.h"
#include "collections/boleto/BoletoException.h"
#include "collections/banks/BankRecords.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

namespace {

// A null date is never "after", so a missing protest or write-off date switches off whatever
// depends on it.
bool after(const QDate& date, const QDate& due) { return date.isValid() && date > due; }

// Fills positions 61-62 of segment P; unlike the CNAB 400 version, the bank reissuing and not
// reissuing have their own codes here.
const char* issueCode(TZERuResponEmissao r)
{
    switch (r) {
    case TZERuResponEmissao::tbCliEmite: return "20";
    case TZERuResponEmissao::tbBancoReemite: return "41";
    case TZERuResponEmissao::tbBancoNaoReemite: return "50";
    default: return "11"; // the bank issues (the layout has no code of its own for pre-issued)
    }
}

QString documentKind240(const QString& kind)
{
    static const std::pair<const char*, const char*> kinds[] = {
        {"CH", "01"},
        {"DM", "02"},
        {"DMI", "03"},
        {"DS", "04"},
        {"DSI", "05"},
        {"DR", "06"},
        {"LC", "07"},
        {"NCC", "08"},
        {"NCE", "09"},
        {"NCI", "10"},
        {"NCR", "11"},
        {"NP", "12"},
        {"NPR", "13"},
        {"TM", "14"},
        {"TS", "15"},
        {"NS", "16"},
        {"RC", "17"},
        {"FAT", "18"},
        {"ND", "19"},
        {"AP", "20"},
        {"ME", "21"},
        {"PC", "22"},
        {"NF", "23"},
        {"DD", "24"},
        {"CPR", "25"},
    };
    // Names are compared ignoring case, so "dm" still gives "02"; an unlisted or empty kind is
    // sent as "99".
    for (const auto& [name, code] : kinds)
        if (kind.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QLatin1String(code);
    return QStringLiteral("99");
}

/// The message of segment S: lines 3 to 7 in blocks of 40 when there are more than two,
/// otherwise the one or two lines (joined by " / ").
QString messageText(const QStringList& lines)
{
    if (lines.size() > 2) {
        QString text;
        for (int i = 2; i < lines.size() && i < 7; ++i)
            text += padRight(lines[i], 40);
        return text;
    }
    // The only caller passes a non-empty list, so this branch gets one or two lines.
    return lines.size() == 2 ? lines[0] + QStringLiteral(" / ") + lines[1] : lines.value(0);
}

/// "DD/MM/YY" from the day, month and two-digit year at these positions; null for no date.
QDate shortDate(const Fields& f, int day, int month, int year)
{
    const QString text = f.text(day, day + 1) + u'/' + f.text(month, month + 1) + u'/' + f.text(year, year + 1);
    // Six zeros give a null date, and the callers then keep the value they already had.
    return text == QLatin1String("00/00/00") ? QDate() : parseDate(text);
}

} // namespace

// The file header (lot "0000", type 0) and then the lot header (type 1) are written in that order,
// with the same inscription kind and beneficiary code.
void TZERuCaixaEconomica::WriteHeader240(TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    // Any inscription kind other than a natural person is written as a company, "2".
    const QString kind = c.TipoInscricao() == TZERuPessoa::pFisica ? QStringLiteral("1") : QStringLiteral("2");
    const QString code = BeneficiaryCode();
    Record h(240);
    h.put(1, 3, "104", "Número do Banco");
    h.put(4, 7, "0000", "Lote de Serviço");
    h.put(8, 8, "0", "Tipo de Registro");
    h.blanks(9, 17);
    h.put(18, 18, Exact{kind}, "Tipo de Inscrição da Empresa");
    // The file header's inscription field is 19-32 while the lot header's is 19-33, one position
    // wider.
    h.put(19, 32, Padded{digitsOf(c.CNPJCPF())}, "Número de Inscrição da Empresa");
    h.zeros(33, 52, "Uso Exclusivo CAIXA");
    h.put(53, 57, Padded{digitsOf(c.Agencia())}, "Agência");
    h.put(58, 58, Ident{c.AgenciaDigito, u'0'}, "Dígito da Agência");
    h.put(59, 65, Ident{code, u'0'}, "Código do Beneficiário");
    h.zeros(66, 71, "Uso Exclusivo CAIXA");
    h.put(72, 72, "0", "Uso Exclusivo CAIXA");
    h.put(73, 102, Text{c.Nome}, "Nome da Empresa");
    h.put(103, 132, Text{QStringLiteral("CAIXA ECONOMICA FEDERAL")}, "Nome do Banco");
    h.blanks(133, 142);
    h.put(143, 143, "1", "Código Remessa");
    h.put(144, 151, file.Now.date(), "Data de Geração");
    // Date and time both come from file.Now, so they describe the same instant.
    h.put(152, 157, Exact{file.Now.time().toString(QStringLiteral("hhmmss"))}, "Hora de Geração");
    h.put(158, 163, file.FileNumber, "Número Sequencial do Arquivo");
    h.put(164, 166, LayoutVersaoArquivo, "Versão do Layout do Arquivo");
    h.put(167, 171, "00000", "Densidade de Gravação");
    h.blanks(172, 191);
    // The Homologacao flag alone decides between the test and the production label.
    h.put(192, 211, Text{Boleto().Homologacao ? QStringLiteral("REMESSA-TESTE") : QStringLiteral("REMESSA-PRODUCAO")},
          "Situação do Arquivo");
    h.blanks(212, 215);
    h.blanks(216, 240);
    file.Add(h.text());

    Record l(240);
    l.put(1, 3, "104", "Número do Banco");
    l.put(4, 7, file.LotNumber, "Lote de Serviço");
    l.put(8, 8, "1", "Tipo de Registro");
    l.put(9, 9, "R", "Tipo de Operação");
    l.put(10, 11, "01", "Tipo de Serviço");
    l.put(12, 13, "00", "Uso Exclusivo CAIXA");
    l.put(14, 16, LayoutVersaoLote, "Versão do Layout do Lote");
    l.blanks(17, 17);
    l.put(18, 18, Exact{kind}, "Tipo de Inscrição da Empresa");
    l.put(19, 33, Padded{digitsOf(c.CNPJCPF())}, "Número de Inscrição da Empresa");
    l.put(34, 40, Ident{code, u'0'}, "Código do Beneficiário");
    l.zeros(41, 53, "Uso Exclusivo CAIXA");
    l.put(54, 58, Padded{digitsOf(c.Agencia())}, "Agência");
    l.put(59, 59, Ident{c.AgenciaDigito, u'0'}, "Dígito da Agência");
    // The convênio gets the code only when it has exactly six digits; a seven-digit code leaves
    // the field at six zeros.
    l.put(60, 65, Exact{code.size() == 6 ? code : zeros(6)}, "Código do Convênio");
    l.zeros(66, 72, "Código do Modelo Personalizado");
    l.put(73, 73, "0", "Uso Exclusivo CAIXA");
    banks::lotHeader240End(l, c.Nome, file);
    file.Add(l.text());
}

// Each title gets segments P, Q and R, plus S when it has messages, all with the same movement
// code, and their record numbers continue from file.LotRecordCount. Example: after two titles
// without messages the count is 6, so this title's P is 7, Q 8 and R 9.
void TZERuCaixaEconomica::WriteDetail240(const TZERuTitulo& t, TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const TZERuSacado& s = t.Sacado();
    const TZERuSacadoAvalista& g = s.Guarantor();
    const QString modality = ModalityCode(t);
    // A blank nosso número leaves `full` empty, so positions 43-57 carry only padding.
    const QString full = t.NossoNumero().trimmed().isEmpty() ? QString() : FullNossoNumero(t);
    const QString movement = OccurrenceToRemittanceCode(t.Occurrence.Kind);
    const bool interest = t.InterestValue > Currency();
    const bool discount = t.DiscountAmount1 > Currency();
    const bool protest = t.ProtestDate().isValid() && t.DiasDeProtesto > 0;
    const bool limit = after(t.WriteOffDate(), t.DueDate());
    const bool protestAfterDue = after(t.ProtestDate(), t.DueDate());
    // The code is the first character of InterestCode; with none given it is "3", or "1" when
    // there is an interest amount. Example: an interest value above zero and no code gives "1".
    QString interestCode = t.InterestCode().isEmpty() ? QStringLiteral("3") : t.InterestCode().left(1);
    if (interest && t.InterestCode().isEmpty())
        interestCode = QStringLiteral("1");
    // The segments are built before the counters move, so a refused value leaves them as they were.
    int sequence = file.LotRecordCount;

    Record p = banks::segment240(Numero, file, ++sequence, "P", movement);
    p.put(18, 22, Padded{digitsOf(c.Agencia())}, "Agência");
    p.put(23, 23, Ident{c.AgenciaDigito, u'0'}, "Dígito da Agência");
    p.put(24, 30, Ident{BeneficiaryCode(), u'0'}, "Código do Beneficiário");
    p.zeros(31, 40, "Uso Exclusivo CAIXA");
    p.put(41, 42, Exact{modality}, "Modalidade");
    // mid(2) drops the two modality digits, which go separately in positions 41-42.
    p.put(43, 57, Padded{full.mid(2)}, "Nosso Número");
    p.put(58, 58, "1", "Código da Carteira");
    p.put(59, 59, "1", "Forma de Cadastramento");
    p.put(60, 60, "2", "Tipo de Documento");
    p.put(61, 62, issueCode(c.ResponEmissao), "Emissão e Entrega do Boleto");
    p.put(63, 73, Ident{t.DocumentNumber}, "Número do Documento");
    p.blanks(74, 77);
    p.put(78, 85, t.DueDate(), "Vencimento");
    p.put(86, 100, t.DocumentAmount(), "Valor do Título");
    p.put(101, 105, "00000", "Agência Cobradora");
    p.put(106, 106, "0", "Dígito da Agência Cobradora");
    p.put(107, 108, Exact{documentKind240(t.DocumentKind)}, "Espécie do Título");
    p.put(109, 109, Exact{AcceptanceLetter(t)}, "Aceite");
    p.put(110, 117, t.DocumentDate, "Data de Emissão");
    p.put(118, 118, Exact{interestCode}, "Código de Juros de Mora");
    // The interest date is sent only with an interest amount; otherwise the field is zero-filled.
    p.put(119, 126, DateOrZeros{interest ? t.InterestDate() : QDate()}, "Data de Juros de Mora");
    p.put(127, 141, banks::positive(t.InterestValue), "Juros de Mora");
    // Code 0 without a discount amount, 2 when DiscountKind1 is 2, and 1 for every other kind.
    p.put(142, 142, !discount ? u'0' : t.DiscountKind1() == 2 ? u'2'
                                                              : u'1',
          "Código do Desconto");
    p.put(143, 150, DateOrZeros{discount ? t.DiscountDate1() : QDate()}, "Data do Desconto");
    p.put(151, 165, banks::positive(t.DiscountAmount1), "Valor do Desconto");
    p.put(166, 180, t.IOFAmount, "Valor do IOF");
    p.put(181, 195, t.AbatementAmount, "Valor do Abatimento");
    // The return reader reads positions 106-130 of segment T back into CompanyTitleId.
    p.put(196, 220, Ident{t.CompanyTitleId.isEmpty() ? t.DocumentNumber : t.CompanyTitleId}, "Uso da Empresa");
    // Protest needs both a valid protest date and a positive DiasDeProtesto; otherwise the code is
    // 3 and the term is 0.
    p.put(221, 221, protest ? u'1' : u'3', "Código para Protesto");
    // Refused when wider than its two positions: 120 days are never sent as 12.
    p.put(222, 223, protest ? t.DiasDeProtesto : 0, "Prazo para Protesto");
    // Code 2 only when the protest date is after the due date and there is no write-off date after
    // it; every other case is 1.
    p.put(224, 224, !protestAfterDue || limit ? u'1' : u'2', "Código para Baixa/Devolução");
    // Example: a write-off date 30 days after the due date gives a term of 30; the field has three
    // positions.
    p.put(225, 227, limit ? wholeDaysBetween(t.DueDate(), t.WriteOffDate()) : 0, "Prazo para Baixa/Devolução");
    p.put(228, 229, "09", "Código da Moeda");
    p.zeros(230, 239, "Uso Exclusivo CAIXA");
    p.blanks(240, 240);

    Record q = banks::segment240(Numero, file, ++sequence, "Q", movement);
    q.put(18, 18, s.PersonKind == TZERuPessoa::pJuridica ? u'2' : u'1', "Tipo de Inscrição do Pagador");
    q.put(19, 33, Padded{digitsOf(s.Document)}, "Número de Inscrição do Pagador");
    q.put(34, 73, Text{s.Name}, "Nome do Pagador");
    q.put(74, 113, Text{s.Street + u' ' + s.Number + u' ' + s.Complement}, "Endereço do Pagador");
    q.put(114, 128, Text{s.District}, "Bairro do Pagador");
    q.put(129, 136, Padded{digitsOf(s.PostalCode)}, "CEP do Pagador");
    q.put(137, 151, Text{s.City}, "Cidade do Pagador");
    q.put(152, 153, Text{s.State}, "UF do Pagador");
    q.put(154, 154, g.Name.isEmpty() ? u'0' : g.PersonKind == TZERuPessoa::pJuridica ? u'2'
                                                                                     : u'1',
          "Tipo de Inscrição do Sacador/Avalista");
    q.put(155, 169, Padded{digitsOf(g.Document)}, "Número de Inscrição do Sacador/Avalista");
    q.put(170, 209, Text{g.Name}, "Nome do Sacador/Avalista");
    // The default file version, 50, blanks this field; every other version fills it with zeros.
    if (LayoutVersaoArquivo == 50)
        q.blanks(210, 212, "Banco Correspondente");
    else
        q.zeros(210, 212, "Banco Correspondente");
    q.blanks(213, 240);

    const bool fine = t.FinePercent > 0;
    Record r = banks::segment240(Numero, file, ++sequence, "R", movement);
    r.put(18, 18, "0", "Código do Desconto 2");
    r.zeros(19, 26, "Data do Desconto 2");
    r.zeros(27, 41, "Valor do Desconto 2");
    r.put(42, 42, "0", "Código do Desconto 3");
    r.zeros(43, 50, "Data do Desconto 3");
    r.zeros(51, 65, "Valor do Desconto 3");
    // Code 0 without a fine, 1 when FineIsValue is set, 2 otherwise.
    r.put(66, 66, !fine ? u'0' : t.FineIsValue ? u'1'
                                               : u'2',
          "Código da Multa");
    // A fine with no date of its own runs from the day after the due date.
    r.put(67, 74, DateOrZeros{!fine ? QDate() : t.FineDate().isValid() ? t.FineDate()
                                                                       : t.DueDate().addDays(1)},
          "Data da Multa");
    // FinePercent is sent in hundredths, rounded half to even: 2.5 gives 250.
    r.put(75, 89, fine ? roundHalfEven(t.FinePercent * 100) : 0, "Multa");
    r.blanks(90, 99);
    r.blanks(100, 179);
    r.put(180, 229, Text{s.Email}, "E-mail do Pagador");
    r.blanks(230, 240);

    // `messages` stays empty when the title has no lines, and that is what makes the add step
    // below skip segment S.
    QString messages;
    if (!t.Messages.isEmpty()) {
        const bool blocks = t.Messages.size() > 2;
        Record m = banks::segment240(Numero, file, ++sequence, "S", movement);
        m.put(18, 18, blocks ? u'3' : u'2', "Tipo de Impressão");
        if (blocks) {
            m.put(19, 218, Text{messageText(t.Messages)}, "Mensagens 3 a 7");
            m.blanks(219, 240);
        } else {
            m.put(19, 20, "00", "Zeros");
            m.put(21, 160, Text{messageText(t.Messages)}, "Mensagem");
            m.put(161, 162, "00", "Zeros");
            m.blanks(163, 240);
        }
        messages = m.text();
    }
    // Lines are added only after every segment has been built, always in the order P, Q, R, S.
    file.Add(p.text());
    file.Add(q.text());
    file.Add(r.text());
    if (!messages.isEmpty())
        file.Add(messages);
    // The count moves by three, or four with segment S, and the title count and amount go into the
    // lot trailer.
    file.LotRecordCount = sequence;
    file.LotTitleCount += 1;
    file.LotTotalAmount += t.DocumentAmount();
}

// Writes the lot trailer and then the file trailer, so it must come after the last WriteDetail240
// of the lot.
void TZERuCaixaEconomica::WriteTrailer240(TZERuRemessa& file)
{
    Record lot = banks::lotTrailer240(Numero, file.LotNumber, file);
    lot.put(24, 29, file.LotTitleCount, "Quantidade de títulos do lote");
    lot.put(30, 46, file.LotTotalAmount, "Valor total do lote");
    lot.zeros(47, 92);
    lot.blanks(93, 123);
    lot.blanks(124, 240);
    file.Add(lot.text());

    Record f(240);
    f.put(1, 3, "104", "Número do Banco");
    f.put(4, 7, "9999", "Lote de Serviço");
    f.put(8, 8, "9", "Tipo de Registro");
    f.blanks(9, 17);
    // The file always declares a single lot.
    f.put(18, 23, "000001", "Quantidade de lotes do arquivo");
    // The four added are the four header and trailer lines this class writes: file header, lot
    // header, lot trailer and file trailer.
    f.put(24, 29, file.LotRecordCount + 4, "Quantidade de registros do arquivo");
    f.blanks(30, 35);
    f.blanks(36, 240);
    file.Add(f.text());
}

// --- return -------------------------------------------------------------------------------

void TZERuCaixaEconomica::ReadReturn240(TZERuArquivoRetorno& file)
{
    // The header and lot header give the beneficiary; after that, each T segment opens a new
    // title, and the U and W segments after it complete the last title opened.
    TZERuBoleto& b = Boleto();
    TZERuCedente& c = Cedente();
    const Fields header(file.Header());
    // Any other bank number at positions 1-3 throws through refuseOtherBank before anything is
    // read or changed.
    if (!header.is(1, 3, QLatin1StringView("104")))
        refuseOtherBank();
    const QString* second = file.SecondLine();
    // With no second line, every lot field is read from an empty line.
    const QString lotLine = second ? *second : QString();
    const Fields lot(lotLine);

    const bool person = header.is(18, 18, QLatin1StringView("1"));
    const QString agency = header.text(53, 57).trimmed();
    // Layout "047" holds a six-digit code at 59-64 with its digit at 65; every other version holds
    // five digits at 59-63 with the digit at 64.
    const bool sixDigits = header.is(164, 166, QLatin1StringView("047"));
    const QString code = (sixDigits ? header.text(59, 64) : header.text(59, 63)).trimmed();
    const QString digit = sixDigits ? header.text(65, 65) : header.text(64, 64);
    const QString name = header.text(73, 102).trimmed();
    b.NumeroArquivo = header.number(158, 163);
    // All-zero dates in the lot header leave DataArquivo and DataCreditoLanc as they were.
    if (const QDate d = shortDate(lot, 192, 194, 198); d.isValid())
        b.DataArquivo = d;
    if (const QDate d = shortDate(lot, 200, 202, 206); d.isValid())
        b.DataCreditoLanc = d;
    c.SetTipoInscricao(person ? TZERuPessoa::pFisica : TZERuPessoa::pJuridica);
    // A natural person takes the last 11 characters of 23-33, a company the last 14 of 19-33.
    const QString document = person ? lot.text(23, 33).right(11) : lot.text(19, 33).right(14).trimmed();

    // The beneficiary check runs before any beneficiary field is replaced with the file's values.
    CheckReturnBeneficiary(agency, code + digit, true, document);
    if (b.LeCedenteRetorno) {
        c.Nome = name;
        c.SetCNPJCPF(document);
        c.SetAgencia(agency);
        // The header's agency digit is not read, so it is always set to "0".
        c.AgenciaDigito = QStringLiteral("0");
        c.SetConta(code);
        c.ContaDigito = digit;
        // The same code fills both the account and, with its digit appended, CodigoCedente.
        c.CodigoCedente = code + digit;
        // This replaces the kind set above from the file header with the lot header's position 18,
        // and the two can differ.
        c.SetTipoInscricao(lot.is(18, 18, QLatin1StringView("1")) ? TZERuPessoa::pFisica : TZERuPessoa::pJuridica);
    }

    // The list is emptied so that it holds only the titles of this file.
    b.ListadeBoletos().Clear();
    QString line;
    while (file.NextDetail(line)) {
        const Fields d(line);
        const QStringView segmentKind = d.view(14, 14);
        if (segmentKind == u"T") {
            TZERuTitulo& t = b.AddTitle();
            const int occurrence = d.number(16, 17);
            t.Occurrence.Kind = OccurrenceFromReturnCode(occurrence);
            const int modality = d.number(40, 41);
            // A modality of 0 leaves the carteira empty; any other unknown modality throws and
            // stops the read.
            t.StoreCarteira(modality != 0 ? CarteiraFromModality(modality) : QString());
            t.StoreNossoNumero(d.text(42, 56));
            t.DocumentNumber = d.text(59, 69);
            if (const QDate due = shortDate(d, 74, 76, 80); due.isValid())
                t.StoreDueDate(due);
            t.StoreAmount(d.amount(82, 96));
            const int bank = d.number(97, 99, -1);
            // A paying bank of 000 is stored as this bank's own number.
            t.Settlement.Bank = bank == 0 ? Numero : bank;
            t.Settlement.Agency = d.text(100, 104);
            t.Settlement.Origin.clear();
            t.CompanyTitleId = d.text(106, 130).trimmed();
            const int payerKind = d.number(133, 133);
            t.Sacado().PersonKind = payerKind == 1   ? TZERuPessoa::pFisica
                                    : payerKind == 2 ? TZERuPessoa::pJuridica
                                                     : TZERuPessoa::pOutras;
            t.Sacado().Document = d.text(134, 148);
            t.Sacado().Name = d.text(149, 188);
            t.CollectionFee = d.amount(199, 213);
            // Occurrences 6, 9 and 17 carry a settlement channel and payment form at 214-217; 2,
            // 3, 26 and 30 carry a reason code at 214-215 instead.
            if (occurrence == 6 || occurrence == 9 || occurrence == 17) {
                t.SettlementCode() = d.text(214, 215);
                t.SettlementText() = SettlementChannelName(d.number(214, 215));
                const QStringView form = d.view(216, 217);
                // "01" is cash and "02" is cheque; any other form is left empty.
                t.Settlement.PaymentForm = form == u"01"   ? QStringLiteral("Dinheiro")
                                           : form == u"02" ? QStringLiteral("Cheque")
                                                           : QString();
            } else if (occurrence == 2 || occurrence == 3 || occurrence == 26 || occurrence == 30) {
                const int reason = d.number(214, 215);
                // A reason of zero adds nothing to the lists.
                if (reason != 0) {
                    t.ReasonCodes << QString::number(reason);
                    t.ReasonTexts << ReasonTextByNumber(t.Occurrence.Kind, reason);
                }
            }
            continue;
        }
        // U and W segments always complete the title added last.
        TZERuTitulo* t = b.ListadeBoletos().Last();
        // A segment before the first T has no title to complete.
        if (!t)
            continue;
        if (segmentKind == u"U") {
            t->InterestValue = d.amount(18, 32);
            t->DiscountAmount1 = d.amount(33, 47);
            t->AbatementAmount = d.amount(48, 62);
            t->IOFAmount = d.amount(63, 77);
            t->PaidAmount = d.amount(78, 92);
            t->ReceivedAmount = d.amount(93, 107);
            t->OtherExpenses = d.amount(108, 122);
            t->OtherCredits = d.amount(123, 137);
            // A date is read only when its first six positions are not all zero; otherwise the
            // title keeps its earlier value.
            if (d.number(138, 143) != 0)
                t->OccurrenceDate = d.date(138, 145);
            if (d.number(146, 151) != 0)
                t->CreditDate = d.date(146, 153);
        } else if (segmentKind == u"W") {
            t->ReasonCodes << d.text(29, 30);
            // The occurrence used for the text is read from the W segment's own positions 16-17,
            // not taken from the title.
            t->ReasonTexts << ReasonTextByNumber(OccurrenceFromReturnCode(d.number(16, 17)), d.number(29, 30));
        }
    }
}

} // namespace zedmar
