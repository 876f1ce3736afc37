// Banrisul CNAB 240: file and lot headers, segments P and Q of every title and R of a title with
// a fine, the lot and file trailers, and the return reader (segments T and U). Layout versions
// above 102 are the bank's newer form: several fields of the headers and segments P and R change.

#include "collections/banks/BankSupport.h"
#include "collections/banks/banrisul/BancoBanrisul.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

#include <utility>

namespace zedmar {

using namespace cnab;

namespace {

// Maps the title's characteristic to segment P's one-character carteira; a simple title and any
// kind not listed get '1'.
QChar carteiraOf(TZERuCaracTitulo carac)
{
    switch (carac) {
    case TZERuCaracTitulo::tcVinculada: return u'2';
    case TZERuCaracTitulo::tcCaucionada: return u'3';
    case TZERuCaracTitulo::tcDescontada: return u'4';
    default: return u'1';
    }
}

/// The write-off code: the title's second instruction when it is one the bank knows ("0", "1"
/// or "2"); without one, "1" when the payment limit falls after the due date.
QChar writeOffCode(const TZERuTitulo& t)
{
    // The instruction is trimmed first, so " 2 " gives '2'. Any other non-blank text, such as "3"
    // or "01", throws before any segment is written.
    const QString given = t.Instruction2().trimmed();
    if (!given.isEmpty()) {
        if (given != QLatin1String("0") && given != QLatin1String("1") && given != QLatin1String("2"))
            throw BoletoException(QStringLiteral("Código de Baixa/Devolução informado incorretamente!"));
        return given[0];
    }
    // Without an instruction, an invalid limit or a limit on or before the due date leaves the
    // code blank.
    const QDate& limit = t.LastPaymentDate();
    return limit.isValid() && limit > t.DueDate() ? u'1' : u' ';
}

} // namespace

// Writes two records. The first is the file header, with lot 0000 and type 0. The second is the
// lot header, with lot 0001 and type 1. Both carry the same document, convênio, agency and
// account, but each lot header field from the agency on sits one position to the right of its
// place in the file header. The newer layout changes only three lot header fields.
void TZERuBanrisul::WriteHeader240(TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const QString document = digitsOf(c.CNPJCPF());
    // One moment is used for the header's date and time and for the lot header's date, so the two
    // records always agree.
    const QDateTime& now = file.Now;
    const bool newer = newerLayout();

    // Together, the puts and blanks below fill positions 1 to 240 with no gap.
    Record h(240);
    h.put(1, 3, "041", "Número do Banco");
    h.put(4, 7, "0000", "Lote de Serviço");
    h.put(8, 8, "0", "Tipo de Registro");
    h.blanks(9, 17);
    h.put(18, 18, InscriptionKind240(c.TipoInscricao()), "Tipo de Inscrição do Beneficiário");
    // A CPF is zero-filled to the field's 14 positions; a wider document is refused.
    h.put(19, 32, Padded{document}, "CPF/CNPJ do Beneficiário");
    h.put(33, 45, Digits{c.Convenio}, "Código do Convênio");
    h.blanks(46, 52);
    h.put(53, 53, "0", "Zero");
    h.put(54, 57, Digits{c.Agencia()}, "Agência");
    h.put(58, 58, Padded{c.AgenciaDigito.trimmed(), u' '}, "Dígito da Agência");
    h.put(59, 70, Digits{c.Conta()}, "Conta Corrente");
    h.put(71, 71, Padded{c.ContaDigito.trimmed(), u' '}, "Dígito da Conta");
    h.blanks(72, 72);
    h.put(73, 102, Text{c.Nome}, "Nome do Beneficiário");
    h.put(103, 132, Text{Nome.toUpper()}, "Nome do Banco");
    h.blanks(133, 142);
    h.put(143, 143, "1", "Código Remessa");
    h.put(144, 151, now.date(), "Data de Geração");
    // The time goes as six digits: 14:05:09 is written as "140509".
    h.put(152, 157, Exact{now.time().toString(u"HHmmss")}, "Hora de Geração");
    // The same file number is written again in the lot header as the remittance number.
    h.put(158, 163, file.FileNumber, "Número Sequencial do Arquivo");
    h.put(164, 166, LayoutVersaoArquivo, "Versão do Layout do Arquivo");
    h.put(167, 171, "00000", "Densidade de Gravação");
    h.blanks(172, 240);
    file.Add(h.text());

    // Lot 0001 is the only lot. The lot trailer's fixed "04100015" and the file trailer's lot
    // count of one rely on this.
    Record l(240);
    l.put(1, 3, "041", "Número do Banco");
    l.put(4, 7, "0001", "Lote de Serviço");
    l.put(8, 8, "1", "Tipo de Registro");
    l.put(9, 9, "R", "Tipo de Operação");
    l.put(10, 11, "01", "Tipo de Serviço");
    // The newer layout leaves the launch form blank, and the older one writes "00".
    if (newer)
        l.blanks(12, 13, "Forma de Lançamento");
    else
        l.put(12, 13, "00", "Forma de Lançamento");
    l.put(14, 16, LayoutVersaoLote, "Versão do Layout do Lote");
    l.blanks(17, 17);
    l.put(18, 18, InscriptionKind240(c.TipoInscricao()), "Tipo de Inscrição do Beneficiário");
    l.put(19, 33, Padded{document}, "CPF/CNPJ do Beneficiário");
    l.put(34, 46, Digits{c.Convenio}, "Código do Convênio");
    l.blanks(47, 53);
    l.put(54, 58, Digits{c.Agencia()}, "Agência");
    l.put(59, 59, Padded{c.AgenciaDigito.trimmed(), u' '}, "Dígito da Agência");
    l.put(60, 71, Digits{c.Conta()}, "Conta Corrente");
    l.put(72, 72, Padded{c.ContaDigito.trimmed(), u' '}, "Dígito da Conta");
    l.blanks(73, 73);
    // The newer layout writes the name with Text and the older with TextRight, over the same 30
    // positions.
    if (newer)
        l.put(74, 103, Text{c.Nome}, "Nome do Beneficiário");
    else
        l.put(74, 103, TextRight{c.Nome}, "Nome do Beneficiário");
    l.blanks(104, 183, "Mensagens");
    l.put(184, 191, file.FileNumber, "Número Remessa/Retorno");
    l.put(192, 199, now.date(), "Data de Gravação");
    // The newer layout leaves the credit date blank, and the older zero-fills it. ReadReturn240
    // reads the same positions of a return's lot header into DataCreditoLanc.
    if (newer)
        l.blanks(200, 207, "Data do Crédito");
    else
        l.zeros(200, 207, "Data do Crédito");
    l.blanks(208, 240);
    file.Add(l.text());
}

// Builds segments P and Q for every title, and R after them when the title has a fine. The
// sequence numbers continue from the lot's record count. The lot counters change only after all
// the segments are added, and WriteTrailer240 reads them.
void TZERuBanrisul::WriteDetail240(const TZERuTitulo& t, TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const TZERuSacado& s = t.Sacado();
    const QString command = RemittanceCommand(t.Occurrence.Kind);
    const bool newer = newerLayout();
    const QDate& due = t.DueDate();
    // Segment P's sequence number within the lot. After two titles without a fine, LotRecordCount
    // is 4, so P gets 5, Q gets 6 and R, if written, gets 7.
    const int first = file.LotRecordCount + 1;

    Record p = Segment240(Numero, first, "P", command);
    p.put(18, 22, Digits{c.Agencia()}, "Agência");
    p.put(23, 23, Padded{c.AgenciaDigito.trimmed(), u' '}, "Dígito da Agência");
    p.put(24, 35, Digits{c.Conta()}, "Conta Corrente");
    p.put(36, 36, Padded{c.ContaDigito.trimmed(), u' '}, "Dígito da Conta");
    p.blanks(37, 37);
    // The printed nosso número, kept to its digits, is zero-filled into ten positions; a longer
    // one is refused.
    p.put(38, 47, Padded{digitsOf(NossoNumeroForPrint(t))}, "Nosso Número");
    p.blanks(48, 57);
    p.put(58, 58, carteiraOf(t.CaracTitulo), "Carteira");
    p.put(59, 59, "1", "Forma de Cadastramento");
    // The document type is '1' in the newer layout and '0' in the older.
    p.put(60, 60, newer ? u'1' : u'0', "Tipo de Documento");
    // '2' when the client issues the boleto; every other ResponEmissao gives '1'.
    p.put(61, 61, c.ResponEmissao == TZERuResponEmissao::tbCliEmite ? u'2' : u'1', "Emissão do Boleto");
    // Only the newer layout says who distributes the boleto: '2' for the client and '1' otherwise.
    // The older layout writes "0".
    if (newer)
        p.put(62, 62, c.IdentDistribuicao == TZERuIdentDistribuicao::tbClienteDistribui ? u'2' : u'1',
              "Distribuição do Boleto");
    else
        p.put(62, 62, "0", "Distribuição do Boleto");
    p.put(63, 77, Ident{t.DocumentNumber}, "Número do Documento");
    p.put(78, 85, due, "Data de Vencimento");
    p.put(86, 100, t.DocumentAmount(), "Valor do Título");
    p.zeros(101, 105, "Agência Cobradora");
    p.put(106, 106, "0", "Dígito da Agência Cobradora");
    p.put(107, 108, "02", "Espécie do Título");
    // An Acceptance of 0 gives 'A', and any other value gives 'N'.
    p.put(109, 109, t.Acceptance == 0 ? u'A' : u'N', "Aceite");
    p.put(110, 117, DateOrZeros{t.ProcessingDate}, "Data de Emissão");
    // The interest code, date and value go only with a valid interest date. Without one, all 24
    // positions are zeros: one for the code, eight for the date and fifteen for the value.
    if (t.InterestDate().isValid()) {
        p.put(118, 118, "1", "Código de Juros");
        p.put(119, 126, t.InterestDate(), "Data de Juros");
        p.put(127, 141, t.InterestValue, "Juros de Mora");
    } else {
        p.zeros(118, 141, "Juros de Mora");
    }
    // The discount code is '0' with no amount, '1' with an amount and a valid date, and '3' with
    // an amount but no date. The date is zero-filled whenever there is no amount, even if a date
    // is set.
    const bool discount = !t.DiscountAmount1.isZero();
    p.put(142, 142, !discount ? u'0' : t.DiscountDate1().isValid() ? u'1'
                                                                   : u'3',
          "Código do Desconto");
    p.put(143, 150, DateOrZeros{discount ? t.DiscountDate1() : QDate()}, "Data do Desconto");
    p.put(151, 165, t.DiscountAmount1, "Valor do Desconto");
    p.put(166, 180, t.IOFAmount, "Valor do IOF");
    p.put(181, 195, t.AbatementAmount, "Valor do Abatimento");
    // A title with no company id is identified by its document number.
    p.put(196, 220, Ident{t.CompanyTitleId.isEmpty() ? t.DocumentNumber : t.CompanyTitleId},
          "Identificação do Título na Empresa");
    // In the newer layout, protest code 3 is written as "300" with no days. Otherwise the days run
    // from the due date to the protest date. Due 10 March and protest 15 March give code '1' and
    // "05"; no protest date gives 0 days and code '0'.
    if (newer && t.ProtestCode() == 3) {
        p.put(221, 223, "300", "Protesto");
    } else {
        const int days = t.ProtestDate().isValid() ? wholeDaysBetween(due, t.ProtestDate()) : 0;
        p.put(221, 221, days != 0 ? u'1' : u'0', "Código para Protesto");
        p.put(222, 223, days, "Prazo para Protesto");
    }
    // Computed before the remaining fields, so an unknown second instruction throws while nothing
    // has been added to the file.
    p.put(224, 224, writeOffCode(t), "Código para Baixa/Devolução");
    // With a valid last payment date, the term is the number of days from the due date to that
    // date; 30 days past due writes 30. Without one, the field is blank.
    if (t.LastPaymentDate().isValid())
        p.put(225, 227, wholeDaysBetween(due, t.LastPaymentDate()), "Prazo para Baixa/Devolução");
    else
        p.blanks(225, 227, "Prazo para Baixa/Devolução");
    p.put(228, 229, "09", "Código da Moeda");
    // The older layout zero-fills the contract number. The newer writes one fixed number for
    // simple titles and another for discounted ones, and zeros for every other characteristic.
    if (!newer)
        p.zeros(230, 239, "Número do Contrato");
    else if (t.CaracTitulo == TZERuCaracTitulo::tcSimples)
        p.put(230, 239, 805076, "Número do Contrato");
    else if (t.CaracTitulo == TZERuCaracTitulo::tcDescontada)
        p.put(230, 239, 603015, "Número do Contrato");
    else
        p.zeros(230, 239, "Número do Contrato");
    // The free position is '1' in the newer layout and blank in the older.
    p.put(240, 240, newer ? u'1' : u' ', "Uso Livre");

    // Segment Q follows P with the next sequence number and the same command.
    Record q = Segment240(Numero, first + 1, "Q", command);
    // Only a legal person gives '2'; every other person kind is written as '1'.
    q.put(18, 18, s.PersonKind == TZERuPessoa::pJuridica ? u'2' : u'1', "Tipo de Inscrição do Pagador");
    q.put(19, 33, Padded{digitsOf(s.Document)}, "CPF/CNPJ do Pagador");
    q.put(34, 73, Text{s.Name}, "Nome do Pagador");
    // The street, number and complement are joined with single spaces into one 40-position field.
    q.put(74, 113, Text{s.Street + u' ' + s.Number + u' ' + s.Complement}, "Endereço do Pagador");
    q.put(114, 128, Text{s.District}, "Bairro do Pagador");
    // The CEP goes as its eight digits; a longer one is refused, never cut.
    q.put(129, 136, Padded{digitsOf(s.PostalCode)}, "CEP do Pagador");
    q.put(137, 151, Text{s.City}, "Cidade do Pagador");
    q.put(152, 153, Ident{s.State.trimmed()}, "UF do Pagador");
    // No guarantor is sent: the whole guarantor block is zeros.
    q.zeros(154, 169, "Sacador/Avalista");
    q.blanks(170, 209);
    q.put(210, 212, "000", "Banco Correspondente");
    q.blanks(213, 240);

    // P and Q are kept as text here, and R is appended only when it is built, so the list holds
    // two or three records.
    QStringList segments{p.text(), q.text()};
    // Segment R is written only for a positive fine percent. Discounts 2 and 3 are always zero,
    // because only the first discount travels in segment P.
    if (t.FinePercent > 0) {
        Record r = Segment240(Numero, first + 2, "R", command);
        r.put(18, 18, "0", "Código do Desconto 2");
        r.zeros(19, 26, "Data do Desconto 2");
        r.zeros(27, 41, "Valor do Desconto 2");
        r.put(42, 42, "0", "Código do Desconto 3");
        r.zeros(43, 50, "Data do Desconto 3");
        r.zeros(51, 65, "Valor do Desconto 3");
        // The fine code is '1' when the fine is a value and '2' when it is a percentage.
        r.put(66, 66, t.FineIsValue ? u'1' : u'2', "Código da Multa");
        r.put(67, 74, DateOrZeros{t.FineDate()}, "Data da Multa");
        // A percentage goes with one decimal followed by a zero (2 % is 200).
        r.put(75, 89, t.FineIsValue ? roundHalfEven(t.FinePercent * 100) : roundHalfEven(t.FinePercent * 10) * 10,
              "Valor/Percentual da Multa");
        r.blanks(90, 179);
        // The tail of segment R differs by layout. The newer form puts the payer occurrence code
        // at 200-207 and the debit account after it, and the older puts the debit bank, agency and
        // account first, then the occurrence code.
        if (newer) {
            r.blanks(180, 199);
            r.zeros(200, 207, "Código de Ocorrência do Pagador");
            r.zeros(208, 210, "Banco da Conta do Débito");
            r.zeros(211, 215, "Agência do Débito");
            r.blanks(216, 216);
            r.zeros(217, 228, "Conta do Débito");
            r.blanks(229, 230);
            r.put(231, 231, "0", "Aviso para Débito Automático");
            r.blanks(232, 240);
        } else {
            r.zeros(180, 182, "Banco da Conta do Débito");
            r.zeros(183, 186, "Agência do Débito");
            r.zeros(187, 199, "Conta do Débito");
            r.zeros(200, 207, "Código de Ocorrência do Pagador");
            r.blanks(208, 240);
        }
        segments << r.text();
    }
    // Everything is laid out before the first record goes, so a refused title writes nothing.
    for (const QString& record : segments)
        file.Add(record);
    // The record count grows by two or three, the title count by one and the total by the title's
    // amount. WriteTrailer240 needs all three.
    file.LotRecordCount += int(segments.size());
    ++file.LotTitleCount;
    file.LotTotalAmount += t.DocumentAmount();
}

// Writes the lot trailer and then the file trailer, from the counters the detail writer kept.
void TZERuBanrisul::WriteTrailer240(TZERuRemessa& file)
{
    Record lot(240);
    // The bank, lot and record type as one fixed string, which matches lot 0001 of the lot header.
    lot.put(1, 8, "04100015", "Trailer de Lote");
    lot.blanks(9, 17);
    // The lot's count adds its header and trailer to the segments: three titles without a fine
    // make 6 segments, so the count is 8.
    lot.put(18, 23, file.LotRecordCount + 2, "Quantidade de registros do lote");
    lot.put(24, 29, file.LotTitleCount, "Quantidade de títulos do lote");
    lot.put(30, 46, file.LotTotalAmount, "Valor total do lote");
    // From lot layout version 60 the zeros end at 115. Below it they run to 123, which is the
    // branch taken with the constructor's version 20.
    if (LayoutVersaoLote >= 60) {
        lot.zeros(47, 115);
        lot.blanks(116, 240);
    } else {
        lot.zeros(47, 123);
        lot.blanks(124, 240);
    }
    file.Add(lot.text());

    Record f(240);
    f.put(1, 8, "04199999", "Trailer de Arquivo");
    f.blanks(9, 17);
    f.put(18, 23, "000001", "Quantidade de lotes do arquivo");
    // The file's count adds four records to the segments: the file header, the lot header, the lot
    // trailer and the file trailer. Six segments give 10.
    f.put(24, 29, file.LotRecordCount + 4, "Quantidade de registros do arquivo");
    f.put(30, 35, "000000", "Quantidade de contas");
    f.blanks(36, 240);
    file.Add(f.text());
}

// First checks that the header is Banrisul's, then takes the beneficiary from the file header and
// lot header, and then reads each segment T with the segment U that follows it into a new title.
void TZERuBanrisul::ReadReturn240(TZERuArquivoRetorno& file)
{
    TZERuBoleto& b = Boleto();
    TZERuCedente& c = Cedente();
    const Fields header(file.Header());
    // The header's first three positions must read as the bank's number, 41.
    if (header.number(1, 3, -1) != Numero)
        refuseOtherBank();
    // Built before the checks, so any refusal of the beneficiary below is reported with this one
    // message.
    const QString failed = QStringLiteral("Não foi possível realizar a leitura do arquivo de retorno \"")
                           + b.NomeArqRetorno + QStringLiteral("\" do(a) ") + Nome.toUpper();

    const QString name = header.text(73, 102).trimmed();
    b.NumeroArquivo = header.number(158, 163);
    b.DataArquivo = header.date(144, 151);
    // Type 1 is read as a natural person, and any other value as a legal person.
    const TZERuPessoa kind = header.is(18, 18, QLatin1StringView("1")) ? TZERuPessoa::pFisica : TZERuPessoa::pJuridica;
    QString convenio, agency, agencyDigit, account, accountDigit, document;
    // Without a second line, the beneficiary fields stay empty and the credit date of the launch
    // is left as it was.
    if (const QString* lot = file.SecondLine()) {
        const Fields l(*lot);
        convenio = l.text(34, 46).trimmed();
        agency = l.text(54, 58).trimmed();
        agencyDigit = l.text(59, 59).trimmed();
        account = l.text(60, 71).trimmed();
        accountDigit = l.text(72, 72).trimmed();
        document = digitsOf(l.text(20, 33));
        b.DataCreditoLanc = l.date(200, 207);
    }
    // The cedente is changed only after CheckReturnBeneficiary returns. A BoletoException from the
    // check or from a setter becomes the general failure message.
    try {
        CheckReturnBeneficiary(agency, account, false, document);
        c.Nome = name;
        c.SetCNPJCPF(document);
        c.SetTipoInscricao(kind);
        c.Convenio = convenio;
        c.SetAgencia(agency);
        c.AgenciaDigito = agencyDigit;
        c.SetConta(account);
        c.ContaDigito = accountDigit;
    } catch (const BoletoException&) {
        throw BoletoException(failed);
    }

    // The title list is emptied only after the beneficiary has been accepted.
    b.ListadeBoletos().Clear();
    // Every field of a title is read leniently (a value that is not a number reads as 0), so
    // no title stops the reading.
    QString line;
    // The first detail line is the lot header. std::exchange returns true once, then false, so
    // only that line is skipped by this flag.
    bool lotHeader = true;
    while (file.NextDetail(line)) {
        const Fields d(line);
        // Only a segment T, with 'T' at position 14, starts a title. Any other line, such as a
        // stray U or a trailer, is passed over.
        if (std::exchange(lotHeader, false) || !d.is(14, 14, QLatin1StringView("T")))
            continue;
        TZERuTitulo& t = b.AddTitle();
        ReadPayer240(d, t.Sacado());
        t.Sacado().Name = d.text(149, 188).trimmed();
        t.DocumentNumber = d.text(59, 73).trimmed();
        // The company id is kept untrimmed. When it is all blank, the document number takes its
        // place.
        t.CompanyTitleId = d.text(106, 130);
        if (t.CompanyTitleId.trimmed().isEmpty())
            t.CompanyTitleId = t.DocumentNumber;
        t.StoreCarteira(d.text(58, 58));
        // The nosso número runs from position 38 for TamanhoMaximoNossoNum characters: with 8,
        // that is positions 38 to 45.
        t.StoreNossoNumero(d.text(38, 37 + TamanhoMaximoNossoNum).trimmed());
        t.StoreDueDate(d.date(74, 81));
        t.StoreAmount(d.amount(82, 96));
        t.CollectionFee = d.amount(199, 213);
        // The code "AB" is not a number, so it maps to CodeAB before the occurrence lookup.
        const int code = d.is(16, 17, QLatin1StringView("AB")) ? CodeAB : d.number(16, 17);
        t.Occurrence.Kind = OccurrenceFromReturnCode(code);
        // Up to five two-character reasons sit at 214 to 223. A blank pair is skipped. Each code
        // is stored as read, and its text is looked up with the code trimmed.
        for (int col = 214; col <= 222; col += 2) {
            const QString reason = d.text(col, col + 1);
            if (reason == QLatin1String("  "))
                continue;
            t.ReasonCodes << reason;
            t.ReasonTexts << ReasonTextByCode(t.Occurrence.Kind, reason.trimmed());
        }
        // The line after a segment T is its segment U.
        if (!file.NextDetail(line))
            break;
        const Fields u(line);
        ReadSegmentU(u, t);
        // The credit date is read from segment U after ReadSegmentU has filled its fields.
        t.CreditDate = u.date(146, 153);
    }
}

} // namespace zedmar
