/*
 * Asks which of the two boleto bank profiles to issue with, through one modal dialog that is
 * reused across calls. EscolhePerfilBoleto reads the two activation flags from the company query
 * and shows the dialog only when both are set. Each showing clears the previous answer, unchecks
 * both buttons, labels each one from its profile's bank columns and centres the dialog on its
 * parent. A click stores "1" or "2" and closes the dialog, which ends ShowModal so the caller can
 * read PegaBancoEscolhido.
 */
#include "collections/forms/FrmBoletoSeleciona.h"

#include "collections/forms/BoletoForms.h"
#include "collections/forms/BoletoPerfil.h"
#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/Binding.h"

#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zedmar {

std::function<void(TFrmBoletoSeleciona&)> TFrmBoletoSeleciona::AoMostrar;

TFrmBoletoSeleciona::TFrmBoletoSeleciona(QWidget* owner) : TForm(owner, QStringLiteral("FrmBoletoSeleciona"))
{
    setCaption(QStringLiteral("Selecione o Banco"));
    // No title-bar buttons: a choice or Alt+F4 ends it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    KeyPreview = true;
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Selecione o Banco"), this);
    titulo->setObjectName(QStringLiteral("LabelTitulo"));
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    layout->addWidget(titulo);
    RadioButton1 = new QRadioButton(this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    layout->addWidget(RadioButton1);
    layout->addWidget(RadioButton2);
    layout->addStretch(1);
    bind(RadioButton1, &QRadioButton::clicked, this, [this] { escolhe(QStringLiteral("1")); });
    bind(RadioButton2, &QRadioButton::clicked, this, [this] { escolhe(QStringLiteral("2")); });
    setFixedSize(340, 187);
}

void TFrmBoletoSeleciona::FormShow()
{
    escolha_.clear();
    for (QRadioButton* r : {RadioButton1, RadioButton2}) {
        // An auto-exclusive radio button cannot be unchecked directly, so exclusivity is switched
        // off around setChecked(false); without this the button chosen last time would still show
        // checked.
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    TADOQuery* empresa = DM()->QuEmpresa;
    // Each button's text is built from the current company row, so the query must be open and
    // positioned before the dialog is shown.
    auto texto = [empresa](const QString& coluna) { return empresa->FieldByName(coluna)->AsString(); };
    for (int n : {1, 2}) {
        const auto& p = boletoforms::perfil(n);
        (n == 1 ? RadioButton1 : RadioButton2)
            ->setText(boletoforms::descricaoPerfil(texto(p.coluna(QStringLiteral("BancoNome"))),
                                                   texto(p.coluna(QStringLiteral("BancoCodigoAge"))),
                                                   texto(p.coluna(QStringLiteral("BancoNumeroConta")))));
    }
    if (QWidget* principal = parentWidget())
        move(principal->geometry().center() - rect().center());
    if (AoMostrar)
        QTimer::singleShot(0, this, [this] {
            if (AoMostrar)
                AoMostrar(*this);
        });
}

void TFrmBoletoSeleciona::escolhe(const QString& perfil)
{
    // Stored before Close, so the answer is in place when ShowModal returns to
    // EscolhePerfilBoleto.
    escolha_ = perfil;
    Close();
}

void TFrmBoletoSeleciona::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

QString EscolhePerfilBoleto()
{
    TADOQuery* empresa = DM()->QuEmpresa;
    // The query is reopened when it is browsing or closed, so the flags are current; a pending
    // edit or insert is left open rather than discarded.
    if (empresa->State() == dsBrowse || !empresa->Active()) {
        empresa->Close();
        empresa->Open();
    }
    const QString ativo = empresa->FieldByName(QStringLiteral("BOLETOATIVO"))->AsString();
    const QString ativo3 = empresa->FieldByName(QStringLiteral("BOLETOATIVO3"))->AsString();
    if (ativo == QLatin1String("S") && ativo3 == QLatin1String("S")) {
        TFrmBoletoSeleciona* escolha = FrmBoletoSeleciona();
        escolha->ShowModal();
        return escolha->PegaBancoEscolhido();
    }
    // Only profile 2 active gives "2"; only profile 1 active, or neither flag set, gives "1".
    return ativo3 == QLatin1String("S") ? QStringLiteral("2") : QStringLiteral("1");
}

} // namespace zedmar
