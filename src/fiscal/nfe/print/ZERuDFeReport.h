#pragma once
// The settings every fiscal print component shares: printer, copies, preview, the PDF folder
// and document name, the credits of the footers, the logo, the margins, the decimals of
// quantities, unit values and rates, the logo frame and the screen-scale override.

#include "fiscal/nfe/model/fisConversao.h"
#include "platform/core/Currency.h"

#include <QString>

/// Decimals of quantities, unit values and rates: by count, or by mask.
class TCasasDecimais {
public:
    TDetFormato Formato = TDetFormato::tdetInteger;
    QString MaskqCom = QStringLiteral(",0.00");
    QString MaskvUnCom = QStringLiteral(",0.00");
    QString MaskAliquota = QStringLiteral(",0.00");

    int qCom() const { return qCom_; }
    void SetqCom(int value); ///< clamped to 0..4
    int vUnCom() const { return vUnCom_; }
    void SetvUnCom(int value); ///< clamped to 0..10
    int Aliquota() const { return aliquota_; }
    void SetAliquota(int value); ///< clamped to 0..4

private:
    int qCom_ = 2;
    int vUnCom_ = 2;
    int aliquota_ = 2;
};

/// Where an expanded logo sits in the emitter box (pixels at 96 per inch; 0 = the layout's).
class TExpandeLogoMarcaConfig {
public:
    int Altura = 0;
    int Esquerda = 0;
    int Topo = 0;
    int Largura = 0;
    bool Dimensionar = false; ///< scale the image to the frame
    bool Esticar = true;      ///< stretch the image to the frame
};

class TZERuDFeReport {
public:
    TZERuDFeReport();
    virtual ~TZERuDFeReport();
    TZERuDFeReport(const TZERuDFeReport&) = delete;
    TZERuDFeReport& operator=(const TZERuDFeReport&) = delete;

    QString Impressora; ///< empty: the current printer
    bool MostraPreview = true;
    bool MostraSetup = false;
    bool MostraStatus = true;
    bool UsaSeparadorPathPDF = false;
    QString Logo; ///< an image file name, or the image's bytes
    QString Sistema = QStringLiteral("Zedmar - Sistema de Gestão Comercial");
    QString Usuario;
    QString Site;
    QString Email;
    bool ExpandeLogoMarca = false;
    TExpandeLogoMarcaConfig ExpandeLogoMarcaConfig;
    TCasasDecimais CasasDecimais;
    /// Layouts are drawn in millimetres, so there is no screen scale to change; kept for the
    /// settings that name them.
    bool AlterarEscalaPadrao = false;
    int NovaEscala = 96;
    bool FormularioContinuo = false;

    int NumCopias() const { return numCopias_; }
    void SetNumCopias(int value); ///< a negative value is ignored

    double MargemInferior() const { return margemInferior_; }
    double MargemSuperior() const { return margemSuperior_; }
    double MargemEsquerda() const { return margemEsquerda_; }
    double MargemDireita() const { return margemDireita_; }
    void SetMargemInferior(double mm) { margemInferior_ = mm; }
    void SetMargemSuperior(double mm) { margemSuperior_ = mm; }
    void SetMargemEsquerda(double mm) { margemEsquerda_ = mm; }
    void SetMargemDireita(double mm) { margemDireita_ = mm; }

    /// The trimmed folder, else the program's folder + "pdf"; with UsaSeparadorPathPDF the
    /// document sub-folder of ApplyPdfSubFolder. Always ends with a separator.
    QString PathPDF() const;
    /// A value with a file name gives that name to NomeDocumento and keeps the folder.
    void SetPathPDF(const QString& value);
    QString NomeDocumento() const { return nomeDocumento_; }
    /// A folder in the value becomes PathPDF; a name without extension gets ".pdf"; a blank
    /// value changes nothing.
    void SetNomeDocumento(const QString& value);
    /// The file(s) the last PDF call wrote, several joined by CR LF.
    QString ArquivoPDF() const { return arquivoPDF_; }

    /// folder + (NomeDocumento, else the default name): the PDF file of one print.
    QString PdfFileName(const QString& folder, const QString& defaultName) const;

    // Formats of the printed values (comma decimals, full-stop thousands, whatever the locale).
    virtual QString FormatQuantity(bool forceDecimals, zedmar::Currency value) const;
    virtual QString FormatUnitValue(double value) const;
    virtual QString FormatRate(zedmar::Currency value) const;

    /// ",0." followed by n zeros ("0" for n of 0 or less).
    static QString DecimalsMask(int decimals);
    /// The value through a mask of the platform's number format.
    static QString FormatMask(const QString& mask, zedmar::Currency value);
    /// ",0.00": 1234.5 gives "1.234,50".
    static QString FormatMoney(zedmar::Currency value);
    /// The folder with a trailing separator: its own ("\" or "/"), "/" when it has none.
    static QString WithDelimiter(const QString& folder);

protected:
    virtual QString ApplyPdfSubFolder(const QString& folder) const { return folder; }
    void SetArquivoPDF(const QString& value) { arquivoPDF_ = value; }
    void AddArquivoPDF(const QString& file);

private:
    int numCopias_ = 1;
    double margemInferior_ = 8.0;
    double margemSuperior_ = 8.0;
    double margemEsquerda_ = 6.0;
    double margemDireita_ = 5.1;
    QString pathPDF_;
    QString nomeDocumento_;
    QString arquivoPDF_;
};

namespace nfeprint {
/// A path of the system (c:\Zedmar\..., backslashes) as a local path.
QString localPath(const QString& systemPath);
/// The parts of a file name: folder with its separator, bare name, extension with its dot.
QString fileFolder(const QString& name);
QString fileExtension(const QString& name);
QString changeExtension(const QString& name, const QString& extension);
} // namespace nfeprint
