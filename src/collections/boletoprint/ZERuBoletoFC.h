#pragma once
// The base of the boleto print component: linked to one boleto component, it holds the print
// and export settings, completes output file names, finds the bank logo, and turns the export
// requests (PDF of all titles or of one, PDF into a stream, HTML, JPEG) into calls of its two
// print operations, which the layouts' component (TZERuBoletoFCFortes) overrides.
//
// The boleto component calls its print component through TZERuBoletoFCClass (Imprimir); this
// class is that interface's implementation with the settings every print component shares.

#include "collections/boleto/BoletoTypes.h"
#include "collections/boleto/ZERuBoleto.h"

#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;
class QImage;

namespace zedmar {

enum class TZERuBoletoFCFiltro { fiNenhum,
                                 fiPDF,
                                 fiHTML,
                                 fiJPG };

class TZERuBoletoFCBase : public TZERuBoletoFCClass {
public:
    TZERuBoletoFCBase();
    ~TZERuBoletoFCBase() override;
    TZERuBoletoFCBase(const TZERuBoletoFCBase&) = delete;
    TZERuBoletoFCBase& operator=(const TZERuBoletoFCBase&) = delete;

    /// Supplies the bank logo (picture, bank number) instead of the logo file.
    std::function<void(QImage& PictureLogo, int NumeroBanco)> OnObterLogo;
    TZERuBolLayOut LayOut = TZERuBolLayOut::lPadrao;
    bool MostrarPreview = true;
    bool MostrarSetup = true;
    bool MostrarProgresso = true;
    TZERuBoletoFCFiltro Filtro = TZERuBoletoFCFiltro::fiNenhum;
    QString SoftwareHouse;
    QString PrinterName;
    bool CalcularNomeArquivoPDFIndividual = true;
    /// Kept for the settings that name them; the layouts are drawn in millimetres, so there is
    /// no screen scale to change.
    bool AlterarEscalaPadrao = false;
    int NovaEscala = 96;
    double MargemInferior = 0, MargemSuperior = 0, MargemEsquerda = 0, MargemDireita = 0; ///< mm
    /// -1: every title; 0 or more: only the title at that index.
    int IndividualTitleIndex = -1;

    TZERuBoleto* GetZERuBoleto() const { return ZERuBoleto; }
    /// Links both ways (the mirror of TZERuBoleto::SetZERuBoletoFC); the old link is released.
    void SetZERuBoleto(TZERuBoleto* boleto);

    int NumCopias() const { return numCopias_; }
    /// A negative number is stored as 0 (the printer's own setting).
    void SetNumCopias(int value);
    const QString& PdfSenha() const { return pdfSenha_; }
    void SetPdfSenha(const QString& value);
    const QString& TituloPreview() const { return tituloPreview_; }
    void SetTituloPreview(const QString& value);

    /// The output name completed: the folder of `NomeArquivo` (the program's folder when it has
    /// none) and its file part ("boleto" when it has none). Worked out once until it is set again.
    QString GetNomeArquivo() const;
    /// Stores the name trimmed and forgets the completed one.
    void SetNomeArquivo(const QString& value);
    /// The logo folder; the program's folder + "Logos" while none is set.
    QString GetDirLogo() const;
    /// Stores the folder trimmed, without trailing "\" or "/".
    void SetDirLogo(const QString& value);
    /// The logo of the current bank: folder + bank number in 3 digits + ".bmp", or ".png" when
    /// that file exists.
    QString LogoFileName() const;
    /// `OnObterLogo` when assigned; otherwise the current bank's logo file when it exists.
    void LoadLogo(QImage& picture, int numeroBanco) const;
    /// "Boleto - " bank " Ag:" agency-digit " Conta:" account-digit.
    QString PreviewTitle() const;
    QString AcceptanceYesNo(const TZERuTitulo& t) const;
    /// Nothing is designed on screen here: the component is never in design mode.
    bool IsDesigning() const { return false; }
    /// The PDF of one title: the file name without its extension + "_" + the digits of the
    /// title's document number + ".pdf" (the program's folder + the digits when the name is empty).
    QString IndividualPdfName(const QString& fileName, int titleIndex) const;

    /// Checks the link and the title list; the layouts' component then prints.
    virtual void Print();
    /// The same checks and the stream's; the layouts' component then prints into the stream.
    virtual void PrintToStream(QIODevice* stream);

    /// Every title (or the one of IndividualTitleIndex) into one PDF; returns the name written.
    QString GeneratePdf();
    QString GeneratePdfForTitle(int titleIndex);
    void GeneratePdfToStream(QIODevice* stream);
    void GeneratePdfToStreamForTitle(int titleIndex, QIODevice* stream);
    /// Every title into "<name>.html".
    void GenerateHtml();
    /// One JPEG per page, "<name>001.jpeg" ...
    void GenerateJpg();
    /// What the control forms call: every title into `NomeArquivo` with the extension ".pdf".
    QString SaveAsPdf();
    /// Sends the slips by mail through the boleto component's mail component (MAIL): to
    /// `recipient`, the lines of `message` as the body, the PDF of GeneratePdf (every title, or
    /// the one of IndividualTitleIndex) when `sendPdf`, then the files of `attachments`.
    /// The PDF stays written where GeneratePdf put it.
    void SendEmail(const QString& recipient, const QString& subject, const QStringList& message = {},
                   bool sendPdf = true, const QStringList& cc = {}, const QStringList& attachments = {});

    void Imprimir() override { Print(); }

protected:
    /// The local path of a name of the system (c:\Zedmar\... lies in the program's home).
    static QString localPath(const QString& systemPath);
    /// The name with its extension replaced (an empty one removes it).
    static QString changeExtension(const QString& name, const QString& extension);
    /// The title at the index; a clear error for an index outside the list.
    const TZERuTitulo& titleAt(int index) const;

private:
    void checkLink() const;
    void checkTitles() const;
    /// Runs an export with the filter set and the dialogs off, and puts the four settings back
    /// afterwards, also after a failure.
    void exportWith(TZERuBoletoFCFiltro filter, const std::function<void()>& run, bool clearPrinter = true);

    int numCopias_ = 1;
    QString pdfSenha_;
    QString tituloPreview_;
    QString nomeArquivo_;
    mutable QString completed_;
    mutable QString dirLogo_;
};

} // namespace zedmar
