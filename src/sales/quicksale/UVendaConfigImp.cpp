#include "sales/quicksale/UVendaConfigImp.h"

#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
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
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,3}([,.]\\d{0,4})?$")), e));
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(90);
    return e;
}

// The text as the file keeps it: the number with a decimal comma, whatever was typed.
QString comVirgula(const QString& texto)
{
    double valor = 0;
    if (!TryStrToFloat(texto.trimmed(), valor))
        return texto.trimmed();
    return FloatToStr(valor);
}

} // namespace

int TFrmVendaConfigImp::EsperaGravandoMs = 2000;

TFrmVendaConfigImp::TFrmVendaConfigImp(QWidget* owner) : TForm(owner, QStringLiteral("FrmVendaConfigImp"))
{
    setCaption(QStringLiteral("Configurações de Impressão"));
    setMinimumSize(515, 336);
    setMaximumSize(515, 336);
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
    const QList<QPair<QString, QLineEdit*>> linhasA4 = {
        {QStringLiteral("Superior:"), EdA4Sup},  {QStringLiteral("Inferior:"), EdA4Inf},
        {QStringLiteral("Esquerda:"), EdA4Esq},  {QStringLiteral("Direita:"), EdA4Dir},
        {QStringLiteral("Largura da Bobina/Papel:"), EdA4Bobina}, {QStringLiteral("Altura da Meia Folha:"), EdAltMeiaFolha}};
    int l = 0;
    for (const auto& [rotulo, e] : linhasA4) {
        ga->addWidget(new QLabel(rotulo, a4), l, 0);
        ga->addWidget(e, l++, 1);
    }
    cbA4 = new QPushButton(QStringLiteral("Padrão"), a4);
    cbA4->setObjectName(QStringLiteral("cbA4"));
    ga->addWidget(cbA4, l, 1);
    grupos->addWidget(a4);

    auto* cupom = new QGroupBox(QStringLiteral("Margens da Impressão (CUPOM)"), this);
    auto* gc = new QGridLayout(cupom);
    EdCUPSup = margem(cupom, "EdCUPSup");
    EdCUPInf = margem(cupom, "EdCUPInf");
    EdCUPEsq = margem(cupom, "EdCUPEsq");
    EdCUPDir = margem(cupom, "EdCUPDir");
    EdCUPBobina = margem(cupom, "EdCUPBobina");
    EdCUPBobinaAlt = margem(cupom, "EdCUPBobinaAlt");
    const QList<QPair<QString, QLineEdit*>> linhasCupom = {
        {QStringLiteral("Superior:"), EdCUPSup}, {QStringLiteral("Inferior:"), EdCUPInf}, {QStringLiteral("Esquerda:"), EdCUPEsq},
        {QStringLiteral("Direita:"), EdCUPDir}};
    l = 0;
    for (const auto& [rotulo, e] : linhasCupom) {
        gc->addWidget(new QLabel(rotulo, cupom), l, 0);
        gc->addWidget(e, l++, 1);
    }
    auto* bobina = new QGroupBox(QStringLiteral("Bobina/Papel"), cupom);
    auto* gb = new QGridLayout(bobina);
    gb->addWidget(new QLabel(QStringLiteral("Largura:"), bobina), 0, 0);
    gb->addWidget(EdCUPBobina, 0, 1);
    gb->addWidget(new QLabel(QStringLiteral("Altura:"), bobina), 1, 0);
    gb->addWidget(EdCUPBobinaAlt, 1, 1);
    gc->addWidget(bobina, l++, 0, 1, 2);
    cbCUPOM = new QPushButton(QStringLiteral("Padrão"), cupom);
    cbCUPOM->setObjectName(QStringLiteral("cbCUPOM"));
    gc->addWidget(cbCUPOM, l, 1);
    grupos->addWidget(cupom);

    cxButton12 = new QPushButton(QStringLiteral("&Gravar"), this);
    cxButton12->setObjectName(QStringLiteral("cxButton12"));
    raiz->addWidget(cxButton12, 0, Qt::AlignRight);
    bind(cbA4, &QPushButton::clicked, this, [this] { cbA4Click(); });
    bind(cbCUPOM, &QPushButton::clicked, this, [this] { cbCUPOMClick(); });
    bind(cxButton12, &QPushButton::clicked, this, [this] { cxButton12Click(); });
}

QList<QPair<QString, QLineEdit*>> TFrmVendaConfigImp::campos() const
{
    return {{QStringLiteral("VENDAA4SUP"), EdA4Sup},         {QStringLiteral("VENDAA4INF"), EdA4Inf},
            {QStringLiteral("VENDAA4ESQ"), EdA4Esq},         {QStringLiteral("VENDAA4DIR"), EdA4Dir},
            {QStringLiteral("VENDAA4BOB"), EdA4Bobina},      {QStringLiteral("VENDAA4ALTMEIA"), EdAltMeiaFolha},
            {QStringLiteral("VENDACUPSUP"), EdCUPSup},       {QStringLiteral("VENDACUPINF"), EdCUPInf},
            {QStringLiteral("VENDACUPESQ"), EdCUPEsq},       {QStringLiteral("VENDACUPDIR"), EdCUPDir},
            {QStringLiteral("VENDACUPBOB"), EdCUPBobina},    {QStringLiteral("VENDACUPBOBALT"), EdCUPBobinaAlt}};
}

void TFrmVendaConfigImp::FormShow()
{
    const TIniFile ini(kArquivo);
    for (const auto& [chave, edit] : campos())
        edit->setText(ini.ReadString(kSecao, chave));
    if (EdAltMeiaFolha->text().isEmpty())
        EdAltMeiaFolha->setText(QStringLiteral("5,6979"));
    if (EdCUPBobinaAlt->text().isEmpty())
        EdCUPBobinaAlt->setText(QStringLiteral("11,6944"));
    if (EdA4Sup->text().isEmpty())
        cbA4->click();
    if (EdCUPSup->text().isEmpty())
        cbCUPOM->click();
}

void TFrmVendaConfigImp::cbA4Click()
{
    EdA4Sup->setText(QStringLiteral("0,25"));
    EdA4Inf->setText(QStringLiteral("0,25"));
    EdA4Esq->setText(QStringLiteral("0,25"));
    EdA4Dir->setText(QStringLiteral("0,25"));
    EdA4Bobina->setText(QStringLiteral("8,26"));
    EdAltMeiaFolha->setText(QStringLiteral("5,6979"));
}

void TFrmVendaConfigImp::cbCUPOMClick()
{
    EdCUPSup->setText(QStringLiteral("0,05"));
    EdCUPInf->setText(QStringLiteral("0,25"));
    EdCUPEsq->setText(QStringLiteral("0,05"));
    EdCUPDir->setText(QStringLiteral("0,05"));
    EdCUPBobina->setText(QStringLiteral("2,95"));
    EdCUPBobinaAlt->setText(QStringLiteral("11,6944"));
}

void TFrmVendaConfigImp::cxButton12Click()
{
    cxButton12->setText(QStringLiteral("Gravando..."));
    TIniFile ini(kArquivo);
    for (const auto& [chave, edit] : campos())
        ini.WriteString(kSecao, chave, comVirgula(edit->text()));
    if (EsperaGravandoMs > 0) {
        QEventLoop espera;
        QTimer::singleShot(EsperaGravandoMs, &espera, &QEventLoop::quit);
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    }
    cxButton12->setText(QStringLiteral("&Gravar"));
    Close();
}

} // namespace zedmar
