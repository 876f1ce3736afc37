// The service order's header: a new order, its edit and save with the checks, the edit lock of
// closed or invoiced orders, deleting an order and cancelling pending rows.

#include "sales/service-orders/UOs.h"

#include "sales/documents/TelaListaDocumentos.h"

#include "sales/service-orders/OsBanco.h"
#include "sales/service-orders/OsEstado.h"

#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBMemo.h"
#include "platform/services/Session.h"

#include <QDoubleSpinBox>
#include <QTabWidget>

namespace zedmar {

using namespace os_estado;

namespace {

// Shown when the session's ORDEMDESERVICO2 setting is "N" and an edit or deletion is tried.
const QString kSemAlteracao = QStringLiteral("Usuário sem permissão para alteração.");
const QString kSemExclusao = QStringLiteral("Usuário sem permissão para exclusão.");

struct Cliente {
    bool existe = false;
    bool bloqueado = false;
    bool aviso = false;
    QString observacao;
};

// Reads the client's sale block, warning flag and note; a null code or a missing client leaves
// every flag false, so such a header is neither blocked nor warned.
Cliente leCliente(const QVariant& codcli)
{
    Cliente c;
    if (codcli.isNull())
        return c;
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select PERMISVENDA, OBSCLIAVISO, OBSCLI from cliente where codcli = :c"));
    q.ParamByName(QStringLiteral("c")).setValue(codcli);
    q.Open();
    if (q.Eof())
        return c;
    c.existe = true;
    c.bloqueado = sim(q.FieldByName(QStringLiteral("PERMISVENDA"))->AsString());
    c.aviso = sim(q.FieldByName(QStringLiteral("OBSCLIAVISO"))->AsString());
    c.observacao = q.FieldByName(QStringLiteral("OBSCLI"))->AsString();
    return c;
}

} // namespace

void TFrmos::NovaOS()
{
    // A pending header is saved first; the save ends the action either way, so the new order
    // takes a second key press.
    if (cabecalhoPendente())
        GravaCabecalho();
    // Pending item and instalment rows are dropped before the header dataset is reopened under
    // them.
    CancelaItem();
    CancelaVencimento();
    Lista->MarcaNaoCarregada();
    // Opens only the newest order, so the dataset is active for Append without loading the whole
    // table.
    abreOS(QStringLiteral("order by codos desc limit 1"));
    TDM* dm = DM();
    TADOQuery* q = dm->QuOS;
    q->Append();
    hf(QStringLiteral("EMIOS"))->setAsDate(Clock::today());
    hf(QStringLiteral("DATOS"))->setAsDate(Clock::today());
    hf(QStringLiteral("CODFUN"))->setAsInteger(1);
    hf(QStringLiteral("CODCLI"))->setAsInteger(1);
    for (const char* c : {"VBRUTOOS", "DESOS", "VDESCOS", "QTDOS", "VLROS"})
        hf(QLatin1String(c))->setAsFloat(0);
    hf(QStringLiteral("BAIXAOS"))->setAsString(QStringLiteral("N"));
    hf(QStringLiteral("HORAOS"))->setAsDateTime(QDateTime(QDate(1899, 12, 30), Clock::time()));
    TADOQuery sit(nullptr, dm->Connect);
    sit.SQL.Add(QStringLiteral("select DESSIT from ossituacao order by dessit limit 1"));
    sit.Open();
    // The situation is the first one in alphabetical order; with no situations stored the field
    // keeps its default.
    if (!sit.Eof())
        hf(QStringLiteral("SITUACAO"))->setAsString(sit.Fields(0)->AsString());
    DBDateEdit1->setFocus();
    AtualizaIconesAbas();
}

void TFrmos::AlteraCabecalho()
{
    // Runs first so a closed or invoiced order aborts the action before anything else is checked.
    ChecaFinalizado();
    if (!temOS() || cabecalhoPendente())
        return;
    DM()->QuOS->Edit();
    AtualizaIconesAbas();
}

void TFrmos::ChecaFinalizado()
{
    // The FATURADO right skips the lock entirely; without an order shown there is nothing to lock.
    if (Session::current().granted(QStringLiteral("FATURADO")) || !temOS())
        return;
    if (sim(hf(QStringLiteral("FATOS"))->AsString()) || sim(hf(QStringLiteral("BAIXAOS"))->AsString())) {
        ShowMessage(QStringLiteral("Esta O.S já foi finalizada, não sendo possível a alteração."));
        Abort();
    }
}

void TFrmos::GravaCabecalho()
{
    if (!cabecalhoPendente())
        Abort();
    TADOQuery* q = DM()->QuOS;
    // Commits the text in each editor to its field, so the null checks below see what was typed.
    for (TDBEdit* e : {DBDateEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBDateEdit2})
        e->UpdateRecord();
    const bool insercao = q->State() == dsInsert;
    if (!insercao) {
        // Without the edit right an existing order is refused, unless it was just copied. The
        // OSCopiada flag is then cleared, so a copy gets exactly one save past this check.
        if (Session::current().value(QStringLiteral("ORDEMDESERVICO2")) == QLatin1String("N") && !sim(estado(QStringLiteral("OSCopiada")))) {
            ShowMessage(kSemAlteracao);
            Abort();
        }
        estado(QStringLiteral("OSCopiada")) = QStringLiteral("N");
    }
    if (hf(QStringLiteral("CODFUN"))->IsNull()) {
        ShowMessage(QStringLiteral("É necessário informar o Funcionário/Responsável!"));
        dxDBLookupEdit1->setFocus();
        Abort();
    }
    if (hf(QStringLiteral("CODCLI"))->IsNull()) {
        ShowMessage(QStringLiteral("É necessário informar o Cliente!"));
        dxDBLookupEdit2->setFocus();
        Abort();
    }
    const Cliente cliente = leCliente(hf(QStringLiteral("CODCLI"))->Value());
    // A blocked client discards the whole pending header, whether a new order or an edit, not just
    // the client choice.
    if (cliente.bloqueado) {
        ShowMessage(QStringLiteral("Não é possível efetuar O.S para este cliente, cliente bloqueado."));
        q->Cancel();
        AtualizaIconesAbas();
        Abort();
    }
    // The note is shown only for a new order and only when it is not blank; any answer but Yes
    // discards the new header.
    if (insercao && cliente.aviso && !cliente.observacao.trimmed().isEmpty()
        && MessageBox(cliente.observacao + QStringLiteral("\r\n\r\nGostaria de prosseguir com a O.S mesmo assim ?"), QStringLiteral("Confirmação"),
                      mb::YesNo)
               != MsgResult::Yes) {
        q->Cancel();
        AtualizaIconesAbas();
        Abort();
    }
    estado(QStringLiteral("NovaOS")) = insercao ? QStringLiteral("S") : QStringLiteral("N");
    {
        // The header and the client's last-purchase date are written together in one transaction,
        // so one is not stored without the other.
        TransactionGuard guard(*DM()->Connect);
        q->Post();
        DM()->Connect->Execute(QStringLiteral("update cliente set ultcompra = :d where codcli = :c"),
                               {{QStringLiteral("d"), Clock::today()}, {QStringLiteral("c"), hf(QStringLiteral("CODCLI"))->AsInteger()}});
        guard.commit();
    }
    AtualizaIconesAbas();
    // A new order moves straight to TabSheet2 so items can be added.
    if (insercao)
        PageControl1->setCurrentWidget(TabSheet2);
    Abort();
}

// Stores a pending header with no permission, client or field checks, does not touch the client's
// last-purchase date, and returns instead of aborting.
void TFrmos::gravaCabecalhoSemChecagem()
{
    if (!cabecalhoPendente())
        return;
    for (TDBEdit* e : {DBDateEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBDateEdit2})
        e->UpdateRecord();
    estado(QStringLiteral("NovaOS")) = DM()->QuOS->State() == dsInsert ? QStringLiteral("S") : QStringLiteral("N");
    DM()->QuOS->Post();
    AtualizaIconesAbas();
}

void TFrmos::ExcluiOS()
{
    if (Session::current().value(QStringLiteral("ORDEMDESERVICO2")) == QLatin1String("N")) {
        ShowMessage(kSemExclusao);
        Abort();
    }
    ChecaFinalizado();
    // An unsaved new order has nothing in the database, so deleting it only discards the insert.
    if (DM()->QuOS->State() == dsInsert) {
        CancelaCabecalho();
        AtualizaIconesAbas();
        return;
    }
    if (!temOS())
        return;
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        return;
    // All three datasets drop their pending rows before the database delete, so nothing unposted
    // is left over rows that no longer exist.
    CancelaCabecalho();
    CancelaItem();
    CancelaVencimento();
    try {
        os::ExcluiOS(*DM()->Connect, codigo());
    } catch (const os::ParcelaRecebida&) {
        ShowMessage(os::kParcelaRecebida);
        Abort();
    }
    // Deletion gives the items' stock back, so an open product list is requeried to show the new
    // quantities.
    if (DM()->QuProduto->Active())
        DM()->QuProduto->Requery();
    Lista->MarcaNaoCarregada();
    TADOQuery* q = DM()->QuOS;
    q->Close();
    q->Open();
    // The item and instalment datasets are reopened so they follow the reopened header instead of
    // the deleted order.
    for (TADOQuery* d : {DM()->QuOsProd, DM()->QuOsVenc}) {
        d->Close();
        d->Open();
    }
    AtualizaIconesAbas();
}

void TFrmos::CancelaCabecalho() { telas::cancela(DM()->QuOS); }

void TFrmos::CancelaItem() { telas::cancela(DM()->QuOsProd); }

void TFrmos::CancelaVencimento() { telas::cancelaParcela(DM()->QuOsVenc, {dxSpinEdit1, dxSpinEdit3}); }

} // namespace zedmar
