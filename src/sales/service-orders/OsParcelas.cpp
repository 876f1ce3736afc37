// The instalments tab: the entry's defaults, the plan and the increase/discount boxes, the
// closing that writes instalments and receivables, its undo and the instalment dialog.

#include "sales/service-orders/UOs.h"

#include "sales/service-orders/OsBanco.h"
#include "sales/service-orders/OsEstado.h"
#include "sales/service-orders/OsRegras.h"

#include "data/DM.h"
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
#include "sales/shared/ConfigVendas.h"
#include "sales/shared/RegrasDocumento.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>

namespace zedmar {

using namespace os_estado;

namespace {

using vendas::Plano;

// Plans are read through the shared sales rules on the program's connection.
Plano lePlano(const QVariant& codigo) { return vendas::LePlano(*DM()->Connect, codigo); }

// Both values stay zero for an unknown customer, so limit checks, which require a positive limit,
// do not apply.
struct Credito {
    Currency valorCredito;
    Currency limite;
};

Credito leCredito(const QVariant& codcli)
{
    Credito c;
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select VALORCREDITO, LIMITECREDITO from cliente where codcli = :c"));
    q.ParamByName(QStringLiteral("c")).setValue(codcli);
    q.Open();
    if (!q.Eof()) {
        c.valorCredito = q.FieldByName(QStringLiteral("VALORCREDITO"))->AsCurrency();
        c.limite = q.FieldByName(QStringLiteral("LIMITECREDITO"))->AsCurrency();
    }
    return c;
}

// Sum of the customer's receivables with `conrec` 'N'; `coalesce` gives 0 when there are none.
Currency emAberto(const QVariant& codcli)
{
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select coalesce(sum(vlrrec), 0) from receber where conrec = 'N' and codcli = :c"));
    q.ParamByName(QStringLiteral("c")).setValue(codcli);
    q.Open();
    return q.Fields(0)->AsCurrency();
}

// The excess is open + sale − limit: a limit of 1,000.00, 800.00 open and a sale of 300.00 show
// 100.00 exceeded.
QString textoLimite(Currency limite, Currency aberto, Currency venda)
{
    const QString f = QStringLiteral("#,##0.00");
    return QStringLiteral("Limite de crédito atingido.\r\n\r\nLimite de crédito: ") + FormatFloat(f, limite) + QStringLiteral("\r\nTotal de parcelas em aberto: ")
           + FormatFloat(f, aberto) + QStringLiteral("\r\nTotal da venda: ") + FormatFloat(f, venda) + QStringLiteral("\r\n\r\nTotal do valor excedido: R$ ")
           + FormatFloat(f, aberto + venda - limite);
}

} // namespace

// Combines the customer's LIMITEDESC (0 when the customer is not found) with the session's grant
// and value through `vendas::LimiteDesconto`. Callers treat an empty result as having no limit.
std::optional<double> TFrmos::limiteDesconto() const
{
    const Session& s = Session::current();
    double cliente = 0;
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select LIMITEDESC from cliente where codcli = :c"));
    q.ParamByName(QStringLiteral("c")).setValue(hf(QStringLiteral("CODCLI"))->Value());
    q.Open();
    if (!q.Eof())
        cliente = q.Fields(0)->AsFloat();
    return vendas::LimiteDesconto(cliente, s.granted(QStringLiteral("LIMDESCTOTVEN")),
                                  s.value(QStringLiteral("LIMDESCTOTVENVALOR")).replace(u',', u'.').toDouble());
}

// True for "", "-" and "+", so a value still being typed is not acted on.
bool TFrmos::sinalSozinho(const QString& texto) const
{
    const QString t = texto.trimmed();
    return t == QLatin1String("-") || t == QLatin1String("+") || t.isEmpty();
}

// Without the FATURADO grant, an order already invoiced or settled stops silently. The new entry
// starts with plan, bank and count all 1, the order total and the emission date. Plan 1 then
// overrides the due date and count; for example, PRAVEN 30 makes the due date emission + 30 days.
void TFrmos::GeraParcelas()
{
    const Session& s = Session::current();
    if (!temOS())
        return;
    if (!s.granted(QStringLiteral("FATURADO")) && (sim(hf(QStringLiteral("FATOS"))->AsString()) || sim(hf(QStringLiteral("BAIXAOS"))->AsString())))
        Abort();
    TADOQuery* planos = DM()->QuFluxoVenda;
    planos->Close();
    planos->SQL.Clear();
    planos->SQL.Add(QStringLiteral("select * from fluxovenda"));
    planos->SQL.Add(QStringLiteral("where ativo = \"S\" order by desven"));
    planos->Open();
    dxDBLookupEdit5->RefreshList();
    TADOQuery* v = DM()->QuOsVenc;
    v->Append();
    vf(QStringLiteral("CODOS"))->setAsLargeInt(codigo());
    vf(QStringLiteral("CODBAN"))->setAsInteger(1);
    vf(QStringLiteral("NUMVEN"))->setAsInteger(1);
    vf(QStringLiteral("CODVEN"))->setAsInteger(1);
    vf(QStringLiteral("VLRVEN"))->setAsCurrency(hf(QStringLiteral("VLROS"))->AsCurrency());
    const QDate emissao = hf(QStringLiteral("EMIOS"))->AsDate();
    vf(QStringLiteral("DATVEN"))->setAsDate(emissao);
    {
        const QSignalBlocker b1(dxSpinEdit1);
        const QSignalBlocker b3(dxSpinEdit3);
        dxSpinEdit1->setValue(0);
        dxSpinEdit3->setValue(0);
    }
    dxSpinEdit2->setValue(1);
    const Plano p = lePlano(1);
    if (p.existe && !p.praven.isNull())
        vf(QStringLiteral("DATVEN"))->setAsDate(emissao.addDays(p.praven.toInt()));
    if (p.existe && !p.numven.isNull() && p.numven.toInt() > 0)
        dxSpinEdit2->setValue(p.numven.toInt());
    DBDateEdit3->setDate(vf(QStringLiteral("DATVEN"))->AsDate());
    dxSpinEdit1->setFocus();
    mostraTotaisItens();
    AtualizaIconesAbas();
}

// A plan bank below 2 falls back to 1, and a plan without days or count leaves those values as
// they were.
void TFrmos::PlanoEscolhido()
{
    if (!parcelaPendente())
        return;
    const Plano p = lePlano(vf(QStringLiteral("CODVEN"))->Value());
    if (!p.existe)
        return;
    const QDate emissao = hf(QStringLiteral("EMIOS"))->AsDate();
    if (!p.praven.isNull())
        vf(QStringLiteral("DATVEN"))->setAsDate(emissao.addDays(p.praven.toInt()));
    if (!p.numven.isNull() && p.numven.toInt() > 0)
        dxSpinEdit2->setValue(p.numven.toInt());
    vf(QStringLiteral("CODBAN"))->setAsInteger(p.banco >= 2 ? p.banco : 1);
    DBDateEdit3->setDate(vf(QStringLiteral("DATVEN"))->AsDate());
}

// Recomputes the value box as a share of the order total: a total of 200.00 at −5 % gives −10.00.
// A typed sign first clamps the percentage to the limit. `ajustando_` makes the value box's
// handlers return early while it is set, and the scope guard clears it on every exit.
void TFrmos::PercentualAlterado()
{
    if (!parcelaPendente() || ajustando_)
        return;
    const QString texto = dxSpinEdit1->cleanText();
    if (sinalSozinho(texto))
        return;
    ajustando_ = true;
    const auto fim = qScopeGuard([this] { ajustando_ = false; });
    const auto limite = limiteDesconto();
    if (limite && (texto.startsWith(u'-') || texto.startsWith(u'+')) && texto.size() > 1)
        dxSpinEdit1->setValue(vendas::AplicaLimite(dxSpinEdit1->value(), limite));
    dxSpinEdit3->setValue(round2(hf(QStringLiteral("VLROS"))->AsFloat() * dxSpinEdit1->value() / 100.0));
}

// Total 200.00 at −5 % writes 190.00 as the entry value.
void TFrmos::PercentualConfirmado()
{
    if (!parcelaPendente() || ajustando_)
        return;
    const double total = hf(QStringLiteral("VLROS"))->AsFloat();
    vf(QStringLiteral("VLRVEN"))->setAsFloat(round2(total + total * dxSpinEdit1->value() / 100.0));
}

// Acts only when there is a limit and the text carries a sign. With a total of 200.00 and a 10 %
// limit the least value is −20.00, so typing −30 sets the percentage to −10 and the value to
// −20.00.
void TFrmos::ValorAlterado()
{
    if (!parcelaPendente() || ajustando_)
        return;
    const QString texto = dxSpinEdit3->cleanText();
    const auto limite = limiteDesconto();
    if (!limite || sinalSozinho(texto) || !(texto.startsWith(u'-') || texto.startsWith(u'+')))
        return;
    const double minimo = -(hf(QStringLiteral("VLROS"))->AsFloat() * *limite / 100.0);
    if (dxSpinEdit3->value() < minimo) {
        ajustando_ = true;
        const auto fim = qScopeGuard([this] { ajustando_ = false; });
        dxSpinEdit1->setValue(-*limite);
        dxSpinEdit3->setValue(minimo);
    }
}

// Writes total + value and derives the percentage back: 200.00 − 10.00 = 190.00 gives (190/200 −
// 1) × 100 = −5.000. A zero total skips that step, which would otherwise divide by zero.
void TFrmos::ValorConfirmado()
{
    if (!parcelaPendente() || ajustando_ || sinalSozinho(dxSpinEdit3->cleanText()))
        return;
    const Currency total = hf(QStringLiteral("VLROS"))->AsCurrency();
    const Currency valor = total + Currency::fromDouble(dxSpinEdit3->value());
    vf(QStringLiteral("VLRVEN"))->setAsCurrency(valor);
    if (total == Currency())
        return;
    ajustando_ = true;
    const auto fim = qScopeGuard([this] { ajustando_ = false; });
    dxSpinEdit1->setValue(round3((valor.toDouble() / total.toDouble() - 1.0) * 100.0));
}

// The checks run in a fixed order: the register is open when CAIXA is "S", the total is not zero,
// edit permission, the due date is not before emission, then credit and value. The entry row is
// dropped before `os::GravaFechamento` writes. Afterwards the order is reopened and its stored
// discount is shown again.
void TFrmos::FinalizaOS()
{
    if (!parcelaPendente())
        return;
    TDM* dm = DM();
    TADOQuery* v = dm->QuOsVenc;
    const Session& s = Session::current();
    fcCalcEdit4->UpdateRecord();
    if (sim(ConfigTexto(QStringLiteral("CAIXA"))) && !sim(estado(QStringLiteral("CaixaAberto")))) {
        ShowMessage(QStringLiteral("É necessário abrir o caixa antes de prosseguir."));
        if (MessageBox(QStringLiteral("Gostaria de Abrir o Caixa agora ?"), QStringLiteral("Aviso"), mb::YesNo) == MsgResult::Yes)
            FormCatalog::instance().openItem(QStringLiteral("AbreCaixa1"));
        Abort();
    }
    const Currency total = hf(QStringLiteral("VLROS"))->AsCurrency();
    if (total == Currency()) {
        ShowMessage(QStringLiteral("Não é possível finalizar a O.S sem nenhum valor."));
        CancelaVencimento();
        Abort();
    }
    if (v->State() == dsEdit && s.value(QStringLiteral("ORDEMDESERVICO4")) == QLatin1String("N")) {
        ShowMessage(QStringLiteral("Usuário sem permissão para alteração."));
        Abort();
    }
    const QDate emissao = hf(QStringLiteral("EMIOS"))->AsDate();
    if (DBDateEdit3->date() < emissao) {
        ShowMessage(QStringLiteral("Data inválida, o vencimento informado é menor que a data de emissão."));
        DBDateEdit3->setDate(emissao);
        DBDateEdit3->setFocus();
        Abort();
    }
    vf(QStringLiteral("DATVEN"))->setAsDate(DBDateEdit3->date());
    const QVariant codcli = hf(QStringLiteral("CODCLI"))->Value();
    const Credito credito = leCredito(codcli);
    if (credito.valorCredito > Currency())
        MessageBox(QStringLiteral("Este Cliente possui um Crédito de R$ ") + FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), credito.valorCredito)
                       + QStringLiteral("\t."),
                   QStringLiteral("Informação"), mb::OK + mb::IconInformation);
    const Currency valor = vf(QStringLiteral("VLRVEN"))->AsCurrency();
    const QDate vencimento = vf(QStringLiteral("DATVEN"))->AsDate();
    // Only sales due after emission count against the limit, so a sale due on the emission date is
    // not checked.
    if (credito.limite > Currency() && vencimento > emissao) {
        const Currency aberto = emAberto(codcli);
        if (credito.limite < aberto + valor) {
            MostraLimiteCredito(textoLimite(credito.limite, aberto, valor));
            Abort();
        }
    }
    const int banco = vf(QStringLiteral("CODBAN"))->AsInteger();
    const double percentual = dxSpinEdit1->value();
    if (os::ValorAbaixoDoTotal(total, percentual, valor)) {
        ShowMessage(QStringLiteral("O VALOR TOTAL informado está abaixo do valor da OS."));
        vf(QStringLiteral("VLRVEN"))->setAsCurrency(total);
        fcCalcEdit4->setFocus();
        Abort();
    }
    const int n = dxSpinEdit2->value();
    // The split is offered only for more than one instalment; otherwise a single instalment is
    // written.
    const bool gerada =
        n > 1 && MessageBox(QStringLiteral(" Gerar Parcelas ? "), QStringLiteral("Aviso"), mb::YesNo) == MsgResult::Yes;
    const Plano plano = lePlano(vf(QStringLiteral("CODVEN"))->Value());
    os::Fechamento f;
    f.codos = codigo();
    f.codcli = codcli.toInt();
    f.emissao = emissao;
    f.hora = hf(QStringLiteral("HORAOS"))->Value();
    f.observacao = hf(QStringLiteral("EFETUADO"))->AsString();
    f.plano = vf(QStringLiteral("CODVEN"))->AsInteger();
    f.nomePlano = plano.nome;
    f.baixaImediata = plano.baixa;
    f.juros = plano.juros;
    f.jurosDia = plano.jurosDia;
    f.banco = banco;
    // An instalment on an account other than the cash drawer belongs to no register.
    f.caixa = banco > 1 ? 0 : estado(QStringLiteral("CodigoCaixa")).toInt();
    f.gerada = gerada;
    f.percentual = percentual;
    // Without a split there is one instalment, number 1, on the due date, with the value rounded
    // to two places.
    f.parcelas = gerada ? vendas::ExpandeParcelas(valor, n, vencimento, plano.prazos)
                        : QList<vendas::Parcela>{{1, vencimento, round2(valor)}};
    v->Cancel();
    try {
        os::GravaFechamento(*dm->Connect, f);
    } catch (const os::ParcelaRecebida&) {
        ShowMessage(os::kParcelaRecebida);
        abreOSPorCodigo(f.codos);
        Abort();
    }
    abreOSPorCodigo(f.codos);
    if (dm->QuBanco->Active())
        dm->QuBanco->Requery();
    {
        const QSignalBlocker b1(dxSpinEdit1);
        const QSignalBlocker b3(dxSpinEdit3);
        dxSpinEdit1->setValue(hf(QStringLiteral("DESOS"))->AsFloat());
        dxSpinEdit3->setValue(hf(QStringLiteral("VDESCOS"))->AsFloat());
    }
    PainelTOTAL->setText(QStringLiteral("TOTAL: ") + FormatFloat(QStringLiteral("#,##0.00"), hf(QStringLiteral("VLROS"))->AsCurrency()));
    if (gerada)
        MostraVencimentos();
    AtualizaIconesAbas();
    // The form keeps handling events for `EsperaFinalizaMs` milliseconds before the after-save
    // action; 0 or less skips the wait.
    if (EsperaFinalizaMs > 0) {
        QEventLoop espera;
        QTimer::singleShot(EsperaFinalizaMs, &espera, &QEventLoop::quit);
        espera.exec();
    }
    ExecutaAcaoFinal();
}

// The permission check comes before everything else. The percentage box is handed to
// `os::ExcluiVencimentos`. On success both boxes are reset without running their handlers, and the
// order is reopened.
void TFrmos::ExcluiVencimentos()
{
    if (Session::current().value(QStringLiteral("ORDEMDESERVICO4")) == QLatin1String("N")) {
        ShowMessage(QStringLiteral("Usuário sem permissão para exclusão."));
        Abort();
    }
    ChecaFinalizado();
    if (!temParcelas())
        return;
    dxSpinEdit1->setFocus();
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        return;
    const qint64 codos = codigo();
    CancelaVencimento();
    try {
        os::ExcluiVencimentos(*DM()->Connect, codos, dxSpinEdit1->value());
    } catch (const os::ParcelaRecebida&) {
        ShowMessage(os::kParcelaRecebida);
        Abort();
    }
    {
        const QSignalBlocker b1(dxSpinEdit1);
        const QSignalBlocker b3(dxSpinEdit3);
        dxSpinEdit1->setValue(0);
        dxSpinEdit3->setValue(0);
    }
    abreOSPorCodigo(codos);
    PainelTOTAL->setText(QStringLiteral("TOTAL: ") + FormatFloat(QStringLiteral("#,##0.00"), hf(QStringLiteral("VLROS"))->AsCurrency()));
    AtualizaIconesAbas();
}

// With `comCredito`, the limit is checked whatever the due date. The instalment dialog opens only
// when no entry is pending.
void TFrmos::AlteraVencimentos(bool comCredito)
{
    ChecaFinalizado();
    if (!temParcelas())
        return;
    if (comCredito) {
        const QVariant codcli = hf(QStringLiteral("CODCLI"))->Value();
        const Credito credito = leCredito(codcli);
        if (credito.limite > Currency() && credito.limite < emAberto(codcli) + vf(QStringLiteral("VLRVEN"))->AsCurrency()) {
            ShowMessage(QStringLiteral("Alteração não permitida."));
            Abort();
        }
    }
    dxSpinEdit1->setFocus();
    if (!parcelaPendente())
        MostraVencimentos();
}

// A pending entry counts as having nothing to look up. "S" is set for the receivables form before
// it opens.
void TFrmos::ConsultaParcela()
{
    if (!temParcelas() || parcelaPendente()) {
        ShowMessage(QStringLiteral("Não existe parcelas a consultar."));
        Abort();
    }
    DefineConsultaParcelas(QStringLiteral("S"));
    FormCatalog::instance().openItem(QStringLiteral("RecebimentosdeContas1"));
}

} // namespace zedmar
