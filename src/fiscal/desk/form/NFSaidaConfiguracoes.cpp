// The settings tab "Configurações": the NF-e settings of the workstation (the program's INI,
// through ConfiguracoesDesk) and of the installation (the `config` row, edited in place while
// the tab is shown), the certificate, the connection presets, the print margins, the ICMS
// credit message, the save and the certificate expiry warning of the desk's opening.
//
// Secrets (certificate password, NFC-e CSC, proxy password, the certificate file's bytes)
// go to the SecretStore only: their boxes start empty, show what is typed as dots, an empty
// box keeps what is stored, and nothing shows a stored secret.

#include "fiscal/desk/form/UNFSaida.h"

#include "fiscal/desk/form/NFSaidaComum.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "fiscal/desk/nfsaida/ConfiguracoesDesk.h"
#include "fiscal/desk/tools/UMsgDadosNFE.h"
#include "fiscal/desk/tools/USeletores.h"
#include "fiscal/nfe/engine/ZERuDFeConfiguracoes.h"
#include "fiscal/nfe/engine/ZERuDFeSSL.h"
#include "platform/core/Clock.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/SecretStore.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBMemo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

namespace zedmar {

using namespace nfsaidaform;

namespace {

// Text written into MSGDADOSNFE by MensagemCredito, and only when that field is empty. The tokens
// VVALOR and VALIQUOTA are left as they stand here.
const QString kMensagemCredito = QStringLiteral(
    "Aproveitamento de crédito de ICMS no valor de VVALOR correspondente a Alíquota de VALIQUOTA nos termos do artigo 23 da LC123 de "
    "14/02/2006.");

// Makes a named line edit so it can be found by object name. A width of zero or less leaves it
// without a maximum width.
QLineEdit* texto(QWidget* pai, const char* nome, int largura = 0)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (largura > 0)
        e->setMaximumWidth(largura);
    return e;
}

// A password box that is not bound to the config row, so nothing from the data ever fills it.
// GravaConfiguracoes or the proxy setting reads what is typed, and mostraSegredo only sets its
// placeholder.
QLineEdit* segredo(QWidget* pai, const char* nome)
{
    QLineEdit* e = texto(pai, nome);
    e->setEchoMode(QLineEdit::Password);
    e->setToolTip(QStringLiteral("Em branco mantém o que já está gravado."));
    return e;
}

// Makes a combo with a fixed list. For the DANFE, emission-form and environment lists the item
// index is what gets stored, so reordering items changes what a stored number means.
QComboBox* escolha(QWidget* pai, const char* nome, const QStringList& itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->addItems(itens);
    return c;
}

QCheckBox* marca(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* c = new QCheckBox(legenda, pai);
    c->setObjectName(QLatin1String(nome));
    return c;
}

QGroupBox* grupo(QWidget* pai, const char* nome, const QString& titulo)
{
    auto* g = new QGroupBox(titulo, pai);
    g->setObjectName(QLatin1String(nome));
    return g;
}

// Each group's form layout uses tight margins and lets non-fixed fields grow to the group's width.
QFormLayout* formulario(QGroupBox* g)
{
    auto* f = new QFormLayout(g);
    f->setContentsMargins(6, 4, 6, 4);
    f->setVerticalSpacing(3);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return f;
}

/// A control with its small button beside it.
QWidget* comBotao(QWidget* pai, QWidget* campo, QPushButton* b)
{
    auto* w = new QWidget(pai);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    campo->setParent(w);
    b->setParent(w);
    h->addWidget(campo, 1);
    h->addWidget(b);
    return w;
}

// Matches the whole text exactly. A value the list does not hold leaves the index as it was. On a
// fresh combo that is the first entry, e.g. a stored "LT_TLSv1_3" shows "LT_all".
void escolheTexto(QComboBox* c, const QString& valor)
{
    const int i = c->findText(valor);
    if (i >= 0)
        c->setCurrentIndex(i);
}

// Never shows the stored value. The box is emptied, and the placeholder "(gravada)" appears only
// when the store holds an entry under that name.
void mostraSegredo(QLineEdit* e, const char* nome)
{
    e->clear();
    e->setPlaceholderText(SecretStore::contains(QLatin1String(nome)) ? QStringLiteral("(gravada)") : QString());
}

// Starts next to the Documents folder. For example, with Documents at /home/u/Documents, it
// returns /home/u/downloads if that exists, else /home/u/Downloads, else Documents itself. It
// throws when no Documents location is known, and EscolheArquivoCertificado turns that into a
// refusal.
QString pastaInicialCertificado()
{
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documentos.isEmpty())
        throw std::runtime_error("Não foi possível obter o local dos  Meus Documentos.");
    const QDir pai = QFileInfo(documentos).dir();
    for (const char* nome : {"downloads", "Downloads"})
        if (pai.exists(QLatin1String(nome)))
            return pai.filePath(QLatin1String(nome));
    return documentos;
}

} // namespace

// Milliseconds the save button shows "Salvo" before its caption returns. It is a class-wide
// static, shared by every form.
int TFrmNFSaida::EsperaSalvoMs = 1000;

// ---------------------------------------------------------------- building

void TFrmNFSaida::buildConfiguracoes()
{
    // Boxes bound to this data source edit the config row in place. Their changes reach the
    // database only when QuConfig is posted, in SaiConfiguracoes, SalvaConfiguracoes or the
    // certificate aids.
    TDataSource* ds = DM()->DsConfig;
    // The tab holds the scrolling page and, below it, the footer with the save button.
    auto* fora = new QVBoxLayout(TabSheet5);
    fora->setContentsMargins(0, 0, 0, 0);
    auto* rolagem = new QScrollArea(TabSheet5);
    rolagem->setObjectName(QStringLiteral("ScrollConfiguracoes"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    fora->addWidget(rolagem);
    auto* pagina = new QWidget(rolagem);
    pagina->setObjectName(QStringLiteral("PaginaConfiguracoes"));
    rolagem->setWidget(pagina);
    auto* g = new QGridLayout(pagina);
    g->setContentsMargins(6, 6, 6, 6);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(6);

    // ---- column 1: certificate, NFC-e, default kind, general
    auto* gCert = grupo(pagina, "GroupBoxCertificado", QStringLiteral("Certificado"));
    auto* fCert = formulario(gCert);
    // Bound to CAMINHO. EscolheArquivoCertificado also writes this field and posts it at once.
    DBEdit16 = new TDBEdit(gCert, QStringLiteral("DBEdit16"), ds, QStringLiteral("CAMINHO"));
    DBEdit16->setToolTip(QStringLiteral("Arquivo do certificado A1 (PFX / P12)"));
    cxButton10 = botao(gCert, "cxButton10", QStringLiteral("..."), QStringLiteral("Selecionar o arquivo do certificado"));
    fCert->addRow(QStringLiteral("Caminho:"), comBotao(gCert, DBEdit16, cxButton10));
    // The certificate password is typed here but stored only through GravaConfiguracoes. It is not
    // bound to the row.
    DBEdit17 = segredo(gCert, "DBEdit17");
    fCert->addRow(QStringLiteral("Senha:"), DBEdit17);
    DBEdit18 = new TDBEdit(gCert, QStringLiteral("DBEdit18"), ds, QStringLiteral("NSERIE"));
    cxButton18 = botao(gCert, "cxButton18", QStringLiteral("..."), QStringLiteral("Selecionar o certificado pelo número de série"));
    fCert->addRow(QStringLiteral("Número de Série:"), comBotao(gCert, DBEdit18, cxButton18));
    cxButton44 = botao(gCert, "cxButton44", QStringLiteral("Ajuda"));
    fCert->addRow(QString(), cxButton44);

    auto* gNFCe = grupo(pagina, "GroupBoxNFCe", QStringLiteral("NFC-e (Código de Segurança do Contribuinte)"));
    auto* fNFCe = formulario(gNFCe);
    DBEditIdCSC = new TDBEdit(gNFCe, QStringLiteral("DBEditIdCSC"), ds, QStringLiteral("IDCSC"));
    fNFCe->addRow(QStringLiteral("Id. CSC:"), DBEditIdCSC);
    EdCSC = segredo(gNFCe, "EdCSC");
    cxButton45 = botao(gNFCe, "cxButton45", QStringLiteral("Ajuda"));
    fNFCe->addRow(QStringLiteral("CSC:"), comBotao(gNFCe, EdCSC, cxButton45));

    auto* gTipo = grupo(pagina, "GroupBoxTipoPadrao", QStringLiteral("Documento padrão de uma nova nota"));
    auto* hTipo = new QHBoxLayout(gTipo);
    hTipo->setContentsMargins(6, 2, 6, 2);
    // NF-e is the default until LeConfiguracoes applies the stored kind.
    RTipoNFE = new QRadioButton(QStringLiteral("NF-e"), gTipo);
    RTipoNFE->setObjectName(QStringLiteral("RTipoNFE"));
    RTipoNFCE = new QRadioButton(QStringLiteral("NFC-e (Cupom / Consumidor)"), gTipo);
    RTipoNFCE->setObjectName(QStringLiteral("RTipoNFCE"));
    hTipo->addWidget(RTipoNFE);
    hTipo->addWidget(RTipoNFCE);
    hTipo->addStretch(1);
    RTipoNFE->setChecked(true);

    auto* gGeral = grupo(pagina, "GroupBoxGeral", QStringLiteral("Geral"));
    auto* fGeral = formulario(gGeral);
    // Both series boxes share one form row, so the NFC-e series gets its own inline label.
    EdSerieNFe = texto(gGeral, "EdSerieNFe", 60);
    EdSerieNFCe = texto(gGeral, "EdSerieNFCe", 60);
    auto* series = new QWidget(gGeral);
    auto* hSeries = new QHBoxLayout(series);
    hSeries->setContentsMargins(0, 0, 0, 0);
    EdSerieNFe->setParent(series);
    EdSerieNFCe->setParent(series);
    hSeries->addWidget(EdSerieNFe);
    hSeries->addWidget(new QLabel(QStringLiteral("Série NFC-e:"), series));
    hSeries->addWidget(EdSerieNFCe);
    hSeries->addStretch(1);
    fGeral->addRow(QStringLiteral("Série NF-e:"), series);
    // Six entries; LeConfiguracoes clamps the stored index to 0..5.
    cbFormaEmissao = escolha(gGeral, "cbFormaEmissao",
                             {QStringLiteral("Normal"), QStringLiteral("Contingência"), QStringLiteral("SCAN"), QStringLiteral("DPEC"),
                              QStringLiteral("FS-DA"), QStringLiteral("SVC-AN")});
    fGeral->addRow(QStringLiteral("Forma de Emissão:"), cbFormaEmissao);
    // The stored index is clamped to 0..2 when read.
    rgTipoDanfe = escolha(gGeral, "rgTipoDanfe", {QStringLiteral("Retrato"), QStringLiteral("Paisagem"), QStringLiteral("Simplificado")});
    fGeral->addRow(QStringLiteral("DANFE:"), rgTipoDanfe);
    edtLogoMarca = texto(gGeral, "edtLogoMarca");
    cxButton16 = botao(gGeral, "cxButton16", QStringLiteral("..."), QStringLiteral("Selecionar o logo"));
    fGeral->addRow(QStringLiteral("Logo Marca:"), comBotao(gGeral, edtLogoMarca, cxButton16));

    // ---- column 2: web service, connection, proxy
    auto* gWS = grupo(pagina, "GroupBoxWebService", QStringLiteral("WebService"));
    auto* fWS = formulario(gWS);
    // Index 1 is "Homologação". LeConfiguracoes maps a stored 1 to it and any other value to
    // "Produção".
    cbAmbiente = escolha(gWS, "cbAmbiente", {QStringLiteral("Produção"), QStringLiteral("Homologação")});
    fWS->addRow(QStringLiteral("Ambiente:"), cbAmbiente);
    EdAguardar = texto(gWS, "EdAguardar", 80);
    EdTentativas = texto(gWS, "EdTentativas", 80);
    EdIntervalo = texto(gWS, "EdIntervalo", 80);
    fWS->addRow(QStringLiteral("Aguardar (ms):"), EdAguardar);
    fWS->addRow(QStringLiteral("Tentativas:"), EdTentativas);
    fWS->addRow(QStringLiteral("Intervalo (ms):"), EdIntervalo);
    // The spin box clamps what it is given. A stored timeout above 999999 shows as 999999 and is
    // saved back that way.
    dxSpinTimeOut = new QSpinBox(gWS);
    dxSpinTimeOut->setObjectName(QStringLiteral("dxSpinTimeOut"));
    dxSpinTimeOut->setRange(0, 999999);
    dxSpinTimeOut->setSingleStep(1000);
    dxSpinTimeOut->setMaximumWidth(100);
    fWS->addRow(QStringLiteral("Time-out (ms):"), dxSpinTimeOut);
    ckAjustarAut = marca(gWS, "ckAjustarAut", QStringLiteral("Ajustar a espera automaticamente"));
    fWS->addRow(QString(), ckAjustarAut);

    auto* gSSL = grupo(pagina, "GroupBoxConexao", QStringLiteral("Conexão / Protocolos"));
    auto* fSSL = formulario(gSSL);
    // Stored by text, not index. ProtocoloEscolhido reacts only to the user's choice here.
    cbSSLType = escolha(gSSL, "cbSSLType",
                        {QStringLiteral("LT_all"), QStringLiteral("LT_SSHv2"), QStringLiteral("LT_SSLv2"), QStringLiteral("LT_SSLv3"),
                         QStringLiteral("LT_TLSv1"), QStringLiteral("LT_TLSv1_1"), QStringLiteral("LT_TLSv1_2")});
    cbSSLType->setToolTip(QStringLiteral("A comunicação usa sempre TLS 1.2 ou mais recente, com o servidor verificado."));
    cbSSLLib = escolha(gSSL, "cbSSLLib",
                       {QStringLiteral("libCapicom"), QStringLiteral("libCapicomDelphiSoap"), QStringLiteral("libCustom"), QStringLiteral("libNone"),
                        QStringLiteral("libOpenSSL"), QStringLiteral("libWinCrypt")});
    cbSSLCryptLib = escolha(gSSL, "cbSSLCryptLib",
                            {QStringLiteral("cryCapicom"), QStringLiteral("cryNone"), QStringLiteral("cryOpenSSL"), QStringLiteral("cryWinCrypt")});
    cbSSLHttpLib = escolha(gSSL, "cbSSLHttpLib",
                           {QStringLiteral("httpIndy"), QStringLiteral("httpNone"), QStringLiteral("httpOpenSSL"), QStringLiteral("httpWinHttp"),
                            QStringLiteral("httpWinINet")});
    cbSSLXmlSignLib = escolha(gSSL, "cbSSLXmlSignLib",
                              {QStringLiteral("xsLibXml2"), QStringLiteral("xsMsXml"), QStringLiteral("xsMsXmlCapicom"), QStringLiteral("xsNone")});
    fSSL->addRow(QStringLiteral("Protocolo:"), cbSSLType);
    fSSL->addRow(QStringLiteral("Biblioteca:"), cbSSLLib);
    fSSL->addRow(QStringLiteral("Criptografia:"), cbSSLCryptLib);
    fSSL->addRow(QStringLiteral("HTTP:"), cbSSLHttpLib);
    fSSL->addRow(QStringLiteral("Assinatura XML:"), cbSSLXmlSignLib);

    auto* gProxy = grupo(pagina, "GroupBoxProxy", QStringLiteral("Proxy"));
    auto* fProxy = formulario(gProxy);
    EdProxyHost = texto(gProxy, "EdProxyHost");
    EdProxyPorta = texto(gProxy, "EdProxyPorta", 80);
    EdProxyUser = texto(gProxy, "EdProxyUser");
    EdProxySenha = segredo(gProxy, "EdProxySenha");
    fProxy->addRow(QStringLiteral("Servidor:"), EdProxyHost);
    fProxy->addRow(QStringLiteral("Porta:"), EdProxyPorta);
    fProxy->addRow(QStringLiteral("Usuário:"), EdProxyUser);
    fProxy->addRow(QStringLiteral("Senha:"), EdProxySenha);

    // ---- column 3: margins, options, files
    auto margens = [&](const char* nome, const QString& titulo, QLineEdit*& sup, QLineEdit*& inf, QLineEdit*& esq, QLineEdit*& dir,
                       QLineEdit*& quinto, const char* nomes[5], const QString& legendaQuinto, QPushButton*& padrao, const char* nomePadrao) {
        auto* gm = grupo(pagina, nome, titulo);
        auto* gl = new QGridLayout(gm);
        gl->setContentsMargins(6, 4, 6, 4);
        gl->setVerticalSpacing(3);
        QLineEdit** campos[5] = {&sup, &inf, &esq, &dir, &quinto};
        const QString legendas[5] = {QStringLiteral("Superior:"), QStringLiteral("Inferior:"), QStringLiteral("Esquerda:"),
                                     QStringLiteral("Direita:"), legendaQuinto};
        for (int i = 0; i < 5; ++i) {
            *campos[i] = texto(gm, nomes[i], 70);
            gl->addWidget(new QLabel(legendas[i], gm), i / 2, (i % 2) * 2);
            gl->addWidget(*campos[i], i / 2, (i % 2) * 2 + 1);
        }
        padrao = botao(gm, nomePadrao, QStringLiteral("Padrão"));
        gl->addWidget(padrao, 2, 3);
        return gm;
    };
    // Object names of the five boxes, in the order top, bottom, left, right, fifth field.
    const char* nomesNF[5] = {"EdNFSup", "EdNFInf", "EdNFEsq", "EdNFDir", "EdLarguraCodPro"};
    const char* nomesNFC[5] = {"EdNFCSup", "EdNFCInf", "EdNFCEsq", "EdNFCDir", "EdNFCBobina"};
    auto* gMargemNF = margens("GroupBoxMargemNF", QStringLiteral("Margens da Impressão (NF-e - DANFE)"), EdNFSup, EdNFInf, EdNFEsq, EdNFDir,
                              EdLarguraCodPro, nomesNF, QStringLiteral("Larg. Código:"), cxButton42, "cxButton42");
    auto* gMargemNFC = margens("GroupBoxMargemNFC", QStringLiteral("Margens da Impressão (NFC-e - Consumidor)"), EdNFCSup, EdNFCInf, EdNFCEsq,
                               EdNFCDir, EdNFCBobina, nomesNFC, QStringLiteral("Bobina:"), cxButton43, "cxButton43");

    auto* gOpcoes = grupo(pagina, "GroupBoxOpcoes", QStringLiteral("Opções"));
    auto* vOpcoes = new QGridLayout(gOpcoes);
    vOpcoes->setContentsMargins(6, 4, 6, 4);
    vOpcoes->setVerticalSpacing(2);
    ckVisualizar = marca(gOpcoes, "ckVisualizar", QStringLiteral("Visualizar antes de imprimir"));
    ckTribAproximado = marca(gOpcoes, "ckTribAproximado", QStringLiteral("Imprimir tributos aproximados"));
    ckEnviaEmail = marca(gOpcoes, "ckEnviaEmail", QStringLiteral("Enviar e-mail ao transmitir"));
    ckEmailModeloAntigo = marca(gOpcoes, "ckEmailModeloAntigo", QStringLiteral("E-mail no modelo antigo"));
    ckGeraEfetivo = marca(gOpcoes, "ckGeraEfetivo", QStringLiteral("Gerar ICMS efetivo"));
    ckGeraErro938 = marca(gOpcoes, "ckGeraErro938", QStringLiteral("Ajuste da rejeição 938"));
    ckInformarResp = marca(gOpcoes, "ckInformarResp", QStringLiteral("Informar responsável técnico"));
    // Two checkboxes per row. The seventh (i=6) sits alone at row 3, column 0.
    const QList<QCheckBox*> opcoes = {ckVisualizar, ckTribAproximado, ckEnviaEmail, ckEmailModeloAntigo, ckGeraEfetivo, ckGeraErro938,
                                      ckInformarResp};
    for (int i = 0; i < opcoes.size(); ++i)
        vOpcoes->addWidget(opcoes.at(i), i / 2, i % 2);

    auto* gArquivos = grupo(pagina, "GroupBoxArquivos", QStringLiteral("Arquivos de envio e retorno"));
    auto* fArquivos = formulario(gArquivos);
    ckSalvar = marca(gArquivos, "ckSalvar", QStringLiteral("Salvar os arquivos de envio e retorno"));
    fArquivos->addRow(ckSalvar);
    edtPathLogs = texto(gArquivos, "edtPathLogs");
    cxButton19 = botao(gArquivos, "cxButton19", QStringLiteral("..."), QStringLiteral("Selecionar a pasta"));
    fArquivos->addRow(QStringLiteral("Pasta:"), comBotao(gArquivos, edtPathLogs, cxButton19));

    // ---- bottom: the standard message and the ICMS credit
    auto* gMensagem = grupo(pagina, "GroupBoxMensagem", QStringLiteral("Mensagem - Dados Complementares"));
    auto* gm = new QGridLayout(gMensagem);
    gm->setContentsMargins(6, 4, 6, 4);
    // Bound to MENSAGEM. SalvaConfiguracoes later rewrites that field with commas and quotes
    // replaced.
    DBMemo1 = new TDBMemo(gMensagem, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(ds);
    DBMemo1->setDataField(QStringLiteral("MENSAGEM"));
    DBMemo1->setMaximumHeight(56);
    DBMemo1->installEventFilter(this);
    gm->addWidget(DBMemo1, 0, 0, 2, 1);
    // Bound to ALIQUOTADADOSNFE. SalvaConfiguracoes and MensagemCredito push its text into the
    // field with UpdateRecord before reading the rate.
    fcCalcEdit10 = new TDBEdit(gMensagem, QStringLiteral("fcCalcEdit10"), ds, QStringLiteral("ALIQUOTADADOSNFE"));
    fcCalcEdit10->setMaximumWidth(80);
    fcCalcEdit10->installEventFilter(this);
    cxButton47 = botao(gMensagem, "cxButton47", QStringLiteral("Editar mensagem de aproveitamento de crédito"));
    cxButton41 = botao(gMensagem, "cxButton41", QStringLiteral("-"), QStringLiteral("Desativar a mensagem de crédito de ICMS"));
    auto* credito = new QHBoxLayout;
    credito->addWidget(new QLabel(QStringLiteral("Alíquota de Aproveitamento de Crédito ICMS:"), gMensagem));
    credito->addWidget(fcCalcEdit10);
    credito->addWidget(cxButton41);
    credito->addWidget(cxButton47);
    credito->addStretch(1);
    gm->addLayout(credito, 0, 1);
    // The save stays in sight below the page, whatever part of it is scrolled to.
    cxButton15 = botao(TabSheet5, "cxButton15", QStringLiteral("&Salvar Configurações"));
    cxButton15->setMinimumHeight(30);
    auto* rodape = new QHBoxLayout;
    rodape->setContentsMargins(6, 0, 6, 4);
    rodape->addStretch(1);
    rodape->addWidget(cxButton15);
    fora->addLayout(rodape);
    // The message memo gets three parts of the width to the credit row's two.
    gm->setColumnStretch(0, 3);
    gm->setColumnStretch(1, 2);

    // Three columns of groups. The web-service group spans rows 0 and 1, the message group spans
    // all three columns in row 4, and the stretch on row 5 keeps the groups packed at the top.
    g->addWidget(gCert, 0, 0);
    g->addWidget(gNFCe, 1, 0);
    g->addWidget(gTipo, 2, 0);
    g->addWidget(gGeral, 3, 0);
    g->addWidget(gWS, 0, 1, 2, 1);
    g->addWidget(gSSL, 2, 1);
    g->addWidget(gProxy, 3, 1);
    g->addWidget(gMargemNF, 0, 2);
    g->addWidget(gMargemNFC, 1, 2);
    g->addWidget(gOpcoes, 2, 2);
    g->addWidget(gArquivos, 3, 2);
    g->addWidget(gMensagem, 4, 0, 1, 3);
    g->setRowStretch(5, 1);
    for (int c = 0; c < 3; ++c)
        g->setColumnStretch(c, 1);

    // ---- handlers
    bind(cxButton15, &QPushButton::clicked, this, [this] { SalvaConfiguracoes(); });
    bind(cxButton16, &QPushButton::clicked, this, [this] { EscolheLogo(); });
    bind(cxButton10, &QPushButton::clicked, this, [this] { EscolheArquivoCertificado(); });
    bind(cxButton18, &QPushButton::clicked, this, [this] { EscolheCertificado(); });
    bind(cxButton19, &QPushButton::clicked, this, [this] { EscolhePastaLogs(); });
    bind(cxButton42, &QPushButton::clicked, this, [this] { MargensPadrao(false); });
    bind(cxButton43, &QPushButton::clicked, this, [this] { MargensPadrao(true); });
    bind(cxButton47, &QPushButton::clicked, this, [this] { MensagemCredito(); });
    bind(cxButton41, &QPushButton::clicked, this, [this] { DesativaMensagemCredito(); });
    // Asks whether the certificate is an A3 token or card and opens the matching help video, A1
    // otherwise.
    bind(cxButton44, &QPushButton::clicked, this, [] {
        const bool a3 = MessageBox(QStringLiteral("Seu certificado é de Modelo A3 (TOKEN/CARTÃO) conectado no USB ?"),
                                   QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion) == MsgResult::Yes;
        AbreVideo(a3 ? QStringLiteral("certificado-a3") : QStringLiteral("certificado-a1"));
    });
    bind(cxButton45, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("csc-nfce")); });
    // activated fires only on a user's choice. Setting these lists from code (LeConfiguracoes,
    // ProtocoloEscolhido) does not trigger these handlers, so one handler's changes never chain
    // into the other.
    bind(cbSSLType, &QComboBox::activated, this, [this](int) { ProtocoloEscolhido(); });
    bind(cbSSLLib, &QComboBox::activated, this, [this](int) { BibliotecaEscolhida(); });
}

// ---------------------------------------------------------------- the page and the row

void TFrmNFSaida::LeConfiguracoes()
{
    // Fills the page from the settings read by ConfiguracoesDesk. Only the bound boxes come from
    // the config row itself.
    nfsaida::ConfiguracoesDesk configuracoes(*DM()->Connect);
    const nfsaida::PaginaNFe p = configuracoes.Le();
    ckVisualizar->setChecked(p.visualizarImp);
    // Out-of-range stored indexes are clamped, e.g. a danfe of 7 shows "Simplificado".
    rgTipoDanfe->setCurrentIndex(qBound(0, p.danfe, 2));
    EdSerieNFe->setText(p.nserie);
    EdSerieNFCe->setText(p.nnfcserie);
    cbFormaEmissao->setCurrentIndex(qBound(0, p.formaEmissao, 5));
    edtLogoMarca->setText(p.logoMarca);
    ckSalvar->setChecked(p.salvar);
    edtPathLogs->setText(p.pathSalvar);
    ckEnviaEmail->setChecked(p.enviaEmail);
    ckEmailModeloAntigo->setChecked(p.emailModeloAntigo);
    ckGeraEfetivo->setChecked(p.geraEfetivo);
    ckGeraErro938->setChecked(p.geraErro938);
    ckTribAproximado->setChecked(p.tribAproximado);
    ckInformarResp->setChecked(p.informarResp);
    (p.tipoNF == QLatin1String("NFC") ? RTipoNFCE : RTipoNFE)->setChecked(true);
    cbAmbiente->setCurrentIndex(p.ambiente == 1 ? 1 : 0);
    ckAjustarAut->setChecked(p.ajustarAut);
    EdAguardar->setText(p.aguardar);
    EdTentativas->setText(p.tentativas);
    EdIntervalo->setText(p.intervalo);
    dxSpinTimeOut->setValue(int(p.timeOut));
    // A stored choice the list does not hold leaves the list on its first entry; the page's
    // defaults are those the engine starts with.
    escolheTexto(cbSSLType, p.sslType.isEmpty() ? QStringLiteral("LT_TLSv1_2") : p.sslType);
    escolheTexto(cbSSLLib, p.sslLib.isEmpty() ? QStringLiteral("libOpenSSL") : p.sslLib);
    escolheTexto(cbSSLCryptLib, p.sslCryptLib.isEmpty() ? QStringLiteral("cryOpenSSL") : p.sslCryptLib);
    escolheTexto(cbSSLHttpLib, p.sslHttpLib.isEmpty() ? QStringLiteral("httpOpenSSL") : p.sslHttpLib);
    escolheTexto(cbSSLXmlSignLib, p.sslXmlSignLib.isEmpty() ? QStringLiteral("xsLibXml2") : p.sslXmlSignLib);
    EdNFSup->setText(p.nfSup);
    EdNFInf->setText(p.nfInf);
    EdNFEsq->setText(p.nfEsq);
    EdNFDir->setText(p.nfDir);
    EdLarguraCodPro->setText(p.nfLargCodPro);
    EdNFCSup->setText(p.nfcSup);
    EdNFCInf->setText(p.nfcInf);
    EdNFCEsq->setText(p.nfcEsq);
    EdNFCDir->setText(p.nfcDir);
    EdNFCBobina->setText(p.nfcBobina);
    EdProxyHost->setText(p.proxyHost);
    EdProxyPorta->setText(p.proxyPorta);
    EdProxyUser->setText(p.proxyUser);
    // The three secret boxes are emptied and only say whether something is stored.
    mostraSegredo(EdProxySenha, nfsaida::kSegredoProxy);
    mostraSegredo(DBEdit17, nfsaida::kSegredoCertificado);
    mostraSegredo(EdCSC, nfsaida::kSegredoCSC);
    // The read may have moved secrets out of the row: the row shown is read again, so that
    // no later post writes them back.
    reabreConfig();
}

// Saves the workstation's and installation's settings from the page. Only the certificate password
// and the CSC go straight to the SecretStore here; the proxy password travels in the page's values
// to Grava.
void TFrmNFSaida::GravaConfiguracoes()
{
    // The secrets typed go to the store; an empty box keeps what is there.
    for (const auto& [caixa, nome] : {std::pair{DBEdit17, nfsaida::kSegredoCertificado}, std::pair{EdCSC, nfsaida::kSegredoCSC}})
        if (!caixa->text().isEmpty())
            SecretStore::setValue(QLatin1String(nome), caixa->text());
    TDM* dm = DM();
    TADOQuery& config = *dm->QuConfig;
    // Built from scratch out of the controls. Any setting the page has no control for is left at
    // PaginaNFe's defaults when Grava runs.
    nfsaida::PaginaNFe p;
    p.visualizarImp = ckVisualizar->isChecked();
    p.danfe = rgTipoDanfe->currentIndex();
    p.nserie = EdSerieNFe->text().trimmed();
    p.nnfcserie = EdSerieNFCe->text().trimmed();
    p.formaEmissao = cbFormaEmissao->currentIndex();
    p.logoMarca = edtLogoMarca->text();
    p.salvar = ckSalvar->isChecked();
    p.pathSalvar = edtPathLogs->text();
    p.enviaEmail = ckEnviaEmail->isChecked();
    p.emailModeloAntigo = ckEmailModeloAntigo->isChecked();
    p.geraEfetivo = ckGeraEfetivo->isChecked();
    p.geraErro938 = ckGeraErro938->isChecked();
    p.tribAproximado = ckTribAproximado->isChecked();
    p.informarResp = ckInformarResp->isChecked();
    p.tipoNF = RTipoNFCE->isChecked() ? QStringLiteral("NFC") : QStringLiteral("NFE");
    p.ambiente = cbAmbiente->currentIndex();
    p.ajustarAut = ckAjustarAut->isChecked();
    p.aguardar = EdAguardar->text().trimmed();
    p.tentativas = EdTentativas->text().trimmed();
    p.intervalo = EdIntervalo->text().trimmed();
    p.timeOut = dxSpinTimeOut->value();
    p.sslType = cbSSLType->currentText();
    p.sslLib = cbSSLLib->currentText();
    p.sslCryptLib = cbSSLCryptLib->currentText();
    p.sslHttpLib = cbSSLHttpLib->currentText();
    p.sslXmlSignLib = cbSSLXmlSignLib->currentText();
    p.nfSup = EdNFSup->text().trimmed();
    p.nfInf = EdNFInf->text().trimmed();
    p.nfEsq = EdNFEsq->text().trimmed();
    p.nfDir = EdNFDir->text().trimmed();
    p.nfLargCodPro = EdLarguraCodPro->text().trimmed();
    p.nfcSup = EdNFCSup->text().trimmed();
    p.nfcInf = EdNFCInf->text().trimmed();
    p.nfcEsq = EdNFCEsq->text().trimmed();
    p.nfcDir = EdNFCDir->text().trimmed();
    p.nfcBobina = EdNFCBobina->text().trimmed();
    p.proxyHost = EdProxyHost->text().trimmed();
    p.proxyPorta = EdProxyPorta->text().trimmed();
    p.proxyUser = EdProxyUser->text().trimmed();
    p.proxySenha = EdProxySenha->text();
    // The certificate path and serial are edited in the row, not on the page. The row is opened if
    // needed so they go along with the page's values.
    if (!config.Active())
        config.Open();
    p.caminhoCertificado = config.FieldByName(QStringLiteral("CAMINHO"))->AsString();
    p.numeroSerie = config.FieldByName(QStringLiteral("NSERIE"))->AsString();
    nfsaida::ConfiguracoesDesk(*dm->Connect).Grava(p);
}

// Returns the expiry of the chosen certificate. It can throw when the certificate cannot be
// loaded; SalvaConfiguracoes catches that.
QDateTime TFrmNFSaida::ValidadeCertificado()
{
    // The certificate chosen by its serial among those the program knows (readable with the
    // stored password)…
    const QString serie = cfg(QStringLiteral("NSERIE")).trimmed();
    TListaCertificados conhecidos;
    desktools::CertificadosConhecidos(*DM()->Connect, cfg(QStringLiteral("CAMINHO")), conhecidos);
    // The serial is matched ignoring case; the first match wins.
    for (int i = 0; i < conhecidos.Count(); ++i)
        if (conhecidos.GetItem(i)->SerialNumber.compare(serie, Qt::CaseInsensitive) == 0)
            return conhecidos.GetItem(i)->ValidTo;
    // …else as the operations load it: its bytes and the stored password.
    TDFeSSL ssl;
    TConfiguracoesNFe conf(&ssl);
    nfsaida::ConfiguracoesDesk configuracoes(*DM()->Connect);
    nfsaida::PaginaNFe p = configuracoes.Le();
    // Only the NF-e configuration target is filled, which is all the certificate load needs.
    configuracoes.Aplica(p, {&conf, nullptr, nullptr, nullptr});
    return ssl.GetCertificateExpiry();
}

// Saves in a fixed order. The rate and cleaned message are captured first because LeConfiguracoes
// reopens the row, so the bound boxes would then show the database again.
void TFrmNFSaida::SalvaConfiguracoes()
{
    TDM* dm = DM();
    TADOQuery& config = *dm->QuConfig;
    // 1: the message as the build expects it: no commas, no quotes.
    QString mensagem = DBMemo1->toPlainText();
    // For example, a message a, 'b' becomes "a.  b ": the comma becomes a full stop and each quote
    // a space.
    mensagem.replace(QLatin1Char(','), QLatin1Char('.'));
    for (QChar aspas : {QLatin1Char('"'), QLatin1Char('\'')})
        mensagem.replace(aspas, QLatin1Char(' '));
    fcCalcEdit10->UpdateRecord();
    // The rate is read before the post and taken as 0 when the row is closed or empty.
    const double aliquota = config.Active() && !config.IsEmpty() ? config.FieldByName(QStringLiteral("ALIQUOTADADOSNFE"))->AsFloat() : 0;
    // 2: the bound boxes.
    if (config.Active() && config.Editing())
        config.Post();
    // 3: the workstation's page, read back.
    GravaConfiguracoes();
    LeConfiguracoes();
    // 4: the certificate's expiry, when one is chosen by its serial; a certificate that does
    // not load keeps the date recorded before.
    if (!cfg(QStringLiteral("NSERIE")).isEmpty()) {
        QDateTime validade;
        // Any std::exception from the load leaves the date invalid, so the update below is
        // skipped.
        guarded([&] {
            try {
                validade = ValidadeCertificado();
            } catch (const std::exception&) {
                validade = {};
            }
        });
        if (validade.isValid())
            dm->Connect->Execute(QStringLiteral("update config set VENCCERT = :v"), {{QStringLiteral("v"), validade.date()}});
    }
    // 5: the rate and the message.
    dm->Connect->Execute(QStringLiteral("update config set ALIQUOTADADOSNFE = :a, MENSAGEM = :m"),
                         {{QStringLiteral("a"), std::round(aliquota * 10000) / 10000}, {QStringLiteral("m"), mensagem}});
    // Reopens so the row shows the updates just written. The row goes back into edit only while
    // the tab is shown, so the bound boxes stay editable there.
    reabreConfig();
    if (PageControl1->currentWidget() == TabSheet5)
        config.Edit();
    // The NCM table is left alone: codes no product uses today are still those of older
    // invoices and of the next product registered.
    cxButton15->setText(QStringLiteral("Salvo"));
    // The button is the timer's context, so if it is destroyed before a second passes, the caption
    // reset does not run.
    QTimer::singleShot(EsperaSalvoMs, cxButton15, [b = cxButton15] { b->setText(QStringLiteral("&Salvar Configurações")); });
}

// Runs on entering the tab. It reopens the row and puts it in edit so the bound boxes can be typed
// into; on an empty table the row is not put in edit.
void TFrmNFSaida::EntraConfiguracoes()
{
    TADOQuery& config = *DM()->QuConfig;
    reabreConfig();
    if (!config.IsEmpty())
        config.Edit();
    // Creates the folder ProgramHome resolves for writing; parent folders are created as needed.
    QDir().mkpath(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\nfe")));
}

// Posts pending edits from the bound boxes when the tab is left.
void TFrmNFSaida::SaiConfiguracoes()
{
    TADOQuery& config = *DM()->QuConfig;
    if (config.Active() && config.Editing())
        config.Post();
}

// ---------------------------------------------------------------- the tab's aids

void TFrmNFSaida::EscolheLogo()
{
    const auto arquivo = OpenFileDialog(QStringLiteral("Selecione o Logo"),
                                        QStringLiteral("Imagens (*.jpg *.jpeg *.gif *.bmp *.png);;Todos os Arquivos (*.*)"),
                                        ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar")));
    if (arquivo)
        edtLogoMarca->setText(*arquivo);
}

// recusa does not return, so a missing Documents folder or an unreadable file ends the action
// before anything is stored.
void TFrmNFSaida::EscolheArquivoCertificado()
{
    QString pasta;
    try {
        pasta = pastaInicialCertificado();
    } catch (const std::exception& e) {
        recusa(QString::fromUtf8(e.what()));
    }
    const auto arquivo = OpenFileDialog(QStringLiteral("Selecione o Certificado"),
                                        QStringLiteral("Arquivos PFX (*.pfx *.p12);;Todos os Arquivos (*.*)"), pasta);
    if (!arquivo)
        return;
    QFile f(*arquivo);
    if (!f.open(QIODevice::ReadOnly))
        recusa(QStringLiteral("Não foi possível ler o arquivo do certificado:\r\n") + *arquivo);
    const QByteArray pfx = f.readAll();
    // The file's bytes are kept protected for the signing; no copy of the file is made.
    nfsaida::ConfiguracoesDesk::GuardaPFX(pfx);
    TADOQuery& config = *DM()->QuConfig;
    if (!config.Active())
        config.Open();
    // The row may already be in edit from the tab; Edit is called only when it is not.
    if (!config.Editing())
        config.Edit();
    config.FieldByName(QStringLiteral("CAMINHO"))->setAsString(*arquivo);
    // The path is posted at once, before any save, and the row goes back into edit if the tab is
    // shown.
    config.Post();
    if (PageControl1->currentWidget() == TabSheet5)
        config.Edit();
}

// Posts pending edits first so the list is built from the path as typed. The row is reopened
// afterwards so the boxes show it as stored after the choice.
void TFrmNFSaida::EscolheCertificado()
{
    TADOQuery& config = *DM()->QuConfig;
    if (config.Active() && config.Editing())
        config.Post();
    TListaCertificados lista;
    desktools::CertificadosConhecidos(*DM()->Connect, config.FieldByName(QStringLiteral("CAMINHO"))->AsString(), lista);
    desktools::SelecionaCertificado(lista, mostraSeletorCertificado);
    reabreConfig();
    if (PageControl1->currentWidget() == TabSheet5)
        config.Edit();
}

void TFrmNFSaida::EscolhePastaLogs()
{
    // Starts from the typed folder, or from the program folder when the box is blank.
    const QString inicio = edtPathLogs->text().trimmed().isEmpty() ? ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar"))
                                                                   : edtPathLogs->text().trimmed();
    if (const auto pasta = FolderDialog(QStringLiteral("Selecione a pasta"), inicio))
        edtPathLogs->setText(*pasta);
}

// Only "LT_all" and "LT_TLSv1_2" adjust the other lists. Both pick the WinCrypt libraries, and the
// XML signer is MsXml for "LT_all" but LibXml2 for "LT_TLSv1_2". Any other protocol leaves every
// list as it is.
void TFrmNFSaida::ProtocoloEscolhido()
{
    const QString protocolo = cbSSLType->currentText();
    if (protocolo != QLatin1String("LT_all") && protocolo != QLatin1String("LT_TLSv1_2"))
        return;
    escolheTexto(cbSSLLib, QStringLiteral("libWinCrypt"));
    escolheTexto(cbSSLCryptLib, QStringLiteral("cryWinCrypt"));
    escolheTexto(cbSSLHttpLib, QStringLiteral("httpWinHttp"));
    escolheTexto(cbSSLXmlSignLib, protocolo == QLatin1String("LT_all") ? QStringLiteral("xsMsXml") : QStringLiteral("xsLibXml2"));
}

// "libWinCrypt" pairs with the WinCrypt crypto and WinHttp, and "libOpenSSL" with OpenSSL for
// both. Each also sets the LibXml2 signer; any other library changes nothing.
void TFrmNFSaida::BibliotecaEscolhida()
{
    const QString lib = cbSSLLib->currentText();
    if (lib == QLatin1String("libWinCrypt")) {
        escolheTexto(cbSSLCryptLib, QStringLiteral("cryWinCrypt"));
        escolheTexto(cbSSLHttpLib, QStringLiteral("httpWinHttp"));
    } else if (lib == QLatin1String("libOpenSSL")) {
        escolheTexto(cbSSLCryptLib, QStringLiteral("cryOpenSSL"));
        escolheTexto(cbSSLHttpLib, QStringLiteral("httpOpenSSL"));
    } else {
        return;
    }
    escolheTexto(cbSSLXmlSignLib, QStringLiteral("xsLibXml2"));
}

// Fills the boxes with fixed texts: 8, 8, 6 and "5,1", written with a decimal comma. The fifth box
// gets 302 for NFC-e or 60 for NF-e.
void TFrmNFSaida::MargensPadrao(bool nfce)
{
    (nfce ? EdNFCSup : EdNFSup)->setText(QStringLiteral("8"));
    (nfce ? EdNFCInf : EdNFInf)->setText(QStringLiteral("8"));
    (nfce ? EdNFCEsq : EdNFEsq)->setText(QStringLiteral("6"));
    (nfce ? EdNFCDir : EdNFDir)->setText(QStringLiteral("5,1"));
    if (nfce)
        EdNFCBobina->setText(QStringLiteral("302"));
    else
        EdLarguraCodPro->setText(QStringLiteral("60"));
}

// Does nothing when the row is closed or empty, or when the rate, after the box's text is pushed
// into it, is zero or less.
void TFrmNFSaida::MensagemCredito()
{
    TADOQuery& config = *DM()->QuConfig;
    if (!config.Active() || config.IsEmpty())
        return;
    fcCalcEdit10->UpdateRecord();
    if (config.FieldByName(QStringLiteral("ALIQUOTADADOSNFE"))->AsFloat() <= 0)
        return;
    // Seeds the message with kMensagemCredito only when it is empty, so an edited message is kept.
    if (config.FieldByName(QStringLiteral("MSGDADOSNFE"))->AsString().isEmpty()) {
        if (!config.Editing())
            config.Edit();
        config.FieldByName(QStringLiteral("MSGDADOSNFE"))->setAsString(kMensagemCredito);
        config.Post();
    }
    // Posts pending edits so the modal editor works on the row as stored. The row is then reopened
    // to show what the editor saved.
    if (config.Editing())
        config.Post();
    desktools::FrmMsgDadosNFE()->ShowModal();
    reabreConfig();
    if (PageControl1->currentWidget() == TabSheet5)
        config.Edit();
}

// After confirmation it sets the rate to 0 and posts. From then on MensagemCredito does nothing
// until a positive rate is entered.
void TFrmNFSaida::DesativaMensagemCredito()
{
    if (MessageBox(QStringLiteral("Gostaria de desativar a mensagem de Crédito de ICMS ?"), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) !=
        MsgResult::Yes)
        return;
    TADOQuery& config = *DM()->QuConfig;
    if (!config.Editing())
        config.Edit();
    config.FieldByName(QStringLiteral("ALIQUOTADADOSNFE"))->setAsFloat(0);
    config.Post();
    if (PageControl1->currentWidget() == TabSheet5)
        config.Edit();
}

// ---------------------------------------------------------------- expiry warning

void TFrmNFSaida::AvisaValidadeCertificado()
{
    TDM* dm = DM();
    // Reads the database directly, not QuConfig, so edits still pending in the tab's boxes are not
    // seen.
    const Linha c = leLinha(*dm->Connect, QStringLiteral("select NSERIE, CAMINHO, VENCCERT, AVISOCERT from config limit 1"));
    // No warning without a chosen serial or a recorded expiry date.
    if (c.value(QStringLiteral("NSERIE")).toString().isEmpty() || c.value(QStringLiteral("VENCCERT")).isNull())
        return;
    const QDate hoje = Clock::today();
    const QDate vence = c.value(QStringLiteral("VENCCERT")).toDate();
    // AVISOCERT holds the day of the last warning. It limits the warning to once a day.
    const bool avisadoHoje = c.value(QStringLiteral("AVISOCERT")).toDate() == hoje;
    auto ofereceVideo = [&] {
        if (MessageBox(QStringLiteral("Gostaria de assistir agora o vídeo explicativo de como INSTALAR e ATUALIZAR seu certificado no Zdmr ?"),
                       QStringLiteral("Instalação / Atualização"), mb::YesNo + mb::IconQuestion) == MsgResult::Yes)
            AbreVideo(c.value(QStringLiteral("CAMINHO")).toString().isEmpty() ? QStringLiteral("certificado-serie")
                                                                              : QStringLiteral("certificado-arquivo"));
    };
    auto registraAviso = [&] {
        dm->Connect->Execute(QStringLiteral("update config set AVISOCERT = :d"), {{QStringLiteral("d"), hoje}});
        reabreConfig();
    };
    // Strictly after the expiry day; on the expiry day itself the code falls through with dias 0.
    if (hoje > vence) {
        if (avisadoHoje)
            return;
        ShowMessage(QStringLiteral("Seu Certificado Digital encontra-se vencido, nenhuma nota poderá ser emitida ou cancelada."));
        ofereceVideo();
        registraAviso();
        return;
    }
    // For example, today the 1st and expiry the 11th gives 10 days and a warning; expiry the 12th
    // gives 11 days and silence.
    const qint64 dias = hoje.daysTo(vence);
    if (dias > 10)
        return;
    if (!avisadoHoje) {
        ShowMessage(QStringLiteral("Seu Certificado Digital irá vencer em ") + QString::number(dias) + QStringLiteral(" dias;\r\n") +
                    QStringLiteral("Providencie outro certificado por conta ou junto ao seu Contador, pois se expirado não será possível "
                                   "emitir mais notas."));
        // The help video is offered only in the last three days, 0 to 3.
        if (dias <= 3)
            ofereceVideo();
    }
    // Runs whenever the expiry is 10 days away or less, even if the warning was already shown
    // today; it then rewrites the same date.
    registraAviso();
}

} // namespace zedmar
