/*
 * Connects to the depot server and shows its product list, with the local list under it.
 * TFrmDepositoIP takes the server address, stores it in the registry value EndereçoIPDep, connects
 * through `DMDep()` and opens its queries. TFrmDepositoConsulta is a product list over `DMDep()`'s
 * queries that connects when built. Each search goes to the depot list and, while the local grid
 * is shown, the same statement goes to `DM()->QuProduto`. Enter or a double-click sums both stocks
 * of the current product. Printing with totals fills `tempdeposito` through `GeraListaDeposito`
 * for this workstation and prints it.
 */
#include "products/depot/UDeposito.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "data/DMDep.h"
#include "platform/core/Format.h"
#include "platform/core/Registry.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/ServerAddress.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/os/SystemServices.h"
#include "app/FrmPrincipal.h"
#include "products/depot/ListaDeposito.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zedmar {

using namespace products;

namespace {

// Placeholder shown in the address field; submitting it unchanged is refused in `cxButton2Click`.
const QString kPrompt = QStringLiteral("\"IP ou NOME\"");

// `daJanelaEndereco` only changes the punctuation ending item 2: a semicolon from the address
// window, a period from the automatic connection.
QString falha(const QString& erro, bool daJanelaEndereco)
{
    return QStringLiteral("Servidor do banco de dados (MySql) não disponível.\r\nErro:") + erro
           + QStringLiteral("\r\n\r\nPossíveis causas:\r\n1 - O Servidor do Almoxarifado pode estar Desligado;\r\n")
           + (daJanelaEndereco ? QStringLiteral("2 - Verifique se sua Rede/WiFi esta funcionando;")
                               : QStringLiteral("2 - Verifique se sua Rede/WiFi esta funcionando."))
           + QStringLiteral("\r\n3 - Verifique o Nome ou IP do Servidor do Almoxarifado se esta correto.");
}

// Reads a string value under the current user's key. The key is opened with the second argument of
// `OpenKey` set to true, the same way `gravaChave` opens it.
QString leChave(const QString& nome)
{
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
    return reg.ReadString(nome);
}

void gravaChave(const QString& nome, const QString& valor)
{
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    reg.OpenKey(QStringLiteral("Software\\Zedmar"), true);
    reg.WriteString(nome, valor);
}

// The depot lookup reads sections, groups and products from `DMDep()`. `abreAoCriar` is false, so
// the list is not opened while the base is being built; the constructor connects first.
OpcoesLista opcoesDeposito()
{
    OpcoesLista o;
    o.colunas = ColunasConsulta();
    o.colunas.removeAt(9); // no wholesale price
    o.radios = RadiosComuns();
    o.lista = DMDep()->QuProduto;
    o.secoes = DMDep()->QuSecao;
    o.grupos = DMDep()->QuGrupo;
    o.abreAoCriar = false;
    o.foto = FotoLista::OutroServidor;
    return o;
}

// Connecting on demand: a connection already open is used as it is.
void conectaDeposito()
{
    // The address comes from `TDMDep::EnderecoDeposito()` and falls back to the registry value
    // EndereçoIP when that is empty.
    TDMDep* dep = DMDep();
    if (!dep->ConnectDep->Connected()) {
        QString endereco = TDMDep::EnderecoDeposito();
        if (endereco.isEmpty())
            endereco = leChave(QStringLiteral("EndereçoIP"));
        QString erro;
        // On failure the message is shown and the depot queries stay closed, so `Conectado()` is
        // false for the rest of the screen.
        if (!dep->Conecta(endereco, &erro)) {
            ShowMessage(falha(erro, false));
            return;
        }
    }
    // Runs on every call, also when the connection was already open.
    dep->AbreConsultas();
}

} // namespace

// ---------------------------------------------------------------- the address window

TFrmDepositoIP::TFrmDepositoIP(QWidget* owner) : TForm(owner, QStringLiteral("FrmDepositoIP"))
{
    setCaption(QStringLiteral("Zedmar"));
    setFixedSize(822, 459);
    auto* raiz = new QVBoxLayout(this);
    raiz->addStretch(1);
    auto* rotulo = new QLabel(QStringLiteral("Digite o IP ou NOME do \"Servidor Estoque/Almoxarifado\""), this);
    rotulo->setObjectName(QStringLiteral("Label1"));
    QFont f = rotulo->font();
    // The label's font is enlarged 1.5 times and made bold, and the address field uses the same
    // font.
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    rotulo->setFont(f);
    rotulo->setAlignment(Qt::AlignCenter);
    raiz->addWidget(rotulo);
    Edit1 = new QLineEdit(kPrompt, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFont(f);
    Edit1->setAlignment(Qt::AlignCenter);
    raiz->addWidget(Edit1);
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    cxButton2 = new QPushButton(QStringLiteral("&Conectar"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setMinimumSize(200, 40);
    cxButton3 = new QPushButton(QStringLiteral("?"), this);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    cxButton3->setToolTip(QStringLiteral("Assista o Vídeo Demonstrativo de como colocar o Zdmr em Rede."));
    linha->addWidget(cxButton2);
    linha->addWidget(cxButton3);
    linha->addStretch(1);
    raiz->addLayout(linha);
    raiz->addStretch(1);
    bind(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    bind(cxButton3, &QPushButton::clicked, this,
         [] { SystemServices::instance().openUrl(QUrl(QStringLiteral("https://zedmar.com.br/video-rede"))); });
}

void TFrmDepositoIP::FormShow()
{
    // A stored address replaces the placeholder; without one the placeholder stays.
    const QString guardado = TDMDep::EnderecoDeposito();
    if (!guardado.isEmpty())
        Edit1->setText(guardado);
    cxButton3->setFocus();
}

void TFrmDepositoIP::cxButton2Click()
{
    const QString endereco = Edit1->text();
    // Refused: the placeholder, text starting or ending with a double quote, two fixed placeholder
    // phrases, and anything `data::ValidServerAddress` rejects.
    const bool recusado = endereco == kPrompt || endereco.startsWith(u'"') || endereco == QLatin1String("NOME do Servidor do ALMOXARIFADO")
                          || endereco == QLatin1String("COMPUTADOR/SERVIDOR") || endereco.endsWith(u'"')
                          || !data::ValidServerAddress(endereco);
    const QString aviso = QStringLiteral("É necessário informar o IP ou NOME do Computador/Servidor do Almoxarifado.");
    if (recusado) {
        MessageDlg(aviso, MsgDlgType::Information, MsgButtons::OK);
        Edit1->setFocus();
        return;
    }
    if (endereco.isEmpty()) {
        MessageDlg(aviso, MsgDlgType::Information, MsgButtons::OK);
        cxButton2->setText(QStringLiteral("&Conectar / Entrar"));
        return;
    }
    cxButton2->setText(QStringLiteral("Aguarde..."));
    TDMDep* dep = DMDep();
    // Closing is synchronous here: no pause is needed before the new server is tried.
    dep->ConnectDep->Close();
    // The address is written to the registry before the connection is tried, so it stays stored
    // even if connecting fails.
    gravaChave(QStringLiteral("EndereçoIPDep"), endereco);
    QString erro;
    const bool conectou = dep->Conecta(endereco, &erro);
    // The caption is restored whether or not the connection succeeded.
    cxButton2->setText(QStringLiteral("&Conectar / Entrar"));
    if (!conectou) {
        ShowMessage(falha(erro, true));
        return;
    }
    dep->AbreConsultas();
    MessageDlg(QStringLiteral("Operação efetuada com sucesso."), MsgDlgType::Information, MsgButtons::OK);
    // Closing frees the window (see `FormClose`).
    Close();
}

void TFrmDepositoIP::FormClose(TCloseAction& action)
{
    // The window is freed on close, so each click on "Configurações" builds a new one.
    action = caFree;
}

// ---------------------------------------------------------------- the depot lookup

TFrmDepositoConsulta::TFrmDepositoConsulta(QWidget* owner)
    : TFrmListaProdutosBase(owner, QStringLiteral("FrmDepositoConsulta"), QStringLiteral("Consulta Estoque (Almoxarifado/Depósito)"),
                            opcoesDeposito())
{
    auto* rotulo = new QLabel(QStringLiteral("Estoque Almoxarifado/Depósito"), this);
    rotulo->setObjectName(QStringLiteral("Label6"));
    // The depot caption goes above the grids the base class puts in `Corpo`.
    Corpo->insertWidget(0, rotulo);
    LabelLocal = new QLabel(QStringLiteral("Estoque Local"), this);
    LabelLocal->setObjectName(QStringLiteral("LabelLocal"));
    RxDBGridLocal = new TDBGrid(this, QStringLiteral("RxDBGridLocal"));
    RxDBGridLocal->setReadOnly(true);
    RxDBGridLocal->setStyleSheet(QStringLiteral("QTableView { background-color: rgb(255, 255, 249); }"));
    QList<TColumn> colunas;
    // Widths come from the form's width minus 70, split by each column's share; e.g. width 1000
    // and share 0.1 give 93 pixels.
    const int largura = width() - 70;
    for (const ColunaLista& c : opcoes().colunas)
        colunas << TColumn{QLatin1String(c.campo), QString::fromUtf8(c.titulo), qRound(largura * c.parte), true};
    RxDBGridLocal->setDataSource(DM()->DsProduto);
    RxDBGridLocal->setColumns(colunas);
    RxDBGridLocal->setColumnShares(PartesDasColunas(opcoes().colunas));
    RxDBGridLocal->horizontalHeader()->setSectionsClickable(true);
    RxDBGridLocal->installEventFilter(this);
    Corpo->addWidget(LabelLocal);
    Corpo->addWidget(RxDBGridLocal);
    // The local list stays hidden until "Consultar em Ambos Estoques" is clicked.
    LabelLocal->hide();
    RxDBGridLocal->hide();

    auto* linha = new QHBoxLayout;
    cxButtonLoc = new QPushButton(QStringLiteral("Consultar em Ambos Estoques"), this);
    cxButtonLoc->setObjectName(QStringLiteral("cxButtonLoc"));
    cxButtonSetaBaixo = new QPushButton(QStringLiteral("Todos"), this);
    cxButtonSetaBaixo->setObjectName(QStringLiteral("cxButtonSetaBaixo"));
    cxButtonSetaBaixo->setToolTip(QStringLiteral("Todos os Produtos"));
    cxButton3 = new QPushButton(QStringLiteral(" Imprimir"), this);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    cxButton1 = new QPushButton(QStringLiteral("Configurações"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setToolTip(QStringLiteral("Configurações"));
    cxButton8 = new QPushButton(QStringLiteral("Editar Relatório"), this);
    cxButton8->setObjectName(QStringLiteral("cxButton8"));
    cxButton8->setToolTip(QStringLiteral("Editar Relatório"));
    cxButton2 = new QPushButton(QStringLiteral("Editar Relatório (Total)"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setToolTip(QStringLiteral("Editar Relatório"));
    for (QPushButton* b : {cxButtonLoc, cxButtonSetaBaixo, cxButton3})
        linha->addWidget(b);
    linha->addStretch(1);
    for (QPushButton* b : {cxButton2, cxButton8, cxButton1})
        linha->addWidget(b);
    Rodape->addLayout(linha);

    bind(cxButtonLoc, &QPushButton::clicked, this, [this] { cxButtonLocClick(); });
    bind(cxButtonSetaBaixo, &QPushButton::clicked, this, [this] { cxButtonSetaBaixoClick(); });
    bind(cxButton3, &QPushButton::clicked, this, [this] { cxButton3Click(); });
    bind(cxButton1, &QPushButton::clicked, this, [this] { (new TFrmDepositoIP(this))->Show(); });
    const auto editaRelatorio = [](const QString& modelo) {
        if (TFrmPrincipal* principal = FrmPrincipal())
            principal->EditaRelatorio(modelo);
    };
    bind(cxButton8, &QPushButton::clicked, this, [editaRelatorio] { editaRelatorio(QStringLiteral("ListaPrecoDep.rtm")); });
    bind(cxButton2, &QPushButton::clicked, this, [editaRelatorio] { editaRelatorio(QStringLiteral("ListaPrecoDepSoma.rtm")); });
    // Wheel events arrive at the grids' viewports, so those are filtered for `eventFilter`.
    for (TDBGrid* grade : {RxDBGrid2, RxDBGridLocal})
        grade->viewport()->installEventFilter(this);
    bind(RxDBGrid2, &TDBGrid::cellDoubleClicked, this, [this] {
        TotalEstoque(false);
        // A double-click copies the line with "Código:" (no trailing blank), while Enter uses
        // "Código: ".
        acrescentaLinha(QStringLiteral("Código:"));
    });
    bind(RxDBGridLocal, &TDBGrid::cellDoubleClicked, this, [this] { TotalEstoque(true); });
    // The local grid has the depot grid's pop-up menu: copying and the photos act on the depot
    // row, from either grid.
    RxDBGridLocal->setContextMenuPolicy(Qt::CustomContextMenu);
    bind(RxDBGridLocal, &QWidget::customContextMenuRequested, this,
         [this](const QPoint& p) { PopupMenu1->popup(RxDBGridLocal->viewport()->mapToGlobal(p)); });
    // Sorting from the local grid's header uses the depot grid's sort, and only while the local
    // connection is open.
    bind(RxDBGridLocal->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        if (DM()->Connect->Connected())
            RxDBGrid2TitleBtnClick(c);
    });

    // Connecting comes before `Show()`; `opcoesDeposito` stops the base from opening the list
    // earlier.
    conecta();
    Show();
}

bool TFrmDepositoConsulta::Conectado()
{
    // `DMDep()` is checked before its connection is used.
    return DMDep() && DMDep()->ConnectDep->Connected();
}

// The host name is the key that keeps this workstation's rows apart in `tempdeposito`.
QString TFrmDepositoConsulta::Estacao()
{
    return SystemServices::instance().hostName();
}

void TFrmDepositoConsulta::conecta()
{
    conectaDeposito();
    // The temporary list query is opened only once, and only with the depot connected.
    if (Conectado() && !DM()->Query(QStringLiteral("QuTempDepConsulta"))->Active())
        DM()->Query(QStringLiteral("QuTempDepConsulta"))->Open();
}

EstadoBusca TFrmDepositoConsulta::estado() const
{
    EstadoBusca e = TFrmListaProdutosBase::estado();
    // `listaCompleta` is forced off on every search; `CarregaRestante` brings the rest on demand.
    e.listaCompleta = false;
    return e;
}

std::optional<Instrucao> TFrmDepositoConsulta::ordenada(int column, bool desc) const
{
    // With no depot connection no sort statement is given.
    if (!Conectado())
        return std::nullopt;
    // The depot grid's columns are the lookup screens' first ten.
    return OrdenadaPorTitulo(estado(), column, desc);
}

Instrucao TFrmDepositoConsulta::listaInicial() const
{
    return Instrucao{{QStringLiteral("select * from produto"), QStringLiteral("where invisivel = \"N\""),
                      QStringLiteral("order by produto.Despro")},
                     {}};
}

void TFrmDepositoConsulta::lista(const Instrucao& instrucao)
{
    // The same statement on both lists: the section and group codes are the depot's.
    if (Conectado())
        TFrmListaProdutosBase::lista(instrucao);
    // While the local grid is hidden, `DM()->QuProduto` keeps its earlier rows.
    if (RxDBGridLocal && !RxDBGridLocal->isHidden())
        instrucao.abre(DM()->QuProduto);
}

void TFrmDepositoConsulta::FormShow()
{
    // Without a connection neither the base's show nor the saved settings are run.
    if (!Conectado())
        return;
    TFrmListaProdutosBase::FormShow();
    restauraConfiguracao();
}

qlonglong& TFrmDepositoConsulta::CodigoLembrado()
{
    // A function-local static: one value shared by every instance for the whole run, starting at
    // 0.
    static qlonglong codigo = 0;
    return codigo;
}

bool TFrmDepositoConsulta::CarregaRestante()
{
    TADOQuery* deposito = Lista();
    // Acts only on the last depot row, where `RecNo()` equals `RecordCount()`.
    if (!Conectado() || !deposito->Active() || deposito->IsEmpty() || deposito->RecNo() != deposito->RecordCount())
        return false;
    const qlonglong codigo = deposito->FieldByName(QStringLiteral("CODPRO"))->AsLargeInt();
    // The same last code twice means the rest was already loaded. The method then returns false so
    // Down or the wheel act normally. E.g. last code 57 loads once and remembers 57; the next Down
    // on 57 falls through.
    if (codigo == CodigoLembrado())
        return false;
    CodigoLembrado() = codigo;
    EstadoBusca e = estado();
    e.todasSecoes = e.todosGrupos = true;
    Instrucao i = BuscaDigitada(e);
    // The statement's last line is replaced, so the order is always by description.
    i.linhas.last() = QStringLiteral("order by produto.despro");
    // Read before the reload so the local list follows only if it was shown.
    const bool local = !RxDBGridLocal->isHidden();
    // The base `lista` is called directly, so the local list is reopened here with the same
    // statement instead.
    TFrmListaProdutosBase::lista(i);
    if (local) {
        i.abre(DM()->QuProduto);
        DM()->QuProduto->Locate(QStringLiteral("CODPRO"), codigo);
    }
    // Both lists are moved back to the product the user stood on.
    deposito->Locate(QStringLiteral("CODPRO"), codigo);
    AtualizaContador();
    return true;
}

void TFrmDepositoConsulta::reescreveBusca()
{
    const QString texto = Edit1->text();
    // `QLineEdit::setText` signals only on a change, so the text is changed and put back to make
    // the unchanged search text signal twice.
    Edit1->setText(texto + u' ');
    Edit1->setText(texto);
}

void TFrmDepositoConsulta::cxButtonLocClick()
{
    if (!RxDBGridLocal->isHidden()) {
        RxDBGridLocal->hide();
        LabelLocal->hide();
        return;
    }
    LabelLocal->show();
    RxDBGridLocal->show();
    // Showing the grid runs the search again so the local list matches the depot's.
    reescreveBusca();
}

void TFrmDepositoConsulta::cxButtonSetaBaixoClick()
{
    const Instrucao todos{{QStringLiteral("select * from produto"), QStringLiteral("where invisivel=\"N\""),
                           QStringLiteral("order by produto.despro")},
                          {}};
    if (Conectado())
        TFrmListaProdutosBase::lista(todos);
    todos.abre(DM()->QuProduto);
    AtualizaContador();
}

void TFrmDepositoConsulta::TotalEstoque(bool daLocal)
{
    TADOQuery* deposito = Lista();
    TADOQuery* local = DM()->QuProduto;
    TADOQuery* origem = daLocal ? local : deposito;
    TADOQuery* outra = daLocal ? deposito : local;
    if (!Conectado() || !origem->Active() || origem->IsEmpty())
        return;
    const qlonglong codigo = origem->FieldByName(QStringLiteral("CODPRO"))->AsLargeInt();
    // If the other list is closed or lacks the product, it is reopened with every visible product,
    // dropping its search, and searched again.
    if (!outra->Active() || !outra->Locate(QStringLiteral("CODPRO"), codigo)) {
        Instrucao{{QStringLiteral("select * from produto"), QStringLiteral("where invisivel=\"N\"")}, {}}.abre(outra);
        outra->Locate(QStringLiteral("CODPRO"), codigo);
    }
    // A product the other list does not hold counts with its own stock alone.
    const bool achou = !outra->IsEmpty() && outra->FieldByName(QStringLiteral("CODPRO"))->AsLargeInt() == codigo;
    // E.g. depot 10 and local 4 give 14. With CONFIGQTD "S" it shows three decimals, otherwise
    // none; a negative total shows in parentheses.
    const double total = origem->FieldByName(QStringLiteral("QTDPRO"))->AsFloat()
                         + (achou ? outra->FieldByName(QStringLiteral("QTDPRO"))->AsFloat() : 0.0);
    const bool decimais = DM()->QuConfig->Active() && !DM()->QuConfig->IsEmpty()
                          && DM()->QuConfig->FieldByName(QStringLiteral("CONFIGQTD"))->AsString() == QLatin1String("S");
    MessageDlg(QStringLiteral("Quantidade em Estoque: ")
                   + FormatFloat(decimais ? QStringLiteral("#,##0.000;(#,##0.000)") : QStringLiteral("#,##0;(#,##0)"), total)
                   + u'\t',
               MsgDlgType::Information, MsgButtons::OK);
}

void TFrmDepositoConsulta::acrescentaLinha(const QString& rotulo)
{
    TADOQuery* deposito = Lista();
    if (!deposito->Active() || deposito->IsEmpty())
        return;
    SystemServices& s = SystemServices::instance();
    QString linha = LinhaCopia();
    // The first characters, as many as "Código: " has, are replaced by `rotulo`.
    linha.replace(0, QStringLiteral("Código: ").size(), rotulo);
    // Appended to what is already on the clipboard, so each Enter adds one more CRLF-ended line.
    s.setClipboardText(s.clipboardText() + linha + QStringLiteral("\r\n"));
}

bool TFrmDepositoConsulta::eventFilter(QObject* watched, QEvent* event)
{
    // At the end of a cut list, Down or the wheel brings the rest and stays on the same row.
    const bool desce = (event->type() == QEvent::KeyPress && watched == RxDBGrid2
                        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down)
                       || (event->type() == QEvent::Wheel && (watched == RxDBGrid2->viewport() || watched == RxDBGridLocal->viewport())
                           && static_cast<QWheelEvent*>(event)->angleDelta().y() < 0);
    if (desce) {
        bool carregou = false;
        guarded([&] { carregou = CarregaRestante(); });
        // If nothing was loaded, the event goes on, so Down still moves normally.
        if (carregou)
            return true;
    }
    if (event->type() == QEvent::KeyPress && (watched == RxDBGrid2 || watched == RxDBGridLocal)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded([&] {
                TotalEstoque(watched == RxDBGridLocal);
                acrescentaLinha(QStringLiteral("Código: "));
            });
            // Enter is consumed, so the grids never see it.
            return true;
        }
    }
    return TFrmListaProdutosBase::eventFilter(watched, event);
}

void TFrmDepositoConsulta::cxButton3Click()
{
    if (MessageDlg(QStringLiteral("Gostaria de imprimir os TOTAIS da quantidade em estoque de ambos ?\r\n\r\nEsta operação pode demorar "
                                  "levar alguns minutos"),
                   MsgDlgType::Confirmation, MsgButtons::YesNo)
        != MsgResult::Yes) {
        // Answering No prints only the depot list with its own template.
        ImprimeLista(QStringLiteral("ListaPrecoDep"), QStringLiteral("ListaPrecoDep.rtm"), QStringLiteral("DBProduto"), Lista(), this);
        return;
    }
    if (!Conectado())
        return;
    cxButton3->setText(QStringLiteral("Aguarde..."));
    // The local grid is shown so the search run by `reescreveBusca` also fills the local list.
    if (RxDBGridLocal->isHidden()) {
        LabelLocal->show();
        RxDBGridLocal->show();
    }
    GeraListaDeposito(*DM()->Connect, Lista(), Estacao());
    TADOQuery* temp = DM()->Query(QStringLiteral("QuTempDepConsulta"));
    // Only this workstation's rows are read, matching what `GeraListaDeposito` just wrote.
    Instrucao{{QStringLiteral("select * from tempdeposito"), QStringLiteral("where ESTACAO = :p1")}, {Estacao()}}.abre(temp);
    reescreveBusca();
    // The caption comes back as "Imprimir", without the leading blank it was built with.
    cxButton3->setText(QStringLiteral("Imprimir"));
    ImprimeLista(QStringLiteral("ListaPrecoDepSoma"), QStringLiteral("ListaPrecoDepSoma.rtm"), QStringLiteral("DBTempDepConsulta"), temp, this);
}

void TFrmDepositoConsulta::FormClose(TCloseAction& action)
{
    // Settings are saved first, and then both lists lose the search.
    gravaConfiguracao();
    if (Conectado()) {
        Instrucao{{QStringLiteral("select * from produto"), QStringLiteral("where invisivel = \"N\""), QStringLiteral("order by despro")}, {}}
            .abre(Lista());
    }
    // `DM()->QuProduto` is left holding every visible product instead of this screen's search.
    Instrucao{{QStringLiteral("select * from produto"), QStringLiteral("where invisivel = \"N\"")}, {}}.abre(DM()->QuProduto);
    action = caFree;
}

void registerDepotForms()
{
    // Makes the lookup available under the menu name ConsultaEstoqueAlmoxarifado1.
    FormCatalog::instance().add<TFrmDepositoConsulta>(QStringLiteral("ConsultaEstoqueAlmoxarifado1"), QStringLiteral("TFrmDepositoConsulta"));
}

} // namespace zedmar
