/*
 * Edits the customer register's settings in two stores. Two plain check boxes are kept as "S"/"N"
 * under the CONFIGURACOES section of the workstation's ini file. Two data-aware check boxes are
 * bound to columns of the shared settings row through DM()->DsConfig. FormShow copies the ini
 * values into the plain boxes. The save button writes them back, posts the settings query if it is
 * being edited, tells the user the change applies from the next opening of the register, and
 * closes the form. instance() gives one window per run.
 */
#include "registers/UClienteConfig.h"

#include "data/DM.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBCheckBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zedmar {

namespace {

const QString kConfigIni = QStringLiteral("c:\\Zedmar\\config.ini");
const QString kSecao = QStringLiteral("CONFIGURACOES");

} // namespace

// The QPointer turns null if the window is deleted, so a fresh window is built then. Otherwise
// every call returns the same window.
TFrmClienteConfig* TFrmClienteConfig::instance()
{
    static QPointer<TFrmClienteConfig> janela;
    if (!janela)
        janela = new TFrmClienteConfig(nullptr);
    return janela;
}

TFrmClienteConfig::TFrmClienteConfig(QWidget* owner) : TForm(owner, QStringLiteral("FrmClienteConfig"))
{
    // With KeyPreview on, FormKeyDown sees Alt+F4 before the focused control does.
    KeyPreview = true;
    setCaption(QStringLiteral("Configurações - Clientes"));
    auto* root = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Configurações - Clientes"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    titulo->setFont(f);
    root->addWidget(titulo);
    CheckBox4 = new QCheckBox(
        QStringLiteral("Ao cadastrar um novo cliente, NÃO verificar se já existe CPF/CNPJ já cadastrado."), this);
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    CheckBox1 = new QCheckBox(
        QStringLiteral("Ao cadastrar um novo cliente, NÃO verificar se já existe NOME \"Cliente\" já cadastrado."), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    DBCheckBox1 = new TDBCheckBox(this, QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setText(QStringLiteral("Para cadastrar um cliente, será obrigatório informar o cadastro completo "
                                        "\"CPF/CNPJ\", \"Endereço\", \"Tel./Celular\"."));
    // Toggling this box edits the shared settings row. Nothing is stored until the save button
    // posts QuConfig.
    DBCheckBox1->setDataSource(DM()->DsConfig);
    DBCheckBox1->setDataField(QStringLiteral("CLIENTECADCOMPL"));
    DBCheckBox2 = new TDBCheckBox(this, QStringLiteral("DBCheckBox2"));
    DBCheckBox2->setText(QStringLiteral("NÃO obrigar cadastrar CPF ou CNPJ."));
    DBCheckBox2->setDataSource(DM()->DsConfig);
    DBCheckBox2->setDataField(QStringLiteral("CLIENTECADCPFCNPJ"));
    for (QWidget* w : {static_cast<QWidget*>(CheckBox4), static_cast<QWidget*>(CheckBox1),
                       static_cast<QWidget*>(DBCheckBox1), static_cast<QWidget*>(DBCheckBox2)})
        root->addWidget(w);
    root->addStretch(1);
    auto* base = new QHBoxLayout;
    base->addStretch(1);
    cxButton12 = new QPushButton(QStringLiteral("&Gravar"), this);
    cxButton12->setObjectName(QStringLiteral("cxButton12"));
    cxButton12->setToolTip(QStringLiteral("Selecionar"));
    base->addWidget(cxButton12);
    root->addLayout(base);
    // The window cannot be resized. The layout is built for this fixed size.
    setFixedSize(812, 295);
    bind(cxButton12, &QPushButton::clicked, this, [this] { cxButton12Click(); });
}

void TFrmClienteConfig::FormShow()
{
    TIniFile ini(kConfigIni);
    // Only the exact value "S" checks a box. A missing key or any other value leaves it unchecked.
    CheckBox4->setChecked(ini.ReadString(kSecao, QStringLiteral("CLIENTEVALIDACPF")) == QLatin1String("S"));
    CheckBox1->setChecked(ini.ReadString(kSecao, QStringLiteral("CLIENTEVALIDANOME")) == QLatin1String("S"));
}

void TFrmClienteConfig::cxButton12Click()
{
    // A settings file that cannot be written does not keep the settings row from being saved.
    try {
        // The save path goes through ProgramHome::resolveForWrite, so the file written can be a
        // mapped location and not the literal path. Each value is stored as "S" when checked and
        // "N" otherwise.
        TIniFile ini(ProgramHome::resolveForWrite(kConfigIni));
        ini.WriteString(kSecao, QStringLiteral("CLIENTEVALIDACPF"), CheckBox4->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
        ini.WriteString(kSecao, QStringLiteral("CLIENTEVALIDANOME"), CheckBox1->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    } catch (const std::exception&) {
    }
    TADOQuery* config = DM()->QuConfig;
    // Changing a data-aware box puts the row in edit state. With no change there is nothing to
    // post, and the success message still shows.
    if (config->Editing())
        config->Post();
    ShowMessage(QStringLiteral("Operação efetuada com sucesso.\nAs alterações valem a partir da próxima abertura do "
                               "cadastro de clientes."));
    Close();
}

void TFrmClienteConfig::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        // Zeroing the key consumes it, so the default handling does not act on it a second time
        // before the form closes.
        key = 0;
        Close();
    }
}

} // namespace zedmar
