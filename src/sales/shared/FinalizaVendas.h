#pragma once
// TFrmFinalizaVendas: the small window a sales document shows after it was saved or closed, to
// ask what comes next (print, invoice, mail, WhatsApp, boleto, carnet, promissory note,
// duplicata). It performs nothing itself: the chosen action code goes to the receiver of the
// calling document kind, which carries it out once the window has closed.
//
//   TFrmFinalizaVendas::DefineReceptor("Venda", [this](const QString& c) { DefineAcaoFinal(c); });
//   acaoFinal.clear();
//   TFrmFinalizaVendas::instance()->DefineOrigem("Venda");
//   TFrmFinalizaVendas::instance()->ShowModal();
//   if (acaoFinal == "GeraNFCe") ...      // empty: closed without a choice

#include "platform/forms/TForm.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>

class QPushButton;
class QFrame;

namespace zedmar {

class TFrmFinalizaVendas : public TForm {
public:
    explicit TFrmFinalizaVendas(QWidget* owner = nullptr);
    static TFrmFinalizaVendas* instance();

    using Receptor = std::function<void(const QString& acao)>;
    /// The form that receives the action code of documents of kind `origem` ("Venda",
    /// "Pedido", "Orcamento", "OS", "Pedido2"); each document form registers its own.
    static void DefineReceptor(const QString& origem, Receptor receptor);

    /// Stores the origin when it is exactly one of the five kinds; any other text keeps the
    /// previous one.
    void DefineOrigem(const QString& origem);
    QString Origem() const { return origem_; }

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Escolhe(const QString& acao);

    QString origem_;
    QFrame* painel_ = nullptr;
    QPushButton* cxImpA4 = nullptr;
    QPushButton* cxImpMeia = nullptr;
    QPushButton* cxNFE = nullptr;
    QPushButton* cxNFCe = nullptr;
    QPushButton* cxEmail = nullptr;
    QPushButton* cxWhats = nullptr;
    QPushButton* cxBoleto = nullptr;
    QPushButton* cxCarne = nullptr;
    QPushButton* cxPromissoria = nullptr;
    QPushButton* cxDuplicata = nullptr;
    QPushButton* cxFechar = nullptr;
    QList<QPushButton*> acoes_; ///< F1..F10 in order
};

} // namespace zedmar
