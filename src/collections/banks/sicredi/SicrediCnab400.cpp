// Sicredi CNAB 400: header, record "1" of each title with its optional records "2" (messages),
// "5E" (informative lines), "6" (guarantor), "7" (second discount) and "8" (PIX), the trailer,
// and the return reader with its PIX line "8".

#include "collections/banks/BankSupport.h"
#include "collections/banks/sicredi/BancoSicredi.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

namespace {

/// A date written ddmmyy, zeros for no date or one before 2000 (the layout's "no date").
DateOrZeros since2000(const QDate& d) { return DateOrZeros{d.isValid() && d >= QDate(2000, 1, 1) ? d : QDate()}; }

/// "06" and the days from the due date to `date`, when `date` is at least three days after it.
QString instructionPair(const TZERuTitulo& t, const QDate& date, const char* caption)
{
    // Returns "0000" when either date is missing or `date` falls less than three days after the
    // due date. With a due date of 1 March, a date of 3 March gives "0000" because 4 March is
    // later than 3 March. A date of 4 March passes the test and gives "06" followed by the 3 days
    // between, fitted to two positions by fitNumber under `caption`.
    if (!date.isValid() || !t.DueDate().isValid() || t.DueDate().addDays(3) > date)
        return QStringLiteral("0000");
    return QStringLiteral("06") + fitNumber(wholeDaysBetween(t.DueDate(), date), 2, caption);
}

QString documentKindLetter(const QString& kind)
{
    // Maps each document kind to the one letter written at position 149 of record "1".
    // documentKindOfLetter holds the same pairs the other way round for reading returns.
    static const std::pair<const char*, char16_t> letters[] = {
        {"DMI", u'A'},
        {"DR", u'B'},
        {"NP", u'C'},
        {"NR", u'D'},
        {"NS", u'E'},
        {"RC", u'G'},
        {"LC", u'H'},
        {"ND", u'I'},
        {"DSI", u'J'},
        {"OS", u'K'},
    };
    // Scans the table in order and compares exactly, so case counts. An empty kind, or any kind
    // not in the table such as "DM", falls through to "A", the same letter DMI gets.
    for (const auto& [code, letter] : letters)
        if (kind == QLatin1String(code))
            return QString(QChar(letter));
    return QStringLiteral("A");
}

QString joined(std::initializer_list<QString> parts)
{
    // Every part is joined, empty ones included, so a blank Number gives "Rua X,,Centro" rather
    // than "Rua X,Centro". Accents are folded on the joined text as a whole.
    QStringList list(parts);
    return foldAccents(list.join(u','));
}

/// What every record of a title repeats.
struct TitleKeys {
    bool kindA;          ///< collection kind "A" (modality 1), else "C"
    QString nossoNumero; ///< the nine digits of the printed nosso número
    QString own;         ///< the beneficiary's identification, or the document number
};

TitleKeys keysOf(TZERuBancoSicredi& bank, const TZERuTitulo& t)
{
    TitleKeys k;
    // The trimmed Modalidade is read as a number with 1 as the default given to toIntDef. Only the
    // value 1 makes the title kind "A".
    k.kindA = toIntDef(bank.Cedente().Modalidade.trimmed(), 1) == 1;
    // Keeps only the digits of the printed nosso número, so any separators in the printed form are
    // not written to the file.
    k.nossoNumero = digitsOf(bank.NossoNumeroForPrint(t));
    // Falls back to the document number only when CompanyTitleId is empty. Every record of the
    // title writes this same value as "Seu Número".
    k.own = t.CompanyTitleId.isEmpty() ? t.DocumentNumber : t.CompanyTitleId;
    return k;
}

} // namespace

// Writes the single header line. Its sequence is the fixed "000001" because the header is always
// the first line of the file. The bank number "748" written here is what ReadReturn400 checks
// against Numero in a return header.
void TZERuBancoSicredi::WriteHeader400(TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    // Positions in put, blanks and zeros are 1-based and inclusive: 395 to 400 holds the six
    // characters of "000001".
    Record r(400);
    r.put(1, 11, "01REMESSA01", "Identificação do Arquivo");
    r.put(12, 26, Text{QStringLiteral("COBRANCA")}, "Literal de Serviço");
    r.put(27, 31, Padded{c.CodigoCedente.trimmed()}, "Código do Beneficiário");
    r.put(32, 45, Padded{digitsOf(c.CNPJCPF())}, "CPF/CNPJ do Beneficiário");
    r.blanks(46, 76);
    r.put(77, 79, "748", "Número do Banco");
    r.put(80, 94, Text{QStringLiteral("SICREDI")}, "Nome do Banco");
    r.put(95, 102, Exact{formatDate(file.Now.date(), QStringLiteral("yyyymmdd"))}, "Data de Gravação");
    r.blanks(103, 110);
    r.put(111, 117, file.FileNumber, "Número da Remessa");
    r.blanks(118, 390);
    r.put(391, 394, "2.00", "Versão do Sistema");
    r.put(395, 400, "000001", "Sequencial do registro");
    r.upperCase();
    file.Add(r.text());
}

// Builds record "1" and then, in this order, the optional records "2", one or two "5E", "6", "7"
// and "8". Each record takes the next sequence number after the lines already in `file`.
void TZERuBancoSicredi::WriteDetail400(const TZERuTitulo& t, TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const TZERuSacado& s = t.Sacado();
    const TZERuSacadoAvalista& g = s.Guarantor();
    const TitleKeys k = keysOf(*this, t);
    const QString command = RemittanceCommand(t.Occurrence.Kind);
    const bool booklet = !t.NormalPrint;
    const bool pix = !c.PIX.Chave.trimmed().isEmpty();
    const QString interest = t.InterestCode().trimmed();
    // The boleto is issued by the bank ('A' at position 74) unless the beneficiary issues it and
    // the title does not ask the bank to. Only collection kind "A" writes this flag.
    const bool bankIssues = c.ResponEmissao != TZERuResponEmissao::tbCliEmite || t.BankIssues;
    // The records are all made before the first is written, so a refused value writes nothing.
    QStringList records;

    Record r(400);
    r.put(1, 1, "1", "Identificação do Registro");
    r.put(2, 2, k.kindA ? u'A' : u'C', "Tipo de Cobrança");
    r.put(3, 3, k.kindA ? u'A' : u' ', "Tipo de Carteira");
    r.put(4, 4, booklet ? u'B' : u'A', "Tipo de Impressão");
    r.blanks(5, 5);
    r.put(6, 6, pix ? u'H' : u' ', "Boleto Híbrido");
    r.blanks(7, 16);
    r.put(17, 17, "A", "Tipo de Moeda");
    // Only an interest code of "B" is written as is. Any other code, blank included, is written as
    // "A".
    r.put(18, 18, Exact{DiscountKindCode(t.DiscountKind1())}, "Tipo de Desconto");
    r.put(19, 19, Exact{interest == QLatin1String("B") ? interest : QStringLiteral("A")}, "Tipo de Juros");
    r.blanks(20, 47);
    r.put(48, 56, Padded{k.nossoNumero}, "Nosso Número");
    if (k.kindA) {
        r.blanks(57, 62);
        r.put(63, 70, Exact{formatDate(file.Now.date(), QStringLiteral("yyyymmdd"))}, "Data da Instrução");
        // The changed-field letter is written only with command "31", which RemittanceCommand
        // returns for toeRemessaOutrasOcorrencias. Every other command leaves position 71 blank.
        r.put(71, 71, Exact{command == QLatin1String("31") ? InstructionKindCode(t.Occurrence.InstructionKind) : QStringLiteral(" ")},
              "Campo Alterado");
        r.put(72, 72, t.BankIssues ? u'S' : u'N', "Postagem do Título");
        r.blanks(73, 73);
        r.put(74, 74, bankIssues ? u'A' : u'B', "Emissão do Boleto");
    } else {
        r.blanks(57, 57);
        r.put(58, 58, "B", "Tipo de Cobrança");
        r.blanks(59, 71);
        r.put(72, 72, t.BankIssues ? u'S' : u'N', "Postagem do Título");
        r.blanks(73, 74);
    }
    // The instalment fields are filled only for booklet printing (NormalPrint false). The number
    // must be at least 1 and the count above 0; otherwise the two positions stay blank.
    if (booklet && t.InstalmentNumber >= 1)
        r.put(75, 76, t.InstalmentNumber, "Número da Parcela do Carnê");
    else
        r.blanks(75, 76, "Número da Parcela do Carnê");
    if (booklet && t.InstalmentCount > 0)
        r.put(77, 78, t.InstalmentCount, "Número Total de Parcelas do Carnê");
    else
        r.blanks(77, 78, "Número Total de Parcelas do Carnê");
    r.blanks(79, 82);
    r.put(83, 92, t.UndatedDiscountAmount(), "Valor de Desconto por Dia de Antecipação");
    // The fine percentage is written with two implied decimals: 2.5 becomes 250, rounded half to
    // even when the product is not whole.
    r.put(93, 96, roundHalfEven(t.FinePercent * 100), "Percentual de Multa");
    r.blanks(97, 108);
    r.put(109, 110, Exact{command}, "Instrução");
    r.put(111, 120, Ident{k.own}, "Seu Número");
    r.put(121, 126, t.DueDate(), "Data de Vencimento");
    r.put(127, 139, t.DocumentAmount(), "Valor do Título");
    r.blanks(140, 148);
    // The letter is written, not kept: the title keeps its own kind, so a second file of the
    // same titles writes the same letters.
    r.put(149, 149, Exact{documentKindLetter(t.DocumentKind)}, "Espécie de Documento");
    // Acceptance 0 writes 'S' and any other value writes 'N'. Collection kind "C" leaves the field
    // blank.
    r.put(150, 150, k.kindA ? (t.Acceptance == 0 ? u'S' : u'N') : u' ', "Aceite do Título");
    r.put(151, 156, t.DocumentDate, "Data de Emissão");
    if (k.kindA)
        r.put(157, 160, Exact{instructionPair(t, t.ProtestDate(), "Dias de Protesto")}, "Protesto");
    else
        r.blanks(157, 160, "Protesto");
    r.put(161, 173, t.InterestValue, "Valor/% de Juros por Dia de Atraso");
    // A missing discount date, or one before 2000, is written as zeros instead of a date.
    r.put(174, 179, since2000(t.DiscountDate1()), "Data Limite para Desconto");
    r.put(180, 192, t.DiscountAmount1, "Valor/% do Desconto");
    // Only kind "A" carries the negativação instruction and the abatement. Kind "C" zeros
    // positions 197 to 218 as one run.
    if (k.kindA) {
        r.put(193, 196, Exact{instructionPair(t, t.NegativacaoDate(), "Dias de Negativação")}, "Negativação");
        r.zeros(197, 205);
        r.put(206, 218, t.AbatementAmount, "Valor do Abatimento");
    } else {
        r.blanks(193, 196, "Negativação");
        r.zeros(197, 218);
    }
    const QString payerDocument = digitsOf(s.Document);
    // The person type comes from the count of document digits: an 11-digit CPF gives '1' and a
    // 14-digit CNPJ gives '2'. An empty document also gives '1'.
    r.put(219, 219, payerDocument.size() <= 11 ? u'1' : u'2', "Tipo de Pessoa do Pagador");
    r.put(220, 220, k.kindA ? u'0' : u' ', "Zero");
    r.put(221, 234, Padded{payerDocument}, "CPF/CNPJ do Pagador");
    r.put(235, 274, Text{foldAccents(s.Name)}, "Nome do Pagador");
    const QString postal = digitsOf(s.PostalCode);
    // Kind "A" packs the street, number, district, city and state into the one 40-position
    // address. Kind "C" leaves city and state out of it and writes them in their own fields at 335
    // to 361, with no guarantor fields.
    if (k.kindA) {
        r.put(275, 314, Text{joined({s.Street, s.Number, s.District, s.City, s.State})}, "Endereço do Pagador");
        r.zeros(315, 319, "Código do Pagador na Cooperativa");
        r.zeros(320, 325);
        r.blanks(326, 326);
        r.put(327, 334, Ident{postal}, "CEP do Pagador");
        r.zeros(335, 339, "Código do Pagador junto ao Associado");
        r.put(340, 353, Ident{digitsOf(g.Document)}, "CPF/CNPJ do Sacador Avalista");
        r.put(354, 394, Text{foldAccents(g.Name)}, "Nome do Sacador Avalista");
    } else {
        r.put(275, 314, Text{joined({s.Street, s.Number, s.District})}, "Endereço do Pagador");
        r.zeros(315, 319, "Código do Pagador na Cooperativa");
        r.zeros(320, 325);
        r.blanks(326, 326);
        r.put(327, 334, Ident{postal}, "CEP do Pagador");
        r.put(335, 359, Text{foldAccents(s.City)}, "Cidade do Pagador");
        r.put(360, 361, Text{s.State}, "UF do Pagador");
        r.zeros(362, 366);
        r.blanks(367, 394);
    }
    // The detail takes the number after the lines already in the file. With only the header
    // written, it gets 2.
    r.put(395, 400, file.LineCount() + 1, "Sequencial do registro");
    r.upperCase();
    records << r.text();

    // Counts the records gathered so far, so each optional record gets the next number before it
    // is appended. After the header, detail 2 is followed by message record 3 and then the first
    // 5E record, 4.
    auto sequence = [&] { return file.LineCount() + int(records.size()) + 1; };

    // Messages are written for every occurrence except a write-off. Only the first four are used;
    // missing slots are written blank.
    if (!t.Messages.isEmpty() && t.Occurrence.Kind != toeRemessaBaixar) {
        auto message = [&](int i) { return Text{i < t.Messages.size() ? t.Messages[i] : QString()}; };
        Record m(400);
        m.put(1, 1, "2", "Identificação do Registro");
        m.blanks(2, 12);
        m.put(13, 21, Padded{k.nossoNumero}, "Nosso Número");
        m.put(22, 101, message(0), "Mensagem 1");
        m.put(102, 181, message(1), "Mensagem 2");
        m.put(182, 261, message(2), "Mensagem 3");
        m.put(262, 341, message(3), "Mensagem 4");
        m.put(342, 351, Ident{k.own}, "Seu Número");
        m.blanks(352, 394);
        m.put(395, 400, sequence(), "Sequencial do registro");
        m.upperCase();
        records << m.text();
    }

    const QStringList& lines = t.InformationLines();
    for (int group = 0; group < 2 && group * 4 < lines.size(); ++group) {
        Record e(400);
        e.put(1, 2, "5E", "Identificação do Registro");
        e.put(3, 7, Padded{c.CodigoCedente.trimmed()}, "Código do Beneficiário");
        if (k.kindA)
            e.put(8, 17, Ident{k.own}, "Seu Número");
        else
            e.put(8, 17, Padded{k.nossoNumero}, "Nosso Número");
        e.blanks(18, 18);
        e.put(19, 19, group == 0 && !k.kindA ? u'C' : u'A', "Tipo de Cobrança");
        for (int i = 0; i < 4; ++i) {
            const int n = group * 4 + i;
            // Each slot takes 82 positions: a two-digit line number and then 80 characters of
            // text. The slots start at 20, 102, 184 and 266, so the last one ends at 347 and the
            // blanks begin at 348.
            const int at = 20 + 82 * i;
            e.put(at, at + 1, n + 1, "Número da Linha Informativa");
            e.put(at + 2, at + 81, Text{n < lines.size() ? lines[n] : QString()}, "Linha Informativa");
        }
        e.blanks(348, 394);
        e.put(395, 400, sequence(), "Sequencial do registro");
        e.upperCase();
        records << e.text();
    }

    // The guarantor record needs name, document, street, postal code, state and city all non-blank
    // after trimming. Number, district and complement may be empty.
    const bool guarantor = !g.Name.trimmed().isEmpty() && !g.Document.trimmed().isEmpty()
                           && !g.Street.trimmed().isEmpty() && !g.PostalCode.trimmed().isEmpty() && !g.State.trimmed().isEmpty()
                           && !g.City.trimmed().isEmpty();
    if (guarantor) {
        Record a(400);
        a.put(1, 1, "6", "Identificação do Registro");
        a.put(2, 16, Padded{k.nossoNumero, u' '}, "Nosso Número");
        a.put(17, 26, Ident{k.own}, "Seu Número");
        a.zeros(27, 31, "Código do Sacador Avalista");
        a.put(32, 45, Padded{digitsOf(g.Document)}, "CPF/CNPJ do Sacador Avalista");
        a.put(46, 86, Text{foldAccents(g.Name)}, "Nome do Sacador Avalista");
        a.put(87, 131, Text{joined({g.Street, g.Number, g.District, g.Complement})}, "Endereço do Sacador Avalista");
        a.put(132, 151, Text{foldAccents(g.City)}, "Cidade do Sacador Avalista");
        // The CEP goes as its digits: a stored "12345-678" cut to 8 characters would lose a digit.
        a.put(152, 159, Ident{digitsOf(g.PostalCode)}, "CEP do Sacador Avalista");
        a.put(160, 161, Text{g.State}, "UF do Sacador Avalista");
        a.blanks(162, 394);
        a.put(395, 400, sequence(), "Sequencial do registro");
        a.upperCase();
        records << a.text();
    }

    // Written only for a second discount amount above zero with a valid date. The third discount
    // fields are always zero.
    if (t.DiscountAmount2() > Currency() && t.DiscountDate2().isValid()) {
        Record d(400);
        d.put(1, 1, "7", "Identificação do Registro");
        d.put(2, 16, Padded{k.nossoNumero, u' '}, "Nosso Número");
        d.put(17, 26, Ident{k.own}, "Seu Número");
        d.put(27, 40, Padded{payerDocument}, "CPF/CNPJ do Pagador");
        d.put(41, 54, Padded{digitsOf(g.Document)}, "CPF/CNPJ do Sacador Avalista");
        d.put(55, 60, since2000(t.DiscountDate2()), "Data Limite do Segundo Desconto");
        d.put(61, 73, t.DiscountAmount2(), "Valor do Segundo Desconto");
        d.zeros(74, 79, "Data Limite do Terceiro Desconto");
        d.zeros(80, 92, "Valor do Terceiro Desconto");
        d.blanks(93, 394);
        d.put(395, 400, sequence(), "Sequencial do registro");
        d.upperCase();
        records << d.text();
    }

    // The same condition sets the 'H' at position 6 of record "1", so a hybrid detail always has
    // its "8" record in the same file.
    if (pix) {
        Record p(400);
        p.put(1, 1, "8", "Identificação do Registro");
        p.put(2, 16, Ident{k.nossoNumero}, "Nosso Número");
        p.blanks(17, 17);
        p.put(18, 18, "H", "Boleto Híbrido");
        p.blanks(19, 30);
        p.put(31, 40, Ident{k.own}, "Seu Número");
        p.put(41, 75, Padded{t.PixQRCode().TxId, u' '}, "TXID");
        p.blanks(76, 394);
        p.put(395, 400, sequence(), "Sequencial do registro");
        p.upperCase();
        records << p.text();
    }

    // The lines are added to the file only here, after every record has been built.
    for (const QString& record : records)
        file.Add(record);
}

// The trailer takes the next sequence after all details. Unlike the header and the details, its
// text is not passed through upperCase.
void TZERuBancoSicredi::WriteTrailer400(TZERuRemessa& file)
{
    Record r(400);
    r.put(1, 5, "91748", "Identificação do Registro");
    r.put(6, 10, Padded{Cedente().CodigoCedente.trimmed()}, "Código do Beneficiário");
    r.blanks(11, 394);
    r.put(395, 400, file.LineCount() + 1, "Sequencial do registro");
    file.Add(r.text());
}

namespace {

/// yyyymmdd at `first`; a null date when not a date.
QDate dateYmd(const Fields& line, int first)
{
    // Positions `first` to `first`+7 are read. Text that does not read as a positive number, such
    // as "00000000" or blanks, gives a null date without being parsed.
    const QString text = line.text(first, first + 7);
    return toIntDef(text, 0) > 0 ? QDate::fromString(text, u"yyyyMMdd") : QDate();
}

QString documentKindOfLetter(const QString& letter)
{
    // A blank letter reads as "OS". A letter missing from the table, 'F' for example, gives an
    // empty string, which ReadReturn400 takes as "keep the title's current kind".
    static const std::pair<char16_t, const char*> kinds[] = {
        {u'K', "OS"},
        {u'A', "DMI"},
        {u'B', "DR"},
        {u'C', "NP"},
        {u'D', "NR"},
        {u'E', "NS"},
        {u'G', "RC"},
        {u'H', "LC"},
        {u'I', "ND"},
        {u'J', "DSI"},
    };
    if (letter.isEmpty())
        return QStringLiteral("OS");
    for (const auto& [l, kind] : kinds)
        if (letter == QChar(l))
            return QLatin1String(kind);
    return {};
}

} // namespace

// Reads a CNAB 400 return. The header must carry this bank's number, and its beneficiary code must
// match unless LeCedenteRetorno is set. The beneficiary's name, agency and account are then
// cleared and its document and code are taken from the header. Finally the title list is rebuilt
// from the "1" lines, each followed by any "8" lines that belong to it.
void TZERuBancoSicredi::ReadReturn400(TZERuArquivoRetorno& file)
{
    TZERuBoleto& b = Boleto();
    TZERuCedente& c = Cedente();
    ReturnNossoNumeroLength length(*this, 20);
    const Fields header(file.Header());
    if (header.number(77, 79, -1) != Numero)
        RaiseNotThisBank();

    const QString document = header.text(32, 45).trimmed();
    const QString code = header.text(27, 31).trimmed();
    b.NumeroArquivo = header.number(111, 117);
    b.DataArquivo = dateYmd(header, 95);
    // The code in the file is compared with the beneficiary code's digits left-padded to five:
    // "123" must appear as "00123".
    if (!b.LeCedenteRetorno && code != padLeft(digitsOf(c.CodigoCedente), 5, u'0'))
        throw BoletoException(QStringLiteral("Agencia\\Conta do arquivo inválido"));

    c.Nome.clear();
    c.SetAgencia(QString());
    c.AgenciaDigito.clear();
    c.SetConta(QString());
    c.ContaDigito.clear();
    c.SetTipoInscricao(TZERuPessoa::pJuridica);
    // A document whose first ten characters are zeros is not stored, and the registration type
    // stays legal entity. Otherwise, when the 14 characters padded with zeros are not a valid
    // CNPJ, the 11 characters after the first three (positions 35 to 45) are taken as a CPF.
    if (document.left(10) != QLatin1String("0000000000")) {
        QString value = document;
        if (!IsValidCNPJ(padLeft(digitsOf(value), 14, u'0'))) {
            value = value.mid(3, 11);
            c.SetTipoInscricao(TZERuPessoa::pFisica);
        }
        c.SetCNPJCPF(value);
    }
    c.CodigoCedente = code;

    b.ListadeBoletos().Clear();
    length.set(9);
    TZERuTitulo* last = nullptr;
    QString line;
    while (file.NextDetail(line)) {
        const Fields d(line);
        // A "8" line fills the PIX data of the most recent title. Any line that starts with
        // neither '8' nor '1' is skipped.
        if (line.startsWith(u'8')) {
            // A PIX line before any title line has no title to belong to.
            if (last) {
                TZERuBoletoPIXQRCode& pix = last->PixQRCode();
                pix.Emv = d.text(135, 390).trimmed();
                pix.TxId = d.text(21, 55).trimmed();
                pix.Url = d.text(57, 133).trimmed();
            }
            continue;
        }
        if (!line.startsWith(u'1'))
            continue;
        TZERuTitulo& t = b.AddTitle();
        last = &t;
        t.StoreCarteira(d.text(14, 14));
        // Portfolio "1" or "A" counts as registered. It reads a 15-position nosso número, the due
        // date, kind, fees and up to five reason codes. Any other portfolio reads a nine-position
        // nosso número and one reason.
        const bool registered = t.Carteira() == QLatin1String("1") || t.Carteira() == QLatin1String("A");
        int reasons = 1;
        if (registered) {
            t.StoreNossoNumero(d.text(48, 62));
            t.StoreDueDate(d.date(147, 152));
            const QString kind = documentKindOfLetter(d.text(175, 175).trimmed());
            if (!kind.isEmpty())
                t.DocumentKind = kind;
            t.CollectionFee = d.amount(176, 188);
            t.OtherExpenses = d.amount(189, 201);
            reasons = 5;
        } else {
            t.StoreNossoNumero(d.text(48, 56));
        }
        t.CompanyTitleId = d.text(117, 126);
        t.DocumentNumber = t.CompanyTitleId;
        t.StoreAmount(d.amount(153, 165));
        t.AbatementAmount = d.amount(228, 240);
        t.DiscountAmount1 = d.amount(241, 253);
        t.ReceivedAmount = d.amount(254, 266);
        t.InterestValue = d.amount(267, 279);
        t.OtherCredits = d.amount(280, 292);
        // The credit date is set only when positions 329 to 336 are not all zero. Otherwise the
        // title keeps its credit date untouched.
        if (d.number(329, 336) != 0)
            t.CreditDate = dateYmd(d, 329);
        const int occurrence = d.number(109, 110);
        t.Occurrence.Kind = OccurrenceFromReturnCode(occurrence);
        t.OccurrenceDate = d.date(111, 116);
        // Occurrence 19 carries a one-character answer at 295: "A" reads as accepted and any other
        // character as discarded. The texts are written here without a reason-table lookup, and
        // the pair reasons are skipped.
        if (occurrence == 19) {
            const QString r = d.text(295, 295);
            t.ReasonCodes << r;
            t.ReasonTexts << (r == QLatin1String("A") ? QStringLiteral("A - Aceito") : QStringLiteral("D - Desprezado"));
            continue;
        }
        // Reasons sit in pairs from 319: 319-320, 321-322, and so on up to 327-328 for five. The
        // first one is always kept, even "00" or blank; later ones are dropped when "00" or blank.
        for (int i = 0; i < reasons; ++i) {
            const QString r = d.text(319 + 2 * i, 320 + 2 * i);
            if (i > 0 && (r == QLatin1String("00") || r.trimmed().isEmpty()))
                continue;
            t.ReasonCodes << r;
            t.ReasonTexts << ReasonTextByCode(t.Occurrence.Kind, r);
        }
    }
}

} // namespace zedmar
