#pragma once
// The one NF-e component of the desk, with its two print components (A4 DANFE and NFC-e
// receipt), its progress window and the authority's last answer. The document build and
// transmission, the prints and the e-mail use it as the events and consultations do: one
// settings load, one certificate.
//
// The component takes the desk's settings (ConfiguracoesDesk) on first use and again after
// Invalida() (the settings were saved); its folders, which the settings give as the system's
// "c:\Zedmar\..." paths, are resolved under the program home. Every invoice file the desk reads
// or writes is named from the checked key in the folders the component gives (ArquivosNFe.h).
//
//   ComponenteDesk comp(desk);
//   comp.DefineModelo(tipodoc);                 // model and print component of the invoice
//   TZERuNFe& nfe = comp.nfe();
//   nfe.WebServices().StatusService.Execute();
//   comp.GuardaResposta(ws.RetWS, ws.RetornoWS); // the answer window's two texts

#include "fiscal/desk/eventos/ArquivosNFe.h"
#include "fiscal/desk/nfsaida/ConfiguracoesDesk.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QPlainTextEdit;
class QWidget;
class TFrmStatusNFe;
class TZERuNFe;
class TZERuNFeDANFeRL;
class TZERuNFeDANFCeFortes;
class TADOConnection;

namespace zedmar {
class TForm;
namespace print {
class Report;
}
}

namespace zedmar::nfeeventos {

class ComponenteDesk : public QObject {
    Q_OBJECT
public:
    /// `desk`: the window that owns the component (the progress and answer windows are its).
    ComponenteDesk(QWidget* desk, TADOConnection& conn);
    ~ComponenteDesk() override;

    /// The component, set up from the desk's settings on the first call.
    TZERuNFe& nfe();

    /// The settings page the component was set up from (series, emission options, e-mail).
    nfsaida::PaginaNFe& Pagina();
    /// The settings changed: the next use reads and applies them again (certificate included).
    void Invalida() { configurado_ = false; }
    /// The two print components; the one of the model set by DefineModelo is linked.
    TZERuNFeDANFeRL& A4();
    TZERuNFeDANFCeFortes& NFCe();

    /// By TIPODOC: "NFC" the NFC-e model with the receipt, anything else the NF-e model with
    /// the A4 DANFE; layout 4.00 in both.
    void DefineModelo(const QString& tipodoc);

    /// The NF-e folder (local path) and the files of the invoice with key `chave` in it.
    QString PastaNFe();
    ArquivosNota Arquivos(const QString& chave);
    /// The event folder of the component (local path).
    QString PastaEvento();

    /// The answer of the last call: `resposta` the web service's answer, `bruta` the whole
    /// SOAP answer.
    void GuardaResposta(const QString& resposta, const QString& bruta);
    QString Resposta() const { return resposta_; }
    QString RespostaBruta() const { return bruta_; }
    /// Shows the last answer as text. The desk may point this at its own answer page.
    std::function<void(const QString& resposta, const QString& bruta)> MostraResposta;

    /// The progress window's text of a component status (empty: the window is hidden).
    static QString TextoDoStatus(int status);

    /// Tests set up the component here in place of the desk's settings (certificate, the
    /// stand-in authority's addresses); cleared with an empty function.
    static std::function<void(TZERuNFe&)>& AjusteDeTeste();
    /// The print of the loaded invoice's DANFE (the linked print component); tests count it.
    static std::function<void(TZERuNFe&)>& ImprimeDanfe();
    /// The print of an event sheet (the printer); tests keep a PDF instead.
    static std::function<void(TZERuNFe&)>& ImprimeEvento();
    /// The print of one shipping label (the report as loaded and set); tests keep a PDF.
    static std::function<void(print::Report&, QWidget*)>& ImprimeEtiqueta();
    /// The print of one promissory note (the report as loaded and set); tests keep its pages.
    static std::function<void(print::Report&, QWidget*)>& ImprimePromissoria();
    /// Opens the WhatsApp message window, which reads the desk's WhatsApp flag to compose the
    /// invoice's message; the window registers itself here.
    static std::function<void()>& AbreWhatsApp();

private:
    void configura();
    void mostraJanelaResposta(const QString& resposta, const QString& bruta);

    QWidget* desk_;
    TADOConnection& conn_;
    std::unique_ptr<TZERuNFe> nfe_;
    std::unique_ptr<TZERuNFeDANFeRL> a4_;
    std::unique_ptr<TZERuNFeDANFCeFortes> nfce_;
    bool configurado_ = false;
    nfsaida::PaginaNFe pagina_;
    QPointer<TFrmStatusNFe> status_;
    QPointer<TForm> janelaResposta_;
    QString resposta_, bruta_;
};

} // namespace zedmar::nfeeventos
