/*
 * Shows and stores the quick sale's settings, which live in three places. Some boxes are bound to
 * DM's config row, and the print message is bound to the company row. The rest are plain boxes
 * whose state lives in config.ini under CONFIGURACOES as "S"/"N" or as option words. FormShow
 * opens both queries, puts the company row into edit and loads the ini values into the boxes.
 * "&Gravar" (cxButton12Click) may switch on fractional quantities first, then writes the ini,
 * posts both rows, asks the user to reopen the sale form and closes.
 */
#include "sales/quicksale/UVendaConfig.h"

#include "app/FrmConfig.h"
#include "app/FrmStatusNFe.h"
#include "data/DM.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBMemo.h"
#include "sales/quicksale/UVenda.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zedmar {

namespace {

// The one ini file that FormShow reads and cxButton12Click writes; every key sits in the section
// below.
const QString kIni = QStringLiteral("c:\\Zedmar\\config.ini");
const QString kSecao = QStringLiteral("CONFIGURACOES");

// The ini's flag form: a checked box is stored as "S" and anything else as "N". FormShow reads
// only an exact "S" as checked, apart from the two keys that default to checked.
QString sn(bool v) { return v ? QStringLiteral("S") : QStringLiteral("N"); }

// A check box bound to no data; its state reaches the ini only through cxButton12Click.
QCheckBox* caixa(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* c = new QCheckBox(legenda, pai);
    c->setObjectName(QLatin1String(nome));
    return c;
}

QRadioButton* opcao(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* r = new QRadioButton(legenda, pai);
    r->setObjectName(QLatin1String(nome));
    return r;
}

// A check box bound to a column of the config row through DM()->DsConfig. Its value is stored when
// cxButton12Click posts QuConfig, not through the ini.
TDBCheckBox* caixaConfig(QWidget* pai, const char* nome, const QString& legenda, const char* coluna)
{
    auto* c = new TDBCheckBox(pai, QLatin1String(nome));
    c->setText(legenda);
    c->setDataSource(DM()->DsConfig);
    c->setDataField(QLatin1String(coluna));
    return c;
}

// A read-only note beside a setting.
QLabel* nota(QWidget* pai, const QStringList& linhas)
{
    // The lines are joined with line breaks, and word wrap also breaks any line too long for the
    // label.
    auto* l = new QLabel(linhas.join(u'\n'), pai);
    l->setFrameShape(QFrame::StyledPanel);
    l->setWordWrap(true);
    return l;
}

} // namespace

// The window has a fixed size of 984×474 because minimum and maximum are equal. Two layouts of
// equal stretch make its left and right columns.
TFrmVendaConfig::TFrmVendaConfig(QWidget* owner) : TForm(owner, QStringLiteral("FrmVendaConfig"))
{
    setCaption(QStringLiteral("Configurações - Venda Rápida"));
    setMinimumSize(984, 474);
    setMaximumSize(984, 474);
    KeyPreview = true;
    auto* raiz = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    auto* direita = new QVBoxLayout;
    raiz->addLayout(esquerda, 1);
    raiz->addLayout(direita, 1);

    CheckBox3 = caixa(this, "CheckBox3", QStringLiteral("Visualizar impressão antes de imprimir"));
    CheckBox1 = caixa(this, "CheckBox1", QStringLiteral("Sempre imprimir ao fechar a venda"));
    DBCheckBox1 = caixaConfig(this, "DBCheckBox1", QStringLiteral("Listar somente Produtos com Estoque disponível"), "LISTAVEN");
    DBCheckBox3 = caixaConfig(this, "DBCheckBox3", QStringLiteral("Imprimir em Ordem Alfabética os Itens da venda \"NOVO\""), "IMPORDEMALF");
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox3, CheckBox1, DBCheckBox1, DBCheckBox3})
        esquerda->addWidget(w);

    auto* formato = new QGroupBox(QStringLiteral("Imprimir Relatório em Formato"), this);
    auto* fl = new QHBoxLayout(formato);
    RadioButton1 = opcao(formato, "RadioButton1", QStringLiteral("Formato - A4"));
    RadioButton2 = opcao(formato, "RadioButton2", QStringLiteral("Formato Cupom \"Não Fiscal\""));
    CBMeiaFolha = caixa(formato, "CBMeiaFolha", QStringLiteral("Meia Folha"));
    fl->addWidget(RadioButton1);
    fl->addWidget(CBMeiaFolha);
    fl->addWidget(RadioButton2);
    esquerda->addWidget(formato);

    auto* mensagem = new QGroupBox(QStringLiteral("Mensagem na Impressão (**OBRIGADO PELA PREFERÊNCIA**)"), this);
    auto* ml = new QVBoxLayout(mensagem);
    // The print message is bound to the company row, not to the config row, so it is saved by
    // posting QuEmpresa.
    DBMemo1 = new TDBMemo(mensagem, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(DM()->DsEmpresa);
    DBMemo1->setDataField(QStringLiteral("MSGVEN"));
    DBMemo1->setMaximumHeight(70);
    // Lets eventFilter turn Enter in the memo into a move to the "Meia Folha" box.
    DBMemo1->installEventFilter(this);
    ml->addWidget(DBMemo1);
    esquerda->addWidget(mensagem);

    CheckBox4 = caixa(this, "CheckBox4", QStringLiteral("Imprimir os dados completo do cliente (Cupom)"));
    DBCheckBoxPermitirImpressao =
        caixaConfig(this, "DBCheckBoxPermitirImpressao", QStringLiteral("Permitir impressão antes de fechar a venda"), "VENDAPERMITIRIMP");
    CheckBox2 = caixa(this, "CheckBox2", QStringLiteral("Sempre emitir NFC-e ao fechar a venda"));
    CheckBox8 = caixa(this, "CheckBox8", QStringLiteral("Transmitir automaticamente a NFC-e (Cupom) quando gerada"));
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox4, DBCheckBoxPermitirImpressao, CheckBox2, CheckBox8})
        esquerda->addWidget(w);
    auto* grade = new QGroupBox(QStringLiteral("Na tela de consulta ao clicar em NF será  gerada"), this);
    auto* gl = new QHBoxLayout(grade);
    RadioButton5 = opcao(grade, "RadioButton5", QStringLiteral("NFC-e"));
    RadioButton6 = opcao(grade, "RadioButton6", QStringLiteral("NF-e"));
    gl->addWidget(RadioButton5);
    gl->addWidget(RadioButton6);
    esquerda->addWidget(grade);
    esquerda->addStretch(1);

    // These three boxes have no caption of their own; the note built beside each one in the loop
    // below carries its text.
    DBCkBusca = caixaConfig(this, "DBCkBusca", QString(), "VENDACONFBUSCA");
    DBCheckBox2 = caixaConfig(this, "DBCheckBox2", QString(), "VENDAAPROX");
    DBCkLeitor = caixaConfig(this, "DBCkLeitor", QString(), "VENDACONFLEITOR");
    const QList<QPair<TDBCheckBox*, QStringList>> notas = {
        {DBCkBusca,
         {QStringLiteral("Buscar o produto somente quando digitado o código completo "),
          QStringLiteral("do produto \"isso deixa a busca muito mais rápida\"")}},
        {DBCheckBox2, {QStringLiteral("Consulta Aproximada, busca a palavra no meio da descrição "), QStringLiteral("do produto.")}},
        {DBCkLeitor,
         {QStringLiteral("Ao passar o leitor de código de barras ou digitar o código "),
          QStringLiteral("completo do produto, gravar o item imediatamente \"mesma "),
          QStringLiteral("função de caixa de supermercado, um atrás do outro\"")}},
    };
    for (const auto& [box, linhas] : notas) {
        auto* linha = new QHBoxLayout;
        linha->addWidget(box);
        linha->addWidget(nota(this, linhas), 1);
        direita->addLayout(linha);
    }
    CheckBox6 = caixa(this, "CheckBox6", QStringLiteral("Ativar Leitura de Cód. Barras de Balança Eletrônica \"Peso\""));
    direita->addWidget(CheckBox6);
    auto* balanca = new QGroupBox(QStringLiteral("No código de barras da balança imprime-se"), this);
    auto* bl = new QHBoxLayout(balanca);
    RadioButton3 = opcao(balanca, "RadioButton3", QStringLiteral("Quantidade"));
    RadioButton4 = opcao(balanca, "RadioButton4", QStringLiteral("Preço"));
    bl->addWidget(RadioButton3);
    bl->addWidget(RadioButton4);
    direita->addWidget(balanca);
    direita->addStretch(1);
    cxButton12 = new QPushButton(QStringLiteral("&Gravar"), this);
    cxButton12->setObjectName(QStringLiteral("cxButton12"));
    direita->addWidget(cxButton12, 0, Qt::AlignRight);
    bind(cxButton12, &QPushButton::clicked, this, [this] { cxButton12Click(); });

    // Each pair of options is a choice of its own.
    for (const auto& par : {std::pair{RadioButton1, RadioButton2}, std::pair{RadioButton5, RadioButton6}, std::pair{RadioButton3, RadioButton4}}) {
        // A QButtonGroup is exclusive by default, so checking one button of the pair clears the
        // other.
        auto* grupo = new QButtonGroup(this);
        grupo->addButton(par.first);
        grupo->addButton(par.second);
    }
}

void TFrmVendaConfig::FormShow()
{
    TDM* dm = DM();
    // The queries are opened only when closed, so a row already open, and any edit on it, is kept.
    if (!dm->QuConfig->Active())
        dm->QuConfig->Open();
    if (!dm->QuEmpresa->Active())
        dm->QuEmpresa->Open();
    // The company row is put into edit only when browsing a non-empty result. Typing in the memo
    // is then held until cxButton12Click posts it; an empty company table is left as it is.
    if (dm->QuEmpresa->State() == dsBrowse && !dm->QuEmpresa->IsEmpty())
        dm->QuEmpresa->Edit();
    const TIniFile ini(kIni);
    auto le = [&](const char* chave) { return ini.ReadString(kSecao, QLatin1String(chave)); };
    auto marcado = [&](const char* chave) { return le(chave) == QLatin1String("S"); };
    // A missing or empty key counts as checked, so on a fresh ini "Visualizar impressão" and
    // "Transmitir NFC-e" start on and every other box starts off. The check is exact: a stored "s"
    // reads as unchecked.
    auto marcadoOuVazio = [&](const char* chave) { return le(chave).isEmpty() || marcado(chave); };
    CheckBox6->setChecked(marcado("ATIVABALANCA"));
    CheckBox3->setChecked(marcadoOuVazio("VENDARAPIDAVISUALIZAR"));
    CheckBox1->setChecked(marcado("VENDARAPIDASEMPREIMP"));
    CheckBox2->setChecked(marcado("VENDARAPIDAEMITENFC"));
    CheckBox4->setChecked(marcado("IMPRIMECOMPLETO"));
    CheckBox8->setChecked(marcadoOuVazio("VENDATRANSNFC"));
    CBMeiaFolha->setChecked(marcado("VENDAMEIAFOLHA"));
    (le("VENDARAPIDAFORMATO") == QLatin1String("A4") ? RadioButton1 : RadioButton2)->setChecked(true);
    (le("CONFIGBALANCA") == QLatin1String("PRECO") ? RadioButton4 : RadioButton3)->setChecked(true);
    (le("GERANFEGRID") == QLatin1String("NFE") ? RadioButton6 : RadioButton5)->setChecked(true);
}

bool TFrmVendaConfig::eventFilter(QObject* watched, QEvent* event)
{
    // Only Enter and Return in the memo are taken. They move focus instead of inserting a line
    // break, and every other event goes on to TForm.
    if (watched == DBMemo1 && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            CBMeiaFolha->setFocus();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

// Switches the data to three decimal places and returns an error text, empty when there was none.
// It puts the config row into edit and makes the report backup folder when it is missing. It then
// gives every quantity field that DM has the "#0.000" format. Report models are swapped only when
// the "Fracionado" model folder exists; otherwise the result is empty and the models are left
// alone.
QString TFrmVendaConfig::AtivaQuantidadeFracionada()
{
    ProgressoAguarde aguarde(nullptr, QStringLiteral("Atualizando o sistema"));
    TDM* dm = DM();
    if (dm->QuConfig->State() == dsBrowse)
        dm->QuConfig->Edit();
    if (!QFileInfo(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\relatorios_BK"))).isDir())
        QDir().mkpath(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Relatorios_BK")));
    for (const QString& nome : TFrmConfig::CamposQuantidade())
        if (TField* f = dm->FindField(nome))
            f->setDisplayFormat(QStringLiteral("#0.000"));
    if (!QFileInfo(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\relatorios_Padrao\\Fracionado"))).isDir())
        return {};
    try {
        TFrmConfig::trocaModelosRelatorio(QStringLiteral("Fracionado"));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

void TFrmVendaConfig::cxButton12Click()
{
    TDM* dm = DM();
    TADOQuery* config = dm->QuConfig;
    QString erroModelos;
    // The question is asked only when the scale box is ticked and fractional quantity is not yet
    // on. Re-saving with CONFIGQTD already "S" asks nothing.
    if (CheckBox6->isChecked() && config->FieldByName(QStringLiteral("CONFIGQTD"))->AsString() != QLatin1String("S")) {
        const QString pergunta = QStringLiteral(
            "Para \"Ativar o Sistema de Balança\" torna-se obrigatório o uso da quantidade fracionada com até 3 casas decimais após a "
            "vírgula.\r\nEsta operação implicará no visual, controle e relatórios relacionados ao estoque.\r\n\r\nDeseja continuar mesmo "
            "assim ?");
        if (MessageBox(pergunta, QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) == MsgResult::Yes) {
            erroModelos = AtivaQuantidadeFracionada();
            // Stored with the row's other pending changes, so none of them is lost.
            if (config->State() == dsBrowse)
                config->Edit();
            config->FieldByName(QStringLiteral("CONFIGQTD"))->setAsString(QStringLiteral("S"));
        } else {
            // Declining clears the scale box, so the ini below stores ATIVABALANCA as "N".
            CheckBox6->setChecked(false);
        }
    }
    // A failure while writing the ini is only shown. The memo and both rows are still posted and
    // the form still closes.
    try {
        TIniFile ini(kIni);
        ini.WriteString(kSecao, QStringLiteral("ATIVABALANCA"), sn(CheckBox6->isChecked()));
        ini.WriteString(kSecao, QStringLiteral("VENDARAPIDAVISUALIZAR"), sn(CheckBox3->isChecked()));
        ini.WriteString(kSecao, QStringLiteral("VENDARAPIDASEMPREIMP"), sn(CheckBox1->isChecked()));
        ini.WriteString(kSecao, QStringLiteral("VENDARAPIDAEMITENFC"), sn(CheckBox2->isChecked()));
        // Stores "NFC" for the coupon format, and FormShow reads anything but "A4" as the coupon.
        ini.WriteString(kSecao, QStringLiteral("VENDARAPIDAFORMATO"), RadioButton1->isChecked() ? QStringLiteral("A4") : QStringLiteral("NFC"));
        ini.WriteString(kSecao, QStringLiteral("IMPRIMECOMPLETO"), sn(CheckBox4->isChecked()));
        // Also handed to TFrmVenda's static at once, which works whether the sale form is open or
        // not. The other settings are read by the sale form itself, hence the closing message
        // asking to reopen it.
        TFrmVenda::DefineImprimeCompleto(sn(CheckBox4->isChecked()));
        ini.WriteString(kSecao, QStringLiteral("CONFIGBALANCA"), RadioButton4->isChecked() ? QStringLiteral("PRECO") : QStringLiteral("QTD"));
        ini.WriteString(kSecao, QStringLiteral("GERANFEGRID"), RadioButton6->isChecked() ? QStringLiteral("NFE") : QStringLiteral("NFC"));
        ini.WriteString(kSecao, QStringLiteral("VENDATRANSNFC"), sn(CheckBox8->isChecked()));
        ini.WriteString(kSecao, QStringLiteral("VENDAMEIAFOLHA"), sn(CBMeiaFolha->isChecked()));
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()));
    }
    // Pushes the memo's text into MSGVEN before the company row is posted.
    DBMemo1->UpdateRecord();
    // Each row is posted only while in edit, so a row that nothing put into edit is left
    // untouched.
    if (dm->QuEmpresa->State() == dsEdit)
        dm->QuEmpresa->Post();
    if (config->State() == dsEdit)
        config->Post();
    // The model error comes after the posts, so the user sees it with the settings already stored,
    // followed by the success message.
    if (!erroModelos.isEmpty())
        ShowMessage(erroModelos);
    ShowMessage(QStringLiteral("Operação efetuada com sucesso.\r\nPara que as alterações surjam efeito, feche o módulo de Venda Rápida - "
                               "PDV e o abra novamente."));
    Close();
}

} // namespace zedmar
