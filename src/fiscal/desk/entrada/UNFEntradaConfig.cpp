/*
 * A settings dialog for the incoming invoice that ties four check boxes to the columns GTIN,
 * ALTERACUSTO, ALTERAPRECO and MEDIAPONDERADA of the config table. instance() keeps one live
 * dialog. FormShow reads the flags into the boxes, and the save button writes them back as "S" or
 * "N". It then refreshes the shared config query if it is open, reports success and closes.
 */
#include "fiscal/desk/entrada/UNFEntradaConfig.h"

#include "data/DM.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zedmar {

namespace {

// Pairs a check box member with its config column, so that FormShow can load all four flags in one
// loop over kAjustes.
struct Ajuste {
    QCheckBox* TFrmNFEntradaConfig::*caixa;
    const char* coluna;
};
const Ajuste kAjustes[] = {{&TFrmNFEntradaConfig::DBCheckBox1, "GTIN"},
                           {&TFrmNFEntradaConfig::DBCheckBox2, "ALTERACUSTO"},
                           {&TFrmNFEntradaConfig::DBCheckBox3, "ALTERAPRECO"},
                           {&TFrmNFEntradaConfig::DBCheckBox4, "MEDIAPONDERADA"}};

} // namespace

TFrmNFEntradaConfig* TFrmNFEntradaConfig::instance()
{
    // QPointer becomes null when the dialog is destroyed, so the next call builds a fresh one; the
    // dialog has no owner widget.
    static QPointer<TFrmNFEntradaConfig> unico;
    if (!unico)
        unico = new TFrmNFEntradaConfig(nullptr);
    return unico;
}

TFrmNFEntradaConfig::TFrmNFEntradaConfig(QWidget* owner) : TForm(owner, QStringLiteral("FrmNFEntradaConfig"))
{
    setWindowTitle(QStringLiteral("Configurações - NF de Entrada"));
    setFixedSize(752, 235);
    KeyPreview = true;
    auto* v = new QVBoxLayout(this);
    auto caixa = [this](QCheckBox*& c, const char* nome, const QString& texto) {
        c = new QCheckBox(texto, this);
        c->setObjectName(QLatin1String(nome));
    };
    caixa(DBCheckBox1, "DBCheckBox1",
          QStringLiteral("Ao Importar a NOTA/XML cadastrar o Cód. Interno do Fornecedor no lugar do Cód. de Barras"));
    caixa(DBCheckBox2, "DBCheckBox2", QStringLiteral("Ao dar Entrada Manual ou via Importação de Nota/XML, reajustar Preço de CUSTO "));
    caixa(DBCheckBox3, "DBCheckBox3", QStringLiteral("e VENDA"));
    caixa(DBCheckBox4, "DBCheckBox4", QStringLiteral("Utilizar Média Ponderada"));
    DBCheckBox4->setToolTip(QStringLiteral("Adquiri-se 1 un. do produto no mês anterior com custo de 100,00R$, e no mês seguinte adquiri-se "
                                           "outra 1 un. com o custo de 110,00R$, será feita a média recalculando o custo p/ 105,00R$"));
    v->addWidget(DBCheckBox1);
    auto* linha = new QHBoxLayout;
    linha->addWidget(DBCheckBox2);
    linha->addWidget(DBCheckBox3);
    linha->addStretch(1);
    v->addLayout(linha);
    v->addWidget(DBCheckBox4);
    v->addStretch(1);
    cxButton7 = new QPushButton(QStringLiteral("&Salvar Configurações"), this);
    cxButton7->setObjectName(QStringLiteral("cxButton7"));
    v->addWidget(cxButton7, 0, Qt::AlignHCenter);
    bind(cxButton7, &QPushButton::clicked, this, [this] { cxButton7Click(); });
}

void TFrmNFEntradaConfig::FormShow()
{
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select GTIN, ALTERACUSTO, ALTERAPRECO, MEDIAPONDERADA from config limit 1"));
    q.Open();
    for (const Ajuste& a : kAjustes)
        (this->*a.caixa)->setChecked(!q.Eof() && q.FieldByName(QLatin1String(a.coluna))->AsString() == QLatin1String("S"));
}

void TFrmNFEntradaConfig::cxButton7Click()
{
    auto sn = [](const QCheckBox* c) { return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N"); };
    // The update has no where clause, so every row of config gets the same four flags.
    DM()->Connect->Execute(QStringLiteral("update config set GTIN = :g, ALTERACUSTO = :c, ALTERAPRECO = :p, MEDIAPONDERADA = :m"),
                           {{QStringLiteral("g"), sn(DBCheckBox1)},
                            {QStringLiteral("c"), sn(DBCheckBox2)},
                            {QStringLiteral("p"), sn(DBCheckBox3)},
                            {QStringLiteral("m"), sn(DBCheckBox4)}});
    // Only an open shared query is refreshed, since a closed one reads current values when it next
    // opens. The message below still asks the user to reopen the invoice module.
    if (DM()->QuConfig->Active())
        DM()->QuConfig->Refresh();
    MessageBox(QStringLiteral("Operação efetuada com sucesso.\r\nPara que as alterações surjam efeito, feche o módulo da NF de Entrada e o "
                              "abra novamente."),
               QStringLiteral("Informação"), mb::OK + mb::IconInformation);
    Close();
}

void TFrmNFEntradaConfig::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Alt+F4 is consumed by setting key to 0 and closes the dialog directly.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

} // namespace zedmar
