/*
 * Two single-instance settings forms for quotes. TFrmOrcamentoConfig shows four "S"/"N" switches
 * from the CONFIGURACOES section of config.ini next to two database-bound controls. FormShow opens
 * and edits the shared QuEmpresa and QuConfig datasets, and cxButton12Click saves the ini file and
 * the database together. TFrmOrcamentoConfigImp edits ten margin and width texts kept in
 * ConfigImp.ini, and campos() pairs each ini key with its edit so loading and saving walk the same
 * list. Both forms read their values in FormShow and write only on "&Gravar", which closes the
 * form; Alt+F4 closes without saving.
 */
#include "sales/quotes/UOrcamentoConfig.h"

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
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace zedmar {

namespace {
const QString kConfig = QStringLiteral("c:\\Zedmar\\config.ini");
const QString kConfigImp = QStringLiteral("c:\\Zedmar\\ConfigImp.ini");
const QString kSecao = QStringLiteral("CONFIGURACOES");

// Only the exact text "S" counts as on; "s", "N", an empty value and anything else all read as
// off.
bool sim(const QString& v) { return v == QLatin1String("S"); }

// Names the edit `nome` and caps its width at 90 pixels; the group box passed as parent owns it.
QLineEdit* margem(QWidget* parent, const char* nome)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(nome));
    e->setMaximumWidth(90);
    return e;
}
} // namespace

// ---------------------------------------------------------------- settings

TFrmOrcamentoConfig* TFrmOrcamentoConfig::instance()
{
    // The QPointer turns null once the form is destroyed, so the next call builds a fresh form
    // instead of handing out a dangling pointer; otherwise every call returns the same form.
    static QPointer<TFrmOrcamentoConfig> unico;
    if (!unico)
        unico = new TFrmOrcamentoConfig(nullptr);
    return unico;
}

// Lays out the switches top to bottom in the order shown, then the save button at the right; only
// the save button is wired here.
TFrmOrcamentoConfig::TFrmOrcamentoConfig(QWidget* owner) : TForm(owner, QStringLiteral("FrmOrcamentoConfig"))
{
    setWindowTitle(QStringLiteral("Configurações - Orçamento"));
    setFixedSize(596, 352);
    KeyPreview = true;
    auto* v = new QVBoxLayout(this);
    using telas::opcao;
    CheckBox5 = opcao(this, v, "CheckBox5", QStringLiteral("Imprimir em modelo de Cupom"));
    CheckBox1 = opcao(this, v, "CheckBox1", QStringLiteral("Ao Transformar em Venda ou Pedido não fechar a Venda automaticamente"));
    CheckBox7 = opcao(this, v, "CheckBox7", QStringLiteral("Ao inserir um Novo Item, voltar no último Item inserido da lista."));
    CheckBox2 = opcao(this, v, "CheckBox2", QStringLiteral("Imprimir ordem de separação de produtos, com código e localização"));
    DBCheckBox3 = telas::opcaoDoConfig(this, v, "DBCheckBox3", QStringLiteral("Imprimir em Ordem Alfabética os Itens do orçamento \"NOVO\""),
                                       "IMPORDEMALFORC");
    DBMemo1 = telas::mensagemImpressa(this, v, QStringLiteral("Mensagem na Impressão (*** OBRIGADO PELA PREFERÊNCIA ***)"), "MSGORC", 1);
    cxButton12 = new QPushButton(QStringLiteral("&Gravar"), this);
    cxButton12->setObjectName(QStringLiteral("cxButton12"));
    v->addWidget(cxButton12, 0, Qt::AlignRight);
    bind(cxButton12, &QPushButton::clicked, this, [this] { cxButton12Click(); });
}

void TFrmOrcamentoConfig::FormShow()
{
    TDM* dm = DM();
    for (TADOQuery* q : {dm->QuEmpresa, dm->QuConfig})
        if (!q->Active())
            q->Open();
    // Puts the firm's record into edit mode only when it is browsing a real row; an empty table or
    // a dataset already editing is left alone, so a pending edit is not restarted.
    if (dm->QuEmpresa->State() == dsBrowse && !dm->QuEmpresa->IsEmpty())
        dm->QuEmpresa->Edit();
    // Reads come from kConfig as given, while cxButton12Click writes to the path
    // ProgramHome::resolveForWrite gives for it.
    const TIniFile ini(kConfig);
    auto le = [&](const char* k) { return ini.ReadString(kSecao, QLatin1String(k)); };
    CheckBox5->setChecked(sim(le("CUPOMORC")));
    CheckBox1->setChecked(sim(le("NAOFECHAVENDAORC")));
    // VOLTALISTAORC defaults to on: a missing or empty value checks the box, "S" checks it, and
    // any other value such as "N" clears it. Saving always writes "S" or "N", so after the first
    // save the default no longer applies.
    CheckBox7->setChecked(le("VOLTALISTAORC").isEmpty() || sim(le("VOLTALISTAORC")));
    CheckBox2->setChecked(sim(le("SEPARACAOORC")));
}

void TFrmOrcamentoConfig::cxButton12Click()
{
    {
        // The inner block limits the ini object's life to the four writes, so it is gone before
        // the database side is saved and the message appears.
        TIniFile ini(ProgramHome::resolveForWrite(kConfig));
        // Every switch is written as "S" or "N" and never left empty, which is what lets FormShow
        // tell an explicit off from the unset default.
        auto grava = [&](const char* k, bool ligado) { ini.WriteString(kSecao, QLatin1String(k), ligado ? QStringLiteral("S") : QStringLiteral("N")); };
        grava("CUPOMORC", CheckBox5->isChecked());
        grava("NAOFECHAVENDAORC", CheckBox1->isChecked());
        grava("VOLTALISTAORC", CheckBox7->isChecked());
        grava("SEPARACAOORC", CheckBox2->isChecked());
    }
    // The database-bound side is saved only after the ini writes have finished.
    telas::GravaEmpresaEConfig();
    ShowMessage(QStringLiteral("Operação efetuada com sucesso.\nPara que as alterações surjam efeito, feche o módulo e abra-o novamente."));
    Close();
}

bool TFrmOrcamentoConfig::eventFilter(QObject* watched, QEvent* event)
{
    // Enter or Return in the message memo moves focus to CheckBox1 and is swallowed, so it never
    // adds a line break to the message; every other event goes on to TForm.
    if (watched == DBMemo1 && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            CheckBox1->setFocus();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TFrmOrcamentoConfig::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Alt+F4 clears the key so nothing else handles it, then closes without saving.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

// ---------------------------------------------------------------- print margins

int TFrmOrcamentoConfigImp::EsperaGravandoMs = 2000;

// Follows the same single-instance rule as TFrmOrcamentoConfig::instance.
TFrmOrcamentoConfigImp* TFrmOrcamentoConfigImp::instance()
{
    static QPointer<TFrmOrcamentoConfigImp> unico;
    if (!unico)
        unico = new TFrmOrcamentoConfigImp(nullptr);
    return unico;
}

TFrmOrcamentoConfigImp::TFrmOrcamentoConfigImp(QWidget* owner) : TForm(owner, QStringLiteral("FrmOrcamentoConfigImp"))
{
    setWindowTitle(QStringLiteral("Configurações de Impressão"));
    setFixedSize(515, 310);
    KeyPreview = true;
    auto* v = new QVBoxLayout(this);
    auto* grupos = new QHBoxLayout;
    v->addLayout(grupos);
    // Builds one margin group and hands its five edits and its default button back through the
    // reference parameters. Object names join the prefix and a suffix, so "EdA4" gives EdA4Sup,
    // EdA4Inf, EdA4Esq, EdA4Dir and EdA4Bobina.
    auto grupo = [&](const QString& titulo, QLineEdit*& sup, QLineEdit*& inf, QLineEdit*& esq, QLineEdit*& dir, QLineEdit*& bob,
                     const char* prefixo, QPushButton*& padrao, const char* nomePadrao) {
        auto* g = new QGroupBox(titulo, this);
        auto* f = new QFormLayout(g);
        const QString p = QLatin1String(prefixo);
        sup = margem(g, (p + QStringLiteral("Sup")).toLatin1().constData());
        inf = margem(g, (p + QStringLiteral("Inf")).toLatin1().constData());
        esq = margem(g, (p + QStringLiteral("Esq")).toLatin1().constData());
        dir = margem(g, (p + QStringLiteral("Dir")).toLatin1().constData());
        bob = margem(g, (p + QStringLiteral("Bobina")).toLatin1().constData());
        f->addRow(QStringLiteral("Superior:"), sup);
        f->addRow(QStringLiteral("Inferior:"), inf);
        f->addRow(QStringLiteral("Esquerda:"), esq);
        f->addRow(QStringLiteral("Direita:"), dir);
        f->addRow(QStringLiteral("Largura da Bobina/Papel:"), bob);
        padrao = new QPushButton(QStringLiteral("Padrão"), g);
        padrao->setObjectName(QLatin1String(nomePadrao));
        f->addRow(padrao);
        grupos->addWidget(g);
    };
    // The A4 group is added first, so it sits to the left of the receipt group.
    grupo(QStringLiteral("Margens da Impressão (A4)"), EdA4Sup, EdA4Inf, EdA4Esq, EdA4Dir, EdA4Bobina, "EdA4", cbA4, "cbA4");
    grupo(QStringLiteral("Margens da Impressão (CUPOM)"), EdCUPSup, EdCUPInf, EdCUPEsq, EdCUPDir, EdCUPBobina, "EdCUP", cbCUPOM, "cbCUPOM");
    cxButton12 = new QPushButton(QStringLiteral("&Gravar"), this);
    cxButton12->setObjectName(QStringLiteral("cxButton12"));
    v->addWidget(cxButton12, 0, Qt::AlignRight);
    bind(cbA4, &QPushButton::clicked, this, [this] { cbA4Click(); });
    bind(cbCUPOM, &QPushButton::clicked, this, [this] { cbCUPOMClick(); });
    bind(cxButton12, &QPushButton::clicked, this, [this] { cxButton12Click(); });
}

// Holds the one list of the ten ini keys and their edits. FormShow and cxButton12Click both walk
// it, so a new field needs only an entry here to be loaded and saved.
QList<QPair<QString, QLineEdit*>> TFrmOrcamentoConfigImp::campos() const
{
    return {{QStringLiteral("ORCAMENTOA4SUP"), EdA4Sup},   {QStringLiteral("ORCAMENTOA4INF"), EdA4Inf},
            {QStringLiteral("ORCAMENTOA4ESQ"), EdA4Esq},   {QStringLiteral("ORCAMENTOA4DIR"), EdA4Dir},
            {QStringLiteral("ORCAMENTOA4BOB"), EdA4Bobina}, {QStringLiteral("ORCAMENTOCUPSUP"), EdCUPSup},
            {QStringLiteral("ORCAMENTOCUPINF"), EdCUPInf}, {QStringLiteral("ORCAMENTOCUPESQ"), EdCUPEsq},
            {QStringLiteral("ORCAMENTOCUPDIR"), EdCUPDir}, {QStringLiteral("ORCAMENTOCUPBOB"), EdCUPBobina}};
}

void TFrmOrcamentoConfigImp::FormShow()
{
    const TIniFile ini(kConfigImp);
    for (const auto& [chave, campo] : campos())
        campo->setText(ini.ReadString(kSecao, chave));
    // Only the top margin decides. When it is empty, the whole A4 group is overwritten with the
    // defaults, even fields that had stored values; the receipt group follows the same rule.
    if (EdA4Sup->text().isEmpty())
        cbA4Click();
    if (EdCUPSup->text().isEmpty())
        cbCUPOMClick();
}

void TFrmOrcamentoConfigImp::cbA4Click()
{
    // The defaults are text with a decimal comma, the same form the edits hold and that the save
    // writes unchanged.
    EdA4Sup->setText(QStringLiteral("0,25"));
    EdA4Inf->setText(QStringLiteral("0,25"));
    EdA4Esq->setText(QStringLiteral("0,25"));
    EdA4Dir->setText(QStringLiteral("0,25"));
    EdA4Bobina->setText(QStringLiteral("8,26"));
}

void TFrmOrcamentoConfigImp::cbCUPOMClick()
{
    EdCUPSup->setText(QStringLiteral("0,05"));
    EdCUPInf->setText(QStringLiteral("0,25"));
    EdCUPEsq->setText(QStringLiteral("0,05"));
    EdCUPDir->setText(QStringLiteral("0,05"));
    EdCUPBobina->setText(QStringLiteral("2,95"));
}

void TFrmOrcamentoConfigImp::cxButton12Click()
{
    cxButton12->setText(QStringLiteral("Gravando..."));
    {
        TIniFile ini(ProgramHome::resolveForWrite(kConfigImp));
        // Each edit's text is written exactly as typed, with no number check, so an empty or
        // non-numeric field is stored as it is.
        for (const auto& [chave, campo] : campos())
            ini.WriteString(kSecao, chave, campo->text());
    }
    // Holds the "Gravando..." caption for EsperaGravandoMs milliseconds by sleeping on the calling
    // thread; zero or less skips the pause.
    if (EsperaGravandoMs > 0)
        QThread::msleep(static_cast<unsigned long>(EsperaGravandoMs));
    cxButton12->setText(QStringLiteral("&Gravar"));
    Close();
}

void TFrmOrcamentoConfigImp::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Alt+F4 clears the key and closes without saving.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

} // namespace zedmar
