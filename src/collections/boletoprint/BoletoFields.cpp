/*
 * Maps the data-field names used in a report layout to functions that compute each printed value
 * from a title, and feeds the report one row per title. `TitleRows` collects the field names of
 * the visible bands once, at construction, and resolves each one in a static catalogue; an unknown
 * name is refused before any row is produced. Each `fetch` builds a `TitleData`, which computes
 * the barcode and digitable line once for that title, and then calls the resolved functions in
 * name order to fill the row. The rows cover every title of the component's list, or only one
 * title when `IndividualTitleIndex` is set.
 */
#include "collections/boletoprint/BoletoFields.h"

#include "collections/boleto/BoletoException.h"
#include "collections/boleto/ZERuBoleto.h"
#include "collections/boletoprint/BoletoValues.h"
#include "collections/boletoprint/ZERuBoletoFC.h"
#include "platform/core/ProgramHome.h"
#include "platform/print/ReportModel.h"

#include <QFile>
#include <QHash>

namespace zedmar::boletoprint {

namespace {

using Value = std::function<QVariant(const TitleData&)>;

// Keeps only ASCII 0-9: "123.456.789-09" gives "12345678909".
QString digitsOf(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

/// The title's PIX text; a title whose own text is empty takes the web service's.
QString pixText(TZERuTitulo& t)
{
    // Reading through a const reference keeps a title without extras from gaining a part. Only
    // when either stored text is non-empty does `GetPixQRCode` run, which may copy the web text
    // into the title's own PIX data.
    const TZERuTitulo& read = t;
    if (read.PixQRCode().Emv.isEmpty() && read.RetornoWeb().Emv.isEmpty())
        return {};
    return t.GetPixQRCode().Emv.trimmed();
}

/// Street + " " + number followed directly by the complement.
template <class P>
QString streetJoined(const P& p)
{
    // No separator goes between number and complement, so "Rua A", "10" and "Sala 2" give "Rua A
    // 10Sala 2".
    return p.Street + u' ' + p.Number + p.Complement;
}

/// ... "CEP: " CEP, district, city state (a blank or " - " before the state).
template <class P>
QString cepLine(const P& p, const QString& beforeState)
{
    // For example: "CEP: 01310100, Centro, São Paulo SP" with a blank, or "... São Paulo - SP"
    // with " - ".
    return QStringLiteral("CEP: ") + p.PostalCode + QStringLiteral(", ") + p.District + QStringLiteral(", ") + p.City + beforeState + p.State;
}

const QHash<QString, Value>& catalogue()
{
    // The catalogue is built once, on the first call, and shared by every later `TitleRows`.
    static const QHash<QString, Value> fields = [] {
        QHash<QString, Value> f;
        // `insert` replaces an earlier entry, so if a name were added twice the later function
        // would win.
        auto add = [&f](const char* name, Value value) { f.insert(QString::fromLatin1(name), std::move(value)); };
        // The title and the bank.
        add(F::BancoNumero, [](const TitleData& d) { return bankNumberBox(d.bank().Numero(), d.bank().Digito()); });
        add(F::LogoBanco, [](const TitleData& d) { return d.run.bankLogo; });
        // The logo path is resolved against the program's home. A file that does not exist gives
        // an empty value rather than a path the report cannot load.
        add(F::LogoEmpresa, [](const TitleData& d) {
            const QString& file = d.title.LogoFile();
            if (file.isEmpty())
                return QString();
            const QString local = ProgramHome::resolve(file);
            return QFile::exists(local) ? local : QString();
        });
        add(F::LinhaDigitavel, [](const TitleData& d) { return d.digitableLine; });
        add(F::CodigoBarras, [](const TitleData& d) { return d.barcode; });
        add(F::NossoNumero, [](const TitleData& d) { return d.bank().NossoNumeroForPrint(d.title); });
        add(F::AgenciaCodigo, [](const TitleData& d) { return d.bank().AgencyAccountForPrint(d.title); });
        add(F::Carteira, [](const TitleData& d) { return d.bank().CarteiraForPrint(d.title); });
        add(F::CarteiraTitulo, [](const TitleData& d) { return d.title.Carteira(); });
        // Only bank number 1 with a non-blank modalidade appends it, and a non-numeric modalidade
        // prints as 0. Carteira "17" with modalidade " 019" gives "17/19".
        add(F::CarteiraModalidade, [](const TitleData& d) {
            const QString modalidade = d.cedente().Modalidade;
            if (d.bank().Numero() != 1 || modalidade.trimmed().isEmpty())
                return d.title.Carteira();
            bool ok = false;
            const int number = modalidade.trimmed().toInt(&ok);
            return d.title.Carteira() + u'/' + QString::number(ok ? number : 0);
        });
        add(F::LocalPagamento, [](const TitleData& d) { return d.title.LocalPagamento; });
        add(F::Vencimento, [](const TitleData& d) { return date(d.title.DueDate()); });
        add(F::VencimentoSempre, [](const TitleData& d) { return dateAlways(d.title.DueDate()); });
        add(F::DataDocumento, [](const TitleData& d) { return date(d.title.DocumentDate); });
        add(F::NumeroDocumento, [](const TitleData& d) { return d.title.DocumentNumber; });
        add(F::EspecieDoc, [](const TitleData& d) { return d.title.DocumentKind; });
        add(F::Aceite, [](const TitleData& d) { return d.run.component->AcceptanceYesNo(d.title); });
        // Reads the title directly: 0 prints "S" and any other value "N". `Aceite` instead asks
        // the component.
        add(F::AceiteTitulo, [](const TitleData& d) { return d.title.Acceptance == 0 ? QStringLiteral("S") : QStringLiteral("N"); });
        add(F::DataProcessamento, [](const TitleData& d) { return processingDate(d.title); });
        add(F::DataProcessamentoTitulo, [](const TitleData& d) { return date(d.title.ProcessingDate); });
        add(F::UsoBanco, [](const TitleData& d) { return d.title.BankUse(); });
        add(F::Especie, [](const TitleData& d) { return currencyKind(d.title); });
        add(F::ValorDocumento, [](const TitleData& d) { return amountOrEmpty(d.title.DocumentAmount()); });
        add(F::ValorDocumentoSempre, [](const TitleData& d) { return amount(d.title.DocumentAmount()); });
        add(F::ValorDocumentoReais, [](const TitleData& d) { return QStringLiteral("R$ ") + amount(d.title.DocumentAmount()); });
        // A zero amount prints blank rather than 0,00.
        add(F::ValorServicos, [](const TitleData& d) {
            const Currency value = d.title.DocumentAmount();
            return value == Currency() ? QString() : workstationAmount(value);
        });
        add(F::DescontoServicos, [](const TitleData& d) {
            const Currency value = d.title.DiscountAmount1;
            return value == Currency() ? QString() : workstationAmount(value);
        });
        add(F::Parcela, [](const TitleData& d) { return instalmentNumber(d.title.InstalmentNumber); });
        add(F::ParcelaTotal, [](const TitleData& d) { return instalmentCount(d.title.InstalmentCount); });
        add(F::Competencia, [](const TitleData& d) { return d.title.Competence(); });
        add(F::Detalhes, [](const TitleData& d) { return d.title.DetailLines().join(u'\n'); });
        add(F::Instrucoes, [](const TitleData& d) { return instructions(*d.run.boleto, d.title).join(u'\n'); });
        // The bank's instructions come first, then the title's non-empty free instructions 1 to 3
        // in that order.
        add(F::InstrucoesServicos, [](const TitleData& d) {
            QStringList lines = instructions(*d.run.boleto, d.title);
            for (const QString& free : {d.title.Instruction1(), d.title.Instruction2(), d.title.Instruction3()})
                if (!free.isEmpty())
                    lines << free;
            return lines.join(u'\n');
        });
        add(F::Orientacoes, [](const TitleData& d) { return d.bank().OrientacoesBanco().join(u'\n'); });
        add(F::Cip, [](const TitleData& d) { return d.bank().CIP; });
        // Uses the editable title because building the PIX text may store into the title's PIX
        // data.
        add(F::PixEmv, [](const TitleData& d) { return pixText(d.editable); });
        // The legend shows only when there is PIX text, so a boleto without PIX prints no caption.
        add(F::PixLegenda, [](const TitleData& d) { return pixText(d.editable).isEmpty() ? QString() : QStringLiteral("Pague esta cobrança com PIX"); });
        // The beneficiary.
        add(F::Cedente, [](const TitleData& d) { return beneficiaryLine(d.cedente()); });
        add(F::CedenteMaisBranco, [](const TitleData& d) { return beneficiaryLine(d.cedente()) + u' '; });
        add(F::CedenteNomeMaiusculo, [](const TitleData& d) { return d.cedente().Nome.toUpper(); });
        add(F::CedenteDocumento, [](const TitleData& d) { return d.cedente().CNPJCPF(); });
        add(F::CedenteEndereco, [](const TitleData& d) { return beneficiaryAddress(d.cedente()); });
        add(F::CedenteEnderecoEspacos, [](const TitleData& d) { return beneficiaryAddressSpaced(d.cedente()); });
        add(F::CedenteEnderecoCep, [](const TitleData& d) { return beneficiaryAddressWithCep(d.cedente()); });
        // The address with its CEP goes either to this field, when it fits in 73 characters, or to
        // the next one, when it is longer. Exactly one of the two is non-empty, so a layout can
        // place both components.
        add(F::CedenteEnderecoCep9, [](const TitleData& d) {
            const QString text = beneficiaryAddressWithCep(d.cedente());
            return text.size() <= 73 ? text : QString();
        });
        add(F::CedenteEnderecoCep8, [](const TitleData& d) {
            const QString text = beneficiaryAddressWithCep(d.cedente());
            return text.size() > 73 ? text : QString();
        });
        add(F::CedenteEnderecoFaturaCep, [](const TitleData& d) {
            const TZERuCedente& c = d.cedente();
            return c.Logradouro + u' ' + c.NumeroRes + u' ' + c.Complemento + QStringLiteral(" CEP: ") + c.CEP + QStringLiteral(", ")
                   + c.Bairro + QStringLiteral(", ") + c.Cidade + u' ' + c.UF;
        });
        add(F::CedenteEntrega2, [](const TitleData& d) {
            const TZERuCedente& c = d.cedente();
            return beneficiaryLine(c) + u'\n' + c.Logradouro + u' ' + c.NumeroRes + QStringLiteral(" - ") + c.Complemento + u' ' + c.Bairro
                   + QStringLiteral(", ") + c.Cidade + QStringLiteral(" / ") + c.UF + QStringLiteral(" - ") + c.CEP;
        });
        add(F::CedenteCabecalho1, [](const TitleData& d) { return d.cedente().Logradouro + u' ' + d.cedente().NumeroRes + d.cedente().Complemento; });
        add(F::CedenteCabecalho2, [](const TitleData& d) {
            const TZERuCedente& c = d.cedente();
            return QStringLiteral("CEP: ") + c.CEP + QStringLiteral(", ") + c.Bairro + QStringLiteral(", ") + c.Cidade + QStringLiteral(" - ") + c.UF;
        });
        add(F::CedenteCarne, [](const TitleData& d) {
            const TZERuCedente& c = d.cedente();
            return QStringLiteral("Beneficiário: ") + c.Nome + QStringLiteral(" - ") + c.Logradouro + u' ' + c.NumeroRes + u' ' + c.Complemento
                   + u' ' + c.Bairro + u' ' + c.Cidade + u' ' + c.UF + u' ' + c.CEP + u' ' + documentLabel(c.TipoInscricao()) + c.CNPJCPF();
        });
        add(F::CedenteFantasia, [](const TitleData& d) { return d.cedente().FantasiaCedente; });
        add(F::Remetente, [](const TitleData& d) {
            const TZERuCedente& c = d.cedente();
            return QStringList{c.FantasiaCedente + QStringLiteral("  ") + c.Telefone, c.Logradouro + u' ' + c.NumeroRes + u' ' + c.Complemento,
                               c.Bairro, c.Cidade + u' ' + c.UF, c.CEP}
                .join(u'\n');
        });
        // The payer and the guarantor.
        add(F::SacadoNome, [](const TitleData& d) { return d.sacado().Name; });
        add(F::SacadoDocumento, [](const TitleData& d) { return personDocument(d.sacado().Document); });
        add(F::SacadoEndereco, [](const TitleData& d) { return payerAddress(d.sacado()); });
        add(F::SacadoNomeDocumento, [](const TitleData& d) {
            const TZERuSacado& s = d.sacado();
            // The label here follows `PersonKind`, unlike `SacadoEntrega2`, which goes by the
            // number of digits.
            return s.Name + QStringLiteral("  ") + (s.PersonKind == TZERuPessoa::pJuridica ? QStringLiteral("CNPJ: ") : QStringLiteral("CPF: "))
                   + personDocument(s.Document);
        });
        add(F::SacadoEntrega2, [](const TitleData& d) {
            const TZERuSacado& s = d.sacado();
            // The label goes by the number's digits: a CPF typed with its points is still a CPF.
            const QString label = digitsOf(s.Document).size() < 12 ? QStringLiteral("CPF: ") : QStringLiteral("CNPJ: ");
            return s.Name + QStringLiteral(" - ") + label + personDocument(s.Document) + u'\n' + payerAddress(s);
        });
        add(F::SacadoEnderecoCep, [](const TitleData& d) {
            return streetJoined(d.sacado()) + QStringLiteral("  ") + cepLine(d.sacado(), QStringLiteral(" "));
        });
        add(F::SacadoEnderecoDuasLinhas, [](const TitleData& d) { return streetJoined(d.sacado()) + u'\n' + cepLine(d.sacado(), QStringLiteral(" ")); });
        add(F::SacadoCabecalho, [](const TitleData& d) { return streetJoined(d.sacado()) + u'\n' + cepLine(d.sacado(), QStringLiteral(" - ")); });
        add(F::SacadoEnderecoRecibo, [](const TitleData& d) {
            const TZERuSacado& s = d.sacado();
            return s.Street + u' ' + s.Number + u' ' + s.Complement + u' ' + s.District + u'\n' + s.PostalCode + u' ' + s.City + u' ' + s.State;
        });
        add(F::SacadoEnderecoCarne, [](const TitleData& d) {
            const TZERuSacado& s = d.sacado();
            return s.Street + u',' + s.Number + QStringLiteral(", ") + s.Complement + QStringLiteral(", ") + s.District + QStringLiteral(", ")
                   + s.City + QStringLiteral("- ") + s.State + QStringLiteral("- ") + s.PostalCode;
        });
        add(F::SacadoCarne, [](const TitleData& d) { return QStringLiteral("Pagador: ") + d.sacado().Name; });
        add(F::SacadoDocumentoCarne, [](const TitleData& d) { return QStringLiteral("CPF/CNPJ: ") + personDocument(d.sacado().Document); });
        add(F::Destinatario, [](const TitleData& d) {
            const TZERuSacado& s = d.sacado();
            return QStringList{s.Name, s.Street + QStringLiteral("  ") + s.Number + QStringLiteral("  ") + s.Complement, s.District,
                               s.City + u' ' + s.State, s.PostalCode}
                .join(u'\n');
        });
        // A payer without a guarantor reads the empty guarantor without making one.
        add(F::AvalistaLinha, [](const TitleData& d) { return guarantorLine(d.sacado().Guarantor()); });
        add(F::AvalistaEndereco, [](const TitleData& d) { return guarantorAddress(d.sacado().Guarantor()); });
        add(F::AvalistaNome, [](const TitleData& d) { return d.sacado().Guarantor().Name; });
        add(F::AvalistaCarne, [](const TitleData& d) {
            const TZERuSacadoAvalista& g = d.sacado().Guarantor();
            // A guarantor without a name prints nothing, not even its address.
            if (g.Name.isEmpty())
                return QString();
            return guarantorLine(g) + u' ' + g.Street + u' ' + g.Number + u' ' + g.Complement + QStringLiteral(" - ") + g.District
                   + QStringLiteral(", ") + g.City + QStringLiteral(" / ") + g.State + QStringLiteral(" - ") + g.PostalCode;
        });
        return f;
    }();
    return fields;
}

// Only visible bands are read, so fields in hidden bands are never looked up or refused. Each name
// is kept once, in the order it first appears, and that order is the column order of every row.
void collectFields(const print::ReportLayout& layout, QStringList& names)
{
    for (const print::Band& band : layout.bands)
        if (band.visible)
            for (const print::Component& c : band.components)
                if (!c.dataField.isEmpty() && !names.contains(c.dataField))
                    names << c.dataField;
}

} // namespace

// The barcode is built first because the digitable line is derived from it.
TitleData::TitleData(const RunData& r, TZERuTitulo& t) : run(r), title(t), editable(t)
{
    barcode = bank().BuildBarcode(t);
    digitableLine = bank().BuildDigitableLine(barcode, t);
}

TZERuBanco& TitleData::bank() const { return run.boleto->Banco(); }

const TZERuCedente& TitleData::cedente() const { return run.boleto->Cedente(); }

const TZERuSacado& TitleData::sacado() const { return title.Sacado(); }

// `values_[i]` computes the value for `names_[i]`. An unknown field raises here, before the report
// asks for any row.
TitleRows::TitleRows(RunData run, const print::ReportLayout& layout) : run_(std::move(run))
{
    collectFields(layout, names_);
    for (const QString& name : std::as_const(names_)) {
        auto it = catalogue().constFind(name);
        if (it == catalogue().constEnd())
            throw BoletoException(QStringLiteral("Campo do boleto desconhecido: %1").arg(name));
        values_.push_back(it.value());
    }
}

int TitleRows::rowCount() const
{
    // A non-negative `IndividualTitleIndex` gives a single row.
    return run_.component->IndividualTitleIndex >= 0 ? 1 : run_.boleto->ListadeBoletos().Count();
}

TZERuTitulo& TitleRows::titleOfRow(int row) const
{
    const int index = run_.component->IndividualTitleIndex;
    // When an individual index is set, it selects the title for every row.
    return run_.boleto->ListadeBoletos()[index >= 0 ? index : row];
}

TZERuTitulo& TitleRows::current() const { return titleOfRow(current_); }

bool TitleRows::fetch(QVector<QVariant>& row)
{
    // `next_` counts the rows handed out, and `current_` keeps the row just fetched, which
    // `current()` returns.
    if (next_ >= rowCount())
        return false;
    current_ = next_++;
    const TitleData data(run_, titleOfRow(current_));
    row.resize(qsizetype(values_.size()));
    for (std::size_t i = 0; i < values_.size(); ++i)
        row[qsizetype(i)] = values_[i](data);
    // The callback receives the number of rows fetched so far, starting at 1.
    if (onRow)
        onRow(next_);
    return true;
}

} // namespace zedmar::boletoprint
