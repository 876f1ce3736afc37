// Sicredi CNAB 240: file and lot headers, segments P, Q, R and, for a beneficiary with a PIX
// key, Y; the lot and file trailers are the common ones, counted from the segments written.
// The return reader takes segments T, U and the PIX segment Y.

#include "collections/banks/BankSupport.h"
#include "collections/banks/BankRecords.h"
#include "collections/banks/sicredi/BancoSicredi.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

namespace {

// Message passed to the issue-and-delivery helper for the case it refuses.
const char* const preprintedRefused = "O Sicredi não aceita na remessa CNAB 240 títulos com emissão pré-impressa pelo banco";

// Matches the trimmed kind exactly and case-sensitively against the table. Any kind not listed,
// including an empty one, gives "99": " NP " gives "12", but "np" gives "99".
QString documentKindCode(const QString& kind)
{
    static const std::pair<const char*, const char*> codes[] = {
        {"DMI", "03"},
        {"DSI", "05"},
        {"DR", "06"},
        {"LC", "07"},
        {"NP", "12"},
        {"NPR", "13"},
        {"NS", "16"},
        {"RC", "17"},
        {"ND", "19"},
        {"BP", "32"},
    };
    const QString k = kind.trimmed();
    for (const auto& [name, code] : codes)
        if (k == QLatin1String(name))
            return QLatin1String(code);
    return QStringLiteral("99");
}

} // namespace

// Writes the file header and then the header of lot 1. Each field is set by its own start and end
// positions, so a wrong range shifts nothing else but is written as given. Both records are
// upper-cased only after every field is in place.
void TZERuBancoSicredi::WriteHeader240(TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const QString document = digitsOf(c.CNPJCPF());
    // One timestamp supplies both the generation date and the HHmmss time, so the two fields
    // always agree.
    const QDateTime& now = file.Now;

    Record h(240);
    h.put(1, 3, "748", "Número do Banco");
    h.put(4, 7, "0000", "Lote de Serviço");
    h.put(8, 8, "0", "Tipo de Registro");
    h.blanks(9, 17);
    h.put(18, 18, InscriptionKind240(c.TipoInscricao()), "Tipo de Inscrição do Beneficiário");
    h.put(19, 32, Padded{document}, "CPF/CNPJ do Beneficiário");
    h.blanks(33, 52, "Código do Convênio");
    h.put(53, 57, Digits{c.Agencia()}, "Cooperativa");
    h.blanks(58, 58, "Dígito da Cooperativa");
    h.put(59, 70, Digits{c.Conta()}, "Conta Corrente");
    h.put(71, 71, Padded{c.ContaDigito.trimmed()}, "Dígito da Conta");
    h.put(72, 72, Padded{c.DigitoVerificadorAgenciaConta.trimmed(), u' '}, "Dígito da Cooperativa/Conta");
    h.put(73, 102, Text{c.Nome}, "Nome do Beneficiário");
    h.put(103, 132, Text{QStringLiteral("SICREDI")}, "Nome do Banco");
    h.blanks(133, 142);
    h.put(143, 143, "1", "Código Remessa");
    h.put(144, 151, now.date(), "Data de Geração");
    h.put(152, 157, Exact{now.time().toString(u"HHmmss")}, "Hora de Geração");
    h.put(158, 163, file.FileNumber, "Número Sequencial do Arquivo");
    h.put(164, 166, LayoutVersaoArquivo, "Versão do Layout do Arquivo");
    h.put(167, 171, "01600", "Densidade de Gravação");
    h.blanks(172, 240);
    h.upperCase();
    file.Add(h.text());

    // The shared helper starts lot 1 with the bank number and the lot layout version. The lines
    // below fill in the beneficiary's part, and lotHeader240End completes the record from the name
    // and the file.
    Record l = banks::lotHeader240(Numero, 1, LayoutVersaoLote);
    l.put(18, 18, InscriptionKind240(c.TipoInscricao()), "Tipo de Inscrição do Beneficiário");
    l.put(19, 33, Padded{document}, "CPF/CNPJ do Beneficiário");
    l.blanks(34, 53, "Código do Convênio");
    l.put(54, 58, Digits{c.Agencia()}, "Cooperativa");
    l.blanks(59, 59, "Dígito da Cooperativa");
    l.put(60, 71, Digits{c.Conta()}, "Conta Corrente");
    l.put(72, 72, Padded{c.ContaDigito.trimmed(), u' '}, "Dígito da Conta");
    l.put(73, 73, Padded{c.DigitoVerificadorAgenciaConta.trimmed(), u' '}, "Dígito da Cooperativa/Conta");
    banks::lotHeader240End(l, c.Nome, file);
    l.upperCase();
    file.Add(l.text());
}

// Each title takes three or four consecutive record numbers, starting just past the lot's current
// count. The count is then raised by the number of records added, so titles written one after
// another never reuse a number.
void TZERuBancoSicredi::WriteDetail240(const TZERuTitulo& t, TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const TZERuSacado& s = t.Sacado();
    const TZERuSacadoAvalista& g = s.Guarantor();
    const QString command = RemittanceCommand(t.Occurrence.Kind);
    const bool pix = !c.PIX.Chave.trimmed().isEmpty();
    // With 6 records already in the lot, P is numbered 7, Q 8, R 9 and Y 10.
    const int first = file.LotRecordCount + 1;

    // The default is code '3' with 0 days. A valid protest date after the due date gives '1' with
    // the days between them: due on the 10th and protest on the 15th gives 5. Otherwise, a
    // negativação date at least three days after the due date gives '8'. A negativação on the 12th
    // stays '3'.
    QChar protestCode = u'3';
    int protestDays = 0;
    if (t.ProtestDate().isValid() && t.ProtestDate() > t.DueDate()) {
        protestCode = u'1';
        protestDays = wholeDaysBetween(t.DueDate(), t.ProtestDate());
    } else if (t.NegativacaoDate().isValid() && t.DueDate().isValid()
               && t.DueDate().addDays(3) <= t.NegativacaoDate()) {
        protestCode = u'8';
        protestDays = wholeDaysBetween(t.DueDate(), t.NegativacaoDate());
    }
    // Commands 75 and 76 force '9' whatever the dates, but keep any day count already worked out.
    if (command == QLatin1String("75") || command == QLatin1String("76"))
        protestCode = u'9';

    Record p = Segment240(Numero, first, "P", command);
    p.put(18, 22, Digits{c.Agencia()}, "Cooperativa");
    p.blanks(23, 23, "Dígito da Cooperativa");
    p.put(24, 35, Digits{c.Conta()}, "Conta Corrente");
    // An empty digit is written "0" as in the file header; a wider one is refused, never cut.
    p.put(36, 36, Padded{c.ContaDigito.trimmed()}, "Dígito da Conta");
    p.blanks(37, 37, "Dígito da Cooperativa/Conta");
    // Only the digits of the printed nosso número are kept, so separators and the space before the
    // digit drop out. They are then filled with '0' to the field's 20 positions.
    p.put(38, 57, Ident{digitsOf(NossoNumeroForPrint(t)), u'0'}, "Nosso Número");
    p.put(58, 58, "1", "Carteira");
    p.put(59, 59, "1", "Forma de Cadastramento");
    p.put(60, 60, Exact{DocumentTypeCode()}, "Tipo de Documento");
    p.put(61, 62, Exact{banks::issueAndDeliveryCode240(c.ResponEmissao, preprintedRefused)},
          "Emissão e Distribuição do Boleto");
    p.put(63, 77, Ident{t.DocumentNumber}, "Número do Documento");
    p.put(78, 85, t.DueDate(), "Data de Vencimento");
    p.put(86, 100, t.DocumentAmount(), "Valor do Título");
    p.zeros(101, 105, "Cooperativa Cobradora");
    p.blanks(106, 106, "Dígito da Cooperativa Cobradora");
    p.put(107, 108, Exact{documentKindCode(t.DocumentKind)}, "Espécie do Título");
    // Acceptance other than accepted or not accepted is left blank, so the record keeps its width.
    p.put(109, 109, t.Acceptance == 0 ? u'A' : t.Acceptance == 1 ? u'N'
                                                                 : u' ',
          "Aceite");
    p.put(110, 117, t.DocumentDate, "Data de Emissão");
    p.put(118, 118, Exact{InterestCode(t)}, "Código de Juros");
    p.put(119, 126, DateOrZeros{t.InterestDate()}, "Data de Juros");
    p.put(127, 141, t.InterestValue, "Juros de Mora");
    p.put(142, 142, Exact{DiscountKindCode(t.DiscountKind1())}, "Código do Desconto 1");
    p.put(143, 150, Exact{DiscountDateText(t, QStringLiteral("ddmmyyyy"))}, "Data do Desconto 1");
    p.put(151, 165, t.DiscountAmount1, "Valor do Desconto 1");
    p.put(166, 180, t.IOFAmount, "Valor do IOF");
    p.put(181, 195, t.AbatementAmount, "Valor do Abatimento");
    p.put(196, 220, Ident{t.CompanyTitleId}, "Identificação do Título na Empresa");
    p.put(221, 221, protestCode, "Código para Protesto");
    p.put(222, 223, protestDays, "Prazo para Protesto");
    p.put(224, 224, "1", "Código para Baixa/Devolução");
    p.put(225, 227, "000", "Prazo para Baixa/Devolução");
    p.put(228, 229, "09", "Código da Moeda");
    p.zeros(230, 239, "Número do Contrato");
    p.blanks(240, 240);

    // The CEP is reduced to digits and fitted to 8 places, labelled for its error message.
    // "01310-100" then splits into "01310" and "100" for the two fields below.
    const QString postal = fitLeft(digitsOf(s.PostalCode), 8, "CEP do Pagador");
    // The house number is appended after ", " only when one is given.
    QString address = s.Street;
    if (!s.Number.isEmpty())
        address += QStringLiteral(", ") + s.Number;
    Record q = Segment240(Numero, first + 1, "Q", command);
    q.put(18, 18, InscriptionKind240(s.PersonKind), "Tipo de Inscrição do Pagador");
    q.put(19, 33, Padded{digitsOf(s.Document)}, "CPF/CNPJ do Pagador");
    q.put(34, 73, Text{foldAccents(s.Name)}, "Nome do Pagador");
    q.put(74, 113, Text{address.trimmed()}, "Endereço do Pagador");
    q.put(114, 128, Text{foldAccents(s.District)}, "Bairro do Pagador");
    q.put(129, 133, Exact{postal.left(5)}, "CEP do Pagador");
    q.put(134, 136, Exact{postal.right(3)}, "Sufixo do CEP do Pagador");
    q.put(137, 151, Text{foldAccents(s.City)}, "Cidade do Pagador");
    q.put(152, 153, TextRight{s.State}, "UF do Pagador");
    // Physical person gives '1', legal entity '2', and any other kind, such as no guarantor, gives
    // '0'.
    q.put(154, 154, g.PersonKind == TZERuPessoa::pFisica ? u'1' : g.PersonKind == TZERuPessoa::pJuridica ? u'2'
                                                                                                         : u'0',
          "Tipo de Inscrição do Sacador/Avalista");
    q.put(155, 169, Padded{digitsOf(g.Document)}, "CPF/CNPJ do Sacador/Avalista");
    q.put(170, 209, Text{foldAccents(g.Name)}, "Nome do Sacador/Avalista");
    q.put(210, 212, "000", "Banco Correspondente");
    q.blanks(213, 240);

    Record r = Segment240(Numero, first + 2, "R", command);
    r.put(18, 18, Exact{DiscountKindCode(t.DiscountKind2())}, "Código do Desconto 2");
    // A zero amount writes the discount date as zeros even when a date is set. The same rule
    // applies to discount 3.
    r.put(19, 26, DateOrZeros{t.DiscountAmount2().isZero() ? QDate() : t.DiscountDate2()}, "Data do Desconto 2");
    r.put(27, 41, t.DiscountAmount2(), "Valor do Desconto 2");
    r.put(42, 42, Exact{DiscountKindCode(t.DiscountKind3())}, "Código do Desconto 3");
    r.put(43, 50, DateOrZeros{t.DiscountAmount3().isZero() ? QDate() : t.DiscountDate3()}, "Data do Desconto 3");
    r.put(51, 65, t.DiscountAmount3(), "Valor do Desconto 3");
    r.put(66, 66, "2", "Código da Multa");
    r.put(67, 74, DateOrZeros{t.FineDate()}, "Data da Multa");
    // The percentage goes times 100 with half-even rounding, so 2.5 gives 250. Zero or a negative
    // value gives 0.
    r.put(75, 89, t.FinePercent > 0 ? roundHalfEven(t.FinePercent * 100) : 0, "Valor/Percentual da Multa");
    r.blanks(90, 199);
    r.zeros(200, 207, "Código de Ocorrência do Pagador");
    r.zeros(208, 210, "Banco da Conta do Débito");
    r.zeros(211, 215, "Agência do Débito");
    r.put(216, 216, "0", "Dígito da Agência do Débito");
    r.zeros(217, 228, "Conta do Débito");
    r.blanks(229, 230);
    r.put(231, 231, "0", "Aviso para Débito Automático");
    r.blanks(232, 240);

    QStringList segments;
    if (pix) {
        // Segment Y always carries command "01", whatever the title's own command is.
        Record y = Segment240(Numero, first + 3, "Y", QStringLiteral("01"));
        y.put(18, 19, "04", "Identificação do Registro Opcional");
        y.blanks(20, 81);
        y.put(82, 158, Ident{c.PIX.Chave.trimmed()}, "Chave PIX");
        y.put(159, 193, Ident{t.PixQRCode().TxId}, "TXID");
        y.blanks(194, 240);
        // With a PIX key the records go as written: the key and the TXID are case sensitive.
        segments << p.text() << q.text() << r.text() << y.text();
    } else {
        p.upperCase();
        q.upperCase();
        r.upperCase();
        segments << p.text() << q.text() << r.text();
    }
    for (const QString& record : segments)
        file.Add(record);
    // The count rises by 3 without a PIX key and by 4 with one.
    file.LotRecordCount += int(segments.size());
}

// Rejects a file from another bank, then loads the beneficiary from the header and overwrites the
// configured Cedente. It clears the title list and builds one title per segment T. The line right
// after a T is read as its U, and the line after that only if it is a Y.
void TZERuBancoSicredi::ReadReturn240(TZERuArquivoRetorno& file)
{
    TZERuBoleto& b = Boleto();
    TZERuCedente& c = Cedente();
    const Fields header(file.Header());
    // The -1 default for an unreadable field means a non-numeric bank field is rejected too.
    if (header.number(1, 3, -1) != Numero)
        throw BoletoException(u'"' + b.NomeArqRetorno + QStringLiteral("\" não é um arquivo de retorno do(a) ")
                              + Nome.toUpper());

    const QString name = header.text(73, 102).trimmed();
    // For a legal entity, positions 19 to 32 give 14 characters. For anyone else, positions 22 to
    // 32 give the last 11.
    const QString document =
        c.TipoInscricao() == TZERuPessoa::pJuridica ? header.text(19, 32) : header.text(22, 32);
    const QString code = header.text(33, 37);
    const QString agency = header.text(54, 57);
    const QString agencyDigit = header.text(58, 58);
    const QString account = header.text(59, 70);
    const QString accountDigit = header.text(71, 71);
    b.NumeroArquivo = header.number(158, 163);
    b.DataArquivo = header.date(144, 151);
    if (const QString* lot = file.SecondLine()) {
        const Fields l(*lot);
        // The credit date in the lot header is read only when its first two characters are neither
        // "00" nor blank.
        const QString credit = l.text(200, 201);
        if (credit != QLatin1String("00") && !credit.trimmed().isEmpty())
            b.DataCreditoLanc = l.date(200, 207);
    }

    // The check runs before the lines below overwrite the Cedente, so it compares against the
    // configured values.
    CheckReturnBeneficiary(agency, code, true, QString());
    c.Nome = name;
    // A document whose first ten characters are all zeros leaves the configured CNPJ/CPF in place.
    if (document.left(10) != QLatin1String("0000000000"))
        c.SetCNPJCPF(document);
    c.CodigoCedente = code;
    c.SetAgencia(agency);
    c.AgenciaDigito = agencyDigit;
    c.SetConta(account);
    c.ContaDigito = accountDigit;
    // Set to legal entity after every read, whatever the header held.
    c.SetTipoInscricao(TZERuPessoa::pJuridica);

    b.ListadeBoletos().Clear();
    ReturnNossoNumeroLength length(*this, 9);
    TZERuTitulo* t = nullptr;
    int after = 0; // lines read since the title's segment T
    QString line;
    while (file.NextDetail(line)) {
        const Fields d(line);
        if (d.is(14, 14, QLatin1StringView("T"))) {
            t = &b.AddTitle();
            after = 0;
            ReadPayer240(d, t->Sacado());
            t->Sacado().Name = d.text(149, 188).trimmed();
            t->DocumentNumber = d.text(59, 73).trimmed();
            t->CompanyTitleId = d.text(106, 130).trimmed();
            t->StoreCarteira(d.text(58, 58));
            // With LerNossoNumeroCompleto set, 9 positions (38 to 46) are read; otherwise 8 (38 to
            // 45).
            t->StoreNossoNumero((b.LerNossoNumeroCompleto ? d.text(38, 46) : d.text(38, 45)).trimmed());
            t->StoreDueDate(d.date(74, 81));
            t->StoreAmount(d.amount(82, 96));
            t->CollectionFee = d.amount(199, 213);
            // The occurrence kind must be set before the reasons below, because each reason's text
            // is looked up under it.
            t->Occurrence.Kind = OccurrenceFromReturnCode(d.number(16, 17));
            // Up to five two-character reason codes sit in positions 214 to 223, and blank ones
            // are skipped.
            for (int col = 214; col <= 222; col += 2) {
                const QString reason = d.text(col, col + 1);
                if (reason.trimmed().isEmpty())
                    continue;
                t->ReasonCodes << reason;
                t->ReasonTexts << ReasonTextByCode(t->Occurrence.Kind, reason);
            }
            continue;
        }
        ++after;
        // Lines before the first T, and any line after the second one following a T, are ignored.
        if (!t || after > 2)
            continue;
        if (after == 1) {
            // The line after a segment T is its segment U.
            ReadSegmentU(d, *t);
            // A blank date field falls back to the occurrence date, which ReadSegmentU has just
            // set.
            t->CreditDate = d.text(146, 147).trimmed().isEmpty() ? t->OccurrenceDate : d.date(146, 153);
        } else if (d.is(14, 14, QLatin1StringView("Y"))) {
            const QString url = d.text(82, 158).trimmed();
            if (!url.isEmpty())
                t->PixQRCode().BuildFromUrl(url, d.text(159, 193).trimmed(), *t);
        }
    }
}

} // namespace zedmar
