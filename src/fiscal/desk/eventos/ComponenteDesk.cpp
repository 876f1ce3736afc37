/*
 * Holds the desk's one NF-e component and its A4 and NFC-e print components, and sets them up
 * lazily from the desk's settings. Each accessor that needs settings calls configura() first, and
 * configura() does its work once until Invalida() clears configurado_. Status changes of the
 * component drive a progress window, and the authority's answers are kept and shown in a two-tab
 * window built on first use. Static function hooks hold the print and setup actions, so tests can
 * replace them.
 */
#include "fiscal/desk/eventos/ComponenteDesk.h"

#include "app/FrmPrincipal.h"
#include "app/FrmStatusNFe.h"
#include "fiscal/desk/nfsaida/ConfiguracoesDesk.h"
#include "fiscal/desk/nfsaida/VisaoNFSaida.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/engine/ZERuNFeWebServices.h"
#include "fiscal/nfe/print/ZERuDANFCeFortesFr.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"
#include "platform/core/ProgramHome.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/TForm.h"
#include "platform/print/Report.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zedmar::nfeeventos {

namespace {

/// A system path ("c:\Zedmar\nfe") under the program home; a local path stays.
QString local(const QString& caminho)
{
    const QString t = caminho.trimmed();
    // A second character of ':' marks a drive-letter path such as "c:\Zedmar\nfe", which
    // resolveForWrite maps under the program home; any other path is returned trimmed.
    if (t.size() > 1 && t.at(1) == QLatin1Char(':'))
        return ProgramHome::resolveForWrite(t);
    return t;
}

/// The XML indented one element a line for reading; a text that is no XML stays as it is.
QString indentado(const QString& xml)
{
    QXmlStreamReader leitor(xml);
    leitor.setNamespaceProcessing(false); // names and xmlns attributes shown as they came
    QString saida;
    QXmlStreamWriter escritor(&saida);
    escritor.setAutoFormatting(true);
    escritor.setAutoFormattingIndent(2);
    while (!leitor.atEnd()) {
        leitor.readNext();
        // Skips the declaration and the DTD, so the output starts at the root element.
        if (leitor.isStartDocument() || leitor.isDTD())
            continue;
        // Whitespace-only text is dropped so that auto-formatting alone decides the indentation.
        if (leitor.isCharacters() && leitor.isWhitespace())
            continue;
        escritor.writeCurrentToken(leitor);
    }
    // On any parse error, for example a plain-text message, the input comes back unchanged.
    return leitor.hasError() ? xml : saida.trimmed();
}

} // namespace

ComponenteDesk::ComponenteDesk(QWidget* desk, TADOConnection& conn)
    : QObject(desk), desk_(desk), conn_(conn), nfe_(std::make_unique<TZERuNFe>()),
      a4_(std::make_unique<TZERuNFeDANFeRL>()), nfce_(std::make_unique<TZERuNFeDANFCeFortes>())
{
    // By default the component shows answers in its own window; the desk may reassign this.
    MostraResposta = [this](const QString& r, const QString& b) { mostraJanelaResposta(r, b); };
    nfe_->OnStatusChange = [this](TZERuNFe& sender) {
        const QString texto = TextoDoStatus(int(sender.Status()));
        // An empty text (status 0 or out of range) hides the window.
        if (texto.isEmpty()) {
            if (status_)
                status_->Esconde();
        } else {
            // Created on the first busy status. status_ is a QPointer, so if the window is
            // destroyed it reads null and a new one is made.
            if (!status_)
                status_ = new TFrmStatusNFe(desk_);
            // Keeps the window's current title and changes only the status text.
            status_->Mostra(status_->LblTitulo->text(), texto);
        }
        // Repaints during the blocking web-service call without handling user input, which could
        // start a second action.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

ComponenteDesk::~ComponenteDesk()
{
    // The print components unlink themselves from the component before it goes.
    a4_.reset();
    nfce_.reset();
}

std::function<void(TZERuNFe&)>& ComponenteDesk::AjusteDeTeste()
{
    // A function-local static: one hook shared by every instance, empty until a test assigns it
    // through the returned reference.
    static std::function<void(TZERuNFe&)> ajuste;
    return ajuste;
}

std::function<void(TZERuNFe&)>& ComponenteDesk::ImprimeDanfe()
{
    // The default prints through the component. Callers always invoke the hook, so a test can swap
    // in its own action.
    static std::function<void(TZERuNFe&)> imprime = [](TZERuNFe& nfe) { nfe.NotasFiscais.PrintDanfe(); };
    return imprime;
}

std::function<void(TZERuNFe&)>& ComponenteDesk::ImprimeEvento()
{
    static std::function<void(TZERuNFe&)> imprime = [](TZERuNFe& nfe) { nfe.PrintEvent(); };
    return imprime;
}

std::function<void(print::Report&, QWidget*)>& ComponenteDesk::ImprimeEtiqueta()
{
    static std::function<void(print::Report&, QWidget*)> imprime = [](print::Report& r, QWidget* pai) { r.print(pai); };
    return imprime;
}

std::function<void(print::Report&, QWidget*)>& ComponenteDesk::ImprimePromissoria()
{
    static std::function<void(print::Report&, QWidget*)> imprime = [](print::Report& r, QWidget* pai) { r.print(pai); };
    return imprime;
}

std::function<void()>& ComponenteDesk::AbreWhatsApp()
{
    // Until the WhatsApp window registers itself, this shows the "not available" message.
    static std::function<void()> abre = [] { ShowMessage(TFrmPrincipal::NaoDisponivelMensagem()); };
    return abre;
}

QString ComponenteDesk::TextoDoStatus(int status)
{
    // Indexed by status value; entry 0 is empty, which TextoDoStatus never returns directly.
    static const char* const textos[] = {"",
                                         "Verificando Status do serviço...",
                                         "Enviando dados da NFe...",
                                         "Recebendo dados da NFe...",
                                         "Consultando NFe...",
                                         "Enviando cancelamento de NFe...",
                                         "Enviando pedido de Inutilização...",
                                         "Consultando Recibo de Lote...",
                                         "Consultando Cadastro...",
                                         "Enviando Email...",
                                         "Enviando Carta de Correção...",
                                         "Enviando Evento..."};
    // Only 1 to 11 map to a text; 0 and any other value give empty, which hides the progress
    // window.
    if (status < 1 || status > 11)
        return {};
    return QString::fromUtf8(textos[status]);
}

void ComponenteDesk::configura()
{
    if (configurado_)
        return;
    TConfiguracoesNFe& conf = nfe_->Configuracoes();
    // Project defaults go on first; the saved settings are then applied over them.
    nfsaida::ConfiguracoesDesk::ValoresDeProjeto(conf);
    nfsaida::ConfiguracoesDesk configuracoes(conn_);
    pagina_ = configuracoes.Le();
    // With a test hook set, the hook replaces Aplica. The settings page is still read, so Pagina()
    // works in tests.
    if (AjusteDeTeste()) {
        AjusteDeTeste()(*nfe_);
    } else {
        configuracoes.Aplica(pagina_, {&conf, a4_.get(), nfce_.get(), a4_.get()});
        // The NFC-e receipt takes the logo the A4 component received.
        nfce_->Logo = a4_->Logo;
    }
    TArquivosConfNFe& arquivos = conf.Arquivos();
    // Empty folders fall back to the system defaults before being mapped to local paths.
    arquivos.PathNFe = local(arquivos.PathNFe.isEmpty() ? QStringLiteral("c:\\Zedmar\\nfe") : arquivos.PathNFe);
    arquivos.PathEvento = local(arquivos.PathEvento.isEmpty() ? QStringLiteral("c:\\Zedmar\\nfe\\cce") : arquivos.PathEvento);
    arquivos.SetPathSalvar(local(arquivos.PathSalvar()));
    arquivos.SetPathSchemas(local(arquivos.PathSchemas()));
    // The schemas ship beside the program; a home without its own copy uses those.
    if (!QDir(arquivos.PathSchemas()).exists())
        arquivos.SetPathSchemas(QCoreApplication::applicationDirPath() + QStringLiteral("/Schemas/"));
    // mkpath creates the whole chain and succeeds if the folder already exists.
    QDir().mkpath(arquivos.PathNFe);
    QDir().mkpath(arquivos.PathEvento);
    // Both print components write their PDFs into the NF-e folder.
    for (TZERuDFeReport* r : {static_cast<TZERuDFeReport*>(a4_.get()), static_cast<TZERuDFeReport*>(nfce_.get())})
        r->SetPathPDF(arquivos.PathNFe);
    // Set only after every step above, so an Invalida() before this point is overwritten.
    configurado_ = true;
}

nfsaida::PaginaNFe& ComponenteDesk::Pagina()
{
    configura();
    return pagina_;
}

// A4() and NFCe() do not call configura(): they return the components as they stand, configured or
// not.
TZERuNFeDANFeRL& ComponenteDesk::A4() { return *a4_; }
TZERuNFeDANFCeFortes& ComponenteDesk::NFCe() { return *nfce_; }

TZERuNFe& ComponenteDesk::nfe()
{
    configura();
    return *nfe_;
}

void ComponenteDesk::DefineModelo(const QString& tipodoc)
{
    configura();
    // "nfc" in any case, with blanks, selects NFC-e; anything else, including empty, selects NF-e.
    const bool nfce = tipodoc.trimmed().toUpper() == QLatin1String("NFC");
    nfe_->Configuracoes().Geral().SetModeloDF(nfce ? TfisModeloDF::moNFCe : TfisModeloDF::moNFe);
    nfe_->Configuracoes().Geral().VersaoDF = TfisVersaoDF::ve400;
    // Links the print component that matches the model, so DANFE printing uses the receipt for
    // NFC-e.
    nfe_->SetDANFE(nfce ? static_cast<TZERuNFeDANFeLink*>(nfce_.get()) : static_cast<TZERuNFeDANFeLink*>(a4_.get()));
}

QString ComponenteDesk::PastaNFe()
{
    configura();
    return nfe_->Configuracoes().Arquivos().PathNFe;
}

// An empty key gives an empty ArquivosNota, whatever the folder is.
ArquivosNota ComponenteDesk::Arquivos(const QString& chave) { return ArquivosDaNota(chave, PastaNFe()); }

QString ComponenteDesk::PastaEvento()
{
    configura();
    return nfe_->Configuracoes().Arquivos().PathEvento;
}

void ComponenteDesk::GuardaResposta(const QString& resposta, const QString& bruta)
{
    // The texts are kept even if the window was never opened; an open window is refreshed in
    // place.
    resposta_ = resposta;
    bruta_ = bruta;
    if (janelaResposta_) {
        // findChild relies on the object names given in mostraJanelaResposta.
        janelaResposta_->findChild<QPlainTextEdit*>(QStringLiteral("MemoResp"))->setPlainText(indentado(resposta_));
        janelaResposta_->findChild<QPlainTextEdit*>(QStringLiteral("memoRespWS"))->setPlainText(indentado(bruta_));
    }
}

void ComponenteDesk::mostraJanelaResposta(const QString& resposta, const QString& bruta)
{
    // The viewer's file, as the answer page keeps it.
    nfsaida::GravaXMLResposta(resposta.split(QStringLiteral("\n")));
    // The window is built once. It is a QPointer child of the desk, so it is rebuilt only after it
    // has been destroyed.
    if (!janelaResposta_) {
        auto* janela = new TForm(desk_, QStringLiteral("FrmRespostaNFe"));
        janela->setWindowFlag(Qt::Window);
        janela->setWindowTitle(QStringLiteral("Retorno SEFAZ"));
        auto* raiz = new QVBoxLayout(janela);
        auto* abas = new QTabWidget(janela);
        abas->setObjectName(QStringLiteral("PageResposta"));
        raiz->addWidget(abas);
        // These object names are how GuardaResposta finds the two text boxes later.
        for (const auto& [nome, legenda] : {std::pair{"MemoResp", "Resposta"}, std::pair{"memoRespWS", "Retorno completo do WebService"}}) {
            auto* memo = new QPlainTextEdit(abas);
            memo->setObjectName(QLatin1String(nome));
            memo->setReadOnly(true);
            memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            abas->addTab(memo, QString::fromUtf8(legenda));
        }
        janela->resize(900, 520);
        janelaResposta_ = janela;
    }
    janelaResposta_->findChild<QPlainTextEdit*>(QStringLiteral("MemoResp"))->setPlainText(indentado(resposta));
    janelaResposta_->findChild<QPlainTextEdit*>(QStringLiteral("memoRespWS"))->setPlainText(indentado(bruta));
    // raise() brings an already open window to the front.
    janelaResposta_->show();
    janelaResposta_->raise();
}

} // namespace zedmar::nfeeventos
