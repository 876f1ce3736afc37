// The order's documents on the data tab: the NF-e and NFC-e hand-over to the outgoing-invoice
// desk, the join of several orders into one invoice, and the boletos of the instalments.
//
// The hand-over checks everything first (rights, products' NCM, the customer's city and
// state, the default CFOP, freight on an NFC-e) and then writes through
// pedido::GravaRepasse in one transaction. Boletos are written by the quick sale's writer
// (venda::GeraBoletos) for the order's instalments.

#include "sales/orders/UPedido.h"

#include "sales/orders/PedidoEstado.h"
#include "sales/orders/PedidoRepasse.h"

#include "app/FrmPrincipal.h"
#include "collections/forms/FrmBoletoSeleciona.h"
#include "collections/forms/FrmControleBoleto.h"
#include "data/DM.h"
#include "fiscal/desk/nfsaida/Repasse.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "sales/quicksale/VendaDocumentos.h"
#include "sales/shared/ControlesTela.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zedmar {

using namespace pedido_estado;

namespace {

// Runs in a fixed order. GeraNFe and GeraNFCe first call checaRepasse for the rights and the
// re-generation question. They then call checaItensRepasse, which drops unsaved edits, reopens the
// stored order and demands an NCM on every item. cfopRepasse picks the CFOP, pedido::GravaRepasse
// writes, and the order is reopened. Every refusal shows a message and ends in Abort, so nothing
// after it runs. GeraBoleto settles a pending instalment edit and picks a bank profile before
// venda::GeraBoletos writes. The small helpers below read single values through DM()->Connect.
const QString kNaoGerada = QStringLiteral("Nota fiscal não gerada.");

// One value of one row, read with its parameter bound; null when there is no row.
QVariant valor(const QString& sql, const QVariant& chave, const QString& coluna)
{
    // Only the parameter named "c" is bound, so every query passed here must use :c for its key.
    // The value comes from the first row returned.
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(sql);
    q.ParamByName(QStringLiteral("c")).setValue(chave);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.FieldByName(coluna)->Value();
}

QString ufDaCidade(const QVariant& codcid)
{
    // A null city code gives an empty state. GeraNFCe uses this to skip its other-state check for
    // customers without a city.
    if (codcid.isNull())
        return {};
    // Trimmed so that padded column values from the customer's city and the company's city compare
    // equal.
    return valor(QStringLiteral("select UFCID from cidade where codcid = :c"), codcid, QStringLiteral("UFCID")).toString().trimmed();
}

QString ufDaEmpresa()
{
    // Only the first empresa row is read. With no row, or a row without a city, the company's
    // state is empty.
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select CODCID from empresa limit 1"));
    q.Open();
    return q.IsEmpty() ? QString() : ufDaCidade(q.FieldByName(QStringLiteral("CODCID"))->Value());
}

} // namespace

// MostraStatus is a replaceable static function. By default it shows a frameless tool window with
// a bold title over the message. processEvents lets the window paint before the wait. The local
// loop then holds the caller for 1300 ms with user input excluded, so the window cannot be clicked
// away. The window lives on the stack and goes when the lambda returns.
std::function<void(const QString&, const QString&)> TFrmPedido::MostraStatus = [](const QString& titulo, const QString& mensagem) {
    QWidget janela(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    janela.setObjectName(QStringLiteral("FrmStatus"));
    auto* v = new QVBoxLayout(&janela);
    auto* t = new QLabel(titulo, &janela);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    v->addWidget(t);
    v->addWidget(new QLabel(mensagem, &janela));
    janela.show();
    janela.raise();
    QCoreApplication::processEvents();
    QEventLoop espera;
    QTimer::singleShot(1300, &espera, &QEventLoop::quit);
    espera.exec(QEventLoop::ExcludeUserInputEvents);
};

QWidget* TFrmPedido::painelDocumentos(QWidget* pai)
{
    // The panel also binds cxButton18 and cxLimitCre, which it does not create, so those buttons
    // have to exist before this runs. cxWhats is created and bound but never added to the layout.
    auto* painel = new QWidget(pai);
    painel->setObjectName(QStringLiteral("PanelDocumentos"));
    auto* h = new QHBoxLayout(painel);
    h->setContentsMargins(0, 0, 0, 0);
    cxNFe = telas::botao(painel, "cxNFe", QStringLiteral("NF-e"), QStringLiteral("Gerar Nota Fiscal Eletrônica"));
    cxNFC = telas::botao(painel, "cxNFC", QStringLiteral("NFC-e"), QStringLiteral("Gerar Nota Fiscal Eletrônica para Consumidor (NFC-e)"));
    cxButton15 = telas::botao(painel, "cxButton15", QStringLiteral("Gerar Várias NF"), QStringLiteral("Gerar NF-e de vários pedidos."));
    cxBoleto = telas::botao(painel, "cxBoleto", QStringLiteral("Gerar Boleto"));
    cxButton19 = telas::botao(painel, "cxButton19", QStringLiteral("Copiar"), QStringLiteral("Criar Cópia do Pedido"));
    cxButton13 = telas::botao(painel, "cxButton13", QStringLiteral("Gerar Etiquetas"));
    cxCarne = telas::botao(painel, "cxCarne", QStringLiteral("Gerar Carnês"));
    cxPromissoria = telas::botao(painel, "cxPromissoria", QStringLiteral("Nota Promissória"));
    cxDuplicata = telas::botao(painel, "cxDuplicata", QStringLiteral("Gerar Duplicata"));
    // Never shown: the after-save chooser's "WhatsApp" presses it.
    cxWhats = telas::botao(painel, "cxWhats", QStringLiteral("WhatsApp"), QStringLiteral("Enviar Mensagem WhatsApp"));
    cxWhats->setVisible(false);
    bind(cxWhats, &QPushButton::clicked, this, [this] { WhatsApp(); });
    for (QPushButton* b : {cxNFe, cxNFC, cxButton15, cxBoleto, cxCarne, cxPromissoria, cxDuplicata, cxButton19, cxButton13})
        h->addWidget(b);
    h->addStretch(1);
    bind(cxNFe, &QPushButton::clicked, this, [this] { GeraNFe(); });
    bind(cxNFC, &QPushButton::clicked, this, [this] { GeraNFCe(); });
    // Closes the outgoing-invoice desk through the main form, when there is one, before the
    // multi-order catalog item opens.
    bind(cxButton15, &QPushButton::clicked, this, [] {
        if (TFrmPrincipal* principal = FrmPrincipal())
            principal->FechaNFSaida();
        FormCatalog::instance().openItem(QStringLiteral("PedidoGeraNFe1"));
    });
    bind(cxBoleto, &QPushButton::clicked, this, [this] { GeraBoleto(); });
    bind(cxButton19, &QPushButton::clicked, this, [this] { CopiaPedido(); });
    bind(cxButton18, &QPushButton::clicked, this, [this] { GeraOS(); });
    bind(cxButton13, &QPushButton::clicked, this, [this] { GeraEtiquetas(); });
    bind(cxCarne, &QPushButton::clicked, this, [this] { GeraCarne(); });
    bind(cxPromissoria, &QPushButton::clicked, this, [this] { Promissoria(); });
    bind(cxDuplicata, &QPushButton::clicked, this, [this] { Duplicata(); });
    bind(cxLimitCre, &QPushButton::clicked, this, [this] { SaldoDevedor(); });
    return painel;
}

// ---------------------------------------------------------------- invoice hand-over

void TFrmPedido::checaRepasse(bool nfe)
{
    if (TFrmPrincipal* principal = FrmPrincipal())
        principal->ChecaPermissao(QStringLiteral("NFSaida"));
    // The question is asked only when an order is loaded and its CONFNFE is "S". Any answer but
    // Yes aborts. The two texts differ only in the case of "GERADA".
    if (temPedido() && hf(QStringLiteral("CONFNFE"))->AsString() == QLatin1String("S")
        && MessageBox(nfe ? QStringLiteral("Já encontra-se GERADA uma NF-e/NFC-e deste Pedido, gostaria de gerar novamente ?")
                          : QStringLiteral("Já encontra-se gerada uma NF-e/NFC-e deste Pedido, gostaria de gerar novamente ?"),
                      QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion)
               != MsgResult::Yes)
        Abort();
}

void TFrmPedido::checaItensRepasse()
{
    // What the screen shows may hold unsaved edits: the stored order counts.
    const qint64 cod = codigo();
    // The code is taken before the three cancels so that exactly that order is reopened from
    // storage afterwards. A code of 0 stops here.
    CancelaCabecalho();
    CancelaItem();
    CancelaVencimento();
    if (cod == 0) {
        ShowMessage(QStringLiteral("Pedido de Venda não selecionado."));
        Abort();
    }
    abrePedidoPorCodigo(cod);
    TADOQuery itens(nullptr, DM()->Connect);
    // The left join keeps items whose product row is missing. Their NCM, description and INVISIVEL
    // come back null, so they fail the NCM test and then fall into the inactive-blank message,
    // because INVISIVEL is not "N".
    itens.SQL.Add(QStringLiteral("select pedidoprod.CODPRO, produto.CODIGONCM, produto.DESPRO, produto.INVISIVEL from pedidoprod "
                                 "left join produto on produto.codpro = pedidoprod.codpro where pedidoprod.codped = :c order by pedidoprod.codaut desc"));
    itens.ParamByName(QStringLiteral("c")).setValue(cod);
    itens.Open();
    if (itens.IsEmpty()) {
        ShowMessage(QStringLiteral("Não existe nenhum ITEM informado nesse Pedido."));
        Abort();
    }
    // The first item without an NCM ends the hand-over in one of three ways. An inactive or blank
    // product gets a notice. Otherwise, Yes opens the product register and No shows kNaoGerada.
    // All three abort, so the loop finishes only when every item has an NCM.
    for (itens.First(); !itens.Eof(); itens.Next()) {
        if (!itens.FieldByName(QStringLiteral("CODIGONCM"))->AsString().trimmed().isEmpty())
            continue;
        const bool ativo = itens.FieldByName(QStringLiteral("INVISIVEL"))->AsString() == QLatin1String("N");
        const QString descricao = ativo ? itens.FieldByName(QStringLiteral("DESPRO"))->AsString() : QString();
        if (descricao.isEmpty()) {
            MessageBox(QStringLiteral("Não pode haver produtos Inativos \"em branco\" nos Itens do Pedido."), QStringLiteral("Informação"),
                       mb::OK + mb::IconInformation);
            Abort();
        }
        if (MessageBox(QStringLiteral("Produto: ") + descricao + QStringLiteral("\r\nCódigo NCM não informado, gostaria de informa-lo agora ?"),
                       QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion)
            == MsgResult::Yes) {
            FormCatalog::instance().openItem(QStringLiteral("Produtos1"));
            Abort();
        }
        ShowMessage(kNaoGerada);
        Abort();
    }
}

QVariant TFrmPedido::cfopRepasse(bool doEstado)
{
    TADOQuery conf(nullptr, DM()->Connect);
    conf.SQL.Add(QStringLiteral("select COF1, COF2 from config limit 1"));
    conf.Open();
    // Both COF1 and COF2 must be set, even though only one is used. An empty config table counts
    // as unset.
    const QVariant cof1 = conf.IsEmpty() ? QVariant() : conf.FieldByName(QStringLiteral("COF1"))->Value();
    const QVariant cof2 = conf.IsEmpty() ? QVariant() : conf.FieldByName(QStringLiteral("COF2"))->Value();
    if (cof1.isNull() || cof2.isNull()) {
        if (MessageBox(QStringLiteral("É necessário informar o CFOP padrão antes de gerar a NF-e, gostaria de fazer isso agora ?"),
                       QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion)
            == MsgResult::Yes) {
            FormCatalog::instance().openItem(QStringLiteral("Lembrete1"));
            Abort();
        }
        ShowMessage(kNaoGerada);
        Abort();
    }
    // doEstado picks COF1 for a customer in the company's state and COF2 otherwise. Either way,
    // the code must exist in cof.
    const QVariant escolhido = doEstado ? cof1 : cof2;
    const QVariant codcof = valor(QStringLiteral("select CODCOF from cof where codcof = :c"), escolhido, QStringLiteral("CODCOF"));
    // A setting that names no CFOP row would leave the invoice without one.
    if (codcof.isNull()) {
        MessageBox(QStringLiteral("O CFOP padrão informado nas configurações não existe no cadastro de CFOP.\r\n") + kNaoGerada, QStringLiteral("Aviso"),
                   mb::OK + mb::IconWarning);
        Abort();
    }
    return codcof;
}

void TFrmPedido::GeraNFe()
{
    checaRepasse(true);
    // The outgoing-invoice desk form, when openForm returns one, is closed before the hand-over
    // writes.
    if (TForm* desk = FormCatalog::instance().openForm(QStringLiteral("TFrmNFSaida")))
        desk->Close();
    checaItensRepasse();
    const qint64 cod = codigo();
    const QVariant codcid = valor(QStringLiteral("select CODCID from cliente where codcli = :c"), hf(QStringLiteral("CODCLI"))->Value(),
                                  QStringLiteral("CODCID"));
    // A customer without a city cannot get an NF-e. Yes presses cxButton2 and still aborts, so the
    // user has to start the NF-e again afterwards.
    if (codcid.isNull()) {
        if (MessageBox(QStringLiteral("É necessário informar a Cidade/UF do Cliente, gostaria de fazer isso agora ?"), QStringLiteral("Confirmação"),
                       mb::YesNo + mb::IconQuestion)
            == MsgResult::Yes) {
            cxButton2->click();
            Abort();
        }
        ShowMessage(kNaoGerada);
        Abort();
    }
    const QString ufEmpresa = ufDaEmpresa();
    // Example: a customer's city in SP with the company in SP compares equal and uses COF1. A
    // customer in RJ uses COF2. If the company has no city, its state is empty and every customer
    // with a state gets COF2.
    const QVariant codcof = cfopRepasse(ufDaCidade(codcid) == ufEmpresa);
    pedido::GravaRepasse(*DM()->Connect, cod, pedido::ModeloNota::NFe, codcof);
    abrePedidoPorCodigo(cod);
    // With TransNFCAtiva on, the desk opens at once; otherwise only the timed status window shows.
    // In both cases QuConfig is reopened afterwards so that it reflects what the hand-over wrote.
    if (sim(estado(QStringLiteral("TransNFCAtiva"))))
        FormCatalog::instance().openItem(QStringLiteral("NotaFiscaldeSada1"));
    else
        MostraStatus(QStringLiteral("Confirmação"), QStringLiteral("Operação efetuada com sucesso!"));
    DM()->QuConfig->Close();
    DM()->QuConfig->Open();
}

void TFrmPedido::GeraNFCe()
{
    checaRepasse(false);
    // This check comes after checaRepasse, so the rights check and the re-generation question come
    // first even when no order is loaded.
    if (!temPedido()) {
        ShowMessage(QStringLiteral("Pedido de Venda não selecionado."));
        Abort();
    }
    const QVariant codcid = valor(QStringLiteral("select CODCID from cliente where codcli = :c"), hf(QStringLiteral("CODCLI"))->Value(),
                                  QStringLiteral("CODCID"));
    const QString uf = ufDaCidade(codcid);
    const QString ufEmpresa = ufDaEmpresa();
    // An empty customer state passes, so a customer without a city can still get an NFC-e. Only a
    // known, different state refuses.
    if (!uf.isEmpty() && uf != ufEmpresa) {
        const QString cidade = valor(QStringLiteral("select NOMCID from cidade where codcid = :c"), codcid, QStringLiteral("NOMCID")).toString();
        MessageBox(QStringLiteral("A CIDADE informada no cadastro deste Cliente é de outro ESTADO/UF, não sendo possível emitir NFC-e(Cupom).\r\n"
                                  "A cidade informada no cadastro deste cliente é   <<< ")
                       + cidade + QStringLiteral(" - ") + uf
                       + QStringLiteral(" >>>.\r\n\r\nVerifique se a cidade esta correta, caso esteja correta, insira um cliente \"CONSUMIDOR\" ou "
                                        "\"SEM CADASTRO\" apenas com o NOME, e ao GERAR/TRANSMITIR a NFC-e insira o CPF/CNPJ do mesmo."),
                   QStringLiteral("Informação"), mb::OK + mb::IconInformation);
        Abort();
    }
    // The freight is read from the stored pedido row, not from the screen, so a freight that was
    // typed but not saved does not block here.
    const double frete = valor(QStringLiteral("select FRETE from pedido where codped = :c"), codigo(), QStringLiteral("FRETE")).toDouble();
    if (frete > 0) {
        ShowMessage(QStringLiteral("Não é possivel gerar uma NFC-e \"Cupom\" com valor de FRETE."));
        Abort();
    }
    checaItensRepasse();
    const qint64 cod = codigo();
    // An NFC-e always takes COF1, the in-state CFOP, since other-state customers were refused
    // above.
    const QVariant codcof = cfopRepasse(true);
    pedido::GravaRepasse(*DM()->Connect, cod, pedido::ModeloNota::NFCe, codcof);
    abrePedidoPorCodigo(cod);
    DM()->QuConfig->Close();
    DM()->QuConfig->Open();
    // Direct transmission and the "Pedido" origin are set before the desk opens, so the desk
    // starts with them.
    if (sim(estado(QStringLiteral("TransNFCAtiva")))) {
        nfsaida::DefineTransmissaoDireta(QStringLiteral("S"));
        nfsaida::DefineOrigemNF(QStringLiteral("Pedido"));
        FormCatalog::instance().openItem(QStringLiteral("NotaFiscaldeSada1"));
    } else {
        MostraStatus(QStringLiteral("Confirmação"), QStringLiteral("Operação efetuada com sucesso!"));
    }
}

// ---------------------------------------------------------------- boletos

void TFrmPedido::GeraBoleto()
{
    // A pending instalment edit is finalized before anything else, even if the user then declines
    // the boleto question.
    if (parcelaPendente())
        FinalizaPedido();
    if (MessageBox(QStringLiteral(" Gerar Boleto ? "), QStringLiteral("Aviso"), mb::YesNo) != MsgResult::Yes)
        return;
    // Reopened so that temParcelas sees the stored instalments, including any just finalized.
    DM()->QuPedidoVenc->Close();
    DM()->QuPedidoVenc->Open();
    if (!temParcelas()) {
        ShowMessage(QStringLiteral("Gere o Vencimento antes de prosseguir."));
        Abort();
    }
    // Closing the bank choice without a click issues nothing.
    const QString perfil = EscolhePerfilBoleto();
    if (perfil.isEmpty())
        return;
    // Profile "1" uses the boleto table, number 1, TFrmBoleto2 and GeraBoleto11. Any other
    // non-empty profile uses boleto3, number 2, TFrmBoleto3 and GeraBoleto21.
    const bool segundo = perfil != QLatin1String("1");
    const qint64 cod = codigo();
    TADOConnection& conn = *DM()->Connect;
    TADOQuery anteriores(nullptr, &conn);
    anteriores.SQL.Add(QStringLiteral("select count(*) as N from %1 where modcod = :c and modtip = 'PED' and conbol = 'N'")
                           .arg(segundo ? QStringLiteral("boleto3") : QStringLiteral("boleto")));
    anteriores.ParamByName(QStringLiteral("c")).setValue(cod);
    anteriores.Open();
    // Counts only this order's rows with modtip 'PED' and conbol 'N' in the chosen table. The
    // result is passed on to GeraBoletos as the re-generation flag.
    const bool existe = anteriores.FieldByName(QStringLiteral("N"))->AsInteger() > 0;
    if (existe
        && MessageBox(QStringLiteral("Foi encontrado um boleto já gerado deste Pedido, gostaria de gera-lo(s) novamente ?"), QStringLiteral("Confirmação"),
                      mb::YesNo)
               != MsgResult::Yes)
        return;
    const venda::BoletosGerados gerados = venda::GeraBoletos(conn, venda::BoletosDePedido(), cod, segundo ? 2 : 1, Clock::today(), existe);
    if (gerados.numeros.isEmpty()) {
        ShowMessage(QStringLiteral("Nenhum boleto foi gerado, pois o vencimento da parcela não é maior que a data de hoje."));
        return;
    }
    // If the opened form is not a TFrmControleBoleto, the list refresh is skipped and the
    // generation item still opens.
    if (auto* controle = dynamic_cast<TFrmControleBoleto*>(
            FormCatalog::instance().openForm(segundo ? QStringLiteral("TFrmBoleto3") : QStringLiteral("TFrmBoleto2"))))
        controle->ListaAbertos();
    FormCatalog::instance().openItem(segundo ? QStringLiteral("GeraBoleto21") : QStringLiteral("GeraBoleto11"));
}

} // namespace zedmar
