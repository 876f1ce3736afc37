// The NF-e and NFC-e buttons of the header tab: the checks of the order, its items, its
// customer and the fiscal settings, then the hand-over rows (OsRepasse) and the desk opened or
// a short confirmation.

#include "sales/service-orders/UOs.h"

#include "sales/service-orders/OsEstado.h"
#include "sales/service-orders/OsRepasse.h"

#include "app/FrmPrincipal.h"
#include "app/FrmStatusNFe.h"
#include "data/DM.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/FormCatalog.h"

#include <QPushButton>

namespace zedmar {

using namespace os_estado;

namespace {

// Closing message of every check that ends without writing the hand-over.
const QString kNaoGerada = QStringLiteral("Nota fiscal não gerada.");

// `codcid` stays null when there is no row or the row has no city; callers test that null.
struct Local {
    QVariant codcid;
    QString cidade, uf;
};

// With "cliente" it reads that customer by `chave`. Any other name reads the first company row and
// ignores `chave`. The left join lets a record without a city come back with empty names.
Local localDe(TADOConnection& conn, const QString& tabela, const QVariant& chave)
{
    Local l;
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(tabela == QLatin1String("cliente")
                  ? QStringLiteral("select cliente.CODCID, cidade.NOMCID, cidade.UFCID from cliente left join cidade on cidade.codcid = cliente.codcid "
                                   "where cliente.codcli = :c")
                  : QStringLiteral("select empresa.CODCID, cidade.NOMCID, cidade.UFCID from empresa left join cidade on cidade.codcid = empresa.codcid "
                                   "limit 1"));
    if (tabela == QLatin1String("cliente"))
        q.ParamByName(QStringLiteral("c")).setValue(chave);
    q.Open();
    if (!q.Eof()) {
        l.codcid = q.FieldByName(QStringLiteral("CODCID"))->Value();
        l.cidade = q.FieldByName(QStringLiteral("NOMCID"))->AsString();
        l.uf = q.FieldByName(QStringLiteral("UFCID"))->AsString();
    }
    return l;
}

// Every item needs a product with an NCM code found in the NCM table.
void confereNCM(TADOConnection& conn, qint64 codos, bool nfe)
{
    // `achado` counts NCM rows with that code and a non-zero `codncm`. An item whose product row
    // is missing comes back with an empty code and fails too.
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(QStringLiteral("select produto.DESPRO, produto.INVISIVEL, produto.CODIGONCM, (select count(*) from ncm where ncm.codigo = produto.codigoncm "
                             "and ncm.codncm <> 0) as achado from osprod left join produto on produto.codpro = osprod.codpro "
                             "where osprod.codos = :c order by osprod.codo desc"));
    q.ParamByName(QStringLiteral("c")).setValue(codos);
    q.Open();
    // Items are read newest first, and the first item that fails ends the method through `Abort()`
    // on every path. Only an item with a non-empty, found NCM lets the loop go on.
    for (q.First(); !q.Eof(); q.Next()) {
        if (!q.FieldByName(QStringLiteral("CODIGONCM"))->AsString().trimmed().isEmpty() && q.FieldByName(QStringLiteral("achado"))->AsInteger() > 0)
            continue;
        // Anything other than "N", including the null of a missing product, counts as inactive.
        const bool inativo = q.FieldByName(QStringLiteral("INVISIVEL"))->AsString() != QLatin1String("N");
        if (nfe && inativo) {
            MessageBox(QStringLiteral("Não pode haver produtos Inativos \"em branco\" nos Itens da O.S."), QStringLiteral("Informação"),
                       mb::OK + mb::IconInformation);
            Abort();
        }
        if (MessageBox(QStringLiteral("Produto: ") + q.FieldByName(QStringLiteral("DESPRO"))->AsString()
                           + QStringLiteral("\r\nCódigo NCM não informado, gostaria de informa-lo agora ?"),
                       QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion)
            == MsgResult::Yes) {
            FormCatalog::instance().openItem(QStringLiteral("Produtos1"));
            Abort();
        }
        ShowMessage(kNaoGerada);
        Abort();
    }
}

} // namespace

// When set, it takes the place of the status window, so a confirmation can be seen without a
// window.
std::function<void(const QString&, const QString&)> TFrmos::MostraStatusTeste;

void TFrmos::MostraStatus(const QString& titulo, const QString& mensagem)
{
    if (MostraStatusTeste) {
        MostraStatusTeste(titulo, mensagem);
        return;
    }
    TFrmStatusNFe janela(this);
    janela.MostraPorUmInstante(titulo, mensagem);
}

void TFrmos::cxNFeClick() { repassa(true); }
void TFrmos::cxNFCClick() { repassa(false); }

// Pending header, item and instalment edits are dropped first, so every check reads stored data.
// The order is then reopened before its items are counted. Each refusal ends with `Abort()`, and
// the hand-over rows are written only after every check has passed.
void TFrmos::repassa(bool nfe)
{
    FrmPrincipal()->ChecaPermissao(QStringLiteral("NFSaida"));
    TDM* dm = DM();
    TADOConnection& conn = *dm->Connect;
    CancelaCabecalho();
    CancelaItem();
    CancelaVencimento();
    const qint64 codos = codigo();
    const QVariant codcli = temOS() ? hf(QStringLiteral("CODCLI"))->Value() : QVariant();
    const Local cliente = localDe(conn, QStringLiteral("cliente"), codcli);
    const Local empresa = localDe(conn, QStringLiteral("empresa"), {});
    // Only NFC-e is refused across states. A customer with no UF, or with no customer, passes this
    // check.
    if (!nfe && !cliente.uf.isEmpty() && cliente.uf != empresa.uf) {
        MessageBox(QStringLiteral("A CIDADE informada no cadastro deste Cliente é de outro ESTADO/UF, não sendo possível emitir NFC-e(Cupom).\r\n"
                                  "A cidade informada no cadastro deste cliente é   <<< ")
                       + cliente.cidade + QStringLiteral(" - ") + cliente.uf
                       + QStringLiteral(" >>>.\r\n\r\nVerifique se a cidade esta correta, caso esteja correta, insira um cliente \"CONSUMIDOR\" ou \"SEM "
                                        "CADASTRO\" apenas com o NOME, e ao GERAR/TRANSMITIR a NFC-e insira o CPF/CNPJ do mesmo."),
                   QStringLiteral("Informação"), mb::OK + mb::IconInformation);
        Abort();
    }
    if (TForm* desk = FormCatalog::instance().openForm(QStringLiteral("TFrmNFSaida")))
        desk->Close();
    // `codos` 0 or below means no order is selected.
    if (codos <= 0) {
        ShowMessage(nfe ? QStringLiteral("OS não selecionada.") : QStringLiteral("OS de Venda não selecionado."));
        Abort();
    }
    abreOSPorCodigo(codos);
    if (!temItens()) {
        ShowMessage(nfe ? QStringLiteral("Não existe nenhum ITEM informado nessa OS.") : QStringLiteral("Não existe nenhum ITEM informado nesse OS."));
        Abort();
    }
    confereNCM(conn, codos, nfe);
    // NF-e needs the customer's city; NFC-e goes on without it.
    if (nfe && cliente.codcid.isNull()) {
        if (MessageBox(QStringLiteral("É necessário informar a Cidade/UF do Cliente, gostaria de fazer isso agora ?"), QStringLiteral("Confirmação"),
                       mb::YesNo + mb::IconQuestion)
            == MsgResult::Yes) {
            cxButton2->click();
            Abort();
        }
        ShowMessage(kNaoGerada);
        Abort();
    }
    TADOQuery conf(nullptr, &conn);
    conf.SQL.Add(QStringLiteral("select COF1, COF2, MENSAGEM, ENVIANPED from config limit 1"));
    conf.Open();
    const QVariant cof1 = conf.Eof() ? QVariant() : conf.FieldByName(QStringLiteral("COF1"))->Value();
    const QVariant cof2 = conf.Eof() ? QVariant() : conf.FieldByName(QStringLiteral("COF2"))->Value();
    // A config without a row gives nulls here and aborts, so the reads of `conf` further down
    // always have a row.
    if (cof1.isNull() || cof2.isNull() || cof1.toString().trimmed().isEmpty() || cof2.toString().trimmed().isEmpty()) {
        if (MessageBox(QStringLiteral("É necessário informar o CFOP padrão antes de gerar a NF-e, gostaria de fazer isso agora ?"), QStringLiteral("Aviso"),
                       mb::YesNo + mb::IconQuestion)
            == MsgResult::Yes) {
            FormCatalog::instance().openItem(QStringLiteral("Lembrete1"));
            Abort();
        }
        ShowMessage(kNaoGerada);
        Abort();
    }
    os::Repasse r;
    r.codos = codos;
    r.documento = nfe ? os::Documento::NFe : os::Documento::NFCe;
    const QVariant cfop = os::CFOPDoRepasse(r.documento, cliente.uf, empresa.uf, cof1, cof2);
    TADOQuery cof(nullptr, &conn);
    cof.SQL.Add(QStringLiteral("select CODCOF from cof where codcof = :c"));
    cof.ParamByName(QStringLiteral("c")).setValue(cfop);
    cof.Open();
    // A CFOP that has no row in `cof` is still passed on as chosen.
    r.codcof = cof.Eof() ? cfop : cof.Fields(0)->Value();
    TADOQuery vendedor(nullptr, &conn);
    // The salesperson is matched to the order's employee by name; with no match, salesperson 1 is
    // used.
    vendedor.SQL.Add(QStringLiteral("select vendedor.CODVEN from vendedor, funcionario where funcionario.codfun = :f and vendedor.nomven = funcionario.nomfun "
                                    "order by vendedor.codven limit 1"));
    vendedor.ParamByName(QStringLiteral("f")).setValue(hf(QStringLiteral("CODFUN"))->Value());
    vendedor.Open();
    r.vendedor = vendedor.Eof() ? 1 : vendedor.Fields(0)->AsInteger();
    r.mensagem = conf.FieldByName(QStringLiteral("MENSAGEM"))->AsString();
    r.citaOS = sim(conf.FieldByName(QStringLiteral("ENVIANPED"))->AsString());
    TADOQuery aliquota(nullptr, &conn);
    aliquota.SQL.Add(QStringLiteral("select ALISERVEMP from empresa limit 1"));
    aliquota.Open();
    // The company's service rate, or 0 when there is no company row.
    r.aliquotaServico = aliquota.Eof() ? 0 : aliquota.Fields(0)->AsFloat();
    os::GravaRepasse(conn, r);
    dm->QuConfig->Refresh();
    // With TransNFCAtiva set to "S", the NF desk opens on the new rows; otherwise only a brief
    // confirmation is shown.
    if (sim(estado(QStringLiteral("TransNFCAtiva"))))
        FormCatalog::instance().openItem(QStringLiteral("NotaFiscaldeSada1"));
    else
        MostraStatus(QStringLiteral("Confirmação"), QStringLiteral("Operação efetuada com sucesso!"));
}

} // namespace zedmar
