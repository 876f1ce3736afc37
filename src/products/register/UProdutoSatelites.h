#pragma once
// The product register's small dialogs on its current product (the current row of
// DM()->QuProduto): the supplier description links of imported purchase invoices, the product
// settings (duplicate checks per workstation, raw-material stock moves per installation) and
// the change-log viewer of logproduto. Each is shown modally by the register.

#include "platform/forms/TForm.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TADOQuery;

namespace zedmar {

class TDBCheckBox;
class TDBEdit;
class TDBGrid;

/// "Vínculos com NF de Compra": the ten supplier description and code pairs of the product.
class TFrmProdutoDescricao : public TForm {
    Q_OBJECT
public:
    explicit TFrmProdutoDescricao(QWidget* owner);
    /// The "-" of pair `par` (1 to 10): the right to change, a question, the pair set to null.
    void LimpaPar(int par);
    void cxButton21Click();

    TDBEdit* DBEditDESPRO = nullptr;
    TDBEdit* DBEditCODIGO = nullptr;
    TDBEdit* DBEditDescricao[10] = {};
    TDBEdit* DBEditCodigo[10] = {};
    QPushButton* BotaoLimpa[10] = {};
    QPushButton* cxButton21 = nullptr;
};

/// "Configurações - Produtos".
class TFrmProdutoConfig2 : public TForm {
    Q_OBJECT
public:
    explicit TFrmProdutoConfig2(QWidget* owner);
    void cxButton12Click();

    QCheckBox* CheckBox4 = nullptr; ///< PRODUTOVALIDACOD
    QCheckBox* CheckBox1 = nullptr; ///< PRODUTOVALIDADES
    QGroupBox* GroupBox2 = nullptr;
    TDBCheckBox* Producao[4] = {};
    QPushButton* cxButton12 = nullptr;

protected:
    void FormShow() override;
};

/// "Consulta Log": the change lines of logproduto, newest first, searched as typed.
class TFrmLogConsultaProd : public TForm {
    Q_OBJECT
public:
    explicit TFrmLogConsultaProd(QWidget* owner);
    ~TFrmLogConsultaProd() override;
    void Edit1Change();
    QString Coluna() const;

    QLineEdit* Edit1 = nullptr;
    QCheckBox* cxCheckBox1 = nullptr;
    QRadioButton* cxRadioButton1 = nullptr;
    QRadioButton* cxRadioButton2 = nullptr;
    QRadioButton* cxRadioButton3 = nullptr;
    TDBGrid* RxDBGrid1 = nullptr;
    TADOQuery* QuLog = nullptr;

protected:
    void FormShow() override;
};

} // namespace zedmar
