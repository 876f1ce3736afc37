/*
 * Edits the quick sale's font sizes and list colour in the CONFIGURACOES section of config.ini.
 * FormShow loads the three saved values into the combos, falling back to defaults. Changing
 * ComboBox1 resizes the Label2 sample. "&Gravar" checks that both sizes are filled in, writes all
 * three keys and closes.
 */
#include "sales/quicksale/UAlteraFonte.h"

#include "platform/core/IniFile.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace zedmar {

namespace {

// Every read and write in this form uses this one fixed path.
const QString kIni = QStringLiteral("c:\\Zedmar\\config.ini");
const QString kSecao = QStringLiteral("CONFIGURACOES");
// The fallbacks in FormShow index into this list: index 10 is "24" and index 6 is "16".
const QStringList kTamanhos = {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
                               QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("22"),
                               QStringLiteral("24"), QStringLiteral("26"), QStringLiteral("28"), QStringLiteral("36")};

// The combo is editable, so a size outside the list can be typed in and saved.
QComboBox* tamanhos(QWidget* pai, const char* nome)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->setEditable(true);
    c->addItems(kTamanhos);
    return c;
}

} // namespace

TFrmAlteraFonte::TFrmAlteraFonte(QWidget* owner) : TForm(owner, QStringLiteral("FrmAlteraFonte"))
{
    setCaption(QStringLiteral("Configurar Tamanho da Fonte"));
    // Equal minimum and maximum sizes keep the window at a fixed 423×285.
    setMinimumSize(423, 285);
    setMaximumSize(423, 285);
    KeyPreview = true;
    auto* g = new QGridLayout(this);
    ComboBox1 = tamanhos(this, "ComboBox1");
    ComboBox2 = tamanhos(this, "ComboBox2");
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->addItems({QStringLiteral("ROSA"), QStringLiteral("AZUL")});
    // Each colour is shown in its own tint.
    ComboBox3->setItemData(0, QColor(255, 217, 217), Qt::BackgroundRole);
    ComboBox3->setItemData(1, QColor(192, 222, 250), Qt::BackgroundRole);
    Label2 = new QLabel(QStringLiteral("Texto"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setMinimumHeight(70);
    g->addWidget(new QLabel(QStringLiteral("No Código e Descrição:"), this), 0, 0);
    g->addWidget(ComboBox1, 0, 1);
    g->addWidget(Label2, 0, 2, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Onde Lista os Itens:"), this), 1, 0);
    g->addWidget(ComboBox2, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Cor da Listagem:"), this), 2, 0);
    g->addWidget(ComboBox3, 2, 1);
    cxButton12 = new QPushButton(QStringLiteral("&Gravar"), this);
    cxButton12->setObjectName(QStringLiteral("cxButton12"));
    g->addWidget(cxButton12, 3, 2);
    g->setColumnStretch(2, 1);
    bind(ComboBox1, &QComboBox::currentTextChanged, this, [this] { mostraAmostra(); });
    bind(cxButton12, &QPushButton::clicked, this, [this] { cxButton12Click(); });
}

void TFrmAlteraFonte::mostraAmostra()
{
    bool ok = false;
    // While "12" is being typed, "1" already gives a valid size of 1. Text such as "1a" fails
    // toInt and returns early, so the sample keeps its last size.
    const int tamanho = ComboBox1->currentText().trimmed().toInt(&ok);
    if (!ok || tamanho <= 0)
        return; // a size being typed; the sale form converts what is saved again
    QFont f = Label2->font();
    f.setPointSize(tamanho);
    Label2->setFont(f);
}

void TFrmAlteraFonte::FormShow()
{
    const TIniFile ini(kIni);
    const QString fonte = ini.ReadString(kSecao, QStringLiteral("FONTEVEN"));
    const QString grade = ini.ReadString(kSecao, QStringLiteral("FONTEVENGRID"));
    if (!fonte.isEmpty())
        ComboBox1->setCurrentText(fonte);
    else
        ComboBox1->setCurrentIndex(10);
    if (!grade.isEmpty())
        ComboBox2->setCurrentText(grade);
    else
        ComboBox2->setCurrentIndex(6);
    // This is called explicitly because setting the text the combo already shows (such as "8", the
    // first item) emits no change signal.
    mostraAmostra();
    const QString cor = ini.ReadString(kSecao, QStringLiteral("VENDACORGRID"));
    // Any saved value other than an empty one or "ROSA" selects AZUL.
    ComboBox3->setCurrentIndex(cor.isEmpty() || cor == QLatin1String("ROSA") ? 0 : 1);
}

void TFrmAlteraFonte::cxButton12Click()
{
    const QString falta = QStringLiteral("É necessário informar o tamanho a fonte.");
    // Only emptiness is checked here, so a non-numeric size is saved as typed.
    if (ComboBox1->currentText().trimmed().isEmpty()) {
        ShowMessage(falta);
        // The field is refilled with the FormShow default before the click is aborted.
        ComboBox1->setCurrentText(QStringLiteral("24"));
        Abort();
    }
    if (ComboBox2->currentText().trimmed().isEmpty()) {
        ShowMessage(falta);
        ComboBox2->setCurrentText(QStringLiteral("16"));
        Abort();
    }
    try {
        TIniFile ini(kIni);
        ini.WriteString(kSecao, QStringLiteral("FONTEVEN"), ComboBox1->currentText().trimmed());
        ini.WriteString(kSecao, QStringLiteral("FONTEVENGRID"), ComboBox2->currentText().trimmed());
        // The item text, ROSA or AZUL, is saved as is and is what FormShow compares against.
        ini.WriteString(kSecao, QStringLiteral("VENDACORGRID"), ComboBox3->currentText());
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()));
    }
    ShowMessage(QStringLiteral("Operação efetuada com sucesso.\r\n\r\nATENÇÃO\r\nATENÇÂO: Para que as alterações surjam efeito, FECHE o "
                               "módulo de VENDA e abra-o novamente."));
    Close();
}

} // namespace zedmar
