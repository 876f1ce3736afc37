/*
 * A fixed-size settings dialog for one boleto profile, whose combos and edits are bound to the
 * profile's suffixed columns of the config data source. `FormShow` reloads the config query,
 * centres the window and runs the static `AoMostrar` hook after showing. Gravar copies every
 * control into the record, posts and reloads when the query is being edited, then confirms and
 * closes. Cancelar drops pending edits.
 */
#include "collections/forms/FrmBoletoConfig.h"

#include "collections/forms/BoletoPerfil.h"
#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace zedmar {

// A single hook shared by every instance of the dialog, whatever its profile.
std::function<void(TFrmBoletoConfig&)> TFrmBoletoConfig::AoMostrar;

TFrmBoletoConfig::TFrmBoletoConfig(QWidget* owner, int numero, const QString& name) : TForm(owner, name)
{
    setCaption(QStringLiteral("Configurações - Boleto"));
    setWindowFlags(Qt::Dialog);
    KeyPreview = true;
    // Profile 2 adds the suffix "3": the layout combo is bound to "LAYOUTBOLETO3" and named
    // "DBComboBoxLAYOUTBOLETO3".
    const auto& p = boletoforms::perfil(numero);
    TDataSource* ds = DM()->DsConfig;

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    layout->addLayout(grid);
    int row = 0;
    // Each combo takes one grid row, its label in column 0 and the box across columns 1 and 2.
    auto combo = [&](const QString& base, const QString& rotulo, const QStringList& itens) {
        auto* c = new TDBComboBox(this, QStringLiteral("DBComboBox") + p.coluna(base));
        c->setItems(itens);
        c->setDataSource(ds);
        c->setDataField(p.coluna(base));
        auto* l = new QLabel(rotulo, this);
        l->setBuddy(c);
        grid->addWidget(l, row, 0);
        grid->addWidget(c, row++, 1, 1, 2);
    };
    // Each edit takes one row, with an optional trailing label such as "dias." in column 2.
    auto edit = [&](const QString& base, const QString& rotulo, const QString& depois = {}) {
        auto* e = new TDBEdit(this, QStringLiteral("DBEdit") + p.coluna(base), ds, p.coluna(base));
        auto* l = new QLabel(rotulo, this);
        l->setWordWrap(true);
        l->setBuddy(e);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1);
        if (!depois.isEmpty())
            grid->addWidget(new QLabel(depois, this), row, 2);
        ++row;
    };
    combo(QStringLiteral("LAYOUTBOLETO"), QStringLiteral("Tipo de Layout do Boleto:"),
          {QStringLiteral("Padrão A4"), QStringLiteral("Carnê"), QStringLiteral("Fatura"), QStringLiteral("Padrão Entrega"),
           QStringLiteral("Padrão Entrega 2"), QStringLiteral("Recibo Topo"), QStringLiteral("Padrão PIX")});
    combo(QStringLiteral("BOLETOFANRAZ"), QStringLiteral("Ao gerar o boleto imprimir:"),
          {QStringLiteral("Nome Fantasia"), QStringLiteral("Razão Social"), QString()});
    combo(QStringLiteral("LAYOUTREMESSA"), QStringLiteral("Remessa CNAB:"), {QStringLiteral("240"), QStringLiteral("400")});
    edit(QStringLiteral("NUMEROBOLETO"), QStringLiteral("Nº Sequencial do Próximo Boleto  \"Seu Número\""));
    edit(QStringLiteral("NUMREMESSA"), QStringLiteral("Nº Sequencial da Última Remessa Enviada"));
    edit(QStringLiteral("PRAZOVEN"), QStringLiteral("Ao Gerar um novo boleto sempre acrescer o Vencimento de"),
         QStringLiteral("dias."));
    edit(QStringLiteral("PRAZODEV"),
         QStringLiteral("Limite /p Pag. - \"Após Vencimento, o Boleto poderá ser pago até"), QStringLiteral("dias."));
    edit(QStringLiteral("BOLETOTAXA"), QStringLiteral("Acrescentar Taxa de Boleto no Valor de"));
    grid->setColumnStretch(0, 1);
    layout->addStretch(1);

    auto* botoes = new QHBoxLayout();
    botoes->addStretch(1);
    BtnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    botoes->addWidget(BtnGravar);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);
    bind(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    bind(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
    setFixedSize(578, 428);
}

void TFrmBoletoConfig::FormShow()
{
    TADOQuery* config = DM()->QuConfig;
    // Closing and reopening reloads the config row, so the dialog shows the stored values each
    // time it opens.
    config->Close();
    config->Open();
    if (QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    if (AoMostrar)
        QTimer::singleShot(0, this, [this] {
            if (AoMostrar)
                AoMostrar(*this);
        });
}

void TFrmBoletoConfig::gravaControles()
{
    // Every bound control is found by type, so a control added to the grid is written without
    // touching this method.
    for (TDBEdit* e : findChildren<TDBEdit*>())
        e->UpdateRecord();
    for (TDBComboBox* c : findChildren<TDBComboBox*>())
        c->UpdateRecord();
}

void TFrmBoletoConfig::BtnGravarClick()
{
    gravaControles();
    TADOQuery* config = DM()->QuConfig;
    // The post and reload happen only in edit or insert state; otherwise the success message still
    // appears.
    if (config->State() == dsEdit || config->State() == dsInsert) {
        config->Post();
        config->Close();
        config->Open();
    }
    MessageBox(QStringLiteral("Operação efetuada com sucesso."), QStringLiteral("Informação"), mb::OK);
    Close();
}

void TFrmBoletoConfig::BtnCancelarClick()
{
    TADOQuery* config = DM()->QuConfig;
    // Pending edits are dropped so the data source holds no half-entered values after the dialog
    // closes.
    if (config->State() == dsEdit || config->State() == dsInsert)
        config->Cancel();
    Close();
}

void TFrmBoletoConfig::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Alt+F4 is consumed by zeroing the key and closes through `Close`, the same path as the
    // buttons.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

} // namespace zedmar
