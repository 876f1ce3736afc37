#include "sales/orders/UPedidoConfigImp.h"

#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/forms/Binding.h"
#include "sales/shared/Vencimento.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace zedmar {

namespace {
const QString kArquivo = QStringLiteral("c:\\Zedmar\\ConfigImp.ini");
const QString kSecao = QStringLiteral("CONFIGURACOES");
} // namespace

int TFrmPedidoConfigImp::EsperaGravandoMs = 2000;

TFrmPedidoConfigImp* TFrmPedidoConfigImp::instance()
{
    static QPointer<TFrmPedidoConfigImp> unico;
    if (!unico)
        unico = new TFrmPedidoConfigImp(nullptr);
    return unico;
}

TFrmPedidoConfigImp::TFrmPedidoConfigImp(QWidget* owner) : TForm(owner, QStringLiteral("FrmPedidoConfigImp"))
{
    setWindowTitle(QStringLiteral("Configurações de Impressão"));
    setFixedSize(515, 340);
    KeyPreview = true;
    auto* v = new QVBoxLayout(this);
    auto campo = [this](QLineEdit*& e, const char* nome) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setAlignment(Qt::AlignRight);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}([,.][0-9]{0,4})?")), e));
    };
    auto grupo = [&](const QString& titulo, std::initializer_list<std::pair<QLineEdit**, std::pair<const char*, QString>>> itens, QPushButton*& padrao,
                     const char* nomePadrao) {
        auto* g = new QGroupBox(titulo, this);
        auto* l = new QGridLayout(g);
        int i = 0;
        for (const auto& [ptr, info] : itens) {
            campo(*ptr, info.first);
            l->addWidget(new QLabel(info.second, g), i / 2, (i % 2) * 2);
            l->addWidget(*ptr, i / 2, (i % 2) * 2 + 1);
            ++i;
        }
        padrao = new QPushButton(QStringLiteral("Padrão"), g);
        padrao->setObjectName(QLatin1String(nomePadrao));
        l->addWidget(padrao, (i + 1) / 2, 3);
        v->addWidget(g);
    };
    grupo(QStringLiteral("Margens da Impressão (A4)"),
          {{&EdA4Sup, {"EdA4Sup", QStringLiteral("Superior:")}},
           {&EdA4Inf, {"EdA4Inf", QStringLiteral("Inferior:")}},
           {&EdA4Esq, {"EdA4Esq", QStringLiteral("Esquerda:")}},
           {&EdA4Dir, {"EdA4Dir", QStringLiteral("Direita:")}},
           {&EdA4Bobina, {"EdA4Bobina", QStringLiteral("Largura da Bobina/Papel:")}},
           {&EdAltMeiaFolha, {"EdAltMeiaFolha", QStringLiteral("Altura da Meia Folha:")}}},
          cbA4, "cbA4");
    grupo(QStringLiteral("Margens da Impressão (CUPOM)"),
          {{&EdCUPSup, {"EdCUPSup", QStringLiteral("Superior:")}},
           {&EdCUPInf, {"EdCUPInf", QStringLiteral("Inferior:")}},
           {&EdCUPEsq, {"EdCUPEsq", QStringLiteral("Esquerda:")}},
           {&EdCUPDir, {"EdCUPDir", QStringLiteral("Direita:")}},
           {&EdCUPBobina, {"EdCUPBobina", QStringLiteral("Bobina/Papel     -   Largura:")}},
           {&EdCUPBobinaAlt, {"EdCUPBobinaAlt", QStringLiteral("Altura:")}}},
          cbCUPOM, "cbCUPOM");
    cxButton12 = new QPushButton(QStringLiteral("&Gravar"), this);
    cxButton12->setObjectName(QStringLiteral("cxButton12"));
    v->addWidget(cxButton12, 0, Qt::AlignRight);
    bind(cbA4, &QPushButton::clicked, this, [this] { cbA4Click(); });
    bind(cbCUPOM, &QPushButton::clicked, this, [this] { cbCUPOMClick(); });
    bind(cxButton12, &QPushButton::clicked, this, [this] { cxButton12Click(); });
}

QList<QPair<QLineEdit*, const char*>> TFrmPedidoConfigImp::campos() const
{
    return {{EdA4Sup, "PEDIDOA4SUP"},       {EdA4Inf, "PEDIDOA4INF"},     {EdA4Esq, "PEDIDOA4ESQ"},         {EdA4Dir, "PEDIDOA4DIR"},
            {EdA4Bobina, "PEDIDOA4BOB"},    {EdAltMeiaFolha, "PEDIDOA4ALTMEIA"}, {EdCUPSup, "PEDIDOCUPSUP"}, {EdCUPInf, "PEDIDOCUPINF"},
            {EdCUPEsq, "PEDIDOCUPESQ"},     {EdCUPDir, "PEDIDOCUPDIR"},   {EdCUPBobina, "PEDIDOCUPBOB"},    {EdCUPBobinaAlt, "PEDIDOCUPBOBALT"}};
}

void TFrmPedidoConfigImp::FormShow()
{
    TIniFile ini(kArquivo);
    for (const auto& [e, chave] : campos())
        e->setText(ini.ReadString(kSecao, QLatin1String(chave)));
    if (EdAltMeiaFolha->text().isEmpty())
        EdAltMeiaFolha->setText(QStringLiteral("5,6979"));
    if (EdCUPBobinaAlt->text().isEmpty())
        EdCUPBobinaAlt->setText(QStringLiteral("11,6944"));
    if (EdA4Sup->text().isEmpty())
        cbA4Click();
    if (EdCUPSup->text().isEmpty())
        cbCUPOMClick();
}

void TFrmPedidoConfigImp::cbA4Click()
{
    EdA4Sup->setText(QStringLiteral("0,25"));
    EdA4Inf->setText(QStringLiteral("0,25"));
    EdA4Esq->setText(QStringLiteral("0,25"));
    EdA4Dir->setText(QStringLiteral("0,25"));
    EdA4Bobina->setText(QStringLiteral("8,26"));
    EdAltMeiaFolha->setText(QStringLiteral("5,6979"));
}

void TFrmPedidoConfigImp::cbCUPOMClick()
{
    EdCUPSup->setText(QStringLiteral("0,05"));
    EdCUPInf->setText(QStringLiteral("0,25"));
    EdCUPEsq->setText(QStringLiteral("0,05"));
    EdCUPDir->setText(QStringLiteral("0,05"));
    EdCUPBobina->setText(QStringLiteral("2,95"));
    EdCUPBobinaAlt->setText(QStringLiteral("11,6944"));
    EdAltMeiaFolha->setText(QStringLiteral("5,6979"));
}

void TFrmPedidoConfigImp::cxButton12Click()
{
    cxButton12->setText(QStringLiteral("Gravando..."));
    TIniFile ini(ProgramHome::resolveForWrite(kArquivo));
    // The decimal comma is kept whatever the locale, as the prints read it.
    for (const auto& [e, chave] : campos())
        ini.WriteString(kSecao, QLatin1String(chave), e->text().trimmed().replace(u'.', u','));
    PausaVisivel(EsperaGravandoMs);
    cxButton12->setText(QStringLiteral("&Gravar"));
    Close();
}

void TFrmPedidoConfigImp::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

} // namespace zedmar
