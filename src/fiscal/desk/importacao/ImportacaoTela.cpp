/*
 * Provides the desk's actions on incoming NF-e: importing a chosen or downloaded file, downloading
 * by access key, printing the DANFE, saving the stored XML, generating labels and starting a
 * purchase return. All of them share one TZERuNFe component, configured on its first use, along
 * with the last imported note's title and the DANFE margins that the configuration fills in. Each
 * action shows its message and then ends through Abort(). ImportaXML checks the settings and
 * verifies the file before importa runs its transaction, and it keeps the copy only after success.
 * The download remembers the typed key between calls until the note is imported or saved.
 */
#include "fiscal/desk/importacao/ImportacaoTela.h"

#include "app/FrmPrincipal.h"
#include "app/FrmStatusNFe.h"
#include "data/DM.h"
#include "finance/Financeiro.h"
#include "fiscal/desk/importacao/ConfiguraNFe.h"
#include "fiscal/desk/importacao/ImportaXML.h"
#include "fiscal/desk/importacao/AcoesNota.h"
#include "fiscal/desk/importacao/DevolucaoCompra.h"
#include "fiscal/desk/importacao/DownloadChave.h"
#include "fiscal/desk/importacao/ImportacaoRegras.h"
#include "fiscal/desk/importacao/UNFEntradaDetalhe.h"
#include "fiscal/desk/importacao/UNFEntradaDevolucao.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"
#include "platform/core/Clock.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/FormCatalog.h"
#include "platform/os/SystemServices.h"
#include "platform/services/Session.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <memory>
#include <optional>

namespace zedmar::importacao {

namespace {

// Set by ImportaXML before the import runs, and read by TituloNota and the review.
QString& titulo()
{
    static QString t;
    return t;
}

bool& configurado()
{
    static bool feito = false;
    return feito;
}

MargensDanfe& margens()
{
    static MargensDanfe m;
    return m;
}

} // namespace

TZERuNFe& ZERuNFe1()
{
    static TZERuNFe componente;
    // The flag is raised before ConfiguraNFe runs, so ConfiguraNFe's own call back into ZERuNFe1
    // returns the component without configuring it again.
    if (!configurado()) {
        configurado() = true;
        ConfiguraNFe();
    }
    return componente;
}

void ConfiguraNFe()
{
    // Calling it again rereads the settings into the same component and margins, and marks the
    // component configured so ZERuNFe1 skips its own configuration.
    configurado() = true;
    configuraNFe(*DM()->Connect, ZERuNFe1().Configuracoes(), arquivoIniDoPrograma(), &margens());
}

QString TituloNota() { return titulo(); }

// Returns the code of the new invoice, or of the registered one when the invoice was already
// imported; every other refusal aborts.
qint64 ImportaXML(QWidget* dono, const QString& arquivoBaixado)
{
    TADOConnection& conn = *DM()->Connect;
    if (!cfopsPadraoConfigurados(conn)) {
        // The import aborts whatever the answer; Yes only opens the catalog item first.
        if (MessageBox(kPerguntaCfopPadrao, QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) == MsgResult::Yes)
            FormCatalog::instance().openItem(QStringLiteral("Lembrete1"));
        Abort();
    }
    QString arquivo = arquivoBaixado;
    // An empty argument asks for a file, while a given path must already exist.
    if (arquivo.isEmpty()) {
        const auto escolhido = OpenFileDialog(QStringLiteral("Selecione a NFE"),
                                              QStringLiteral("Arquivos NFE (*.XML *.xml);;Arquivos TXT (*.TXT *.txt);;Todos os Arquivos (*.*)"));
        if (!escolhido || escolhido->trimmed().isEmpty())
            Abort();
        arquivo = escolhido->trimmed();
    } else if (!QFileInfo::exists(arquivo)) {
        ShowMessage(QStringLiteral("Arquivo não encontrado."));
        Abort();
    }

    TZERuNFe& nfe = ZERuNFe1();
    QString chave;
    try {
        chave = carregaEVerifica(nfe, arquivo, nfe.Configuracoes().Arquivos().PathSchemas());
    } catch (const Recusa& r) {
        ShowMessage(r.texto);
        Abort();
    }
    // The first document of the list, which is the one carregaEVerifica checked.
    const TNFe& doc = nfe.NotasFiscais.GetNote(0).NFe;
    // Set before importa so the revisa callback can pass it to the review.
    titulo() = tituloDaNota(doc.ide.nNF, doc.Emit.xNome);

    Opcoes o;
    o.estacao = SystemServices::instance().hostName();
    o.hoje = Clock::today();
    o.agora = Clock::now().time();
    o.caixa = financeiro::estadoCaixa(conn).codigo;

    std::optional<ProgressoAguarde> progresso;
    Interacao interacao;
    interacao.cadastraFornecedor = [](const QString& pergunta) {
        return MessageBox(pergunta, QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) == MsgResult::Yes;
    };
    // The optional lets each caption replace the last: reset closes the previous dialog before
    // emplace opens the next one.
    interacao.progresso = [&progresso, dono](const QString& texto) {
        progresso.reset();
        progresso.emplace(dono, texto);
    };
    // Closes the progress dialog before its modal question. It runs only with the PRODUTO grant
    // and a Yes. CODFOR is read from the invoice just inserted, inside the import's transaction on
    // the same connection, because the Resultado has not come back yet.
    interacao.revisa = [&progresso, dono, &conn](qint64 codnfe) {
        progresso.reset();
        if (!Session::current().granted(QStringLiteral("PRODUTO")))
            return;
        if (MessageBox(kPerguntaRevisao, QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion + mb::SystemModal) != MsgResult::Yes)
            return;
        TADOQuery q(nullptr, &conn);
        q.SQL.Add(QStringLiteral("select CODFOR from nfentrada where codnfe = :n"));
        q.ParamByName(QStringLiteral("n")).setValue(codnfe);
        q.Open();
        TFrmNFEntradaDetalhe revisao(dono);
        revisao.Revisa(codnfe, q.Fields(0)->AsInteger(), titulo());
    };
    Resultado r;
    try {
        r = importa(conn, nfe, chave, o, interacao);
    } catch (const NotaJaImportada& n) {
        progresso.reset();
        ShowMessage(n.texto);
        return n.codnfe;
    } catch (const Recusa& recusa) {
        progresso.reset();
        ShowMessage(recusa.texto);
        Abort();
    }
    progresso.reset();
    // The copy is written only after a successful import; an empty name from a failed write is
    // ignored.
    guardaCopia(nfe, r.chave, o.hoje);
    return r.codnfe;
}

namespace {

QString& chaveGuardada()
{
    // Keeps the last typed key, so the next call fills the box with it; it is cleared once the
    // note is imported or saved.
    static QString chave;
    return chave;
}

QString areaDeTrabalho() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

/// The save dialog and copy of a downloaded or stored document; true when copied.
bool copiaPara(const QString& origem, const QString& nome)
{
    const auto destino = SaveFileDialog(QStringLiteral("Selecione o Local de Destino"), QStringLiteral("Arquivos XML (*.xml)"),
                                        areaDeTrabalho(), nome, QStringLiteral("xml"));
    if (!destino)
        return false;
    QFile::remove(*destino);
    if (!QFile::copy(origem, *destino)) {
        ShowMessage(QStringLiteral("Não foi possível salvar o arquivo em \"") + *destino + QStringLiteral("\"."));
        return false;
    }
    ShowMessage(QStringLiteral("Operação efetuada com sucesso.\r\nSua nota foi salva em \"") + *destino + QStringLiteral("\""));
    return true;
}

} // namespace

std::function<void(int ms)>& EsperaDownload()
{
    // The default wait runs a local event loop for ms milliseconds without user input, so the
    // window repaints but takes no clicks. The returned reference lets the wait be replaced.
    static std::function<void(int)> espera = [](int ms) {
        QEventLoop laco;
        QTimer::singleShot(ms, &laco, &QEventLoop::quit);
        laco.exec(QEventLoop::ExcludeUserInputEvents);
    };
    return espera;
}

void DownloadPelaChave(QWidget* dono, const std::function<void(const QString& arquivo)>& importa)
{
    QString digitada = chaveGuardada();
    bool digitou = false;
    {
        // The 44 digits are read in a large font (24 pixels); the input boxes after it keep theirs.
        const QFont antes = QApplication::font("QInputDialog");
        QFont grande = antes;
        grande.setPixelSize(24);
        QApplication::setFont(grande, "QInputDialog");
        struct Restaura {
            QFont f;
            // The destructor restores the font on any exit, InputQuery throwing included.
            ~Restaura() { QApplication::setFont(f, "QInputDialog"); }
        } restaura{antes};
        digitou = InputQuery(QStringLiteral("Chave de Acesso"), QStringLiteral("Informe a CHAVE DE ACESSO da NF-e de Entrada/Compra."), digitada);
    }
    if (!digitou)
        Abort();
    // Stored before the check, so a mistyped key comes back for correction.
    chaveGuardada() = digitada;
    QString chave;
    try {
        chave = chaveConferida(digitada);
    } catch (const Recusa& r) {
        ShowMessage(r.texto);
        Abort();
    }
    const QString arquivo = arquivoDaChave(chave);
    // A key already stored locally is offered for saving instead of downloaded again, and the
    // action then ends.
    if (QFileInfo::exists(arquivo)) {
        copiaPara(arquivo, chave + QStringLiteral("-nfe.xml"));
        Abort();
    }
    TADOQuery empresa(nullptr, DM()->Connect);
    empresa.SQL.Add(QStringLiteral("select CNPEMP from empresa limit 1"));
    empresa.Open();
    // With no firm row, an empty CNPJ is passed to the download.
    const QString cnpj = empresa.Eof() ? QString() : empresa.Fields(0)->AsString().trimmed();

    QString baixado;
    {
        ProgressoAguarde progresso(dono, QStringLiteral("Solicitando a nota na Sefaz"));
        try {
            baixado = baixaPelaChave(ZERuNFe1(), chave, cnpj, EsperaDownload());
        } catch (const Recusa& r) {
            // Hides the dialog before the message; kNenhumDocumento is shown as a warning box and
            // any other refusal as a plain message.
            progresso.Esconde();
            if (r.texto == kNenhumDocumento)
                MessageBox(r.texto, QStringLiteral("Atenção"), mb::OK + mb::IconWarning);
            else
                ShowMessage(r.texto);
            Abort();
        }
    }
    if (baixado.isEmpty())
        return;
    if (MessageBox(QStringLiteral("Download concluído com sucesso.\r\nGostaria de Importar esta Nota/XML agora ?"), QStringLiteral("Aviso"),
                   mb::YesNo + mb::IconQuestion)
        == MsgResult::Yes) {
        // Cleared before importing, so a failed import does not bring the key back.
        chaveGuardada().clear();
        importa(baixado);
        return;
    }
    // The key stays when the save is cancelled or the copy fails.
    if (copiaPara(baixado, chave + QStringLiteral("-nfe.xml")))
        chaveGuardada().clear();
}

void ImprimeDanfe(QWidget* dono, qint64 codnfe)
{
    const DocumentoDaNota doc = documentoDaNota(*DM()->Connect, codnfe);
    TZERuNFe& nfe = ZERuNFe1();
    nfe.NotasFiscais.Clear();
    // The sources are tried in order: the stored file, then the stored text, then a file the user
    // picks.
    if (!doc.arquivo.isEmpty()) {
        nfe.NotasFiscais.LoadXmlFile(doc.arquivo);
    } else if (!doc.texto.isEmpty()) {
        nfe.NotasFiscais.LoadXmlText(doc.texto);
    } else {
        const auto escolhido = OpenFileDialog(QStringLiteral("Selecione a NFE"),
                                              QStringLiteral("Arquivos XML (*.XML *.xml);;Arquivos NFE (*-procnfe.XML *-procnfe.xml);;"
                                                             "Arquivos NFE (*nfe.XML *nfe.xml);;Todos os Arquivos (*.*)"),
                                              QFileInfo(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\nfe\\Entradas\\x"))).path());
        if (!escolhido || escolhido->trimmed().isEmpty())
            Abort();
        nfe.NotasFiscais.LoadXmlFile(escolhido->trimmed());
    }
    if (nfe.NotasFiscais.Count() == 0) {
        ShowMessage(kArquivoInvalido);
        Abort();
    }
    TZERuNFeDANFeRL danfe;
    danfe.Parent = dono;
    danfe.SetMargemSuperior(margens().superior);
    danfe.SetMargemInferior(margens().inferior);
    danfe.SetMargemEsquerda(margens().esquerda);
    danfe.SetMargemDireita(margens().direita);
    nfe.SetDANFE(&danfe);
    // Detaches the DANFE, which lives on this stack frame, and empties the list on any exit, so
    // the component keeps no pointer to the destroyed report.
    struct Desliga {
        TZERuNFe& nfe;
        ~Desliga()
        {
            nfe.SetDANFE(nullptr);
            nfe.NotasFiscais.Clear();
        }
    } desliga{nfe};
    nfe.NotasFiscais.PrintDanfe();
}

void SalvaXML(qint64 codnfe)
{
    const QString arquivo = xmlDaNota(*DM()->Connect, codnfe);
    if (arquivo.isEmpty()) {
        ShowMessage(QStringLiteral("Arquivo não encontrado."));
        Abort();
    }
    copiaPara(arquivo, QFileInfo(arquivo).fileName());
}

void GeraEtiquetas(qint64 codnfe)
{
    if (MessageBox(QStringLiteral("Deseja gerar as etiquetas agora ?"), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        return;
    geraEtiquetas(*DM()->Connect, codnfe, SystemServices::instance().hostName());
    FormCatalog::instance().openItem(QStringLiteral("GerarEtiquetasdePreo1"));
}

qint64 Devolve(QWidget* dono, qint64 codnfe)
{
    TADOConnection& conn = *DM()->Connect;
    TADOQuery nota(nullptr, &conn);
    // One query gives both the key and the count of items without a product; the same :n is bound
    // in both places.
    nota.SQL.Add(QStringLiteral("select CHAVE, (select count(*) from nfentradaprod where codnfe = :n and (codpro is null or codpro = 0)) "
                                "from nfentrada where codnfe = :n"));
    nota.ParamByName(QStringLiteral("n")).setValue(codnfe);
    nota.Open();
    // With no row or an empty key, the invoice cannot be returned.
    if (nota.Eof() || nota.Fields(0)->AsString().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Essa NF-e não pode ser devolvida, pois a mesma não foi importada."));
        Abort();
    }
    if (MessageBox(QStringLiteral("Gerar Nota de Devolução desta nota ?"), QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion)
        != MsgResult::Yes)
        Abort();
    // Items without a product are checked only after the confirmation.
    if (nota.Fields(1)->AsInteger() > 0) {
        MessageBox(QStringLiteral("Não foi possível gerar a devolução, pois existem produtos não cadastrados nesta nota."), QStringLiteral("Atenção"),
                   mb::OK + mb::IconWarning);
        Abort();
    }
    // FechaNFSaida is called on the main window, when there is one, before preparaDevolucao.
    if (TFrmPrincipal* principal = FrmPrincipal())
        principal->FechaNFSaida();
    preparaDevolucao(conn, codnfe);
    TFrmNFEntradaDevolucao dialogo(dono);
    dialogo.Carrega(codnfe);
    dialogo.ShowModal();
    // Returns codnfsGerado as the dialog left it after closing.
    return dialogo.codnfsGerado;
}

} // namespace zedmar::importacao
