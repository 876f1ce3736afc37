// Caixa CNAB 400: the header, the detail record "1" of every title with its message record "2"
// when the title has messages, and the return reader. The trailer is the common one. Every
// record is appended to the file as it is made.

#include "collections/banks/caixa/BancoCaixa.h"
#include "collections/banks/BankSupport.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/CnabFile.h"
#include "collections/boleto/CnabRecord.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

namespace {

// "01" for a natural person and "02" for any other inscription kind.
const char* beneficiaryKind(const TZERuCedente& c)
{
    return c.TipoInscricao() == TZERuPessoa::pFisica ? "01" : "02";
}

/// Positions 28-29: who issues the boleto and how it reaches the payer. Every way of the bank
/// issuing it is "11"; the layout has no other code for them.
const char* issueCode(TZERuResponEmissao r)
{
    return r == TZERuResponEmissao::tbCliEmite ? "20" : "11";
}

QString documentKind400(const QString& kind)
{
    static const std::pair<const char*, const char*> kinds[] = {
        {"DM", "01"}, {"NP", "02"}, {"DS", "03"}, {"NS", "05"}, {"LC", "06"}, {"OU", "09"}};
    // Unlike the CNAB 240 table, names must match exactly, case included; an unlisted kind gives
    // "00".
    for (const auto& [name, code] : kinds)
        if (kind == QLatin1String(name))
            return QLatin1String(code);
    return QStringLiteral("00");
}

bool after(const QDate& date, const QDate& due) { return date.isValid() && date > due; }

/// Interest from this date: only with an interest amount.
QDate interestDate(const TZERuTitulo& t)
{
    return t.InterestValue > Currency() && t.InterestDate().isValid() ? t.InterestDate() : QDate();
}

} // namespace

// The header always carries sequence "000001", so it must be the file's first line; the detail
// records number themselves from the file's line count.
void TZERuCaixaEconomica::WriteHeader400(TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const bool sevenDigits = (LayoutVersaoArquivo == 107 && LayoutVersaoLote == 67) || LayoutVersaoArquivo == 7;
    Record r(400);
    r.put(1, 11, "01REMESSA01", "Identificação do Arquivo");
    r.put(12, 26, Text{QStringLiteral("COBRANCA")}, "Literal de Serviço");
    // Only the last four digits of the agency fit in positions 27-30.
    r.put(27, 30, Padded{digitsOf(c.Agencia()).right(4)}, "Agência");
    r.put(31, 37, Ident{BeneficiaryCode()}, "Código do Beneficiário");
    r.blanks(38, 46);
    r.put(47, 76, Text{c.Nome}, "Nome da Empresa");
    r.put(77, 79, "104", "Código do Banco");
    r.put(80, 94, Text{QStringLiteral("C ECON FEDERAL")}, "Nome do Banco");
    r.put(95, 100, file.Now.date(), "Data de Geração");
    if (sevenDigits)
        r.put(101, 103, "007", "Versão do Layout");
    else
        r.blanks(101, 103, "Versão do Layout");
    r.blanks(104, 389);
    r.put(390, 394, file.FileNumber, "Número da Remessa");
    r.put(395, 400, "000001", "Sequencial do registro");
    // The whole record is upper-cased only after every field is filled.
    r.upperCase();
    file.Add(r.text());
}

void TZERuCaixaEconomica::WriteDetail400(const TZERuTitulo& t, TZERuRemessa& file)
{
    const TZERuCedente& c = Cedente();
    const TZERuSacado& s = t.Sacado();
    const QString modality = ModalityCode(t);
    // A registered title the bank issues goes without nosso número: the bank gives it.
    const QString nossoNumero = modality == QLatin1String("11") ? zeros(15) : FullNossoNumero(t).mid(2);
    const QString code = BeneficiaryCode();
    const QDate interestFrom = interestDate(t);
    const bool discount = t.DiscountAmount1 > Currency();
    const bool fine = t.FinePercent > 0;
    const bool protest = after(t.ProtestDate(), t.DueDate());
    // The term is the days from the due date to the protest date, or else to a later write-off
    // date, or else 99. Example: a protest date 15 days after the due date gives 15, and
    // instruction "01".
    int days = 99;
    if (protest)
        days = wholeDaysBetween(t.DueDate(), t.ProtestDate());
    else if (after(t.WriteOffDate(), t.DueDate()))
        days = wholeDaysBetween(t.DueDate(), t.WriteOffDate());
    // This record takes the next line number, and the message record, if any, takes the one after
    // it.
    const int sequence = file.LineCount() + 1;

    Record r(400);
    r.put(1, 1, "1", "Identificação do Registro");
    r.put(2, 3, beneficiaryKind(c), "Tipo de Inscrição da Empresa");
    r.put(4, 17, Padded{digitsOf(c.CNPJCPF())}, "Número de Inscrição da Empresa");
    // A seven-digit code goes after three zeros; a six-digit code goes after the last four digits
    // of the agency.
    if (code.size() > 6) {
        r.put(18, 20, "000", "Zeros");
        r.put(21, 27, Ident{code, u'0'}, "Código do Beneficiário");
    } else {
        r.put(18, 21, Padded{digitsOf(c.Agencia()).right(4)}, "Agência");
        r.put(22, 27, Padded{code}, "Código do Beneficiário");
    }
    r.put(28, 29, issueCode(c.ResponEmissao), "Emissão e Entrega do Boleto");
    r.put(30, 31, "00", "Comissão de Permanência");
    r.put(32, 56, Ident{t.CompanyTitleId}, "Uso da Empresa");
    r.put(57, 58, Exact{modality}, "Modalidade");
    r.put(59, 73, Padded{nossoNumero}, "Nosso Número");
    r.blanks(74, 77);
    r.put(78, 83, DateOrZeros{interestFrom}, "Data de Juros");
    if (discount) {
        const int kind = t.DiscountKind1();
        // Discount kinds 1 to 6 are sent unchanged, and any other kind is sent as 1.
        r.put(84, 84, Exact{QString::number(kind >= 1 && kind <= 6 ? kind : 1)}, "Código do Desconto");
    } else {
        r.put(84, 84, "0", "Código do Desconto");
    }
    r.blanks(85, 106);
    r.put(107, 108, "01", "Código da Carteira");
    r.put(109, 110, Exact{RemittanceCode400(t.Occurrence.Kind)}, "Código de Ocorrência");
    r.put(111, 120, Ident{t.DocumentNumber}, "Seu Número");
    r.put(121, 126, t.DueDate(), "Vencimento");
    r.put(127, 139, t.DocumentAmount(), "Valor do Título");
    r.put(140, 142, "104", "Código do Banco");
    r.put(143, 147, "00000", "Agência Cobradora");
    r.put(148, 149, Exact{documentKind400(t.DocumentKind)}, "Espécie do Título");
    r.put(150, 150, Exact{AcceptanceLetter(t)}, "Aceite");
    r.put(151, 156, t.DocumentDate, "Data de Emissão");
    // "01" only when there is a protest date after the due date; otherwise "02".
    r.put(157, 158, protest ? "01" : "02", "Primeira Instrução");
    r.put(159, 160, "00", "Segunda Instrução");
    r.put(161, 173, t.InterestValue, "Juros de Mora");
    if (!discount)
        r.put(174, 179, "000000", "Data do Desconto");
    else if (!t.DiscountDate1().isValid() || t.DiscountDate1() <= QDate(2000, 1, 1))
        r.put(174, 179, "777777", "Data do Desconto"); // a discount with no date of its own
    else
        r.put(174, 179, t.DiscountDate1(), "Data do Desconto");
    r.put(180, 192, discount ? t.DiscountAmount1 : Currency(), "Valor do Desconto");
    r.put(193, 205, t.IOFAmount, "Valor do IOF");
    r.put(206, 218, t.AbatementAmount, "Valor do Abatimento");
    r.put(219, 220, s.PersonKind == TZERuPessoa::pFisica ? "01" : "02", "Tipo de Inscrição do Pagador");
    r.put(221, 234, Padded{digitsOf(s.Document)}, "Número de Inscrição do Pagador");
    r.put(235, 274, Text{s.Name}, "Nome do Pagador");
    r.put(275, 314,
          Text{s.Street.trimmed() + QStringLiteral(", ") + s.Number.trimmed() + u' ' + s.Complement.trimmed()},
          "Endereço do Pagador");
    r.put(315, 326, Text{s.District}, "Bairro do Pagador");
    r.put(327, 334, Padded{digitsOf(s.PostalCode)}, "CEP do Pagador");
    r.put(335, 349, Text{s.City.trimmed()}, "Cidade do Pagador");
    r.put(350, 351, Text{s.State}, "UF do Pagador");
    // A fine with no date of its own runs from the interest date.
    r.put(352, 357, DateOrZeros{fine ? (t.FineDate().isValid() ? t.FineDate() : interestFrom) : QDate()}, "Data da Multa");
    // The layout takes the fine as a percentage of the amount.
    r.put(358, 367, fine ? roundHalfEven(t.FinePercent * double(cents(t.DocumentAmount())) / 100) : 0, "Valor da Multa");
    r.put(368, 389, Text{s.Guarantor().Name}, "Nome do Sacador/Avalista");
    r.put(390, 391, Padded{t.Instruction3().trimmed()}, "Terceira Instrução");
    // Refused when wider than its two positions: 120 days are never sent as 12.
    r.put(392, 393, days, "Prazo de Protesto/Devolução");
    r.put(394, 394, "1", "Moeda");
    r.put(395, 400, sequence, "Sequencial do registro");
    r.upperCase();
    // The message record is built before either line is added, so if it throws, the file gets
    // neither line.
    const QString message = MessageRecord400(t, sequence);
    file.Add(r.text());
    if (!message.isEmpty())
        file.Add(message);
}

QString TZERuCaixaEconomica::MessageRecord400(const TZERuTitulo& t, int sequence)
{
    // A title with no messages gives an empty string, and WriteDetail400 then adds nothing.
    if (t.Messages.isEmpty())
        return {};
    const TZERuCedente& c = Cedente();
    const QString modality = ModalityCode(t);
    // It uses the same nosso número rule as the detail record, so the two records match.
    const QString nossoNumero = modality == QLatin1String("11") ? zeros(15) : FullNossoNumero(t).mid(2);
    Record r(400);
    r.put(1, 1, "2", "Identificação do Registro");
    r.put(2, 3, beneficiaryKind(c), "Tipo de Inscrição da Empresa");
    r.put(4, 17, Padded{digitsOf(c.CNPJCPF())}, "Número de Inscrição da Empresa");
    r.put(18, 21, Padded{digitsOf(c.Agencia()).right(4)}, "Agência");
    r.put(22, 28, Ident{BeneficiaryCode()}, "Código do Beneficiário");
    r.blanks(29, 56);
    r.put(57, 58, Exact{modality}, "Modalidade");
    r.put(59, 73, Padded{nossoNumero}, "Nosso Número");
    r.blanks(74, 106);
    r.put(107, 108, "01", "Código da Carteira");
    r.put(109, 110, Exact{RemittanceCode400(t.Occurrence.Kind)}, "Código de Ocorrência");
    r.blanks(111, 139);
    r.put(140, 142, "104", "Código do Banco");
    // Six lines of 40; the seventh and later are not sent.
    for (int i = 0; i < 6; ++i)
        r.put(143 + 40 * i, 182 + 40 * i, Text{i < t.Messages.size() ? t.Messages[i] : QString()}, "Mensagem");
    r.blanks(383, 394);
    // It follows its detail record's number, and the next detail's LineCount() + 1 counts this
    // line too, so the numbering stays continuous.
    r.put(395, 400, sequence + 1, "Sequencial do registro");
    r.upperCase();
    return r.text();
}

// --- return -------------------------------------------------------------------------------

void TZERuCaixaEconomica::refuseOtherBank()
{
    // The message joins the return file's name with this bank's name.
    throw BoletoException(Boleto().NomeArqRetorno + QStringLiteral(" não é um arquivo de retorno do ") + Nome);
}

void TZERuCaixaEconomica::ReadReturn400(TZERuArquivoRetorno& file)
{
    TZERuBoleto& b = Boleto();
    TZERuCedente& c = Cedente();
    // Set back to 15 before any nosso número of the file is stored.
    TamanhoMaximoNossoNum = 15;
    const Fields header(file.Header());
    // The default of -1 makes a non-numeric bank field never equal Numero.
    if (header.number(77, 79, -1) != Numero)
        refuseOtherBank();
    const QString name = header.text(47, 76).trimmed();
    const QString agency = header.text(27, 30);
    const QString code = header.text(31, 37).trimmed();
    b.NumeroArquivo = header.number(390, 394);
    // An all-zero generation date leaves DataArquivo as it was.
    if (!header.is(95, 100, QLatin1StringView("000000")))
        b.DataArquivo = header.date(95, 100);

    CheckReturnBeneficiary(agency, code, true, QString());
    if (b.LeCedenteRetorno) {
        c.Nome = name;
        c.SetAgencia(agency);
        c.CodigoCedente = code;
    }

    b.ListadeBoletos().Clear();
    QString line;
    while (file.NextDetail(line)) {
        // Only lines starting with "1" or "7" become titles; every other detail line is skipped.
        if (!line.startsWith(u'1') && !line.startsWith(u'7'))
            continue;
        const Fields d(line);
        // Reads a six-position date, and six zeros give a null date.
        auto date = [&](int first) {
            return d.is(first, first + 5, QLatin1StringView("000000")) ? QDate() : d.date(first, first + 5);
        };
        TZERuTitulo& t = b.AddTitle();
        t.CompanyTitleId = d.text(32, 56);
        const int modality = d.number(57, 58);
        // A modality of 0 leaves the carteira empty; any other unknown modality throws and stops
        // the read.
        t.StoreCarteira(modality != 0 ? CarteiraFromModality(modality) : QString());
        t.StoreNossoNumero(d.text(59, 73));
        t.Occurrence.Kind = OccurrenceFromReturnCode(d.number(109, 110));
        t.OccurrenceDate = date(111);
        t.DocumentNumber = d.text(117, 126);
        if (const QDate due = date(147); due.isValid())
            t.StoreDueDate(due);
        t.StoreAmount(d.amount(153, 165));
        t.CollectionFee = d.amount(176, 188);
        ReadAmounts400(d, t);
        t.CreditDate = date(294);
        // Only a refused registration reads a reason, from positions 80-81, and a reason of zero
        // adds nothing.
        if (t.Occurrence.Kind == toeRetornoRegistroRecusado) {
            const int reason = d.number(80, 81);
            if (reason != 0) {
                t.ReasonCodes << QString::number(reason);
                t.ReasonTexts << ReasonTextByNumber(t.Occurrence.Kind, reason);
            }
        }
    }
}

} // namespace zedmar
