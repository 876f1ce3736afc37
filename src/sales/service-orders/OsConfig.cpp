/*
 * Builds and runs the two service-order settings dialogs. Each is created once through instance()
 * and rebuilt only if its widget was destroyed. The terms dialog edits shared rows of QuOSLabel
 * and QuEmpresa and one flag in config.ini. FormShow puts those rows in edit, the save button
 * posts them, and FormClose cancels whatever is still pending. The margins dialog is held only in
 * its line edits: FormShow reads them from ConfigImp.ini, and the save button writes them back in
 * the order campos() gives.
 */
#include "sales/service-orders/OsConfig.h"

#include "data/DM.h"
#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBMemo.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace zedmar {

namespace {

const QString kConfig = QStringLiteral("c:\\Zedmar\\config.ini");
const QString kConfigImp = QStringLiteral("c:\\Zedmar\\ConfigImp.ini");
const QString kSecao = QStringLiteral("CONFIGURACOES");

// True while the query is open and holds an unposted insert or edit; a closed query counts as not
// pending, so callers never Post or Cancel it.
bool pendente(TADOQuery* q) { return q->Active() && (q->State() == dsInsert || q->State() == dsEdit); }

} // namespace

// ---------------------------------------------------------------- terms

TFrmOsLabel* TFrmOsLabel::instance()
{
    // The QPointer turns null when the dialog is destroyed, so the next call builds a fresh one
    // instead of returning a dangling pointer.
    static QPointer<TFrmOsLabel> unico;
    if (!unico)
        unico = new TFrmOsLabel(nullptr);
    return unico;
}

TFrmOsLabel::TFrmOsLabel(QWidget* owner) : TForm(owner, QStringLiteral("FrmOsLabel"))
{
    setCaption(QStringLiteral("Configurações dos Termos da O.S"));
    KeyPreview = true;
    setFixedSize(512, 535);
    TDataSource* ds = DM()->DsOSLabel;
    auto* raiz = new QVBoxLayout(this);
    auto* texto = new QLabel(QStringLiteral("Visando melhorar a interação entre o usuário e o sistema,\na nomenclatura dos TERMOS podem ser alteradas de  \n"
                                            "acordo com a sua necessidade, a mesma será aplicada\nna O.S, Relatórios e Consultas."),
                             this);
    raiz->addWidget(texto);
    auto* g = new QGridLayout;
    // Every term editor is bound to DsOSLabel; the width caps what can be typed into each column.
    auto campo = [this, ds](const char* nome, const char* coluna, int largura) {
        auto* e = new TDBEdit(this, QLatin1String(nome), ds, QLatin1String(coluna));
        e->setMaxLength(largura);
        return e;
    };
    DBEdit1 = campo("DBEdit1", "LABEL1", 30);
    DBEdit2 = campo("DBEdit2", "LABEL2", 30);
    DBEdit3 = campo("DBEdit3", "LABEL3", 30);
    DBEdit4 = campo("DBEdit4", "LABEL4", 30);
    DBEdit5 = campo("DBEdit5", "LABELGRUPO1", 70);
    DBEdit6 = campo("DBEdit6", "LABELGRUPO2", 30);
    DBEdit7 = campo("DBEdit7", "TITULO", 150);
    int l = 0;
    // The labels and editors pair up row by row in the grid, in this order.
    for (const auto& [rotulo, e] : QList<QPair<QString, TDBEdit*>>{{QStringLiteral("Termo 1:"), DBEdit1},
                                                                  {QStringLiteral("Termo 2:"), DBEdit2},
                                                                  {QStringLiteral("Termo 3:"), DBEdit3},
                                                                  {QStringLiteral("Termo 4:"), DBEdit4},
                                                                  {QStringLiteral("Termo Grupo 1:"), DBEdit5},
                                                                  {QStringLiteral("Termo Grupo 2:"), DBEdit6},
                                                                  {QStringLiteral("Termo na Impressão:"), DBEdit7}}) {
        g->addWidget(new QLabel(rotulo, this), l, 0);
        g->addWidget(e, l++, 1);
    }
    raiz->addLayout(g);
    raiz->addWidget(new QLabel(QStringLiteral("Mensagem na Impressão (**OBRIGADO PELA PREFERÊNCIA**)"), this));
    DBMemo1 = new TDBMemo(this, QStringLiteral("DBMemo1"));
    // The message is the only field here kept on the company row rather than the terms row, which
    // is why FormShow and the save also handle QuEmpresa.
    DBMemo1->setDataSource(DM()->DsEmpresa);
    DBMemo1->setDataField(QStringLiteral("MSGOS"));
    // Lets eventFilter catch Enter in the memo before the memo sees it.
    DBMemo1->installEventFilter(this);
    raiz->addWidget(DBMemo1, 1);
    DBCheckBox1 = new TDBCheckBox(this, QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setText(QStringLiteral("Imprimir Valor dos Itens da O.S."));
    DBCheckBox2 = new TDBCheckBox(this, QStringLiteral("DBCheckBox2"));
    DBCheckBox2->setText(QStringLiteral("Imprimir em Formato Cupom \"Não Fiscal\"."));
    // Both switches store "S" or "N" in columns of the terms row.
    for (auto [c, coluna] : {std::pair{DBCheckBox1, "IMPRIMEVALOR"}, std::pair{DBCheckBox2, "OSIMPCUPOM"}}) {
        c->setDataSource(ds);
        c->setDataField(QLatin1String(coluna));
        c->ValueChecked = QStringLiteral("S");
        c->ValueUnchecked = QStringLiteral("N");
        raiz->addWidget(c);
    }
    CxTransNFC = new QCheckBox(QStringLiteral("Quando Gerar NF-e/NFC-e já abrir o Módulo de NF-e p/ envio."), this);
    CxTransNFC->setObjectName(QStringLiteral("CxTransNFC"));
    raiz->addWidget(CxTransNFC);
    cxButton12 = new QPushButton(QStringLiteral("&Gravar"), this);
    cxButton12->setObjectName(QStringLiteral("cxButton12"));
    raiz->addWidget(cxButton12, 0, Qt::AlignRight);
    bind(cxButton12, &QPushButton::clicked, this, [this] { cxButton12Click(); });
}

void TFrmOsLabel::FormShow()
{
    TDM* dm = DM();
    for (TADOQuery* q : {dm->QuOSLabel, dm->QuEmpresa})
        if (!q->Active())
            q->Open();
    // The company row is put into edit only when it exists and is not already pending, so a memo
    // change reaches the field without a separate Edit step; an empty table leaves the memo
    // unbound to any row.
    if (!dm->QuEmpresa->IsEmpty() && !pendente(dm->QuEmpresa))
        dm->QuEmpresa->Edit();
    // Only an exact "S" checks the box; a missing key or any other text leaves it unchecked.
    CxTransNFC->setChecked(TIniFile(kConfig).ReadString(kSecao, QStringLiteral("OSTRANSNFC")) == QLatin1String("S"));
}

void TFrmOsLabel::cxButton12Click()
{
    // The ini flag is written first and outside the database, so it is kept even if a later Post
    // fails.
    TIniFile(ProgramHome::resolveForWrite(kConfig)).WriteString(kSecao, QStringLiteral("OSTRANSNFC"), CxTransNFC->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    TDM* dm = DM();
    // Pushes the text still inside each editor into its field; without this a value typed but not
    // yet committed by the editor would be lost on Post.
    for (TDBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit7})
        e->UpdateRecord();
    if (pendente(dm->QuOSLabel))
        dm->QuOSLabel->Post();
    // The company row is posted only in edit, which FormShow set up; an insert there is left to
    // FormClose to cancel.
    if (dm->QuEmpresa->Active() && dm->QuEmpresa->State() == dsEdit)
        dm->QuEmpresa->Post();
    ShowMessage(QStringLiteral("Para que as alterações tenham efeito, feche e abra novamente a O.S"));
    Close();
}

void TFrmOsLabel::FormClose(TCloseAction& action)
{
    // Closed without saving: the shared rows go back to what is stored.
    TDM* dm = DM();
    for (TADOQuery* q : {dm->QuOSLabel, dm->QuEmpresa})
        if (pendente(q))
            q->Cancel();
    // Hiding instead of freeing keeps the single instance alive for the next instance() call.
    action = caHide;
}

void TFrmOsLabel::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Alt+F4 is consumed here (key set to 0) and turned into Close, so FormClose always runs its
    // cancel.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

bool TFrmOsLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBMemo1 && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        // Enter moves focus to the hand-over checkbox; returning true swallows the key, so the
        // memo never gets a line break from Enter.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            CxTransNFC->setFocus();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------- margins

int TFrmOSConfigImp::EsperaGravandoMs = 2000;

TFrmOSConfigImp* TFrmOSConfigImp::instance()
{
    static QPointer<TFrmOSConfigImp> unico;
    if (!unico)
        unico = new TFrmOSConfigImp(nullptr);
    return unico;
}

TFrmOSConfigImp::TFrmOSConfigImp(QWidget* owner) : TForm(owner, QStringLiteral("FrmOSConfigImp"))
{
    setCaption(QStringLiteral("Configurações de Impressão"));
    KeyPreview = true;
    setFixedSize(515, 310);
    auto* raiz = new QVBoxLayout(this);
    auto* a4 = new QGroupBox(QStringLiteral("Margens da Impressão (A4)"), this);
    auto* g = new QGridLayout(a4);
    // The validator accepts up to three digits with an optional comma or point and up to four
    // decimals: "0,25" and "123.4567" pass, "1234" does not. An empty field is also acceptable.
    auto margem = [a4](const char* nome) {
        auto* e = new QLineEdit(a4);
        e->setObjectName(QLatin1String(nome));
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,3}([,.]\\d{0,4})?$")), e));
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(90);
        return e;
    };
    EdA4Sup = margem("EdA4Sup");
    EdA4Inf = margem("EdA4Inf");
    EdA4Esq = margem("EdA4Esq");
    EdA4Dir = margem("EdA4Dir");
    EdA4Bobina = margem("EdA4Bobina");
    int l = 0;
    for (const auto& [rotulo, e] : QList<QPair<QString, QLineEdit*>>{{QStringLiteral("Superior:"), EdA4Sup},
                                                                    {QStringLiteral("Inferior:"), EdA4Inf},
                                                                    {QStringLiteral("Esquerda:"), EdA4Esq},
                                                                    {QStringLiteral("Direita:"), EdA4Dir},
                                                                    {QStringLiteral("Largura da Bobina/Papel:"), EdA4Bobina}}) {
        g->addWidget(new QLabel(rotulo, a4), l, 0);
        g->addWidget(e, l++, 1);
    }
    cbA4 = new QPushButton(QStringLiteral("Padrão"), a4);
    cbA4->setObjectName(QStringLiteral("cbA4"));
    g->addWidget(cbA4, l, 1);
    raiz->addWidget(a4, 1);
    cxButton12 = new QPushButton(QStringLiteral("&Gravar"), this);
    cxButton12->setObjectName(QStringLiteral("cxButton12"));
    raiz->addWidget(cxButton12, 0, Qt::AlignRight);
    bind(cbA4, &QPushButton::clicked, this, [this] { cbA4Click(); });
    bind(cxButton12, &QPushButton::clicked, this, [this] { cxButton12Click(); });
}

// Maps each ini key to its editor; FormShow and the save both walk this list, so a new margin
// needs only one entry here.
QList<QPair<QString, QLineEdit*>> TFrmOSConfigImp::campos() const
{
    return {{QStringLiteral("OSA4SUP"), EdA4Sup},
            {QStringLiteral("OSA4INF"), EdA4Inf},
            {QStringLiteral("OSA4ESQ"), EdA4Esq},
            {QStringLiteral("OSA4DIR"), EdA4Dir},
            {QStringLiteral("OSA4BOB"), EdA4Bobina}};
}

void TFrmOSConfigImp::FormShow()
{
    const TIniFile ini(kConfigImp);
    for (const auto& [chave, edit] : campos())
        edit->setText(ini.ReadString(kSecao, chave));
    // An empty top margin is taken to mean nothing was saved yet, and all five fields get the
    // defaults, overwriting any others that were read.
    if (EdA4Sup->text().isEmpty())
        cbA4Click();
}

void TFrmOSConfigImp::cbA4Click()
{
    for (QLineEdit* e : {EdA4Sup, EdA4Inf, EdA4Esq, EdA4Dir})
        e->setText(QStringLiteral("0,25"));
    EdA4Bobina->setText(QStringLiteral("8,26"));
}

void TFrmOSConfigImp::cxButton12Click()
{
    cxButton12->setText(QStringLiteral("Gravando..."));
    TIniFile ini(ProgramHome::resolveForWrite(kConfigImp));
    // Inches with the decimal comma, whatever was typed and whatever the machine's locale.
    for (const auto& [chave, edit] : campos()) {
        double valor = 0;
        // Text that does not parse as a number, including an empty field, is written trimmed
        // exactly as typed.
        ini.WriteString(kSecao, chave, TryStrToFloat(edit->text().trimmed(), valor) ? FloatToStr(valor) : edit->text().trimmed());
    }
    // The nested loop keeps "Gravando..." visible for the pause while still painting, and ignores
    // clicks and keys so the button cannot be pressed again. A pause of 0 skips it.
    if (EsperaGravandoMs > 0) {
        QEventLoop espera;
        QTimer::singleShot(EsperaGravandoMs, &espera, &QEventLoop::quit);
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    }
    cxButton12->setText(QStringLiteral("&Gravar"));
    Close();
}

void TFrmOSConfigImp::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

} // namespace zedmar
