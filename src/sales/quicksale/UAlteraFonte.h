#pragma once
// "Configurar Tamanho da Fonte": the font sizes of the sale's item panel and product grid and
// the product grid's colour, kept per workstation in config.ini [CONFIGURACOES] (FONTEVEN,
// FONTEVENGRID, VENDACORGRID) and applied when the sale form is opened again.

#include "platform/forms/TForm.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace zedmar {

class TFrmAlteraFonte : public TForm {
    Q_OBJECT
public:
    explicit TFrmAlteraFonte(QWidget* owner = nullptr);

    void FormShow() override;
    void cxButton12Click(); ///< "&Gravar"

    QComboBox* ComboBox1 = nullptr; ///< "No Código e Descrição:"
    QComboBox* ComboBox2 = nullptr; ///< "Onde Lista os Itens:"
    QComboBox* ComboBox3 = nullptr; ///< "Cor da Listagem:"
    QLabel* Label2 = nullptr;       ///< the sample "Texto"
    QPushButton* cxButton12 = nullptr;

private:
    void mostraAmostra();
};

} // namespace zedmar
