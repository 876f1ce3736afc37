// Banestes CNAB 240: file and lot headers, segments P, Q, R and S of each title (records not
// upper-cased), the lot trailer with the titles counted by carteira group, the file trailer and
// the return reader (segments T and U).

#include "collections/banks/BankSupport.h"
#include "collections/banks/BankRecords.h"
#include "collections/banks/banestes/BancoBanestes.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"
#include "platform/core/Clock.h"

namespace zedmar {

using namespace cnab;

namespace {

/// The document kinds in the bank's order: a kind's code is its place in the list.
const char* const documentKinds[] = {"CH", "DM", "DMI", "DS", "DSI", "DR", "LC", "NCC", "NCE", "NCI", "NCR", "NP",
                                     "NPR", "TM", "TS", "NS", "RC", "FAT", "ND", "AP", "ME", "PC", "NF", "DD"};

// A kind's code is its one-based place in documentKinds, e.g. "DM" gives 2. Any kind not listed,
// including an empty one, gives 99.
int documentKindCode(const QString& kind)
{
    for (int i = 0; i < int(std::size(documentKinds)); ++i)
        if (kind == QLatin1String(documentKinds[i]))
            return i + 1;
    return 99;
}

// Inverse of documentKindCode for codes 1 to 24. Code 32 gives "BDP", and every other code,
// including 99, gives an empty string.
QString documentKindOfCode(int code)
{
    if (code >= 1 && code <= int(std::size(documentKinds)))
        return QLatin1String(documentKinds[code - 1]);
    return code == 32 ? QStringLiteral("BDP") : QString();
}

/// The lot trailer's group of a title: 0 other carteiras, 1 carteira "13" (or 3), 2 carteira "01".
int groupOf(const QString& carteira)
{
    // Only the exact text "01" falls in group 2; a single "1" lands in group 0.
    if (carteira == QLatin1String("01"))
        return 2;
    // Any carteira that parses to 3, such as "03" or " 3", joins "13" in group 1.
    if (carteira == QLatin1String("13") || toIntDef(carteira.trimmed(), -1) == 3)
        return 1;
    return 0;
}

QString carteiraCode(const QString& carteira)
{
    // Codes 1 and 11 give "1" and code 13 gives "3". Any other carteira sends its first character,
    // e.g. "21" gives "2".
    const int number = toIntDef(carteira.trimmed(), -1);
    if (number == 1 || number == 11)
        return QStringLiteral("1");
    if (number == 13)
        return QStringLiteral("3");
    return carteira.left(1);
}

QChar protestCode(int option)
{
    // Protest options 1 to 3 pass through unchanged and option 6 becomes '9'. Every other option
    // sends '0'.
    switch (option) {
    case 1: return u'1';
    case 2: return u'2';
    case 3: return u'3';
    case 6: return u'9';
    default: return u'0';
    }
}

// Any kind other than pJuridica, including pOutras, is written as '1'.
QChar kindOf(TZERuPessoa kind) { return kind == TZERuPessoa::pJuridica ? u'2' : u'1'; }

// An index past the title's messages yields blank text, so the five message slots can always be
// filled.
Text message(const TZERuTitulo& t, int i) { return Text{i < t.Messages.size() ? t.Messages[i] : QString()}; }

} // namespace

// Writes the file header and then the lot header. Both leave the agency as zeros and the convênio
// as blanks and send only the account's digits.
void TZERuBancoBanestes::WriteHeader240(TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const QString document = digitsOf(c.CNPJCPF());
    const QDateTime& now = file.Now;

    Record h(240);
    h.put(1, 8, "02100000", "Banco, Lote e Tipo de Registro");
    h.blanks(9, 17);
    h.put(18, 18, kindOf(c.TipoInscricao()), "Tipo de Inscrição do Beneficiário");
    h.put(19, 32, Padded{document}, "CPF/CNPJ do Beneficiário");
    h.blanks(33, 52, "Código do Convênio");
    h.put(53, 57, "00000", "Agência");
    h.blanks(58, 58);
    h.put(59, 70, Digits{c.Conta()}, "Conta Corrente");
    h.put(71, 71, "0", "Dígito da Conta");
    h.put(72, 72, "0", "Dígito da Agência/Conta");
    h.put(73, 102, Text{c.Nome}, "Nome do Beneficiário");
    h.put(103, 132, Text{QStringLiteral("BANESTES")}, "Nome do Banco");
    h.blanks(133, 142);
    h.put(143, 143, "1", "Código Remessa");
    h.put(144, 151, now.date(), "Data de Geração");
    h.put(152, 157, Exact{now.time().toString(u"HHmmss")}, "Hora de Geração");
    h.put(158, 163, file.FileNumber, "Número Sequencial do Arquivo");
    h.put(164, 166, LayoutVersaoArquivo, "Versão do Layout do Arquivo");
    h.put(167, 171, "00000", "Densidade de Gravação");
    h.put(172, 178, "REMESSA", "Uso do Banco");
    h.blanks(179, 240);
    file.Add(h.text());

    Record l(240);
    l.put(1, 8, "02100011", "Banco, Lote e Tipo de Registro");
    l.put(9, 9, "R", "Tipo de Operação");
    l.put(10, 11, "01", "Tipo de Serviço");
    l.blanks(12, 13);
    l.put(14, 16, LayoutVersaoLote, "Versão do Layout do Lote");
    l.blanks(17, 17);
    l.put(18, 18, kindOf(c.TipoInscricao()), "Tipo de Inscrição do Beneficiário");
    l.put(19, 33, Padded{document}, "CPF/CNPJ do Beneficiário");
    l.blanks(34, 53, "Código do Convênio");
    l.put(54, 58, "00000", "Agência");
    l.blanks(59, 59);
    l.put(60, 71, Digits{c.Conta()}, "Conta Corrente");
    l.put(72, 72, "0", "Dígito da Conta");
    l.blanks(73, 73);
    banks::lotHeader240End(l, c.Nome, file);
    file.Add(l.text());
}

// Lays out the four segments P, Q, R and S of one title, numbered consecutively within the lot. It
// then writes them, adds four to the lot's record count and adds the title to its carteira group
// for the lot trailer.
void TZERuBancoBanestes::WriteDetail240(const TZERuTitulo& t, TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const TZERuSacado& s = t.Sacado();
    const TZERuSacadoAvalista& g = s.Guarantor();
    const QString command = OccurrenceToRemittanceCode(t.Occurrence.Kind);
    const QDate& due = t.DueDate();
    // The sequence number of the P segment, e.g. after two titles LotRecordCount is 8, so this
    // title's P is record 9 and its S is record 12.
    const int first = file.LotRecordCount + 1;

    Record p = Segment240(Numero, first, "P", command);
    p.put(18, 22, "00000", "Agência");
    p.blanks(23, 23);
    p.put(24, 35, Digits{c.Conta()}, "Conta Corrente");
    p.put(36, 36, "0", "Dígito da Conta");
    p.blanks(37, 37);
    // The nosso número is sent with its check digit appended, padded into a ten-position field.
    p.put(38, 47, Padded{t.NossoNumero() + NossoNumeroCheckDigit(t)}, "Nosso Número");
    p.blanks(48, 57);
    p.put(58, 58, Exact{carteiraCode(t.Carteira())}, "Carteira");
    p.put(59, 59, "1", "Forma de Cadastramento");
    p.blanks(60, 60);
    // tbCliEmite gives '2' and tbBancoEmite gives '1'; any other responsibility sends '4'.
    const QChar issuer = c.ResponEmissao == TZERuResponEmissao::tbCliEmite     ? u'2'
                         : c.ResponEmissao == TZERuResponEmissao::tbBancoEmite ? u'1'
                                                                               : u'4';
    p.put(61, 61, issuer, "Emissão do Boleto");
    p.put(62, 62, t.BankIssues ? u'1' : u'2', "Distribuição do Boleto");
    p.put(63, 77, Ident{t.DocumentNumber}, "Número do Documento");
    p.put(78, 85, due, "Data de Vencimento");
    p.put(86, 100, t.DocumentAmount(), "Valor do Título");
    p.zeros(101, 105, "Agência Cobradora");
    p.put(106, 106, "0", "Dígito da Agência Cobradora");
    p.put(107, 108, documentKindCode(t.DocumentKind), "Espécie do Título");
    p.put(109, 109, t.Acceptance == 0 ? u'A' : u'N', "Aceite");
    p.put(110, 117, t.DocumentDate, "Data de Emissão");
    const QString interest = t.InterestCode().trimmed();
    // Only the interest code's first character is sent, or a blank when the code is empty.
    p.put(118, 118, interest.isEmpty() ? QChar(u' ') : interest[0], "Código de Juros");
    // Interest code "3" always sends a zero date, whatever InterestDate holds.
    p.put(119, 126, DateOrZeros{interest == QLatin1String("3") ? QDate() : t.InterestDate()}, "Data de Juros");
    p.put(127, 141, t.InterestValue, "Juros de Mora");
    const int discountKind = t.DiscountKind1();
    p.put(142, 142, Exact{DiscountKindCode(discountKind)}, "Código do Desconto");
    // Discount kinds 0 and 7 send a zero date; every other kind sends DiscountDate1.
    p.put(143, 150, DateOrZeros{discountKind == 0 || discountKind == 7 ? QDate() : t.DiscountDate1()},
          "Data do Desconto");
    p.put(151, 165, t.DiscountAmount1, "Valor do Desconto");
    p.put(166, 180, t.IOFAmount, "Valor do IOF");
    p.put(181, 195, t.AbatementAmount, "Valor do Abatimento");
    p.put(196, 220, Ident{t.CompanyTitleId}, "Identificação do Título na Empresa");
    p.put(221, 221, protestCode(t.ProtestCode()), "Código para Protesto");
    p.put(222, 223, t.DiasDeProtesto, "Prazo para Protesto");
    const QDate& limit = t.LastPaymentDate();
    // A write-off term is sent only when the last payment date is valid and later than the due
    // date. For example, due on the 10th with a limit on the 25th gives code '1' and 15 days;
    // otherwise it sends '2' and 0.
    const bool writeOff = limit.isValid() && limit > due;
    p.put(224, 224, writeOff ? u'1' : u'2', "Código para Baixa/Devolução");
    p.put(225, 227, writeOff ? wholeDaysBetween(due, limit) : 0, "Prazo para Baixa/Devolução");
    p.put(228, 229, "09", "Código da Moeda");
    p.zeros(230, 239, "Número do Contrato");
    p.blanks(240, 240);

    Record q = Segment240(Numero, first + 1, "Q", command);
    q.put(18, 18, kindOf(s.PersonKind), "Tipo de Inscrição do Pagador");
    q.put(19, 33, Padded{digitsOf(s.Document)}, "CPF/CNPJ do Pagador");
    q.put(34, 73, Text{s.Name}, "Nome do Pagador");
    q.put(74, 113, Text{s.Street}, "Endereço do Pagador");
    q.put(114, 128, Text{s.District}, "Bairro do Pagador");
    // The CEP goes as its eight digits: a stored "12345-678" cut to 8 characters would lose one.
    q.put(129, 136, Padded{digitsOf(s.PostalCode)}, "CEP do Pagador");
    q.put(137, 151, Text{s.City}, "Cidade do Pagador");
    q.put(152, 153, Text{s.State}, "UF do Pagador");
    // The guarantor's kind gives '1' or '2', and any other kind, such as none, sends '0'.
    q.put(154, 154, g.PersonKind == TZERuPessoa::pFisica ? u'1' : g.PersonKind == TZERuPessoa::pJuridica ? u'2'
                                                                                                         : u'0',
          "Tipo de Inscrição do Sacador/Avalista");
    q.put(155, 169, Padded{digitsOf(g.Document)}, "CPF/CNPJ do Sacador/Avalista");
    q.put(170, 209, Text{g.Name}, "Nome do Sacador/Avalista");
    q.put(210, 212, "000", "Banco Correspondente");
    q.blanks(213, 218);
    q.put(219, 220, "00", "Zeros");
    q.put(221, 222, "00", "Zeros");
    q.blanks(223, 240);

    Record r = Segment240(Numero, first + 2, "R", command);
    const int discountKind2 = t.DiscountKind2();
    r.put(18, 18, Exact{DiscountKindCode(discountKind2)}, "Código do Desconto 2");
    r.put(19, 26, DateOrZeros{discountKind2 == 0 || discountKind2 == 7 ? QDate() : t.DiscountDate2()},
          "Data do Desconto 2");
    r.put(27, 41, t.DiscountAmount2(), "Valor do Desconto 2");
    r.put(42, 42, "0", "Código do Desconto 3");
    r.zeros(43, 50, "Data do Desconto 3");
    r.zeros(51, 65, "Valor do Desconto 3");
    r.put(66, 66, t.FineKind() == 0 ? u'1' : u'2', "Código da Multa");
    r.put(67, 74, DateOrZeros{t.FineDate()}, "Data da Multa");
    // The percentage is scaled by 100 and rounded half to even, e.g. 2.5 % becomes 250.
    r.put(75, 89, roundHalfEven(t.FinePercent * 100), "Valor/Percentual da Multa");
    r.blanks(90, 99);
    r.put(100, 139, message(t, 0), "Mensagem 1");
    r.put(140, 179, message(t, 1), "Mensagem 2");
    r.blanks(180, 199);
    r.zeros(200, 207, "Código de Ocorrência do Pagador");
    r.zeros(208, 210, "Banco da Conta do Débito");
    r.zeros(211, 215, "Agência do Débito");
    r.blanks(216, 216);
    r.zeros(217, 228, "Conta do Débito");
    r.zeros(229, 231, "Aviso para Débito Automático");
    r.blanks(232, 240);

    Record m = Segment240(Numero, first + 3, "S", command);
    m.put(18, 18, "3", "Tipo de Impressão");
    m.put(19, 58, message(t, 0), "Mensagem 1");
    m.put(59, 98, message(t, 1), "Mensagem 2");
    m.put(99, 138, message(t, 2), "Mensagem 3");
    m.put(139, 178, message(t, 3), "Mensagem 4");
    m.put(179, 218, message(t, 4), "Mensagem 5");
    m.blanks(219, 240);

    // Everything is laid out before the first record goes, so a refused title writes nothing.
    for (const Record* record : {&p, &q, &r, &m})
        file.Add(record->text());
    file.LotRecordCount += 4;
    // LotGroups is indexed by groupOf, 0 to 2. WriteTrailer240 reads back the same three slots.
    TZERuRemessa::LotGroup& group = file.LotGroups[groupOf(t.Carteira())];
    ++group.titles;
    group.amount += t.DocumentAmount();
}

// Writes the lot trailer with the title count and amount of each carteira group, then the file
// trailer for a single lot.
void TZERuBancoBanestes::WriteTrailer240(TZERuRemessa& file)
{
    const auto& other = file.LotGroups[0];
    const auto& g13 = file.LotGroups[1];
    const auto& g01 = file.LotGroups[2];
    Record lot(240);
    lot.put(1, 8, "02100015", "Trailer de Lote");
    lot.blanks(9, 17);
    // Adds the lot's header and trailer to its detail records, e.g. three titles give 12 + 2 = 14.
    lot.put(18, 23, file.LotRecordCount + 2, "Quantidade de registros do lote");
    lot.put(24, 29, other.titles, "Quantidade de títulos das outras carteiras");
    lot.put(30, 46, other.amount, "Valor dos títulos das outras carteiras");
    lot.zeros(47, 72);
    lot.put(73, 75, "000", "Zeros");
    lot.put(76, 81, g13.titles, "Quantidade de títulos da carteira 13");
    lot.put(82, 98, g13.amount, "Valor dos títulos da carteira 13");
    lot.put(99, 101, "000", "Zeros");
    lot.put(102, 107, g01.titles, "Quantidade de títulos da carteira 01");
    lot.put(108, 124, g01.amount, "Valor dos títulos da carteira 01");
    lot.put(125, 127, "000", "Zeros");
    lot.blanks(128, 240);
    file.Add(lot.text());

    // The file's counts as they are: one lot, and the lot's records with the two headers and
    // the two trailers.
    Record f(240);
    f.put(1, 8, "02199999", "Trailer de Arquivo");
    f.blanks(9, 17);
    f.put(18, 23, 1, "Quantidade de lotes do arquivo");
    // The lot's records plus the file header, lot header, lot trailer and file trailer, e.g. 12 +
    // 4 = 16 for three titles.
    f.put(24, 29, file.LotRecordCount + 4, "Quantidade de registros do arquivo");
    f.put(30, 35, "000000", "Quantidade de contas");
    f.blanks(36, 240);
    file.Add(f.text());
}

// Passes the header and then each detail line through one reader. A file header (type 0) checks or
// loads the beneficiary and resets the list, a lot header must be a return (T), and segments T and
// U build and complete titles.
void TZERuBancoBanestes::ReadReturn240(TZERuArquivoRetorno& file)
{
    TZERuBoleto& b = Boleto();
    TZERuCedente& c = Cedente();
    // Dates that cannot be read fall back to the file's date. This works because the header is
    // read first and sets DataArquivo.
    auto fileDate = [&](const QDate& d) { return d.isValid() ? d : b.DataArquivo; };
    TZERuTitulo* current = nullptr;
    auto read = [&](const QString& line) {
        // Lines that are not exactly 240 characters long are skipped silently rather than refused.
        if (line.size() != 240)
            return;
        const Fields d(line);
        if (d.is(8, 8, QLatin1StringView("0"))) {
            if (d.number(1, 3, -1) != Numero)
                throw BoletoException(b.NomeArqRetorno + QStringLiteral(" não é um arquivo do ") + Nome);
            const QString document = d.text(19, 32);
            const QString account = d.text(59, 70);
            if (b.LeCedenteRetorno) {
                // Parsing through an int drops the leading zeros, e.g. "000000012345" becomes
                // "12345".
                c.SetConta(QString::number(toIntDef(account, 0)));
                c.Nome = d.text(73, 102);
                // For a person (type 1), only columns 22–32 are kept: the CPF's eleven digits
                // without the CNPJ-width padding.
                if (d.is(18, 18, QLatin1StringView("1"))) {
                    c.SetTipoInscricao(TZERuPessoa::pFisica);
                    c.SetCNPJCPF(d.text(22, 32));
                } else {
                    c.SetTipoInscricao(TZERuPessoa::pJuridica);
                    c.SetCNPJCPF(document);
                }
            } else {
                // Both values are compared as numbers, so leading zeros and punctuation in the
                // stored values do not cause a mismatch.
                if (document.toLongLong() != digitsOf(c.CNPJCPF()).toLongLong())
                    throw BoletoException(QStringLiteral("CNPJ\\CPF do arquivo inválido."));
                if (account.toLongLong() != digitsOf(c.Conta()).toLongLong())
                    throw BoletoException(QStringLiteral("Conta do arquivo inválida."));
            }
            const QDate date = d.date(144, 151);
            // A header without a readable date takes today's date, so the fileDate fallbacks
            // always have a date to use.
            b.DataArquivo = date.isValid() ? date : Clock::today();
            b.ListadeBoletos().Clear();
            // Resetting current keeps a U segment that follows a new header from landing on an
            // earlier title.
            current = nullptr;
        } else if (d.is(8, 8, QLatin1StringView("1"))) {
            if (!d.is(9, 9, QLatin1StringView("T")))
                throw BoletoException(b.NomeArqRetorno + QStringLiteral(" não é um arquivo de retorno."));
        } else if (d.is(8, 8, QLatin1StringView("3")) && d.is(14, 14, QLatin1StringView("T"))) {
            TZERuTitulo& t = b.AddTitle();
            current = &t;
            t.Occurrence.Kind = OccurrenceFromReturnCode(d.number(16, 17));
            // The nosso número is eight characters wide here, the bank's TamanhoMaximoNossoNum.
            t.StoreNossoNumero(d.text(38, 45));
            t.StoreCarteira(d.text(58, 58));
            t.DocumentNumber = d.text(59, 73);
            t.StoreDueDate(fileDate(d.date(74, 81)));
            t.StoreAmount(d.amount(82, 96));
            t.CompanyTitleId = d.text(106, 130);
            t.CollectionFee = d.amount(199, 213);
            TZERuSacado& s = t.Sacado();
            ReadPayer240(d, s);
            if (s.PersonKind == TZERuPessoa::pOutras)
                s.Document = s.Document.trimmed();
            s.Name = d.text(149, 188);
            // Four reason codes in column pairs 214–215 through 220–221. Columns 222–223 hold the
            // document kind, which is read below.
            for (int col = 214; col <= 220; col += 2) {
                const QString reason = d.text(col, col + 1);
                if (reason.trimmed().isEmpty())
                    continue;
                t.ReasonCodes << reason;
                t.ReasonTexts << ReasonTextByNumber(t.Occurrence.Kind, toIntDef(reason, 0));
            }
            t.DocumentKind = documentKindOfCode(d.number(222, 223));
        } else if (d.is(8, 8, QLatin1StringView("3")) && d.is(14, 14, QLatin1StringView("U")) && current) {
            // A U segment is used only when a T segment came before it. An occurrence date that
            // cannot be read takes the file's date.
            ReadSegmentU(d, *current);
            current->OccurrenceDate = fileDate(current->OccurrenceDate);
        }
    };
    // The header goes through first, so DataArquivo is set before any detail date falls back to
    // it.
    read(file.Header());
    QString line;
    while (file.NextDetail(line))
        read(line);
}

} // namespace zedmar
