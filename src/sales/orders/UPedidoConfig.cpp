/*
 * Edits the sales order's per-workstation options in a single dialog that is created when first
 * needed. FormShow opens the data module's company and config queries and puts their current rows
 * in edit for the data-bound controls. It then loads the plain check boxes and the print-format
 * radios from the CONFIGURACOES section of the ini file. cxButton12Click writes them back as S/N
 * and A4/NFC, calls telas::GravaEmpresaEConfig and closes. Enter in the message memo jumps to the
 * format radios, and Alt+F4 closes the form.
 */
#include "sales/orders/UPedidoConfig.h"

#include "data/DM.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBMemo.h"
#include "sales/shared/ConfigDocumento.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zedmar {

namespace {
// FormShow reads this path as written, while cxButton12Click writes to whatever
// ProgramHome::resolveForWrite returns for it.
const QString kArquivo = QStringLiteral("c:\\Zedmar\\config.ini");
const QString kSecao = QStringLiteral("CONFIGURACOES");

// Default-on reading: a missing key reads as an empty string and counts as checked, so only
// another value such as N clears VOLTALISTAPED, PEDIDOVISUALIZAR or PEDIDOFRETE.
bool ligadoSemValor(const QString& v) { return v.isEmpty() || v == QLatin1String("S"); }
} // namespace

TFrmPedidoConfig* TFrmPedidoConfig::instance()
{
    // QPointer turns null once the form is destroyed, so the next call builds a new parentless
    // form instead of returning a dangling pointer.
    static QPointer<TFrmPedidoConfig> unico;
    if (!unico)
        unico = new TFrmPedidoConfig(nullptr);
    return unico;
}

TFrmPedidoConfig::TFrmPedidoConfig(QWidget* owner) : TForm(owner, QStringLiteral("FrmPedidoConfig"))
{
    setWindowTitle(QStringLiteral("Configurações - Pedido de Venda"));
    setFixedSize(513, 497);
    KeyPreview = true;
    auto* v = new QVBoxLayout(this);
    using telas::opcao;
    CheckBox7 = opcao(this, v, "CheckBox7", QStringLiteral("Ao inserir um Novo Item, voltar no último Item inserido da lista."));
    CheckBox4 = opcao(this, v, "CheckBox4", QStringLiteral("Utilizar opção p/ Devolução com Cód. Barras"));
    CheckBox3 = opcao(this, v, "CheckBox3", QStringLiteral("Visualizar impressão antes de Imprimir"));
    CBImpFechar = opcao(this, v, "CBImpFechar", QStringLiteral("Permitir impressão somente após fechar o Pedido"));
    // The two DB check boxes and the memo are tied to config and company fields, not to the ini
    // file, so FormShow and cxButton12Click never set or read them directly.
    DBCheckBox3 = telas::opcaoDoConfig(this, v, "DBCheckBox3", QStringLiteral("Imprimir em Ordem Alfabética os Itens do pedido \"NOVO\""),
                                       "IMPORDEMALFPED");
    CheckBox8 = opcao(this, v, "CheckBox8", QStringLiteral("Transmitir automaticamente a NFC-e (Cupom) quando gerada"));
    auto* formato = new QGroupBox(QStringLiteral("Imprimir Relatório em Formato"), this);
    auto* fl = new QHBoxLayout(formato);
    RadioButton1 = new QRadioButton(QStringLiteral("Formato - A4 - Meia Folha"), formato);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Formato Cupom \"Não Fiscal\""), formato);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    fl->addWidget(RadioButton1);
    fl->addWidget(RadioButton2);
    v->addWidget(formato);
    DBMemo1 = telas::mensagemImpressa(this, v, QStringLiteral("Mensagem na Impressão (** OBRIGADO PELA PREFERÊNCIA **)"), "MSGPED");
    DBMemo1->setMaximumHeight(60);
    CheckBox5 = opcao(this, v, "CheckBox5", QStringLiteral("Mostrar opções de Entrega do Pedido ao Cliente"));
    CheckBox6 = opcao(this, v, "CheckBox6", QStringLiteral("Mostrar opções de Frete"));
    DBCheckBox1 = telas::opcaoDoConfig(this, v, "DBCheckBox1", QStringLiteral("Listar somente Produtos com Estoque disponível"), "LISTAPED");
    CheckBox2 = opcao(this, v, "CheckBox2", QStringLiteral("Sempre Emitir NFC-e ao Fechar a Venda"));
    // Hidden, but FormShow still loads PEDIDOEMITENFC into it and cxButton12Click still writes it,
    // so the stored value survives a save.
    CheckBox2->hide();
    cxButton12 = new QPushButton(QStringLiteral("&Gravar"), this);
    cxButton12->setObjectName(QStringLiteral("cxButton12"));
    v->addWidget(cxButton12, 0, Qt::AlignRight);
    bind(cxButton12, &QPushButton::clicked, this, [this] { cxButton12Click(); });
}

void TFrmPedidoConfig::FormShow()
{
    TDM* dm = DM();
    // Each query is opened only when closed, so showing the dialog again does not reload rows that
    // may already be in edit.
    for (TADOQuery* q : {dm->QuEmpresa, dm->QuConfig}) {
        if (!q->Active())
            q->Open();
    }
    // Edit is entered only from browse on a non-empty set; an empty table, or a set already in
    // edit or insert, is left as it is.
    if (dm->QuEmpresa->State() == dsBrowse && !dm->QuEmpresa->IsEmpty())
        dm->QuEmpresa->Edit();
    if (dm->QuConfig->State() == dsBrowse && !dm->QuConfig->IsEmpty())
        dm->QuConfig->Edit();
    TIniFile ini(kArquivo);
    auto le = [&](const char* k) { return ini.ReadString(kSecao, QLatin1String(k)); };
    CheckBox7->setChecked(ligadoSemValor(le("VOLTALISTAPED")));
    CheckBox3->setChecked(ligadoSemValor(le("PEDIDOVISUALIZAR")));
    CheckBox6->setChecked(ligadoSemValor(le("PEDIDOFRETE")));
    // These keys are strict: only an exact S checks the box, so a missing key means unchecked. The
    // format line below selects A4 only for the exact value A4; anything else, a missing key
    // included, selects the receipt radio.
    CheckBox4->setChecked(le("PEDIDOLEITOR") == QLatin1String("S"));
    CBImpFechar->setChecked(le("PERMIMPFECHAR") == QLatin1String("S"));
    CheckBox5->setChecked(le("PEDIDOENTREGUE") == QLatin1String("S"));
    CheckBox2->setChecked(le("PEDIDOEMITENFC") == QLatin1String("S"));
    CheckBox8->setChecked(le("PEDIDOTRANSNFC") == QLatin1String("S"));
    (le("PEDIDOFORMATO") == QLatin1String("A4") ? RadioButton1 : RadioButton2)->setChecked(true);
}

void TFrmPedidoConfig::cxButton12Click()
{
    TIniFile ini(ProgramHome::resolveForWrite(kArquivo));
    auto grava = [&](const char* k, bool ligado) { ini.WriteString(kSecao, QLatin1String(k), ligado ? QStringLiteral("S") : QStringLiteral("N")); };
    grava("VOLTALISTAPED", CheckBox7->isChecked());
    grava("PEDIDOLEITOR", CheckBox4->isChecked());
    grava("PEDIDOVISUALIZAR", CheckBox3->isChecked());
    grava("PERMIMPFECHAR", CBImpFechar->isChecked());
    grava("PEDIDOTRANSNFC", CheckBox8->isChecked());
    grava("PEDIDOENTREGUE", CheckBox5->isChecked());
    grava("PEDIDOFRETE", CheckBox6->isChecked());
    grava("PEDIDOEMITENFC", CheckBox2->isChecked());
    // RadioButton1 saves A4 and anything else saves NFC, which FormShow reads back as the receipt
    // radio.
    ini.WriteString(kSecao, QStringLiteral("PEDIDOFORMATO"), RadioButton1->isChecked() ? QStringLiteral("A4") : QStringLiteral("NFC"));
    // The ini keys are written before the data-bound rows are handled and before the user is told
    // to reopen the order form.
    telas::GravaEmpresaEConfig();
    ShowMessage(QStringLiteral("Operação efetuada com sucesso.\r\nPara que as alterações tenham efeito, FECHE o Pedido de Venda e abra-o novamente."));
    Close();
}

bool TFrmPedidoConfig::eventFilter(QObject* watched, QEvent* event)
{
    // Return or Enter typed in DBMemo1 moves focus to the receipt radio and is consumed, so the
    // memo gets no new line; other keys and widgets go on to TForm.
    if (watched == DBMemo1 && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            RadioButton2->setFocus();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TFrmPedidoConfig::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

} // namespace zedmar
