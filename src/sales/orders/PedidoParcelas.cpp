// The payment entry of the instalments tab: its defaults (also from the phone app and the
// outside ordering app), the plan and the increase/discount boxes, the finishing that writes
// instalments and receivables, deleting the instalments and changing them in their dialog.

#include "sales/orders/UPedido.h"

#include "sales/orders/PedidoBanco.h"
#include "sales/orders/PedidoEstado.h"

#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/services/Session.h"
#include "sales/shared/Vencimento.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QScopeGuard>
#include <QSpinBox>

namespace zedmar {

using namespace pedido_estado;

namespace {

using vendas::Plano;

// Reads the payment plan with the given code over the data module's connection.
Plano lePlano(const QVariant& codigo) { return vendas::LePlano(*DM()->Connect, codigo); }

// Closes and reopens the shared QuFluxoVenda query on active plans only, sorted by description.
// Closing it loses the current row, which is why GeraParcelas locates the chosen plan again
// afterwards.
void planosAtivos()
{
    TADOQuery* planos = DM()->QuFluxoVenda;
    planos->Close();
    planos->SQL.Clear();
    planos->SQL.Add(QStringLiteral("select * from fluxovenda"));
    planos->SQL.Add(QStringLiteral("where ativo=\"S\""));
    planos->SQL.Add(QStringLiteral("order by desven"));
    planos->Open();
}

// The column name is pasted into the text, not bound, so callers pass only fixed names; the
// customer code is bound. When no row is found the result is an empty string.
QString valor(const QString& coluna, const QVariant& codcli)
{
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select %1 from cliente where codcli = :c").arg(coluna));
    q.ParamByName(QStringLiteral("c")).setValue(codcli);
    q.Open();
    return q.Eof() ? QString() : q.Fields(0)->AsString();
}

// A comma decimal separator becomes a dot before parsing, so "12,5" gives 12.5. Empty or
// unparsable text gives 0.
double numeroCliente(const QString& coluna, const QVariant& codcli) { return valor(coluna, codcli).replace(u',', u'.').toDouble(); }

} // namespace

// True when the box holds only a sign or nothing, which means the user is still typing. Callers
// skip their recalculation in that case.
bool TFrmPedido::sinalSozinho(const QString& texto) const
{
    const QString t = texto.trimmed();
    return t == QLatin1String("-") || t == QLatin1String("+") || t.isEmpty();
}

// The customer's own limit is read only when an order is loaded and is otherwise 0. Callers treat
// an empty result as "no limit": PercentualAlterado then skips clamping and ValorAlterado returns.
std::optional<double> TFrmPedido::limiteDesconto() const
{
    const Session& s = Session::current();
    const double cliente = temPedido() ? numeroCliente(QStringLiteral("LIMITEDESC"), hf(QStringLiteral("CODCLI"))->Value()) : 0;
    return pedido::LimiteDesconto(cliente, s.granted(QStringLiteral("LIMDESCTOTVEN")),
                                  s.value(QStringLiteral("LIMDESCTOTVENVALOR")).replace(u',', u'.').toDouble());
}

// Appends a new instalment row with fixed defaults, then applies three sources in order, each
// overriding the one before: plan 1, then the phone app's fields, then the outside app's day list.
// The card fee flag starts at "N" here.
void TFrmPedido::GeraParcelas()
{
    if (!temPedido())
        return;
    taxaCartaoAplicada_ = QStringLiteral("N");
    planosAtivos();
    dxDBLookupEdit5->RefreshList();
    TADOQuery* v = DM()->QuPedidoVenc;
    if (!v->Active())
        v->Open();
    v->Append();
    vf(QStringLiteral("CODPED"))->setAsLargeInt(codigo());
    vf(QStringLiteral("CODBAN"))->setAsInteger(1);
    {
        // Signals are blocked so that zeroing the percent and value boxes does not fire their
        // change handlers.
        const QSignalBlocker b1(dxSpinEdit1);
        const QSignalBlocker b3(dxSpinEdit3);
        dxSpinEdit1->setValue(0);
        dxSpinEdit3->setValue(0);
    }
    dxSpinEdit1->setFocus();
    dxSpinEdit2->setValue(1);
    const QDate emissao = hf(QStringLiteral("DATPED"))->AsDate();
    vf(QStringLiteral("NUMVEN"))->setAsInteger(1);
    // The date box is set to today and DATVEN is copied from it. PlanoEscolhido may then override
    // DATVEN, and afterwards the box returns to the emission date.
    DBDateEdit1->setDate(Clock::today());
    vf(QStringLiteral("DATVEN"))->setAsDate(DBDateEdit1->date());
    vf(QStringLiteral("VLRVEN"))->setAsCurrency(somaVlr() + hf(QStringLiteral("FRETE"))->AsCurrency());
    vf(QStringLiteral("CODVEN"))->setAsInteger(1);
    PlanoEscolhido();
    DBDateEdit1->setDate(emissao);
    // Plan 1 is applied again directly, so its first term and count hold even when PlanoEscolhido
    // returned early. For example, an emission date of 10 March with a first term of 30 days gives
    // a due date of 9 April.
    const Plano um = lePlano(1);
    if (!um.praven.isNull()) {
        vf(QStringLiteral("DATVEN"))->setAsDate(emissao.addDays(um.prazos[0]));
        DBDateEdit1->setDate(emissao.addDays(um.prazos[0]));
    }
    if (!um.numven.isNull())
        dxSpinEdit2->setValue(um.numven.toInt());

    // An order from the phone app brings its own plan, instalments and first due date.
    if (!hf(QStringLiteral("NPARCELA"))->IsNull()) {
        vf(QStringLiteral("CODVEN"))->setAsInteger(hf(QStringLiteral("CD_FORMAPAG"))->AsInteger());
        const int n = hf(QStringLiteral("NPARCELA"))->AsInteger();
        // A count below 2, including 0 or a negative value, becomes a single instalment.
        dxSpinEdit2->setValue(n >= 2 ? n : 1);
        const QDate dtParcela = hf(QStringLiteral("DT_PARCELA"))->AsDate();
        const Plano plano = lePlano(hf(QStringLiteral("CD_FORMAPAG"))->Value());
        // When the app's date is not after the emission date, the plan's first term is used
        // instead. For example, emission on 5 May, an app date of 1 May and a term of 28 days give
        // 2 June. Without a plan term, a valid app date is used as it stands.
        if (emissao >= dtParcela && !plano.praven.isNull()) {
            vf(QStringLiteral("DATVEN"))->setAsDate(emissao.addDays(plano.prazos[0]));
            DBDateEdit1->setDate(emissao.addDays(plano.prazos[0]));
        } else if (dtParcela.isValid()) {
            vf(QStringLiteral("DATVEN"))->setAsDate(dtParcela);
            DBDateEdit1->setDate(dtParcela);
        }
        // A nonzero mobile discount copies the app's percent, value and total. The box handlers
        // then do nothing, because each of them checks VDESCPEDMOB.
        if (hf(QStringLiteral("VDESCPEDMOB"))->AsFloat() != 0) {
            const QSignalBlocker b1(dxSpinEdit1);
            const QSignalBlocker b3(dxSpinEdit3);
            dxSpinEdit1->setValue(hf(QStringLiteral("DESPEDMOB"))->AsFloat());
            dxSpinEdit3->setValue(hf(QStringLiteral("VDESCPEDMOB"))->AsFloat());
            vf(QStringLiteral("VLRVEN"))->setAsCurrency(hf(QStringLiteral("VLRPEDMOB"))->AsCurrency());
        }
    }

    // An order from the outside ordering app: the plan whose days match its day list.
    const QString diasTexto = hf(QStringLiteral("PARCELADIASPEDOK"))->AsString().trimmed();
    // An empty list or "0" means the order carries no day list.
    if (!diasTexto.isEmpty() && diasTexto != QLatin1String("0")) {
        const int n = hf(QStringLiteral("PARCELANPEDOK"))->AsInteger();
        const QList<int> dias = pedido::DiasDoAplicativo(diasTexto);
        TADOQuery busca(nullptr, DM()->Connect);
        busca.SQL.Add(QStringLiteral("select * from fluxovenda"));
        bool valida = true;
        // With n from 1 to 7 and at least n days, the plan must match the count and each praven
        // column must equal its day. For example, n=3 with days 30,60,90 binds d1=30, d2=60 and
        // d3=90 against praven, praven2 and praven3. With fewer days than n, no search is made at
        // all.
        if (n >= 1 && n <= 7) {
            if (dias.size() < n) {
                valida = false;
            } else {
                QString cond = QStringLiteral("where numven = :n and praven = :d1");
                for (int i = 2; i <= n; ++i)
                    cond += QStringLiteral(" and praven%1 = :d%1").arg(i);
                busca.SQL.Add(cond + QStringLiteral(" and ativo = \"S\""));
                busca.ParamByName(QStringLiteral("n")).setValue(n);
                for (int i = 1; i <= n; ++i)
                    busca.ParamByName(QStringLiteral("d%1").arg(i)).setValue(dias.at(i - 1));
            }
        }
        // A default Plano has existe false, meaning no plan matched.
        Plano tomado;
        if (valida) {
            busca.SQL.Add(QStringLiteral("limit 1"));
            busca.Open();
            if (!busca.Eof() && busca.FieldByName(QStringLiteral("CODVEN"))->AsInteger() >= 1)
                tomado = lePlano(busca.FieldByName(QStringLiteral("CODVEN"))->Value());
        }
        // The active plan list is reopened before the matched plan is located in it below.
        planosAtivos();
        if (tomado.existe)
            vf(QStringLiteral("CODVEN"))->setAsInteger(tomado.codigo);
        dxSpinEdit2->setValue(n >= 2 ? n : 1);
        // The due date moves only when the matched plan has a positive first term.
        if (tomado.existe && tomado.prazos[0] > 0) {
            vf(QStringLiteral("DATVEN"))->setAsDate(emissao.addDays(tomado.prazos[0]));
            DBDateEdit1->setDate(emissao.addDays(tomado.prazos[0]));
        }
        if (tomado.existe)
            DM()->QuFluxoVenda->Locate(QStringLiteral("CODVEN"), tomado.codigo);
    }
    AtualizaAbas();
}

// Applies the plan in CODVEN to the pending instalment: its first due date is the order date plus
// the first term, then its count, its bank (a code below 2 becomes 1) and its card fee. It returns
// early unless an instalment is pending and the due dates dialog is hidden.
void TFrmPedido::PlanoEscolhido()
{
    if (!parcelaPendente() || TFrmVencimentoPED::instance()->isVisible())
        return;
    const Plano plano = lePlano(vf(QStringLiteral("CODVEN"))->Value());
    if (!plano.existe)
        return;
    if (!plano.praven.isNull()) {
        const QDate d = hf(QStringLiteral("DATPED"))->AsDate().addDays(plano.prazos[0]);
        vf(QStringLiteral("DATVEN"))->setAsDate(d);
        DBDateEdit1->setDate(d);
    }
    if (!plano.numven.isNull())
        dxSpinEdit2->setValue(plano.numven.toInt());
    vf(QStringLiteral("CODBAN"))->setAsInteger(plano.banco >= 2 ? plano.banco : 1);
    // The flag is only ever turned on here. A plan without a fee leaves it as it was, so after a
    // fee plan has been chosen, picking a no-fee plan still passes the check below and zeroes the
    // boxes.
    if (plano.taxaCartao > 0)
        taxaCartaoAplicada_ = QStringLiteral("S");
    if (!sim(taxaCartaoAplicada_))
        return;
    {
        const QSignalBlocker b1(dxSpinEdit1);
        const QSignalBlocker b3(dxSpinEdit3);
        dxSpinEdit1->setValue(plano.taxaCartao > 0 ? plano.taxaCartao : 0);
        if (plano.taxaCartao <= 0)
            dxSpinEdit3->setValue(0);
    }
    // The instalment value is recomputed from the item sum, the percent and the freight.
    vf(QStringLiteral("VLRVEN"))->setAsCurrency(pedido::ValorDaParcela(somaVlr(), dxSpinEdit1->value(), hf(QStringLiteral("FRETE"))->AsCurrency()));
}

void TFrmPedido::PercentualConfirmado()
{
    // ajustando_ is set while another handler changes the boxes, so this handler does nothing in
    // that case.
    if (!parcelaPendente() || ajustando_)
        return;
    vf(QStringLiteral("VLRVEN"))->setAsCurrency(pedido::ValorDaParcela(somaVlr(), dxSpinEdit1->value(), hf(QStringLiteral("FRETE"))->AsCurrency()));
}

void TFrmPedido::PercentualAlterado()
{
    // Orders that carry a mobile discount keep the app's values untouched.
    if (!parcelaPendente() || ajustando_ || hf(QStringLiteral("VDESCPEDMOB"))->AsFloat() != 0)
        return;
    const QString texto = dxSpinEdit1->cleanText();
    if (sinalSozinho(texto))
        return;
    // The flag stops the value box handlers from reacting to the change made below. The scope
    // guard clears it on every exit, including exceptions.
    ajustando_ = true;
    const auto fim = qScopeGuard([this] { ajustando_ = false; });
    const auto limite = limiteDesconto();
    // The limit is applied only when the text starts with an explicit sign.
    if (limite && (texto.startsWith(u'-') || texto.startsWith(u'+')))
        dxSpinEdit1->setValue(pedido::AplicaLimite(dxSpinEdit1->value(), limite));
    // The value equals the percent of the item sum, rounded to cents; -5 on 200.00 gives -10.00.
    dxSpinEdit3->setValue(round2(dxSpinEdit1->value() / 100.0 * somaVlr().toDouble()));
}

void TFrmPedido::ValorAlterado()
{
    if (!parcelaPendente() || ajustando_ || hf(QStringLiteral("VDESCPEDMOB"))->AsFloat() != 0)
        return;
    const QString texto = dxSpinEdit3->cleanText();
    const auto limite = limiteDesconto();
    // The handler acts only when a limit exists and the text carries an explicit sign.
    if (!limite || sinalSozinho(texto) || !(texto.startsWith(u'-') || texto.startsWith(u'+')))
        return;
    // This is the lowest value allowed. With a limit of 10 on 300.00 the minimum is -30.00, so a
    // box at -45.00 is set back to -10% and -30.00.
    const double minimo = -*limite / 100.0 * somaVlr().toDouble();
    if (minimo > dxSpinEdit3->value()) {
        ajustando_ = true;
        const auto fim = qScopeGuard([this] { ajustando_ = false; });
        dxSpinEdit1->setValue(-*limite);
        dxSpinEdit3->setValue(minimo);
    }
}

void TFrmPedido::ValorConfirmado()
{
    if (!parcelaPendente() || ajustando_ || hf(QStringLiteral("VDESCPEDMOB"))->AsFloat() != 0)
        return;
    const Currency bruto = somaVlr();
    const QString texto = dxSpinEdit3->cleanText();
    if (sinalSozinho(texto))
        return;
    const Currency valorBox = Currency::fromDouble(dxSpinEdit3->value());
    // An empty result means the order has no items, so no percent can be derived.
    const auto pct = pedido::PercentualDoValor(valorBox, bruto);
    if (!pct) {
        ShowMessage(QStringLiteral("Não é possível calcular o percentual de um pedido sem itens."));
        return;
    }
    // The total equals the box value plus the items plus the freight; -10 + 200 + 15 gives 205.
    vf(QStringLiteral("VLRVEN"))->setAsCurrency(valorBox + bruto + hf(QStringLiteral("FRETE"))->AsCurrency());
    ajustando_ = true;
    const auto fim = qScopeGuard([this] { ajustando_ = false; });
    dxSpinEdit1->setValue(*pct);
}

// Runs its checks in order, and each failure ends the action through Abort: open cash register, a
// nonzero gross value, edit permission, a due date not before emission, the credit limit, a
// matching total and the PIX payment. It then builds the finishing record, writes it, and reloads
// the instalments and the order.
void TFrmPedido::FinalizaPedido()
{
    if (!parcelaPendente())
        return;
    TDM* dm = DM();
    TADOQuery* v = dm->QuPedidoVenc;
    fcCalcEdit4->UpdateRecord();
    vf(QStringLiteral("DATVEN"))->setAsDate(DBDateEdit1->date());
    if (sim(cfg(QStringLiteral("CAIXA"))) && !sim(estado(QStringLiteral("CaixaAberto")))) {
        ShowMessage(QStringLiteral("É necessário abrir o caixa antes de prosseguir."));
        if (MessageBox(QStringLiteral("Gostaria de Abrir o Caixa agora ?"), QStringLiteral("Aviso"), mb::YesNo) == MsgResult::Yes)
            FormCatalog::instance().openItem(QStringLiteral("AbreCaixa1"));
        // Abort ends the finishing even after the cash register form has been opened.
        Abort();
    }
    double qtd = 0;
    double pb = 0;
    double pl = 0;
    const pedido::Totais somas = somaItens(&qtd, &pb, &pl);
    const Currency bruto = somas.bruto;
    if (bruto == Currency()) {
        ShowMessage(QStringLiteral("Não é possível finalizar a venda sem qualquer valor."));
        CancelaVencimento();
        Abort();
    }
    // dsEdit means an existing instalment is being changed; a PEDIDODEVENDA4 value of "N" forbids
    // that.
    if (v->State() == dsEdit && Session::current().value(QStringLiteral("PEDIDODEVENDA4")) == QLatin1String("N")) {
        ShowMessage(QStringLiteral("Usuário sem permissão para alteração."));
        Abort();
    }
    const QDate emissao = hf(QStringLiteral("DATPED"))->AsDate();
    const QDate vencimento = DBDateEdit1->date();
    if (vencimento < emissao) {
        ShowMessage(QStringLiteral("Data inválida, o vencimento informado é menor que a data de emissão."));
        DBDateEdit1->setDate(emissao);
        DBDateEdit1->setFocus();
        Abort();
    }
    const QVariant codcli = hf(QStringLiteral("CODCLI"))->Value();
    const Currency credito = Currency::fromDouble(numeroCliente(QStringLiteral("VALORCREDITO"), codcli));
    if (credito > Currency())
        MessageBox(QStringLiteral("Este Cliente possui um Crédito de R$ ") + FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), credito) + QStringLiteral("\t."),
                   QStringLiteral("Informação"), mb::OK + mb::IconInformation);
    const Currency entrada = vf(QStringLiteral("VLRVEN"))->AsCurrency();
    const Currency limite = Currency::fromDouble(numeroCliente(QStringLiteral("LIMITECREDITO"), codcli));
    // The check runs only for a positive limit and a due date after emission, so a same-day
    // instalment skips it. With a limit of 1000, 900 open and an entry of 150, the total of 1050
    // exceeds the limit and the action aborts.
    if (limite > Currency() && vencimento > emissao) {
        TADOQuery aberto(nullptr, dm->Connect);
        aberto.SQL.Add(QStringLiteral("select coalesce(sum(receber.vlrrec), 0) from receber where conrec = \"N\" and codcli = :c"));
        aberto.ParamByName(QStringLiteral("c")).setValue(codcli);
        aberto.Open();
        const Currency soma = Currency::fromDouble(aberto.Fields(0)->AsFloat());
        if (limite < soma + entrada) {
            MostraLimiteCredito(pedido::TextoLimiteCredito(limite, soma, entrada));
            Abort();
        }
    }
    const int banco = vf(QStringLiteral("CODBAN"))->AsInteger();
    // A bank above 1 records cash register 0; otherwise the current register's code is used.
    const QString caixa = banco > 1 ? QStringLiteral("0") : estado(QStringLiteral("CodigoCaixa"));
    const double pct = dxSpinEdit1->value();
    const Currency frete = hf(QStringLiteral("FRETE"))->AsCurrency();
    const auto conferencia = pedido::ConfereTotal(bruto, pct, frete, entrada);
    // On a mismatch both boxes are zeroed and the total falls back to the order value before
    // aborting.
    if (conferencia != pedido::ConferenciaTotal::Confere) {
        ShowMessage(conferencia == pedido::ConferenciaTotal::Abaixo ? QStringLiteral("O VALOR TOTAL informado está abaixo do valor da venda.")
                                                                    : QStringLiteral("O VALOR TOTAL informado está acima do valor da venda."));
        {
            const QSignalBlocker b1(dxSpinEdit1);
            const QSignalBlocker b3(dxSpinEdit3);
            dxSpinEdit1->setValue(0);
            dxSpinEdit3->setValue(0);
        }
        fcCalcEdit4->setFocus();
        vf(QStringLiteral("VLRVEN"))->setAsCurrency(hf(QStringLiteral("VLRPED"))->AsCurrency());
        Abort();
    }
    const Plano plano = lePlano(vf(QStringLiteral("CODVEN"))->Value());
    const bool pixAtivo = [] {
        TADOQuery q(nullptr, DM()->Connect);
        q.SQL.Add(QStringLiteral("select ATIVO from cobrancapix limit 1"));
        q.Open();
        return !q.Eof() && sim(q.Fields(0)->AsString());
    }();
    const int n = dxSpinEdit2->value();
    // A single PIX instalment is paid before anything is written. Several PIX instalments are paid
    // after writing, in the loop further down.
    if (plano.nome.trimmed() == QLatin1String("PIX") && pixAtivo && n == 1) {
        if (PagaPIX(entrada.toDouble()) != QLatin1String("S")) {
            ShowMessage(QStringLiteral("PIX cancelado !!!  O pedido não foi finalizado."));
            CancelaVencimento();
            const QSignalBlocker b2(dxSpinEdit2);
            dxSpinEdit2->setValue(0);
            Abort();
        }
    }
    // The question is asked only for more than one instalment. With one instalment, or a "No"
    // answer, a single row holds the whole entry rounded to cents.
    const bool gerada = n > 1 && MessageBox(QStringLiteral(" Gerar Parcelas ? "), QStringLiteral("Aviso"), mb::YesNo) == MsgResult::Yes;

    pedido::Finalizacao f;
    f.codped = codigo();
    f.codcli = codcli.toInt();
    f.emissao = emissao;
    f.hora = hf(QStringLiteral("HORAPED"))->Value();
    f.observacao = hf(QStringLiteral("OBSPED"))->AsString();
    // When the plan is not found, the raw CODVEN code is stored instead.
    f.plano = plano.existe ? plano.codigo : vf(QStringLiteral("CODVEN"))->AsInteger();
    f.nomePlano = plano.nome;
    f.baixaImediata = plano.baixa;
    f.juros = plano.juros;
    f.jurosDia = plano.jurosDia;
    f.banco = banco > 0 ? banco : 1;
    f.caixa = caixa.toInt();
    f.gerada = gerada;
    f.parcelas = gerada ? pedido::ExpandeParcelas(entrada, n, vencimento, plano.prazos)
                        : QList<pedido::Parcela>{{1, vencimento, round2(entrada)}};
    f.bruto = bruto;
    f.percentual = pct;
    f.frete = frete;
    f.quantidade = qtd;
    f.pesoB = pb;
    f.pesoL = pl;
    // Pending changes on the instalment row are discarded before GravaFinalizacao writes the
    // finishing.
    v->Cancel();
    try {
        pedido::GravaFinalizacao(*dm->Connect, f);
    } catch (const pedido::ParcelaRecebida&) {
        ShowMessage(pedido::kParcelaRecebida);
        Abort();
    }
    // The query is reopened so that it shows the rows just written.
    v->Close();
    v->Open();
    dm->QuPedido->Refresh();
    if (dm->QuBanco->Active())
        dm->QuBanco->Refresh();
    dxSpinEdit1->setFocus();
    if (gerada) {
        MostraVencimentos();
        if (pixAtivo) {
            bool cancelado = false;
            // Walks the instalments, pays each PIX one, and stops at the first refusal.
            for (v->First(); !v->Eof() && !cancelado; v->Next()) {
                if (lePlano(vf(QStringLiteral("CODVEN"))->Value()).nome.trimmed() != QLatin1String("PIX"))
                    continue;
                if (PagaPIX(vf(QStringLiteral("VLRVEN"))->AsFloat()) != QLatin1String("S"))
                    cancelado = true;
            }
            if (cancelado) {
                ShowMessage(QStringLiteral("PIX cancelado !!! O Pedido não foi finalizado."));
                // The instalments go with their receivables, so a second finishing starts clean.
                pedido::ExcluiParcelas(*dm->Connect, codigo(), true);
                v->Close();
                v->Open();
                dm->QuPedido->Refresh();
                const QSignalBlocker b1(dxSpinEdit1);
                const QSignalBlocker b3(dxSpinEdit3);
                dxSpinEdit1->setValue(0);
                dxSpinEdit3->setValue(0);
                dxSpinEdit2->setValue(1);
            }
        }
    }
    AtualizaAbas();
    PausaVisivel(EsperaFinalizaMs);
    // The final action runs only when instalments exist and the current one has a plan.
    if (v->Active() && !v->IsEmpty() && !vf(QStringLiteral("CODVEN"))->IsNull())
        ExecutaAcaoFinal();
}

void TFrmPedido::ExcluiVencimentos()
{
    // Deleting needs the same PEDIDODEVENDA4 permission as editing.
    if (Session::current().value(QStringLiteral("PEDIDODEVENDA4")) == QLatin1String("N")) {
        ShowMessage(QStringLiteral("Usuário sem permissão para exclusão."));
        Abort();
    }
    ChecaFinalizado();
    if (!temPedido())
        return;
    const qint64 codped = codigo();
    dxSpinEdit1->setFocus();
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) == MsgResult::OK) {
        CancelaVencimento();
        try {
            // An instalment that has already been received blocks the deletion; the tabs are
            // refreshed before aborting.
            pedido::ExcluiParcelas(*DM()->Connect, codped);
        } catch (const pedido::ParcelaRecebida&) {
            ShowMessage(pedido::kParcelaRecebida);
            AtualizaAbas();
            Abort();
        }
        DM()->QuPedidoVenc->Close();
        DM()->QuPedidoVenc->Open();
        DM()->QuPedido->Refresh();
        const QSignalBlocker b1(dxSpinEdit1);
        const QSignalBlocker b3(dxSpinEdit3);
        dxSpinEdit1->setValue(0);
        dxSpinEdit3->setValue(0);
    }
    AtualizaAbas();
}

void TFrmPedido::AlteraVencimentos(bool pelaTecla)
{
    // With instalments present, the credit limit is checked before the dialog opens. By key, the
    // check applies only when the current instalment falls due after the order date. Without
    // instalments, the key path returns, while the other path goes on to the plan name step.
    ChecaFinalizado();
    TDM* dm = DM();
    TADOQuery* v = dm->QuPedidoVenc;
    if (temParcelas()) {
        const QVariant codcli = hf(QStringLiteral("CODCLI"))->Value();
        const Currency limite = Currency::fromDouble(numeroCliente(QStringLiteral("LIMITECREDITO"), codcli));
        if (limite > Currency() && (!pelaTecla || vf(QStringLiteral("DATVEN"))->AsDate() > hf(QStringLiteral("DATPED"))->AsDate())) {
            TADOQuery aberto(nullptr, dm->Connect);
            aberto.SQL.Add(QStringLiteral("select coalesce(sum(receber.vlrrec), 0) from receber where conrec = \"N\" and codcli = :c"));
            aberto.ParamByName(QStringLiteral("c")).setValue(codcli);
            aberto.Open();
            if (limite < Currency::fromDouble(aberto.Fields(0)->AsFloat()) + vf(QStringLiteral("VLRVEN"))->AsCurrency()) {
                MostraLimiteCredito(pelaTecla ? QStringLiteral("Alteração não permitida") : QStringLiteral("Alteração não permitida."));
                Abort();
            }
        }
        dxSpinEdit1->setFocus();
        // By key, the dialog opens only when no instalment is pending.
        if (!parcelaPendente() || !pelaTecla)
            MostraVencimentos();
    } else if (pelaTecla) {
        return;
    }
    if (!v->Active() || v->IsEmpty())
        return;
    // The plan name of the first instalment is copied to the order's FORMAPAG when it differs,
    // with commas turned into dots and the text cut to 40 characters.
    v->First();
    const QString nome = lePlano(vf(QStringLiteral("CODVEN"))->Value()).nome;
    if (nome != hf(QStringLiteral("FORMAPAG"))->AsString()) {
        QString gravado = nome;
        dm->Connect->Execute(QStringLiteral("update pedido set FORMAPAG = :f where codped = :c"),
                             {{QStringLiteral("f"), gravado.replace(u',', u'.').left(40)}, {QStringLiteral("c"), codigo()}});
        dm->QuPedido->Refresh();
    }
    // Outside the key path, a bank above 1 sets CodigoCaixa to the open register's code.
    if (!pelaTecla && vf(QStringLiteral("CODBAN"))->AsInteger() > 1)
        estado(QStringLiteral("CodigoCaixa")) = estado(QStringLiteral("CodigoCaixaAberto"));
}

} // namespace zedmar
