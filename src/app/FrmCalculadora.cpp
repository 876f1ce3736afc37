/*
 * Implements a four-operation desk calculator window with a comma decimal. Each input, whether a
 * button click or a key, becomes one call to Tecla. Tecla keeps the number being typed in
 * entrada_, the running total in acumulado_ and the pending operation in operacao_, so operations
 * apply strictly left to right. mostra writes results to the read-only display and turns any
 * non-finite result into "Erro". visorValor reads the number back with the same Brazilian locale.
 */
#include "app/FrmCalculadora.h"

#include "platform/forms/Binding.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

using namespace zedmar;

namespace {

// One keypad button: its label, the key passed to Tecla, and its grid row and column.
struct Botao {
    const char* texto;
    char tecla;
    int linha;
    int coluna;
};

// The keypad as a desk calculator lays it out.
const Botao kBotoes[] = {
    {"C", 'C', 0, 0},
    {"\u2190", '<', 0, 1},
    {"\u00f7", '/', 0, 2},
    {"\u00d7", '*', 0, 3},
    {"7", '7', 1, 0},
    {"8", '8', 1, 1},
    {"9", '9', 1, 2},
    {"-", '-', 1, 3},
    {"4", '4', 2, 0},
    {"5", '5', 2, 1},
    {"6", '6', 2, 2},
    {"+", '+', 2, 3},
    {"1", '1', 3, 0},
    {"2", '2', 3, 1},
    {"3", '3', 3, 2},
    {"=", '=', 3, 3},
    {"0", '0', 4, 0},
    {",", ',', 4, 2},
};

// A single Brazilian Portuguese locale shared by mostra and visorValor, so numbers are written and
// parsed with the same comma decimal.
const QLocale& brasil()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

} // namespace

TFrmCalculadora::TFrmCalculadora(QWidget* owner) : TForm(owner, QStringLiteral("FrmCalculadora"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Calculadora"));
    KeyPreview = true;
    auto* layout = new QVBoxLayout(this);
    EditVisor = new QLineEdit(this);
    EditVisor->setObjectName(QStringLiteral("EditVisor"));
    EditVisor->setReadOnly(true);
    // The display and the buttons take no focus, so typed keys reach the form's key handlers
    // instead of a focused child.
    EditVisor->setFocusPolicy(Qt::NoFocus);
    EditVisor->setAlignment(Qt::AlignRight);
    QFont f = EditVisor->font();
    f.setPointSize(f.pointSize() + 6);
    EditVisor->setFont(f);
    layout->addWidget(EditVisor);
    auto* teclado = new QGridLayout;
    for (const Botao& b : kBotoes) {
        auto* botao = new QPushButton(QString::fromUtf8(b.texto), this);
        // The name is "Botao" plus the key's character code, e.g. '7' gives "Botao55".
        botao->setObjectName(QStringLiteral("Botao") + QString::number(int(b.tecla)));
        botao->setFocusPolicy(Qt::NoFocus);
        botao->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        botao->setMinimumHeight(36);
        const QChar tecla = QLatin1Char(b.tecla);
        // The "0" key spans columns 0 and 1 of row 4, leaving column 2 for the comma.
        teclado->addWidget(botao, b.linha, b.coluna, 1, b.tecla == '0' ? 2 : 1);
        bind(botao, &QPushButton::clicked, this, [this, tecla] { Tecla(tecla); });
    }
    layout->addLayout(teclado, 1);
    setFocusPolicy(Qt::StrongFocus);
    mostra(0);
    resize(260, 300);
    Show();
    setFocus();
}

QString TFrmCalculadora::Visor() const
{
    return EditVisor->text();
}

void TFrmCalculadora::mostra(double value)
{
    // A NaN (from division by zero) or an infinite result sets erro_. The next key then resets the
    // calculator in Tecla.
    erro_ = !std::isfinite(value);
    if (erro_) {
        EditVisor->setText(QStringLiteral("Erro"));
        return;
    }
    // Twelve significant digits hide the binary fractions of decimal amounts (0,1 + 0,2).
    QString text = brasil().toString(value, 'g', 12);
    // Results are shown without thousands separators, matching what is typed, e.g. 1234567 instead
    // of "1.234.567".
    text.remove(brasil().groupSeparator());
    EditVisor->setText(text);
}

double TFrmCalculadora::visorValor() const
{
    bool ok = false;
    // While a number is being typed its text is used; otherwise the shown result is used. An
    // unparsable text such as "Erro" counts as 0.
    const double v = brasil().toDouble(entrada_.isEmpty() ? EditVisor->text() : entrada_, &ok);
    return ok ? v : 0;
}

void TFrmCalculadora::aplica()
{
    const double valor = visorValor();
    switch (operacao_.unicode()) {
    case u'+': acumulado_ += valor; break;
    case u'-': acumulado_ -= valor; break;
    case u'*': acumulado_ *= valor; break;
    // Dividing by zero stores NaN, which mostra then shows as "Erro".
    case u'/': acumulado_ = valor == 0 ? std::nan("") : acumulado_ / valor; break;
    default: acumulado_ = valor; break;
    }
}

void TFrmCalculadora::Tecla(QChar key)
{
    // "C", or any key other than "<" while "Erro" shows, clears everything. Only "C" stops here;
    // any other key is then processed from the cleared state.
    if (key == u'C' || (erro_ && key != u'<')) {
        entrada_.clear();
        acumulado_ = 0;
        operacao_ = QChar();
        mostra(0);
        if (key == u'C')
            return;
    }
    if (key.isDigit()) {
        // A lone "0" is replaced by the first digit, so "0" then "5" shows "5" and not "05".
        if (entrada_ == QLatin1String("0"))
            entrada_.clear();
        // At most 15 characters are kept, and a comma counts as one of them.
        if (entrada_.size() < 15)
            entrada_ += key;
        EditVisor->setText(entrada_);
        return;
    }
    if (key == u',') {
        // A comma on empty input starts "0,", and a second comma in the same number is ignored.
        if (entrada_.isEmpty())
            entrada_ = QStringLiteral("0");
        if (!entrada_.contains(u','))
            entrada_ += u',';
        EditVisor->setText(entrada_);
        return;
    }
    if (key == u'<') {
        if (erro_) {
            Tecla(QLatin1Char('C'));
            return;
        }
        // Backspace removes the last typed character. Once nothing is left, "0" shows, while
        // entrada_ stays empty.
        entrada_.chop(1);
        EditVisor->setText(entrada_.isEmpty() ? QStringLiteral("0") : entrada_);
        return;
    }
    if (key == u'+' || key == u'-' || key == u'*' || key == u'/' || key == u'=') {
        // An operation pressed twice only replaces the pending one.
        if (!entrada_.isEmpty() || operacao_.isNull() || key == u'=') {
            aplica();
            mostra(acumulado_);
        }
        entrada_.clear();
        // "=" clears the pending operation. The next operator then starts again from the value on
        // display.
        operacao_ = key == u'=' ? QChar() : key;
    }
}

void TFrmCalculadora::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Alt+F4 closes the window. Setting key to 0 marks the key as handled.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
        return;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Tecla(QLatin1Char('='));
        key = 0;
        break;
    case Qt::Key_Backspace:
        Tecla(QLatin1Char('<'));
        key = 0;
        break;
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        Tecla(QLatin1Char('C'));
        key = 0;
        break;
    default: break;
    }
}

void TFrmCalculadora::FormKeyPress(QChar& key)
{
    // The period, including the keypad's, counts as the decimal comma, and "x" counts as
    // multiplication. Only handled characters are cleared from key.
    QChar k = key == u'.' ? QChar(u',') : key;
    if (k == u'x' || k == u'X')
        k = u'*';
    if (k.isDigit() || QStringLiteral(",+-*/=").contains(k) || k == u'c' || k == u'C') {
        Tecla(k == u'c' ? QChar(u'C') : k);
        key = QChar();
    }
}

void TFrmCalculadora::FormClose(TCloseAction& action)
{
    action = caFree;
}
