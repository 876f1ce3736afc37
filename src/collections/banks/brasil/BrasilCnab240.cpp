// Banco do Brasil CNAB 240: the file and lot headers (their versions follow the file layout
// version), segments P, Q and R of every title, the trailers and the return reader.

#include "collections/banks/brasil/BancoBrasil.h"
#include "collections/banks/BankRecords.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

#include <algorithm>

namespace zedmar {

using namespace cnab;

namespace {

/// The file layout version written, and the lot version that goes with it.
std::pair<int, int> versions(int fileVersion)
{
    // Pairs of file layout version and lot layout version. A version not in the table falls back
    // to the first pair: versions(84) gives {84, 43}, but versions(85) gives {30, 20}, so the
    // header then says version 30.
    static const std::pair<int, int> known[] = {{30, 20}, {40, 30}, {80, 40}, {82, 41}, {83, 42}, {84, 43}, {87, 45}};
    for (const auto& v : known)
        if (v.first == fileVersion)
            return v;
    return known[0];
}

// Maps the title's characteristic to one character. Every characteristic without a case of its
// own, the simple one included, gives '1'.
QChar characteristic(TZERuCaracTitulo carac)
{
    switch (carac) {
    case TZERuCaracTitulo::tcVinculada: return u'2';
    case TZERuCaracTitulo::tcCaucionada: return u'3';
    case TZERuCaracTitulo::tcDescontada: return u'4';
    case TZERuCaracTitulo::tcVendor: return u'5';
    case TZERuCaracTitulo::tcDiretaEspecial: return u'7';
    default: return u'1';
    }
}

/// Position 58: the kind of collection by carteira and the title's characteristic.
QChar carteiraCode(int carteira, TZERuCaracTitulo carac)
{
    // Traced: carteira 11 vinculada gives '2'; carteira 31 gives its characteristic, whatever it
    // is; carteira 12 with '2' matches no rule and gives '7', as any carteira 18 does.
    const QChar ch = characteristic(carac);
    if ((carteira == 11 || carteira == 12) && ch == u'1')
        return u'1';
    if (((carteira == 11 || carteira == 17) && (ch == u'2' || ch == u'3')) || carteira == 31)
        return ch;
    if (((carteira == 11 || carteira == 17) && ch == u'4') || carteira == 51)
        return ch;
    return u'7';
}

const char* issueAndDistribution(TZERuResponEmissao r)
{
    // Two characters for who issues and who distributes the slip. Any responsibility other than
    // the three named ones gives "22".
    switch (r) {
    case TZERuResponEmissao::tbBancoEmite: return "11";
    case TZERuResponEmissao::tbBancoReemite: return "41";
    case TZERuResponEmissao::tbBancoNaoReemite: return "52";
    default: return "22";
    }
}

QString documentKind240(const TZERuTitulo& t)
{
    // The code is the list position from 1, two digits: "CH" gives "01", "DM" gives "02", "PC"
    // gives "22". The kind is trimmed and upper-cased first, so "dm " also gives "02".
    static const char* const codes[] = {"CH", "DM", "DMI", "DS", "DSI", "DR", "LC", "NCC", "NCE", "NCI", "NCR",
                                        "NP", "NPR", "TM", "TS", "NS", "RC", "FAT", "ND", "AP", "ME", "PC"};
    const QString kind = t.DocumentKind.trimmed().toUpper();
    for (int i = 0; i < int(std::size(codes)); ++i)
        if (kind == QLatin1String(codes[i]))
            return QString::number(i + 1).rightJustified(2, u'0');
    // An unknown kind is returned untouched, not trimmed, and goes to positions 107-108 as it
    // stands.
    return t.DocumentKind;
}

QChar discountCode(const TZERuTitulo& t)
{
    // A first discount with a valid date gives '2' for discount kind 2 and '1' otherwise. An
    // amount without a date gives '3', and no amount gives '0'. Segment R repeats this code for
    // discounts 2 and 3.
    if (t.DiscountAmount1 > Currency() && t.DiscountDate1().isValid())
        return t.DiscountKind1() == 2 ? u'2' : u'1';
    return t.DiscountAmount1 > Currency() ? u'3' : u'0';
}

} // namespace

void TZERuBancoBrasil::WriteHeader240(TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const auto [fileVersion, lotVersion] = versions(LayoutVersaoArquivo);
    // The header carries the carteira of the first title only. An empty list leaves the field
    // blank-padded.
    const QString carteira = Boleto().ListadeBoletos().isEmpty() ? QString() : Boleto().ListadeBoletos()[0].Carteira();
    const QString document = digitsOf(c.CNPJCPF());
    // A company gives '2'; any other kind of person gives '1'.
    const QChar kind = c.TipoInscricao() == TZERuPessoa::pJuridica ? u'2' : u'1';

    Record h(240);
    h.put(1, 3, "001", "Número do Banco");
    h.put(4, 7, "0000", "Lote de Serviço");
    h.put(8, 8, "0", "Tipo de Registro");
    h.blanks(9, 17);
    h.put(18, 18, kind, "Tipo de Inscrição do Cedente");
    h.put(19, 32, Padded{document}, "CNPJ/CPF do Cedente");
    h.put(33, 41, Padded{c.Convenio}, "Convênio");
    h.put(42, 45, "0014", "Cobrança Cedente");
    h.put(46, 47, Padded{carteira}, "Carteira");
    h.put(48, 50, Padded{c.Modalidade.trimmed()}, "Variação da Carteira");
    h.blanks(51, 52);
    h.put(53, 57, Padded{digitsOf(c.Agencia())}, "Agência");
    h.put(58, 58, Ident{c.AgenciaDigito, u'0'}, "Dígito da Agência");
    h.put(59, 70, Padded{digitsOf(c.Conta())}, "Conta");
    h.put(71, 71, Ident{c.ContaDigito, u'0'}, "Dígito da Conta");
    h.blanks(72, 72);
    h.put(73, 102, Text{upperCase(foldAccents(c.Nome))}, "Nome do Cedente");
    h.put(103, 132, Text{upperCase(Nome)}, "Nome do Banco");
    h.blanks(133, 142);
    h.put(143, 143, "1", "Código Remessa");
    h.put(144, 151, file.Now.date(), "Data de Geração");
    h.put(152, 157, Exact{file.Now.time().toString(u"HHmmss")}, "Hora de Geração");
    h.put(158, 163, file.FileNumber, "Número do Arquivo");
    h.put(164, 166, fileVersion, "Versão do Layout do Arquivo");
    h.put(167, 171, "00000", "Densidade de Gravação");
    h.blanks(172, 191);
    h.zeros(192, 211);
    h.blanks(212, 222);
    // The paperless-collection literal is written only for layout version 30. Every later version
    // leaves 223-228 blank.
    if (fileVersion == 30) {
        h.put(223, 225, "CSP", "Identificação de Cobrança sem Papel");
        h.put(226, 228, "000", "Uso da Empresa");
    } else {
        h.blanks(223, 228);
    }
    h.blanks(229, 240);
    file.Add(h.text());

    // Each of the lot's fields sits one position later than in the file header, because the
    // document here takes 15 positions instead of 14.
    Record l = banks::lotHeader240(Numero, file.LotNumber, lotVersion);
    l.put(18, 18, kind, "Tipo de Inscrição do Cedente");
    l.put(19, 33, Padded{document}, "CNPJ/CPF do Cedente");
    l.put(34, 42, Padded{c.Convenio}, "Convênio");
    l.put(43, 46, "0014", "Cobrança Cedente");
    l.put(47, 48, Padded{carteira}, "Carteira");
    l.put(49, 51, Padded{c.Modalidade.trimmed()}, "Variação da Carteira");
    // A homologation run marks the lot as a test remittance with "TS".
    if (Boleto().Homologacao)
        l.put(52, 53, "TS", "Remessa de Teste");
    else
        l.blanks(52, 53, "Remessa de Teste");
    l.put(54, 58, Padded{digitsOf(c.Agencia())}, "Agência");
    l.put(59, 59, Ident{c.AgenciaDigito, u'0'}, "Dígito da Agência");
    l.put(60, 71, Padded{digitsOf(c.Conta())}, "Conta");
    l.put(72, 72, Ident{c.ContaDigito, u'0'}, "Dígito da Conta");
    l.blanks(73, 73);
    banks::lotHeader240End(l, c.Nome, file);
    file.Add(l.text());
}

void TZERuBancoBrasil::WriteDetail240(const TZERuTitulo& t, TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const TZERuSacado& s = t.Sacado();
    const TZERuSacadoAvalista& g = s.Guarantor();
    const QString movement = OccurrenceToRemittanceCode(t.Occurrence.Kind);
    // A carteira that is not a number becomes 0. That matches no bank-numbered carteira, and
    // carteiraCode then returns '7'.
    const int carteira = toIntDef(t.Carteira(), 0);

    QString nossoNumero;
    bool ok = false;
    // An empty or non-numeric nosso número leaves ok false. Both that and zero count as "no
    // number" below.
    const qlonglong number = t.NossoNumero().toLongLong(&ok);
    static const int bankNumbered[] = {11, 31, 51, 12, 15, 17};
    const bool bankCarteira = std::find(std::begin(bankNumbered), std::end(bankNumbered), carteira) != std::end(bankNumbered);
    // The bank numbers the title itself when the beneficiary gives no number.
    if (bankCarteira && c.ResponEmissao != TZERuResponEmissao::tbCliEmite && (!ok || number == 0)) {
        // Example: carteira 17, the bank issues and the nosso número is "000", so twenty zeros are
        // sent and the bank assigns the number.
        nossoNumero = zeros(20);
    } else {
        // A seven-character convênio or a free seventeen-digit number goes without its check
        // digit. Every other composed number gets the digit appended.
        const bool withoutDigit = c.Convenio.size() == 7 || freeNossoNumero(t);
        nossoNumero = ComposeNossoNumero(t) + (withoutDigit ? QString() : NossoNumeroCheckDigit(t));
    }

    QChar protestCode;
    // Protest codes 1 to 3 pass as they are, and 4 becomes '8', the negativação code. Any other
    // code picks '1' or '2' by the kind of protest days.
    switch (t.ProtestCode()) {
    case 1: protestCode = u'1'; break;
    case 2: protestCode = u'2'; break;
    case 3: protestCode = u'3'; break;
    case 4: protestCode = u'8'; break;
    default: protestCode = t.ProtestDayKind == 0 ? u'1' : u'2'; break;
    }
    // '8' counts the negativação days, '3' counts none, and any other code counts DiasDeProtesto.
    const int protestDays = protestCode == u'8' ? t.DiasDeNegativacao() : protestCode == u'3' ? 0
                                                                                              : t.DiasDeProtesto;
    // An explicit interest code wins, trimmed. Without one, a positive interest value gives '1'
    // and none gives '3'.
    const QString interestCode = !t.InterestCode().isEmpty()    ? t.InterestCode().trimmed()
                                 : t.InterestValue > Currency() ? QStringLiteral("1")
                                                                : QStringLiteral("3");
    const QChar discount = discountCode(t);
    // The segments are built before the counter moves, so a refused value leaves it as it was.
    const int first = file.LotRecordCount + 1;

    // The three segments get the sequence numbers first, first + 1 and first + 2 within the lot.
    Record p = banks::segment240(Numero, file, first, "P", movement);
    p.put(18, 22, Padded{c.Agencia()}, "Agência");
    p.put(23, 23, Ident{c.AgenciaDigito, u'0'}, "Dígito da Agência");
    p.put(24, 35, Padded{c.Conta()}, "Conta");
    p.put(36, 36, Ident{c.ContaDigito, u'0'}, "Dígito da Conta");
    p.blanks(37, 37, "Dígito da Agência/Conta");
    p.put(38, 57, Ident{nossoNumero}, "Nosso Número");
    p.put(58, 58, carteiraCode(carteira, t.CaracTitulo), "Carteira");
    p.put(59, 59, "1", "Forma de Cadastramento");
    p.put(60, 60, Exact{DocumentTypeCode()}, "Tipo de Documento");
    p.put(61, 62, issueAndDistribution(c.ResponEmissao), "Emissão e Distribuição do Boleto");
    p.put(63, 77, Ident{t.DocumentNumber}, "Número do Documento");
    p.put(78, 85, t.DueDate(), "Vencimento");
    p.put(86, 100, t.DocumentAmount(), "Valor do Título");
    p.put(101, 106, "00000 ", "Agência Cobradora");
    p.put(107, 108, Ident{documentKind240(t)}, "Espécie do Título");
    p.put(109, 109, Exact{AcceptanceLetter(t)}, "Aceite");
    p.put(110, 117, t.DocumentDate, "Data de Emissão");
    p.put(118, 118, Padded{interestCode, u' '}, "Código de Juros de Mora");
    // The interest date is sent only when there is interest; otherwise the field holds zeros.
    p.put(119, 126, DateOrZeros{t.InterestValue > Currency() ? t.InterestDate() : QDate()}, "Data de Juros de Mora");
    p.put(127, 141, banks::positive(t.InterestValue), "Juros de Mora por Dia/Taxa");
    p.put(142, 142, discount, "Código do Desconto 1");
    p.put(143, 150, DateOrZeros{t.DiscountAmount1 > Currency() ? t.DiscountDate1() : QDate()}, "Data do Desconto 1");
    p.put(151, 165, banks::positive(t.DiscountAmount1), "Valor do Desconto 1");
    p.put(166, 180, t.IOFAmount, "Valor do IOF");
    p.put(181, 195, t.AbatementAmount, "Valor do Abatimento");
    p.put(196, 220, Ident{t.CompanyTitleId}, "Seu Número");
    // A protest goes out only with a code other than '3' and a positive day count. For example,
    // code '1' with DiasDeProtesto 0 is written as "3" and "00".
    if (protestCode != u'3' && protestDays > 0) {
        p.put(221, 221, protestCode, "Código para Protesto");
        p.put(222, 223, protestDays, "Dias para Protesto");
    } else {
        p.put(221, 221, "3", "Código para Protesto");
        p.zeros(222, 223, "Dias para Protesto");
    }
    p.put(224, 224, "0", "Código para Baixa/Devolução");
    // writeOffDays gives three blanks for every movement other than "01" and "39".
    p.put(225, 227, Exact{writeOffDays(t, movement)}, "Dias para Baixa/Devolução");
    p.put(228, 229, "09", "Código da Moeda");
    p.zeros(230, 239, "Número do Contrato");
    p.blanks(240, 240);

    Record q = banks::segment240(Numero, file, first + 1, "Q", movement);
    q.put(18, 18, s.PersonKind == TZERuPessoa::pJuridica ? u'2' : u'1', "Tipo de Inscrição do Sacado");
    q.put(19, 33, Padded{digitsOf(s.Document)}, "CNPJ/CPF do Sacado");
    q.put(34, 73, Text{s.Name}, "Nome do Sacado");
    q.put(74, 113, Text{s.Street + u' ' + s.Number + u' ' + s.Complement}, "Endereço do Sacado");
    q.put(114, 128, Text{s.District}, "Bairro do Sacado");
    q.put(129, 136, Padded{digitsOf(s.PostalCode)}, "CEP do Sacado");
    q.put(137, 151, Text{s.City}, "Cidade do Sacado");
    q.put(152, 153, Text{s.State}, "UF do Sacado");
    // '2' for a company guarantor with a document, '1' for any other guarantor with a document,
    // and '0' when there is no document.
    q.put(154, 154, g.PersonKind == TZERuPessoa::pJuridica && !g.Document.isEmpty() ? u'2' : !g.Document.isEmpty() ? u'1'
                                                                                                                   : u'0',
          "Tipo de Inscrição do Sacador/Avalista");
    q.put(155, 169, Padded{digitsOf(g.Document)}, "CNPJ/CPF do Sacador/Avalista");
    q.put(170, 209, Text{g.Name}, "Nome do Sacador/Avalista");
    q.put(210, 212, "000", "Banco Correspondente");
    q.blanks(213, 240);

    const bool fine = t.FinePercent > 0;
    Record r = banks::segment240(Numero, file, first + 2, "R", movement);
    r.put(18, 18, discount, "Código do Desconto 2");
    // The second discount date is sent only when its amount is positive, its date is valid and it
    // is later than the first. The third must follow the second. Otherwise the date field holds
    // zeros.
    const bool second = t.DiscountAmount2() > Currency() && t.DiscountDate2().isValid() && t.DiscountDate2() > t.DiscountDate1();
    r.put(19, 26, DateOrZeros{second ? t.DiscountDate2() : QDate()}, "Data do Desconto 2");
    r.put(27, 41, banks::positive(t.DiscountAmount2()), "Valor do Desconto 2");
    r.put(42, 42, discount, "Código do Desconto 3");
    const bool third = t.DiscountAmount3() > Currency() && t.DiscountDate3().isValid() && t.DiscountDate3() > t.DiscountDate2();
    r.put(43, 50, DateOrZeros{third ? t.DiscountDate3() : QDate()}, "Data do Desconto 3");
    r.put(51, 65, banks::positive(t.DiscountAmount3()), "Valor do Desconto 3");
    r.put(66, 66, fine ? (t.FineIsValue ? u'1' : u'2') : u'0', "Código da Multa");
    // A fine without a date of its own is sent without one, never as 30/12/1899.
    r.put(67, 74, DateOrZeros{fine ? t.FineDate() : QDate()}, "Data da Multa");
    // The fine goes in hundredths, rounded half to even: a fine of 2.5 becomes 250.
    r.put(75, 89, fine ? roundHalfEven(t.FinePercent * 100) : 0, "Valor/Percentual da Multa");
    r.blanks(90, 99, "Informação ao Sacado");
    // Only the first message is sent.
    r.put(100, 139, Text{t.Messages.isEmpty() ? QString() : t.Messages.first()}, "Mensagem 3");
    r.blanks(140, 199, "Mensagem 4");
    r.zeros(200, 207, "Código de Ocorrência do Sacado");
    r.zeros(208, 231, "Dados para Débito");
    r.blanks(232, 240);

    // The three records are added together, and only then does the lot count grow by 3. This keeps
    // LotRecordCount equal to the number of detail segments.
    file.Add(p.text());
    file.Add(q.text());
    file.Add(r.text());
    file.LotRecordCount += 3;
}

void TZERuBancoBrasil::WriteTrailer240(TZERuRemessa& file)
{
    Record lot = banks::lotTrailer240(Numero, file.LotNumber, file);
    // The collection totals are sent as zeros.
    lot.zeros(24, 115, "Totalização da Cobrança");
    lot.blanks(116, 123);
    lot.blanks(124, 240);
    file.Add(lot.text());

    Record f(240);
    f.put(1, 3, "001", "Número do Banco");
    f.put(4, 7, "9999", "Lote de Serviço");
    f.put(8, 8, "9", "Tipo de Registro");
    f.blanks(9, 17);
    // The file always holds one lot.
    f.put(18, 23, "000001", "Quantidade de lotes do arquivo");
    // LotRecordCount counts only the detail segments. Adding 4 covers the file header, lot header,
    // lot trailer and file trailer: two titles give 6 + 4 = 10.
    f.put(24, 29, file.LotRecordCount + 4, "Quantidade de registros do arquivo");
    f.blanks(30, 35);
    f.blanks(36, 240);
    file.Add(f.text());
}

// --- return -------------------------------------------------------------------------------

QString TZERuBancoBrasil::ExtractNossoNumero240(const QString& convenio, const QString& line)
{
    const Fields d(line);
    // A six-character convênio with seventeen significant characters at 38-57 gives the 17-digit
    // free number. Otherwise the convênio length picks the slice: up to 4 gives 42-48, 5 or 6
    // gives 44-48, 7 gives 45-54, and any longer gives all 20 positions.
    if (convenio.size() == 6 && d.text(38, 57).trimmed().size() == 17)
        return d.text(38, 54);
    if (convenio.size() <= 4)
        return d.text(42, 48);
    if (convenio.size() <= 6)
        return d.text(44, 48);
    if (convenio.size() == 7)
        return d.text(45, 54);
    return d.text(38, 57);
}

// "dd/mm/yyyy" digits at `first`; zeros are no date.
static QDate date240(const Fields& line, int first)
{
    // A field of eight zeros becomes an invalid QDate instead of a parsed date.
    return line.number(first, first + 7) > 0 ? line.date(first, first + 7) : QDate();
}

void TZERuBancoBrasil::ReadReturn240(TZERuArquivoRetorno& file)
{
    TZERuBoleto& b = Boleto();
    TZERuCedente& c = Cedente();
    const Fields header(file.Header());
    // The return is refused when the header's bank code is not this bank's number.
    if (header.number(1, 3, -1) != Numero)
        RaiseNotThisBank();
    b.DataArquivo = date240(header, 144);
    b.NumeroArquivo = header.number(158, 163);
    const QString name = header.text(73, 102).trimmed();
    const bool person = header.is(18, 18, QLatin1StringView("1"));
    // For a person (type '1') the CPF's 11 digits sit at 22-32. For a company the whole 19-32 is
    // read.
    const QString document = digitsOf(person ? header.text(22, 32) : header.text(19, 32));
    QString convenio = header.text(33, 41);
    // Leading zeros are stripped and then the text is trimmed: "001234567" becomes "1234567". That
    // length later steers ExtractNossoNumero240.
    while (convenio.startsWith(u'0'))
        convenio.remove(0, 1);
    convenio = convenio.trimmed();

    // Only the document is checked against the beneficiary; agency and account are passed empty.
    CheckReturnBeneficiary(QString(), QString(), false, document);
    // With LeCedenteRetorno set, the header overwrites the beneficiary. Titles below are then read
    // with the header's convênio.
    if (b.LeCedenteRetorno) {
        c.SetTipoInscricao(person ? TZERuPessoa::pFisica : TZERuPessoa::pJuridica);
        c.Nome = name;
        c.SetCNPJCPF(document);
        c.Convenio = convenio;
        c.SetAgencia(header.text(53, 57).trimmed());
        c.AgenciaDigito = header.text(58, 58).trimmed();
        c.SetConta(header.text(59, 70).trimmed());
        c.ContaDigito = header.text(71, 71).trimmed();
    }

    // Each T segment starts a new title, and the following U segment fills that same last title.
    b.ListadeBoletos().Clear();
    QString line;
    while (file.NextDetail(line)) {
        const Fields d(line);
        // Only detail records (type '3') are read; headers and trailers of the lot are skipped.
        if (!d.is(8, 8, QLatin1StringView("3")))
            continue;
        if (d.is(14, 14, QLatin1StringView("T")))
            b.AddTitle();
        TZERuTitulo* t = b.ListadeBoletos().Last();
        // A segment that comes before any T has no title to fill and is skipped.
        if (!t)
            continue;
        if (d.is(14, 14, QLatin1StringView("T"))) {
            t->CompanyTitleId = d.text(106, 130);
            t->DocumentNumber = d.text(59, 73);
            t->StoreCarteira(d.text(58, 58));
            t->StoreDueDate(date240(d, 74));
            t->StoreAmount(d.amount(82, 96));
            t->StoreNossoNumero(ExtractNossoNumero240(c.Convenio, line));
            t->CollectionFee = d.amount(199, 213);
            t->Occurrence.Kind = OccurrenceFromReturnCode(d.number(16, 17));
            // Up to five two-character reason codes sit at 214-223. Blank ones are skipped, and
            // each code read is kept as read, next to its text.
            for (int at = 214; at <= 222; at += 2) {
                const QString reason = d.text(at, at + 1);
                if (reason.trimmed().isEmpty())
                    continue;
                // "A1" to "A9" are the bank's reasons 101 to 109.
                const int number = reason.size() == 2 && reason[0] == u'A' && reason[1] >= u'1' && reason[1] <= u'9'
                                       ? 100 + (reason[1].unicode() - u'0')
                                       : toIntDef(reason, 0);
                t->ReasonCodes << reason;
                t->ReasonTexts << ReasonTextByNumber(t->Occurrence.Kind, number);
            }
        } else if (d.is(14, 14, QLatin1StringView("U"))) {
            // The U segment holds the settlement code, the amounts, and the occurrence and credit
            // dates of the title opened by the last T.
            t->SettlementCode() = d.text(16, 17);
            t->InterestValue = d.amount(18, 32);
            t->DiscountAmount1 = d.amount(33, 47);
            t->AbatementAmount = d.amount(48, 62);
            t->IOFAmount = d.amount(63, 77);
            t->PaidAmount = d.amount(78, 92);
            t->ReceivedAmount = d.amount(93, 107);
            t->OtherExpenses = d.amount(108, 122);
            t->OtherCredits = d.amount(123, 137);
            t->OccurrenceDate = date240(d, 138);
            t->CreditDate = date240(d, 146);
        }
    }
}

} // namespace zedmar
