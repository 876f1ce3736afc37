#pragma once
// Pieces of the sales documents' windows that behave alike on every document form: the item
// entry's product photo, the blinking reminder of the report-designer button with its logo and
// template questions, and the customer lookup's list-column options with the customer masks.

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

class QBoxLayout;
class QPushButton;
class QRadioButton;
class QTimer;

namespace zedmar {
class TDBLookupComboBox;
}

namespace zedmar::telas {

/// The photo of product `codpro` for an item panel. The photo is always the photo folder's
/// file named by the product's code (the extension from FOTPRO): when this workstation lacks
/// the version of ATUALIZAFOTOREDE, the stored copy (produtofoto) is written there first and
/// the version noted in "fotos\<tag>.txt" (a product without a tag gets one). The placeholder
/// "photo.bmp" stands in for a missing, unreadable or too large file (1,100,000 bytes or more).
/// A tag that is not a plain name (letters, digits, "_", "-") writes no note file.
QPixmap FotoDoProduto(int codpro);
/// The path of product `codpro`'s photo file, brought up to date as FotoDoProduto does but
/// without the placeholder or the size limit: empty when FOTPRO names no photo (or the product
/// does not exist); the file itself may still be missing.
QString ArquivoFotoDoProduto(int codpro);
/// The same for a product whose FOTPRO and ATUALIZAFOTOREDE the caller already holds.
QString ArquivoFotoDoProduto(int codpro, const QString& fotpro, const QString& etiqueta);
/// The placeholder picture alone (a line without product).
QPixmap FotoPadrao();

/// The reminder on a form's "Editar Relatório" button: while config.ALERTA is below 3 (empty
/// counts as 0) the button blinks every 700 ms; the first time the mouse points at it the
/// counter goes up by one (an empty one becomes 0), the blinking stops and the button stays.
class LembreteRelatorio : public QObject {
    Q_OBJECT
public:
    explicit LembreteRelatorio(QPushButton* botao);
    bool Piscando() const;
    /// The blinking's timer (a form may name it for its tests).
    QTimer* Temporizador() const { return timer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QPushButton> botao_;
    QTimer* timer_;
};

/// "Editar Relatório" of a document form: removes or chooses the logo kept in config.ini
/// [CONFIGURACOES] `chaveLogo`, else opens a template in the designer for the administrator
/// (user 1): `modeloCupom` when he answers Yes to "Gostaria de personalizar o relatório de
/// Cupom ?", `modelo` otherwise.
void EditaRelatorio(const QString& chaveLogo, const QString& modelo, const QString& modeloCupom);
/// The logo questions of "Editar Relatório" alone: true when the logo kept in config.ini
/// [CONFIGURACOES] `chaveLogo` was removed or chosen (the form asks nothing more then).
bool TrocaLogo(const QString& chaveLogo);

/// The six options that choose which customer column a customer lookup lists and searches
/// ("&Nome", "&Razão", "C&PF", "CNP&J", "&Tel.", "Ce&l."; object names `RbNome`…`RbCel`).
/// The document columns take the plain digits (their mask removed) while chosen; leaving the
/// lookup goes back to the name.
class ColunasCliente : public QObject {
    Q_OBJECT
public:
    ColunasCliente(QWidget* parent, QBoxLayout* layout, TDBLookupComboBox* lookup);
    QRadioButton* opcao(const QString& coluna) const;
    /// The column the lookup lists now.
    QString coluna() const;
    /// The customer masks of the CPF, CNPJ, phone and mobile columns (a form left).
    static void RestauraMascaras();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void escolhe(QRadioButton* r);
    TDBLookupComboBox* lookup_;
    QList<QRadioButton*> opcoes_;
};

} // namespace zedmar::telas
