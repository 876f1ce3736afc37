#pragma once
// The month's XML files for the accountant: issued NF-e and NFC-e and purchase invoices of the
// chosen month, gathered into one folder per month and type (cancelled notes with their
// cancellation events in "Canceladas"), packed by the archiver, copied where the user wants
// them and handed to the XML e-mail dialog. Each successful export records its date
// (config.EXPXMLMES), which the login's month-change reminder reads.

#include "platform/forms/TForm.h"

#include <QDate>
#include <functional>
#include <memory>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class TZERuNFe;

namespace zedmar {
class TDBCheckBox;
class TDBGrid;
}

namespace zedmar::desktools {

enum class TipoXML { NFe, NFCe, Entradas };

/// "mm_yyyy" of a date's month.
QString MesAno(const QDate& data);
/// The month folders (system paths, below "c:\Zedmar\nfe").
QString PastaDoMes(TipoXML tipo, const QDate& data);
/// The archiver: "c:\Zedmar\7z" when the installation has one there, otherwise the system's
/// 7-Zip ("7zz" or "7z" on the path).
QString Arquivador();

class TFrmExportaXML : public TForm {
    Q_OBJECT
public:
    explicit TFrmExportaXML(QWidget* owner);
    ~TFrmExportaXML() override;

    // Handlers
    void MonthCalendar1Click();
    void CxNFEClick();
    void CxNFCEClick();
    void CxNFCompraClick();
    void cxSelecionarClick(); ///< "&Exportar"
    void cxButton21Click();   ///< "Enviar E-Mail"
    void cxButton1Click();    ///< " Notas Inutilizadas"
    void cxButton2Click();    ///< "&Visualizar"

    /// Day number of the last day of `data`'s month.
    static int UltimoDiaMes(const QDate& data);
    /// Each exports the chosen month's documents of its type; false when nothing was packed.
    bool ExportaNFe();
    bool ExportaNFCe();
    bool ExportaEntradas();

    /// What the XML e-mail dialog reads: the subject and the archive of the last export.
    static QString AssuntoEmail();
    static QString ArquivoZip();
    /// Shows the XML e-mail dialog modally; set by the dialog's area. Without it the button
    /// says the dialog is not available.
    static std::function<void()>& DialogoEmailXML();

    /// The counts of the chosen month (cancelled and never authorised documents left out).
    int ContaNFe() const { return conta_[0]; }
    int ContaNFCe() const { return conta_[1]; }
    int ContaEntradas() const { return conta_[2]; }
    TipoXML Escolhido() const { return tipo_; }

    QCalendarWidget* MonthCalendar1 = nullptr;
    QRadioButton* CxNFE = nullptr;
    QRadioButton* CxNFCE = nullptr;
    QRadioButton* CxNFCompra = nullptr;
    QPushButton* cxSelecionar = nullptr;
    QPushButton* cxButton21 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QToolButton* cxButton5 = nullptr;
    TDBGrid* RxDBGrid2 = nullptr;
    TDBGrid* RxDBGrid1 = nullptr;
    QLabel* PanelMensagem = nullptr;
    TDBCheckBox* DBCheckBox1 = nullptr;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ajustaColunas();
    void contaNotas(bool aoMostrar);
    void escolhe(TipoXML tipo);
    bool exportaSaidas(TipoXML tipo);
    bool compacta(const QString& pastaLocal, const QString& zipLocal, bool recursivo, const QString& rotulo);
    void copiaArquivo(const QString& zipLocal, const QString& nomePadrao);
    bool temDocumentos(TipoXML tipo);
    bool reconstroi(const QString& arqxml, const QString& destinoLocal = {});
    QDate data() const;

    std::unique_ptr<TZERuNFe> nfe_;
    TipoXML tipo_ = TipoXML::NFe;
    int conta_[3] = {0, 0, 0};
    QString total_[3];
    QString nomeArquivo_; ///< SaveDialog2's file name: empty until an export of the chosen type
};

/// Registers the form under the main menu item "Exportar Notas (XML)".
void registerDeskToolsForms();

} // namespace zedmar::desktools
