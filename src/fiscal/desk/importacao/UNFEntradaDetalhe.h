#pragma once
// "Lista de Produtos Importados não Cadastrados" (TFrmNFEntradaDetalhe): the staged items of one
// import that matched no product. The user completes each line in the grid (group and unit
// from the boxes under it), may apply a value to the other lines with one answer, ticks the
// lines and registers them as products with " &Cadastrar Selecionados".

#include "fiscal/desk/importacao/CadastroImportados.h"
#include "platform/forms/TForm.h"

#include <QMap>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class TADOQuery;
class TDataSource;
class TField;

namespace zedmar {

class TDBGrid;

class TFrmNFEntradaDetalhe : public TForm {
    Q_OBJECT
public:
    explicit TFrmNFEntradaDetalhe(QWidget* owner = nullptr);

    /// Loads the staged lines of invoice `codnfe` (supplier `codfor`) with the note's title;
    /// every apply-to-all question will be asked again.
    void Carrega(qint64 codnfe, int codfor, const QString& titulo);
    /// Loads and shows the form modally.
    void Revisa(qint64 codnfe, int codfor, const QString& titulo);

    TDBGrid* dxDBGrid1 = nullptr;
    QLabel* Label1 = nullptr;   ///< the note's title
    QLabel* Label2 = nullptr;   ///< the current line
    QComboBox* cbGrupo = nullptr;
    QComboBox* cbUnidade = nullptr;
    QPushButton* cxSelecionar = nullptr;
    QPushButton* cxButton6 = nullptr;
    TADOQuery* QuDetalhe = nullptr;

    void cxSelecionarClick();
    void cxButton6Click();

protected:
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormClose(TCloseAction& action) override;

private:
    struct Marcas {
        bool perguntado = false, escolhido = false, aplicado = false;
    };
    void abre();
    void linhaAtual();
    void aposEdicao(std::optional<importacao::Coluna> coluna);
    void grupoEscolhido();
    void unidadeEscolhida();
    void postaPendente();
    qint64 primeiraLinha() const;

    TADOQuery* QuGrupos = nullptr;
    TADOQuery* QuUnidades = nullptr;
    TDataSource* DsDetalhe = nullptr;
    qint64 codnfe_ = 0;
    int codfor_ = 0;
    QMap<importacao::Coluna, Marcas> marcas_;
    bool precoDigitado_ = false;
    bool carregando_ = false;
};

} // namespace zedmar
