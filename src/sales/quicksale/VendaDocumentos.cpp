/*
 * Builds the button panels for a sale's documents on the data tab and on the list tab, and carries
 * out each document they start. Promissory notes and duplicates print one report per instalment,
 * read from the database, after checks that the sale is closed, its instalments are saved and the
 * customer has a CPF or CNPJ. Boletos are written by GeraBoletos in one transaction, one per
 * instalment due after today, into boleto or boleto3 depending on the bank profile. Most actions
 * first switch the item and instalment data sources back on, because the list tab turns them off.
 * Failed checks stop the action with Abort.
 */
#include "sales/quicksale/VendaDocumentos.h"

#include "sales/quicksale/UVenda.h"

#include "app/FrmPrincipal.h"
#include "app/Funcoes.h"
#include "collections/forms/FrmBoletoSeleciona.h"
#include "collections/forms/FrmControleBoleto.h"
#include "data/DM.h"
#include "finance/ConsultaParcelas.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/BoundSql.h"
#include "platform/data/DataSource.h"
#include "platform/data/NextNumber.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/print/DisplayFormat.h"
#include "sales/documents/SaidasDocumento.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <stdexcept>

namespace zedmar::venda {

namespace {

// One instalment as read from the instalment table: its number, due date and value.
struct Parcela {
    int numero = 0;
    QDate vencimento;
    double valor = 0;
};

// The table and key come from the origin. For a sale this means vendavenc filtered on codven,
// ordered by instalment number. The rows come from the database, not from QuVendaVenc, so edits
// not yet saved in the grid are not seen.
QList<Parcela> parcelasDe(TADOConnection& conn, const OrigemBoletos& origem, qint64 codigo)
{
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(QStringLiteral("select NUMVEN, DATVEN, VLRVEN from %1 where %2 = :c order by NUMVEN").arg(origem.parcelas, origem.chave));
    q.ParamByName(QStringLiteral("c")).setValue(codigo);
    q.Open();
    QList<Parcela> out;
    for (q.First(); !q.Eof(); q.Next())
        out.append({q.FieldByName(QStringLiteral("NUMVEN"))->AsInteger(), q.FieldByName(QStringLiteral("DATVEN"))->AsDate(),
                    q.FieldByName(QStringLiteral("VLRVEN"))->AsFloat()});
    return out;
}

QList<Parcela> parcelasDaVenda(TADOConnection& conn, qint64 codven) { return parcelasDe(conn, BoletosDeVenda(), codven); }

// Treats a null value as 0, so a blank rate or fee adds nothing.
double numero(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// These buttons never take focus, so clicking one leaves the focus where it was. The tooltip falls
// back to the caption.
QPushButton* botao(QWidget* pai, const char* nome, const QString& legenda, const QString& dica = {})
{
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(QLatin1String(nome));
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(dica.isEmpty() ? legenda : dica);
    return b;
}

// The value written out in words, in upper case, for the duplicate's amount field.
QString extenso(double valor) { return ValorPorExtenso(valor).toUpper(); }

} // namespace

// Optional hook that opens the WhatsApp window. When it is empty, WhatsApp() shows a "not
// available" message instead.
std::function<void()> DocumentosVenda::JanelaWhatsApp;

// Built once on first call and shared. The order version differs in its tables, key, salesperson
// column, type code and label.
const OrigemBoletos& BoletosDeVenda()
{
    static const OrigemBoletos o{QStringLiteral("VEN"), QStringLiteral("Venda: "), QStringLiteral("venda"),
                                 QStringLiteral("codven"), QStringLiteral("CODVENDEDOR"), QStringLiteral("vendavenc")};
    return o;
}

const OrigemBoletos& BoletosDePedido()
{
    static const OrigemBoletos o{QStringLiteral("PED"), QStringLiteral("Ped.: "), QStringLiteral("pedido"),
                                 QStringLiteral("codped"), QStringLiteral("CODVEN"), QStringLiteral("pedidovenc")};
    return o;
}

BoletosGerados GeraBoletosVenda(TADOConnection& conn, qint64 codven, int perfil, const QDate& hoje, bool substituir)
{
    return GeraBoletos(conn, BoletosDeVenda(), codven, perfil, hoje, substituir);
}

// Profile 2 uses table boleto3 and adds the suffix "3" to every config and empresa column and to
// the counter (BOLETOTAXA3, PRAZODEV3, NUMEROBOLETO3 and so on). Any other profile uses boleto
// with no suffix and is reported as profile 1.
BoletosGerados GeraBoletos(TADOConnection& conn, const OrigemBoletos& origem, qint64 codven, int perfil, const QDate& hoje, bool substituir)
{
    const bool segundo = perfil == 2;
    const QString tabela = segundo ? QStringLiteral("boleto3") : QStringLiteral("boleto");
    const QString sufixo = segundo ? QStringLiteral("3") : QString();
    BoletosGerados gerados;
    gerados.perfil = segundo ? 2 : 1;

    // The deletion and all the inserts share one transaction and become visible together at the
    // commit below.
    TransactionGuard guarda(conn);
    // Replacing removes only this document's boletos that were never sent (enviado null or 'N').
    // Boletos already sent stay.
    if (substituir)
        conn.Execute(QStringLiteral("delete from %1 where modcod = :c and modtip = :t and (enviado is null or enviado = 'N')").arg(tabela),
                     {{QStringLiteral("c"), codven}, {QStringLiteral("t"), origem.tipo}});
    const QVariantHash venda = data::firstRow(conn, QStringLiteral("select CODCLI, %1 as VENDEDOR from %2 where %3 = :c").arg(origem.vendedor, origem.tabela, origem.chave),
                                       {{QStringLiteral("c"), codven}});
    const QVariantHash empresa = data::firstRow(conn, QStringLiteral("select * from empresa limit 1"));
    const QVariantHash config = data::firstRow(conn, QStringLiteral("select * from config limit 1"));
    const QVariantHash vendedor = data::firstRow(conn, QStringLiteral("select EMAVEN from vendedor where codven = :v"),
                                          {{QStringLiteral("v"), venda.value(QStringLiteral("VENDEDOR"))}});
    const double taxa = numero(config.value(QStringLiteral("BOLETOTAXA") + sufixo));
    const int prazo = config.value(QStringLiteral("PRAZODEV") + sufixo).toInt();
    const double juros = numero(empresa.value(QStringLiteral("BOLETOJUROS") + sufixo));
    const QString instrucoes = empresa.value(QStringLiteral("BANCOINSTRUCOES") + sufixo).toString();
    const QString email = VirgulaParaPontoVirgula(vendedor.value(QStringLiteral("EMAVEN")).toString());
    const QString contador = QStringLiteral("NUMEROBOLETO") + sufixo;

    // Instalments with no valid date, or due today or earlier, get no boleto. With today 10/03, an
    // instalment due 10/03 is skipped and one due 11/03 gets a boleto.
    for (const Parcela& p : parcelasDe(conn, origem, codven)) {
        if (!p.vencimento.isValid() || p.vencimento <= hoje)
            continue;
        // The counter holds the number the next boleto takes.
        const qint64 n = data::nextCounter(conn, contador) - 1;
        conn.Execute(QStringLiteral("insert into %1 (CONBOL, NUMBOL, CODCLI, EMIBOL, VENBOL, RECBOL, VLRBOL, OBSBOL, INSBOL, PROBOL, "
                                    "ABABOL, DESBOL, JURBOL, JUROSPORCENTO, NOSBOL, PRAZODEV, MODTIP, MODCOD, EMAILVENDEDOR) values "
                                    "('N', :numbol, :cli, :emi, :ven, null, :valor, :obs, :ins, null, :abater, :desc, :juros, :porc, "
                                    ":nos, :prazo, :tipo, :cod, :email)")
                         .arg(tabela),
                     {{QStringLiteral("numbol"), QString::number(n)},
                      {QStringLiteral("cli"), venda.value(QStringLiteral("CODCLI"))},
                      {QStringLiteral("emi"), hoje},
                      {QStringLiteral("ven"), p.vencimento},
                      {QStringLiteral("valor"), Arredonda(p.valor + taxa, 2)},
                      {QStringLiteral("obs"), origem.rotulo + QStringLiteral("%1 / %2").arg(codven).arg(p.numero)},
                      {QStringLiteral("ins"), origem.rotulo + QStringLiteral("%1 / %2\r\n").arg(FormatFloat(QStringLiteral("000000"), double(codven))).arg(p.numero)
                                                  + instrucoes},
                      {QStringLiteral("abater"), Arredonda(numero(empresa.value(QStringLiteral("BOLETOABATER") + sufixo)), 2)},
                      {QStringLiteral("desc"), Arredonda(numero(empresa.value(QStringLiteral("BOLETODESC") + sufixo)), 2)},
                      {QStringLiteral("juros"), juros > 0 ? round2(p.valor * juros / 100.0) : 0.0},
                      {QStringLiteral("porc"), Arredonda(numero(empresa.value(QStringLiteral("BOLETOJUROSPORC") + sufixo)), 2)},
                      {QStringLiteral("nos"), QString::number(n)},
                      {QStringLiteral("prazo"), prazo > 0 ? QVariant(p.vencimento.addDays(prazo)) : QVariant(QMetaType(QMetaType::QDate))},
                      {QStringLiteral("cod"), codven},
                      {QStringLiteral("tipo"), origem.tipo},
                      {QStringLiteral("email"), email}});
        // The numbers issued are returned in instalment order. The list is empty when no
        // instalment is due after today.
        gerados.numeros << n;
    }
    guarda.commit();
    return gerados;
}

DocumentosVenda::DocumentosVenda(TelaVenda tela, QObject* parent) : QObject(parent), tela_(std::move(tela)) {}

// Data-tab panel. The boleto and duplicate buttons are created and wired but start hidden.
QWidget* DocumentosVenda::PainelDados(QWidget* pai)
{
    auto* painel = new QWidget(pai);
    painel->setObjectName(QStringLiteral("PanelDocumentosDados"));
    auto* h = new QHBoxLayout(painel);
    h->setContentsMargins(0, 0, 0, 0);
    cxButton8 = botao(painel, "cxButton8", QStringLiteral("Parcelas"), QStringLiteral("Consultar Parcela"));
    cxWhats = botao(painel, "cxWhats", QStringLiteral("WhatsApp"), QStringLiteral("Enviar Mensagem WhatsApp"));
    cxButton4 = botao(painel, "cxButton4", QStringLiteral("Gerar Boleto"));
    cxButton14 = botao(painel, "cxButton14", QStringLiteral("Gerar Duplicata/Promissória"));
    for (QPushButton* b : {cxButton8, cxWhats, cxButton4, cxButton14})
        h->addWidget(b);
    cxButton4->hide();
    cxButton14->hide();
    bind(cxButton8, &QPushButton::clicked, this, [this] { ConsultarParcela(); });
    bind(cxWhats, &QPushButton::clicked, this, [this] { WhatsApp(); });
    bind(cxButton4, &QPushButton::clicked, this, [this] { Boleto(); });
    bind(cxButton14, &QPushButton::clicked, this, [this] { Duplicata(); });
    return painel;
}

// List-tab panel, with every document button shown.
QWidget* DocumentosVenda::PainelLista(QWidget* pai)
{
    auto* painel = new QWidget(pai);
    painel->setObjectName(QStringLiteral("PanelDocumentos"));
    auto* h = new QHBoxLayout(painel);
    h->setContentsMargins(0, 0, 0, 0);
    cxPromissoria = botao(painel, "cxPromissoria", QStringLiteral("Nota Promissória"));
    cxBoleto = botao(painel, "cxBoleto", QStringLiteral("Gerar Boleto"));
    cxButton6 = botao(painel, "cxButton6", QStringLiteral("Gerar NF de Várias Vendas"));
    cxDuplicata = botao(painel, "cxDuplicata", QStringLiteral("Duplicata"));
    cxCarne = botao(painel, "cxCarne", QStringLiteral("Carnês"));
    for (QPushButton* b : {cxPromissoria, cxBoleto, cxButton6, cxDuplicata, cxCarne})
        h->addWidget(b);
    h->addStretch(1);
    bind(cxPromissoria, &QPushButton::clicked, this, [this] { Promissoria(); });
    bind(cxBoleto, &QPushButton::clicked, this, [this] { Boleto(); });
    bind(cxButton6, &QPushButton::clicked, this, [this] { GeraNFVariasVendas(); });
    bind(cxDuplicata, &QPushButton::clicked, this, [this] { Duplicata(); });
    bind(cxCarne, &QPushButton::clicked, this, [this] { Carne(); });
    return painel;
}

// Undoes the list tab's switch-off of the item and instalment data sources, so the documents see
// the current sale's details.
void DocumentosVenda::reativaDetalhes()
{
    DM()->DsVendaProd->setEnabled(true);
    DM()->DsVendaVenc->setEnabled(true);
}

// Opens the instalments if they are closed, or refreshes them unless they are being edited, so an
// edit in progress is not lost. It is true only when there is a row and its CODVEN is filled.
bool DocumentosVenda::temParcelas() const
{
    TADOQuery* p = DM()->QuVendaVenc;
    if (!p->Active())
        p->Open();
    else if (!p->Editing())
        p->Refresh();
    return !p->IsEmpty() && !p->FieldByName(QStringLiteral("CODVEN"))->IsNull();
}

bool DocumentosVenda::parcelasEditando() const
{
    return DM()->QuVendaVenc->Active() && DM()->QuVendaVenc->Editing();
}

// Reads the current sale's customer and returns when either CPF or CNPJ has text after trimming.
// Otherwise a Yes opens the customer form and stops the calling action, while a No lets the
// document go on.
void DocumentosVenda::checaDocumentoCliente()
{
    const QVariantHash cliente = data::firstRow(*DM()->Connect, QStringLiteral("select CPFCLI, CNPCLI from cliente where codcli = :c"),
                                         {{QStringLiteral("c"), DM()->QuVenda->FieldByName(QStringLiteral("CODCLI"))->Value()}});
    if (!cliente.value(QStringLiteral("CPFCLI")).toString().trimmed().isEmpty()
        || !cliente.value(QStringLiteral("CNPCLI")).toString().trimmed().isEmpty())
        return;
    if (MessageBox(QStringLiteral("Cliente sem CNPJ ou CPF cadastrado, deseja cadastrar do CPF/CNPJ agora ?"), QStringLiteral("Aviso"), mb::YesNo)
        == MsgResult::Yes) {
        FormCatalog::instance().openItem(QStringLiteral("Clientes1"));
        Abort();
    }
}

// The checks run in order: a current sale, the customer's document, saved instalments, and no
// instalment being edited. Each instalment then gets its own report, prepared and printed one
// after another, numbered "sale/instalment", e.g. "123/2".
void DocumentosVenda::Promissoria()
{
    reativaDetalhes();
    const qint64 codven = VendaAtual();
    if (codven == 0)
        return;
    checaDocumentoCliente();
    if (!temParcelas()) {
        ShowMessage(QStringLiteral("Feche esta venda antes de prosseguir."));
        Abort();
    }
    if (parcelasEditando()) {
        ShowMessage(QStringLiteral("É necessário GRAVAR o VENCIMENTO antes de prosseguir."));
        Abort();
    }
    DM()->QuVendaVenc->Refresh();
    for (const Parcela& p : parcelasDaVenda(*DM()->Connect, codven)) {
        print::Report relatorio;
        relatorio.name = QStringLiteral("RelDuplicataVEN");
        ImpressaoVenda::PreparaModelo(relatorio, QStringLiteral("RelDuplicataVEN.rtm"), codven);
        documentos::PreenchePromissoria(relatorio, QStringLiteral("%1/%2").arg(codven).arg(p.numero), p.vencimento, p.valor);
        ImpressaoVenda::Imprime(relatorio, tela_.janela);
    }
}

// The number asked for defaults to the sale code, and cancelling prints nothing. Text that is not
// an integer raises an error. The number is padded to six digits on two labels, e.g. 45 becomes
// "000045". Each instalment prints its value in words and in currency, its due date and its
// number.
void DocumentosVenda::Duplicata()
{
    reativaDetalhes();
    const qint64 codven = VendaAtual();
    if (codven == 0)
        return;
    checaDocumentoCliente();
    if (parcelasEditando() || !temParcelas()) {
        ShowMessage(QStringLiteral("É necessário FECHAR a venda antes de prosseguir."));
        Abort();
    }
    QString digitado = QString::number(codven);
    if (!InputQuery(QStringLiteral("Informação"), QStringLiteral("Insira o Nº da Venda ou da Nota Fiscal(NF-e) que saíra na Duplicata."), digitado))
        return;
    bool ok = false;
    const qlonglong documento = digitado.trimmed().toLongLong(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' não é um valor inteiro válido").arg(digitado).toStdString());
    const QString numeroDoc = FormatFloat(QStringLiteral("000000"), double(documento));
    for (const Parcela& p : parcelasDaVenda(*DM()->Connect, codven)) {
        print::Report relatorio;
        relatorio.name = QStringLiteral("RelDuplicataVen2");
        ImpressaoVenda::PreparaModelo(relatorio, QStringLiteral("RelDuplicataVen2.rtm"), codven);
        relatorio.component(QStringLiteral("ppMemo7")).text = extenso(p.valor);
        relatorio.component(QStringLiteral("ppLabel102")).text = p.vencimento.toString(QStringLiteral("dd/MM/yyyy"));
        relatorio.component(QStringLiteral("ppLabel101")).text = QString::number(p.numero);
        relatorio.component(QStringLiteral("ppLabel100")).text =
            print::formatNumber(QStringLiteral("$#,0.00;-$#,0.00"), Currency::fromDouble(p.valor));
        relatorio.component(QStringLiteral("ppLabel83")).text = numeroDoc;
        relatorio.component(QStringLiteral("ppLabel84")).text = numeroDoc;
        ImpressaoVenda::Imprime(relatorio, tela_.janela);
    }
}

// Unlike the other documents, it checks nothing but a current sale. The report is searched by the
// sale's issue date, formatted dd/MM/yyyy.
void DocumentosVenda::Carne()
{
    const qint64 codven = VendaAtual();
    if (codven == 0)
        return;
    print::Report relatorio;
    relatorio.name = QStringLiteral("GeraCarnesVenda");
    ImpressaoVenda::PreparaModelo(relatorio, QStringLiteral("GeraCarnesVenda.rtm"), codven);
    relatorio.autoSearchField(QStringLiteral("datven")).searchExpression =
        DM()->QuVenda->FieldByName(QStringLiteral("DATVEN"))->AsDate().toString(QStringLiteral("dd/MM/yyyy"));
    ImpressaoVenda::Imprime(relatorio, tela_.janela);
}

// After the question and the closed-sale check, the bank profile is chosen. "1" means the first
// table, and any other non-empty answer means boleto3. Existing unsent boletos for the sale are
// counted. If there are any, regenerating needs a second Yes and then replaces them. If there are
// none, nothing is deleted.
void DocumentosVenda::Boleto()
{
    reativaDetalhes();
    const qint64 codven = VendaAtual();
    if (codven == 0)
        return;
    if (MessageBox(QStringLiteral(" Gerar Boleto ? "), QStringLiteral("Aviso"), mb::YesNo) != MsgResult::Yes)
        return;
    if (!temParcelas()) {
        ShowMessage(QStringLiteral("Feche esta venda antes de prosseguir."));
        Abort();
    }
    // Closing the bank choice without a choice issues nothing.
    const QString perfil = EscolhePerfilBoleto();
    if (perfil.isEmpty())
        return;
    const bool segundo = perfil != QLatin1String("1");
    DM()->QuVendaVenc->Refresh();
    TADOConnection& conn = *DM()->Connect;
    const QVariantHash anteriores =
        data::firstRow(conn,
                 QStringLiteral("select count(*) as N from %1 where modcod = :c and modtip = 'VEN' and conbol = 'N'")
                     .arg(segundo ? QStringLiteral("boleto3") : QStringLiteral("boleto")),
                 {{QStringLiteral("c"), codven}});
    const bool existe = anteriores.value(QStringLiteral("N")).toInt() > 0;
    if (existe
        && MessageBox(segundo ? QStringLiteral("Foi encontrado um Boleto já gerado desta Venda, gostaria de gera-lo(s) novamente ?")
                              : QStringLiteral("Foi encontrado um boleto já gerado desta Venda, gostaria de gera-lo(s) novamente ?"),
                      QStringLiteral("Confirmação"), mb::YesNo)
               != MsgResult::Yes)
        return;
    const BoletosGerados gerados = GeraBoletosVenda(conn, codven, segundo ? 2 : 1, Clock::today(), existe);
    // The only case reported is when no instalment is due after today. The windows below are then
    // not opened.
    if (gerados.numeros.isEmpty()) {
        ShowMessage(QStringLiteral("Nenhum boleto foi gerado, pois o vencimento da parcela não é maior que a data de hoje."));
        return;
    }
    // The boleto control window for the chosen profile is opened and, when it is that control
    // form, refreshed to list the open boletos. The generation item is then opened.
    if (auto* controle = dynamic_cast<TFrmControleBoleto*>(
            FormCatalog::instance().openForm(segundo ? QStringLiteral("TFrmBoleto3") : QStringLiteral("TFrmBoleto2"))))
        controle->ListaAbertos();
    FormCatalog::instance().openItem(segundo ? QStringLiteral("GeraBoleto21") : QStringLiteral("GeraBoleto11"));
}

// The item being entered is cancelled and the instalments refreshed before the WhatsApp flag is
// set to "S" and the hook is called.
void DocumentosVenda::WhatsApp()
{
    if (tela_.cancelaItem)
        tela_.cancelaItem();
    if (DM()->QuVendaVenc->Active())
        DM()->QuVendaVenc->Refresh();
    TFrmVenda::DefineWhatsApp(QStringLiteral("S"));
    if (JanelaWhatsApp)
        JanelaWhatsApp();
    else
        ShowMessage(QStringLiteral("O envio de mensagens pelo WhatsApp não está disponível nesta versão."));
}

void DocumentosVenda::ConsultarParcela()
{
    const qint64 codven = VendaAtual();
    // With no current sale the other checks are skipped. Any failure shows the same message and
    // stops with Abort.
    if (codven == 0 || !temParcelas() || parcelasEditando()) {
        ShowMessage(QStringLiteral("Não existe parcelas a consultar."));
        Abort();
    }
    if (tela_.defineConsultaParcelas)
        tela_.defineConsultaParcelas(QStringLiteral("S"), QStringLiteral("S"));
    // The screen's hook is set first, then the instalment query is pointed at this sale, and then
    // the receivables window is opened.
    financas::DefineConsultaParcelas(financeiro::Origem::Venda, codven);
    FormCatalog::instance().openItem(QStringLiteral("RecebimentosdeContas1"));
}

void DocumentosVenda::GeraNFVariasVendas()
{
    reativaDetalhes();
    // The main window's NF output is closed, when the main window exists, before the several-sales
    // NF window opens.
    if (TFrmPrincipal* principal = FrmPrincipal())
        principal->FechaNFSaida();
    FormCatalog::instance().openItem(QStringLiteral("VendaGeraNFe1"));
}

} // namespace zedmar::venda
