#pragma once
// What a boleto layout prints of a title, as the fields of one row per title. The layouts bind
// their boxes to these fields by name, and the row source works out, title by title, only the
// fields its layout uses: the barcode and the digitable line once per title, every box of the
// receipt and of the compensation section from the same values, so both always agree.

#include "platform/print/RowSource.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace zedmar {

class TZERuBanco;
class TZERuBoleto;
class TZERuBoletoFCBase;
class TZERuCedente;
class TZERuSacado;
class TZERuTitulo;

namespace print {
class ReportLayout;
}

namespace boletoprint {

/// What stays the same for every title of one run.
struct RunData {
    TZERuBoleto* boleto = nullptr;
    const TZERuBoletoFCBase* component = nullptr;
    QVariant bankLogo; ///< the logo file's local path, or the picture's bytes (OnObterLogo)
};

/// One title being printed, with its barcode and digitable line.
class TitleData {
public:
    TitleData(const RunData& run, TZERuTitulo& title);
    const RunData& run;
    /// Read only: reading a part of a title never made does not make it.
    const TZERuTitulo& title;
    /// For the one read that may fill the title (its PIX text from the web-service data).
    TZERuTitulo& editable;
    QString barcode;
    QString digitableLine;
    TZERuBanco& bank() const;
    const TZERuCedente& cedente() const;
    const TZERuSacado& sacado() const;
};

/// Field names of the rows (the boxes of the layouts are bound to them).
namespace F {
// The title and the bank.
inline constexpr char BancoNumero[] = "BancoNumero";
inline constexpr char LogoBanco[] = "LogoBanco";
inline constexpr char LogoEmpresa[] = "LogoEmpresa";
inline constexpr char LinhaDigitavel[] = "LinhaDigitavel";
inline constexpr char CodigoBarras[] = "CodigoBarras";
inline constexpr char NossoNumero[] = "NossoNumero";
inline constexpr char AgenciaCodigo[] = "AgenciaCodigo";
inline constexpr char Carteira[] = "Carteira";             ///< the bank's carteira for print
inline constexpr char CarteiraTitulo[] = "CarteiraTitulo"; ///< the title's carteira as stored
inline constexpr char CarteiraModalidade[] = "CarteiraModalidade";
inline constexpr char LocalPagamento[] = "LocalPagamento";
inline constexpr char Vencimento[] = "Vencimento";             ///< empty without a due date
inline constexpr char VencimentoSempre[] = "VencimentoSempre"; ///< 30/12/1899 without one
inline constexpr char DataDocumento[] = "DataDocumento";
inline constexpr char NumeroDocumento[] = "NumeroDocumento";
inline constexpr char EspecieDoc[] = "EspecieDoc";
inline constexpr char Aceite[] = "Aceite";                                   ///< the bank's S/N
inline constexpr char AceiteTitulo[] = "AceiteTitulo";                       ///< S/N of the title's flag
inline constexpr char DataProcessamento[] = "DataProcessamento";             ///< today when none
inline constexpr char DataProcessamentoTitulo[] = "DataProcessamentoTitulo"; ///< as stored
inline constexpr char UsoBanco[] = "UsoBanco";
inline constexpr char Especie[] = "Especie";
inline constexpr char ValorDocumento[] = "ValorDocumento";             ///< empty when zero
inline constexpr char ValorDocumentoSempre[] = "ValorDocumentoSempre"; ///< "0,00" when zero
inline constexpr char ValorDocumentoReais[] = "ValorDocumentoReais";   ///< "R$ 1.234,56"
inline constexpr char ValorServicos[] = "ValorServicos";               ///< workstation separators
inline constexpr char DescontoServicos[] = "DescontoServicos";         ///< workstation separators
inline constexpr char Parcela[] = "Parcela";
inline constexpr char ParcelaTotal[] = "ParcelaTotal";
inline constexpr char Competencia[] = "Competencia";
inline constexpr char Detalhes[] = "Detalhes";
inline constexpr char Instrucoes[] = "Instrucoes";
inline constexpr char InstrucoesServicos[] = "InstrucoesServicos";
inline constexpr char Orientacoes[] = "Orientacoes";
inline constexpr char Cip[] = "Cip";
inline constexpr char PixEmv[] = "PixEmv";
inline constexpr char PixLegenda[] = "PixLegenda";
// The beneficiary.
inline constexpr char Cedente[] = "Cedente";
inline constexpr char CedenteMaisBranco[] = "CedenteMaisBranco";
inline constexpr char CedenteNomeMaiusculo[] = "CedenteNomeMaiusculo";
inline constexpr char CedenteDocumento[] = "CedenteDocumento";
inline constexpr char CedenteEndereco[] = "CedenteEndereco";
inline constexpr char CedenteEnderecoEspacos[] = "CedenteEnderecoEspacos";
inline constexpr char CedenteEnderecoCep[] = "CedenteEnderecoCep";
inline constexpr char CedenteEnderecoCep9[] = "CedenteEnderecoCep9"; ///< the same, up to 73 characters
inline constexpr char CedenteEnderecoCep8[] = "CedenteEnderecoCep8"; ///< the same, from 74 characters
inline constexpr char CedenteEnderecoFaturaCep[] = "CedenteEnderecoFaturaCep";
inline constexpr char CedenteEntrega2[] = "CedenteEntrega2";
inline constexpr char CedenteCabecalho1[] = "CedenteCabecalho1";
inline constexpr char CedenteCabecalho2[] = "CedenteCabecalho2";
inline constexpr char CedenteCarne[] = "CedenteCarne";
inline constexpr char CedenteFantasia[] = "CedenteFantasia";
inline constexpr char Remetente[] = "Remetente";
// The payer and the guarantor.
inline constexpr char SacadoNome[] = "SacadoNome";
inline constexpr char SacadoDocumento[] = "SacadoDocumento";
inline constexpr char SacadoEndereco[] = "SacadoEndereco";
inline constexpr char SacadoNomeDocumento[] = "SacadoNomeDocumento";
inline constexpr char SacadoEntrega2[] = "SacadoEntrega2";
inline constexpr char SacadoEnderecoCep[] = "SacadoEnderecoCep";
inline constexpr char SacadoEnderecoDuasLinhas[] = "SacadoEnderecoDuasLinhas";
inline constexpr char SacadoCabecalho[] = "SacadoCabecalho";
inline constexpr char SacadoEnderecoRecibo[] = "SacadoEnderecoRecibo";
inline constexpr char SacadoEnderecoCarne[] = "SacadoEnderecoCarne";
inline constexpr char SacadoCarne[] = "SacadoCarne";
inline constexpr char SacadoDocumentoCarne[] = "SacadoDocumentoCarne";
inline constexpr char Destinatario[] = "Destinatario";
inline constexpr char AvalistaLinha[] = "AvalistaLinha";
inline constexpr char AvalistaEndereco[] = "AvalistaEndereco";
inline constexpr char AvalistaNome[] = "AvalistaNome";
inline constexpr char AvalistaCarne[] = "AvalistaCarne";
} // namespace F

/// The titles of the component as rows (one, the chosen title, with IndividualTitleIndex), with
/// the fields the layout uses. Fetching a row makes its title the current one.
class TitleRows : public print::RowSource {
public:
    /// Throws BoletoException naming a field of the layout that is not known.
    TitleRows(RunData run, const print::ReportLayout& layout);

    QStringList fieldNames() const override { return names_; }
    void rewind() override { next_ = 0; }
    bool fetch(QVector<QVariant>& row) override;
    void setLink(const QString&, const QVariant&) override {}

    int rowCount() const;
    /// The title of the row last fetched.
    TZERuTitulo& current() const;
    /// Called with the number of rows fetched so far (a progress window).
    std::function<void(int)> onRow;

private:
    TZERuTitulo& titleOfRow(int row) const;

    RunData run_;
    QStringList names_;
    std::vector<std::function<QVariant(const TitleData&)>> values_;
    int next_ = 0;
    int current_ = 0;
};

} // namespace boletoprint
} // namespace zedmar
