/*
 * Edits twelve margin and paper-size values for A4 and receipt prints, one right-aligned line edit
 * each, kept in one INI section. `campos()` is the single mapping from edits to keys, each key
 * being the prefix plus a fixed suffix. Both loading (`FormShow`) and saving (`cxButton12Click`)
 * walk that mapping, so a new field must be added there to be read and written. Loading fills
 * missing values from the "Padrão" defaults, and saving writes every value back through
 * `comVirgula`, shows "Gravando..." for `EsperaGravandoMs`, then closes.
 */
#include "sales/shared/ConfigImpressao.h"

#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/forms/Binding.h"
#include "sales/shared/Vencimento.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace zedmar {

namespace {

const QString kArquivo = QStringLiteral("c:\\Zedmar\\ConfigImp.ini");
const QString kSecao = QStringLiteral("CONFIGURACOES");

// A margin is a number of inches: digits with one decimal comma (or point, taken as a comma).
QLineEdit* margem(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    // Up to three whole digits and up to four decimals, for example "12,3456" or "0.25", while
    // "1234" is refused. An empty text or a lone comma also matches, so either can reach the save.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,3}([,.]\\d{0,4})?$")), e));
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(90);
    return e;
}

// The text as the file keeps it: the number with a decimal comma, whatever was typed.
QString comVirgula(const QString& texto)
{
    // A text that does not parse, such as "" or ",", is stored trimmed as it stands rather than as
    // 0.
    double valor = 0;
    if (!TryStrToFloat(texto.trimmed(), valor))
        return texto.trimmed();
    return FloatToStr(valor);
}

void linhas(QGridLayout* grade, QWidget* pai, const QList<QPair<QString, QLineEdit*>>& lista)
{
    // Rows are appended below whatever the grid already holds, so the receipt grid can take its
    // four margins first and the Bobina group and button after them.
    int l = grade->rowCount();
    for (const auto& [rotulo, e] : lista) {
        grade->addWidget(new QLabel(rotulo, pai), l, 0);
        grade->addWidget(e, l++, 1);
    }
}

} // namespace

// Two seconds by default.
int TFrmConfigImpressao::EsperaGravandoMs = 2000;

TFrmConfigImpressao::TFrmConfigImpressao(QWidget* owner, const QString& name, const QString& prefixo)
    : TForm(owner, name), prefixo_(prefixo)
{
    setCaption(QStringLiteral("Configurações de Impressão"));
    KeyPreview = true;
    auto* raiz = new QVBoxLayout(this);
    auto* grupos = new QHBoxLayout;
    raiz->addLayout(grupos, 1);

    auto* a4 = new QGroupBox(QStringLiteral("Margens da Impressão (A4)"), this);
    auto* ga = new QGridLayout(a4);
    EdA4Sup = margem(a4, "EdA4Sup");
    EdA4Inf = margem(a4, "EdA4Inf");
    EdA4Esq = margem(a4, "EdA4Esq");
    EdA4Dir = margem(a4, "EdA4Dir");
    EdA4Bobina = margem(a4, "EdA4Bobina");
    EdAltMeiaFolha = margem(a4, "EdAltMeiaFolha");
    linhas(ga, a4,
           {{QStringLiteral("Superior:"), EdA4Sup},
            {QStringLiteral("Inferior:"), EdA4Inf},
            {QStringLiteral("Esquerda:"), EdA4Esq},
            {QStringLiteral("Direita:"), EdA4Dir},
            {QStringLiteral("Largura da Bobina/Papel:"), EdA4Bobina},
            {QStringLiteral("Altura da Meia Folha:"), EdAltMeiaFolha}});
    cbA4 = new QPushButton(QStringLiteral("Padrão"), a4);
    cbA4->setObjectName(QStringLiteral("cbA4"));
    // The "Padrão" button goes in the edit column, on a new row under the last field.
    ga->addWidget(cbA4, ga->rowCount(), 1);
    grupos->addWidget(a4);

    auto* cupom = new QGroupBox(QStringLiteral("Margens da Impressão (CUPOM)"), this);
    auto* gc = new QGridLayout(cupom);
    EdCUPSup = margem(cupom, "EdCUPSup");
    EdCUPInf = margem(cupom, "EdCUPInf");
    EdCUPEsq = margem(cupom, "EdCUPEsq");
    EdCUPDir = margem(cupom, "EdCUPDir");
    EdCUPBobina = margem(cupom, "EdCUPBobina");
    EdCUPBobinaAlt = margem(cupom, "EdCUPBobinaAlt");
    linhas(gc, cupom,
           {{QStringLiteral("Superior:"), EdCUPSup},
            {QStringLiteral("Inferior:"), EdCUPInf},
            {QStringLiteral("Esquerda:"), EdCUPEsq},
            {QStringLiteral("Direita:"), EdCUPDir}});
    // The roll-size box is a child of the receipt group and spans both of its grid columns.
    auto* bobina = new QGroupBox(QStringLiteral("Bobina/Papel"), cupom);
    auto* gb = new QGridLayout(bobina);
    linhas(gb, bobina, {{QStringLiteral("Largura:"), EdCUPBobina}, {QStringLiteral("Altura:"), EdCUPBobinaAlt}});
    gc->addWidget(bobina, gc->rowCount(), 0, 1, 2);
    cbCUPOM = new QPushButton(QStringLiteral("Padrão"), cupom);
    cbCUPOM->setObjectName(QStringLiteral("cbCUPOM"));
    gc->addWidget(cbCUPOM, gc->rowCount(), 1);
    grupos->addWidget(cupom);

    cxButton12 = new QPushButton(QStringLiteral("&Gravar"), this);
    cxButton12->setObjectName(QStringLiteral("cxButton12"));
    raiz->addWidget(cxButton12, 0, Qt::AlignRight);
    bind(cbA4, &QPushButton::clicked, this, [this] { cbA4Click(); });
    bind(cbCUPOM, &QPushButton::clicked, this, [this] { cbCUPOMClick(); });
    bind(cxButton12, &QPushButton::clicked, this, [this] { cxButton12Click(); });
}

QList<QPair<QString, QLineEdit*>> TFrmConfigImpressao::campos() const
{
    // Key = prefix + suffix; for example, with prefix "VENDA" the last edit is stored under
    // "VENDACUPBOBALT".
    const QList<QPair<const char*, QLineEdit*>> sufixos = {
        {"A4SUP", EdA4Sup},   {"A4INF", EdA4Inf},   {"A4ESQ", EdA4Esq},   {"A4DIR", EdA4Dir},   {"A4BOB", EdA4Bobina},  {"A4ALTMEIA", EdAltMeiaFolha},
        {"CUPSUP", EdCUPSup}, {"CUPINF", EdCUPInf}, {"CUPESQ", EdCUPEsq}, {"CUPDIR", EdCUPDir}, {"CUPBOB", EdCUPBobina}, {"CUPBOBALT", EdCUPBobinaAlt}};
    QList<QPair<QString, QLineEdit*>> lista;
    for (const auto& [sufixo, edit] : sufixos)
        lista.append({prefixo_ + QLatin1String(sufixo), edit});
    return lista;
}

// Every edit is overwritten from the file. The checks below treat an edit that is still empty as a
// value never stored.
void TFrmConfigImpressao::FormShow()
{
    const TIniFile ini(kArquivo);
    for (const auto& [chave, edit] : campos())
        edit->setText(ini.ReadString(kSecao, chave));
    // The two heights get their own constant first. The remaining fields are filled only when
    // their group's top margin is empty, so a file holding "A4SUP" but lacking "A4DIR" leaves that
    // edit empty.
    if (EdAltMeiaFolha->text().isEmpty())
        EdAltMeiaFolha->setText(QStringLiteral("5,6979"));
    if (EdCUPBobinaAlt->text().isEmpty())
        EdCUPBobinaAlt->setText(QStringLiteral("11,6944"));
    // The whole A4 group is reset, including the half-sheet height just filled above.
    if (EdA4Sup->text().isEmpty())
        cbA4Click();
    if (EdCUPSup->text().isEmpty())
        cbCUPOMClick();
}

// Only the edits change; nothing reaches the file until "&Gravar".
void TFrmConfigImpressao::cbA4Click()
{
    EdA4Sup->setText(QStringLiteral("0,25"));
    EdA4Inf->setText(QStringLiteral("0,25"));
    EdA4Esq->setText(QStringLiteral("0,25"));
    EdA4Dir->setText(QStringLiteral("0,25"));
    EdA4Bobina->setText(QStringLiteral("8,26"));
    EdAltMeiaFolha->setText(QStringLiteral("5,6979"));
}

// Declared virtual, so a derived form may give its own receipt defaults, and FormShow's call uses
// them too.
void TFrmConfigImpressao::cbCUPOMClick()
{
    EdCUPSup->setText(QStringLiteral("0,05"));
    EdCUPInf->setText(QStringLiteral("0,25"));
    EdCUPEsq->setText(QStringLiteral("0,05"));
    EdCUPDir->setText(QStringLiteral("0,05"));
    EdCUPBobina->setText(QStringLiteral("2,95"));
    EdCUPBobinaAlt->setText(QStringLiteral("11,6944"));
}

void TFrmConfigImpressao::cxButton12Click()
{
    cxButton12->setText(QStringLiteral("Gravando..."));
    // Writes through the path `ProgramHome::resolveForWrite` gives for the same file name.
    TIniFile ini(ProgramHome::resolveForWrite(kArquivo));
    for (const auto& [chave, edit] : campos())
        ini.WriteString(kSecao, chave, comVirgula(edit->text()));
    // The button keeps "Gravando..." for `EsperaGravandoMs` before its caption is restored and the
    // form closes.
    PausaVisivel(EsperaGravandoMs);
    cxButton12->setText(QStringLiteral("&Gravar"));
    Close();
}

void TFrmConfigImpressao::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Alt+F4 only: the key is zeroed so the press counts as handled, then the form closes.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

} // namespace zedmar
