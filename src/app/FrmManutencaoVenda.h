#pragma once
// TFrmManutencaoVenda ("Manutenção de Vendas"): deletes old documents in bulk, section by
// section (quick sales, invoices, sales orders, quotes, service orders, stock movements, bar
// orders dated before a chosen day), and swaps each product's own code for its internal code.
// Only the documents' header rows go: their items, instalments and receivables stay, and the
// stock check of the reprocessing still counts those items.
//
//   FrmPrincipal()->MenuItem("EliminarVendaseNFs1")->Click();   // server workstation only

#include "platform/forms/TForm.h"

#include <QList>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TFrmManutencaoVenda : public zedmar::TForm {
    Q_OBJECT
public:
    explicit TFrmManutencaoVenda(QWidget* owner = nullptr);

    /// The date edits of the eight sections ("dd/mm/aaaa", empty allowed), in section order.
    QLineEdit* DateEdit1 = nullptr;
    QLineEdit* DateEdit2 = nullptr;
    QLineEdit* DateEdit3 = nullptr;
    QLineEdit* DateEdit4 = nullptr;
    QLineEdit* DateEdit5 = nullptr;
    QLineEdit* DateEdit6 = nullptr;
    QLineEdit* DateEdit7 = nullptr;
    QLineEdit* DateEdit8 = nullptr;
    /// "…mesmo que contenham parcelas a receber em aberto." of the five sections with receivables.
    QCheckBox* cxCheckBox1 = nullptr;
    QCheckBox* cxCheckBox2 = nullptr;
    QCheckBox* cxCheckBox3 = nullptr;
    QCheckBox* cxCheckBox4 = nullptr;
    QCheckBox* cxCheckBox5 = nullptr;
    QPushButton* cxButton1 = nullptr; ///< "Trocar"
    QPushButton* cxButton3 = nullptr; ///< "Restaurar Backup"
    QPushButton* cxButton5 = nullptr; ///< "Fechar"

    /// The "Excluir" button of section `secao` (1..8): BtnExcluir1..8.
    QPushButton* BotaoExcluir(int secao) const { return excluir_.value(secao - 1); }
    /// Runs section `secao` (1..8) as its "Excluir" button does.
    void Exclui(int secao);
    /// "Trocar": IDEPRO := CODPRO as text for the listed products.
    void TrocaCodigos();

protected:
    void FormClose(zedmar::TCloseAction& action) override;

private:
    void buildControls();
    QList<QPushButton*> excluir_;
    QList<QLineEdit*> datas_;
    QList<QCheckBox*> caixas_;
};
