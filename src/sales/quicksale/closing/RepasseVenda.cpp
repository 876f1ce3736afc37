/*
 * Turns the sale loaded in the data module into an NF-e or NFC-e header in nfsaida, with its items
 * and instalments. GeraNFe and GeraNFCe run the same sequence. inicio checks permission, the
 * closed state, the items and any earlier generation. completaNCM fills missing NCM codes. The
 * customer's and company's states pick or vet the CFOP. grava then writes everything and marks the
 * sale. Each refusal shows a message and calls Abort. The module's datasets QuVenda, QuVendaProd,
 * QuVendaVenc and QuCliente are shared state that these steps read and reposition.
 */
#include "sales/quicksale/closing/RepasseVenda.h"

#include "data/DM.h"
#include "fiscal/desk/nfsaida/Repasse.h"
#include "platform/core/Clock.h"
#include "platform/core/Currency.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/Field.h"
#include "platform/data/NextNumber.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TForm.h"
#include "platform/services/Session.h"

namespace zedmar::repasse {

namespace {

// Selects the counter, the TIPODOC text, the NF-e-only columns and whether the discount is spread
// into item prices in grava.
enum class Tipo { NFe, NFCe };

const QString kNaoGerada = QStringLiteral("Nota fiscal não gerada.");

// Replaces every comma with a dot in text copied into the fiscal tables.
QString virgulaPonto(QString s)
{
    return s.replace(u',', u'.');
}

// Rounds with abntRound to `casas` places before wrapping the amount as Currency, so stored
// amounts carry at most that many decimals.
QVariant dinheiro(double valor, int casas)
{
    return QVariant::fromValue(Currency::fromDouble(abntRound(valor, casas)));
}

struct Config {
    QVariant cof1, cof2;
    QString mensagem, enviaPed, permiteImp;
};

// Reads the first config row. An empty table leaves both CFOPs null, which verificaCFOPPadrao then
// refuses, and leaves the texts empty.
Config leConfig(TADOConnection& conn)
{
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(QStringLiteral("select COF1, COF2, MENSAGEM, ENVIANPED, VENDAPERMITIRIMP from config"));
    q.Open();
    Config c;
    if (q.IsEmpty())
        return c;
    c.cof1 = q.FieldByName(QStringLiteral("COF1"))->Value();
    c.cof2 = q.FieldByName(QStringLiteral("COF2"))->Value();
    c.mensagem = q.FieldByName(QStringLiteral("MENSAGEM"))->AsString();
    c.enviaPed = q.FieldByName(QStringLiteral("ENVIANPED"))->AsString();
    c.permiteImp = q.FieldByName(QStringLiteral("VENDAPERMITIRIMP"))->AsString();
    return c;
}

struct Cidade {
    bool tem = false;
    QString nome, uf;
};

// A null code returns tem false with an empty name and state. A code with no matching row still
// sets tem but leaves both empty. GeraNFCe relies on an empty state to skip its other-state
// refusal.
Cidade cidade(TADOConnection& conn, const QVariant& codcid)
{
    Cidade c;
    if (codcid.isNull())
        return c;
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(QStringLiteral("select NOMCID, UFCID from cidade where CODCID = :c"));
    q.ParamByName(QStringLiteral("c")).setValue(codcid);
    q.Open();
    c.tem = true;
    if (!q.IsEmpty()) {
        c.nome = q.FieldByName(QStringLiteral("NOMCID"))->AsString();
        c.uf = q.FieldByName(QStringLiteral("UFCID"))->AsString();
    }
    return c;
}

struct Empresa {
    QString uf;
    double aliquotaServico = 0;
};

/// The company row, read fresh: its state decides the CFOP and the NFC-e refusal.
Empresa empresa(TADOConnection& conn)
{
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(QStringLiteral("select CODCID, ALISERVEMP from empresa"));
    q.Open();
    Empresa e;
    // An empty empresa table gives an empty state and a service rate of 0.
    if (q.IsEmpty())
        return e;
    e.uf = cidade(conn, q.FieldByName(QStringLiteral("CODCID"))->Value()).uf;
    e.aliquotaServico = q.FieldByName(QStringLiteral("ALISERVEMP"))->AsFloat();
    return e;
}

// With the list showing, only the selected sale's FECHADA field counts. In the editing view, any
// one of these lets it pass: the window's closed flag, the "Fechada" caption, or VENDAPERMITIRIMP
// set to S.
void verificaFechada(TelaVenda& tela, const Config& conf)
{
    if (tela.ListaVisivel()) {
        if (DM()->QuVenda->FieldByName(QStringLiteral("FECHADA"))->AsString() == QLatin1String("S"))
            return;
    } else if (tela.VendaFechada() == QLatin1String("S") || tela.LegendaFechar() == QLatin1String("Fechada")
               || conf.permiteImp == QLatin1String("S")) {
        return;
    }
    ShowMessage(QStringLiteral("É necessário fechar a venda antes de prosseguir."));
    Abort();
}

/// Copies the product's NCM into items that have none; stops at an item whose product has none.
void completaNCM()
{
    TDataSet* itens = DM()->QuVendaProd;
    TADOQuery produto(nullptr, DM()->Connect);
    produto.SQL.Add(QStringLiteral("select CODIGONCM from produto where codpro = :c"));
    // Walks every item, leaving the cursor past the last one. Items that already carry an NCM are
    // skipped.
    for (itens->First(); !itens->Eof(); itens->Next()) {
        if (!itens->FieldByName(QStringLiteral("CODIGONCM"))->AsString().trimmed().isEmpty())
            continue;
        const QString descricao = itens->FieldByName(QStringLiteral("DESPRO"))->AsString();
        if (descricao.trimmed().isEmpty()) {
            MessageBox(QStringLiteral("Não pode haver produtos Inativos \"em branco\" nos Itens do Pedido."), QStringLiteral("Informação"),
                       mb::OK + mb::IconInformation);
            Abort();
        }
        produto.Close();
        produto.ParamByName(QStringLiteral("c")).setValue(itens->FieldByName(QStringLiteral("CODPRO"))->Value());
        produto.Open();
        const QString ncm = produto.IsEmpty() ? QString() : produto.FieldByName(QStringLiteral("CODIGONCM"))->AsString().trimmed();
        // An NCM shorter than 3 characters counts as missing. A valid one is posted into the item
        // row, which grava later copies into nfsaidaprod.
        if (ncm.size() >= 3) {
            itens->Edit();
            itens->FieldByName(QStringLiteral("CODIGONCM"))->setAsString(ncm);
            itens->Post();
            continue;
        }
        // Either answer aborts; Yes first opens the product registration item.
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

// Requires both CFOPs, even for the NFC-e, which uses only cof1. Either answer aborts; Yes opens
// the catalog item first.
void verificaCFOPPadrao(const Config& conf)
{
    if (!conf.cof1.isNull() && !conf.cof2.isNull())
        return;
    if (MessageBox(QStringLiteral("É necessário informar o CFOP padrão antes de gerar a NF-e, gostaria de fazer isso agora ?"),
                   QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion)
        == MsgResult::Yes) {
        FormCatalog::instance().openItem(QStringLiteral("Lembrete1"));
        Abort();
    }
    ShowMessage(kNaoGerada);
    Abort();
}

/// Writes the header, its items and instalments, marks the sale and raises the counter.
void grava(Tipo tipo, const QVariant& codcof, const Config& conf)
{
    TDM* dm = DM();
    TADOConnection& conn = *dm->Connect;
    TDataSet* venda = dm->QuVenda;
    TDataSet* itens = dm->QuVendaProd;
    TDataSet* parcelas = dm->QuVendaVenc;
    const bool nfe = tipo == Tipo::NFe;
    const QVariant codven = venda->FieldByName(QStringLiteral("CODVEN"))->Value();
    // Instalments are written only when their dataset is open and holds rows, and only then is
    // FATNFS set to S.
    const bool comParcelas = parcelas->Active() && !parcelas->IsEmpty();

    // With ENVIANPED set to S, the sale number goes into the additional data, as in "Venda: 57 ".
    // The text always ends in ".PEDIDO".
    const QString referencia = conf.enviaPed == QLatin1String("S") ? QStringLiteral("Venda: ") + codven.toString() + u' ' : QString();
    const QString adicionais = virgulaPonto(conf.mensagem) + u' ' + referencia + QStringLiteral(".PEDIDO");
    const double vdesc = venda->FieldByName(QStringLiteral("VDESCVEN"))->AsFloat();
    const double desven = venda->FieldByName(QStringLiteral("DESVEN"))->AsFloat();
    QString formaPag;
    if (comParcelas) {
        // A cursor at both Bof and Eof is moved to the first row before the venc field is read.
        // Only its first 30 characters are kept as FORMAPAG.
        if (parcelas->Eof() && parcelas->Bof())
            parcelas->First();
        TField* venc = parcelas->FindField(QStringLiteral("venc"));
        formaPag = venc ? virgulaPonto(venc->AsString().left(30).trimmed()) : QString();
    }
    // The service rate is read before the transaction opens.
    const double aliquotaServico = empresa(conn).aliquotaServico;

    TransactionGuard guarda(conn);
    // NF-e and NFC-e draw numbers from separate counters, NUMENFS and NUMENFC, yet both numbers go
    // into column NUMENFS.
    const qint64 numero = data::nextCounter(conn, nfe ? QStringLiteral("NUMENFS") : QStringLiteral("NUMENFC"));

    // colunas and valores are parallel lists. The i-th value binds to the parameter named after
    // the i-th column, so any added column needs its value at the same position.
    QStringList colunas{QStringLiteral("NUMENFS"), QStringLiteral("CODVEN"), QStringLiteral("CODCLI"), QStringLiteral("CODCOF"),
                        QStringLiteral("EMISNFS"), QStringLiteral("SAIDNFS"), QStringLiteral("HORANFS"), QStringLiteral("VLRNFS"),
                        QStringLiteral("TOTNFS"), QStringLiteral("TIPOFRETENFS"), QStringLiteral("ASERNFS"), QStringLiteral("BICMSNFS"),
                        QStringLiteral("VICMNFS"), QStringLiteral("BSUBNFS"), QStringLiteral("VIPINFS"), QStringLiteral("VSERNFS"),
                        QStringLiteral("TIPONFS"), QStringLiteral("DADICNFS"), QStringLiteral("NUMEROPED"), QStringLiteral("TIPODOC"),
                        QStringLiteral("FORMAPAG"), QStringLiteral("TIPOTRANS")};
    const QVariant total = dinheiro(venda->FieldByName(QStringLiteral("VLRVEN"))->AsFloat(), 2);
    QVariantList valores{numero,
                         venda->FieldByName(QStringLiteral("CODVENDEDOR"))->Value(),
                         venda->FieldByName(QStringLiteral("CODCLI"))->Value(),
                         codcof,
                         Clock::today(),
                         Clock::today(),
                         Clock::time().toString(QStringLiteral("HH:mm:ss")),
                         total,
                         total,
                         QStringLiteral("0 - Emitente"),
                         aliquotaServico,
                         0,
                         0,
                         0,
                         0,
                         0,
                         QStringLiteral("S"),
                         adicionais,
                         codven,
                         nfe ? QStringLiteral("NFE") : QStringLiteral("NFC"),
                         formaPag,
                         QStringLiteral("VEN")};
    if (comParcelas) {
        colunas << QStringLiteral("FATNFS");
        valores << QStringLiteral("S");
    }
    if (nfe) {
        colunas << QStringLiteral("VSEGNFS") << QStringLiteral("DESNFS") << QStringLiteral("VOUTNFS");
        // A negative VDESCVEN is stored as the positive discount DESNFS, and a positive one as
        // other charges in VOUTNFS. Example: -5 gives DESNFS 5.00 and VOUTNFS 0.
        valores << 0 << (vdesc >= 0 ? QVariant(0) : dinheiro(-vdesc, 2)) << (vdesc >= 0 ? dinheiro(vdesc, 2) : QVariant(0));
    }
    QStringList marcas;
    TParameters params;
    for (int i = 0; i < colunas.size(); ++i) {
        marcas << QStringLiteral(":") + colunas[i];
        params.CreateParameter(colunas[i]).setValue(valores[i]);
    }
    // CODNFS is passed as null, and the key lastInsertId returns then links the item and
    // instalment rows.
    conn.Execute(QStringLiteral("insert into nfsaida (CODNFS, %1) values (null, %2)").arg(colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                 params);
    const qint64 codnfs = conn.lastInsertId();

    // The item cursor is restored on both the success and the exception path, so the window keeps
    // its current row.
    const TDataSet::TBookmark marca = itens->GetBookmark();
    itens->DisableControls();
    try {
        for (itens->First(); !itens->Eof(); itens->Next()) {
            const double preco = itens->FieldByName(QStringLiteral("PREPRO"))->AsFloat();
            const double totalItem = itens->FieldByName(QStringLiteral("TOTPRO"))->AsFloat();
            // The NFC-e carries the sale's discount or surcharge inside each item's price.
            const bool espalha = !nfe && desven != 0;
            conn.Execute(QStringLiteral("insert into nfsaidaprod (CODPRO, CODNFS, QTDPRO, PREPRO, TOTPRO, UNPRO, CODIGONCM, cEANTRIB, cEAN,"
                                        " INFORMACAO, MARGEMPRO, CUSTOPRO, CUSTOTOTAL) values (:codpro, :codnfs, :qtd, :preco, :total, :un,"
                                        " :ncm, :eantrib, :ean, :info, :margem, :custo, :custototal)"),
                         {{QStringLiteral("codpro"), itens->FieldByName(QStringLiteral("CODPRO"))->Value()},
                          {QStringLiteral("codnfs"), codnfs},
                          {QStringLiteral("qtd"), itens->FieldByName(QStringLiteral("QTDPRO"))->Value()},
                          {QStringLiteral("preco"), abntRound(espalha ? preco * desven / 100 + preco : preco, 4)},
                          {QStringLiteral("total"), dinheiro(espalha ? totalItem * desven / 100 + totalItem : totalItem, 2)},
                          {QStringLiteral("un"), itens->FieldByName(QStringLiteral("UN"))->AsString()},
                          {QStringLiteral("ncm"), itens->FieldByName(QStringLiteral("CODIGONCM"))->AsString()},
                          {QStringLiteral("eantrib"), virgulaPonto(itens->FieldByName(QStringLiteral("EANTRIB"))->AsString())},
                          {QStringLiteral("ean"), virgulaPonto(itens->FieldByName(QStringLiteral("EAN"))->AsString())},
                          {QStringLiteral("info"), virgulaPonto(itens->FieldByName(QStringLiteral("INFORMACAO"))->AsString())},
                          {QStringLiteral("margem"), itens->FieldByName(QStringLiteral("MARGEMPRO"))->Value()},
                          {QStringLiteral("custo"), itens->FieldByName(QStringLiteral("CUSTOPRO"))->Value()},
                          {QStringLiteral("custototal"), itens->FieldByName(QStringLiteral("CUSTOTOTAL"))->Value()}});
        }
    } catch (...) {
        itens->GotoBookmark(marca);
        itens->EnableControls();
        throw;
    }
    itens->GotoBookmark(marca);
    itens->EnableControls();

    if (comParcelas) {
        const TDataSet::TBookmark m = parcelas->GetBookmark();
        parcelas->DisableControls();
        try {
            for (parcelas->First(); !parcelas->Eof(); parcelas->Next())
                conn.Execute(QStringLiteral("insert into nfsaidavenc (CODNFS, NDUPLICATA, NUMVEN, CODVEN, CODBAN, DATVEN, VLRVEN)"
                                            " values (:codnfs, :dup, :numven, :plano, :banco, :datven, :valor)"),
                             {{QStringLiteral("codnfs"), codnfs},
                              {QStringLiteral("dup"), parcelas->FieldByName(QStringLiteral("NUMVEN"))->AsString()},
                              {QStringLiteral("numven"), parcelas->FieldByName(QStringLiteral("NUMVEN"))->Value()},
                              {QStringLiteral("plano"), parcelas->FieldByName(QStringLiteral("CODFLU"))->Value()},
                              {QStringLiteral("banco"), parcelas->FieldByName(QStringLiteral("CODBAN"))->Value()},
                              {QStringLiteral("datven"), parcelas->FieldByName(QStringLiteral("DATVEN"))->Value()},
                              {QStringLiteral("valor"), dinheiro(parcelas->FieldByName(QStringLiteral("VLRVEN"))->AsFloat(), 2)}});
        } catch (...) {
            parcelas->GotoBookmark(m);
            parcelas->EnableControls();
            throw;
        }
        parcelas->GotoBookmark(m);
        parcelas->EnableControls();
    }
    // Sets CONFNFE, which makes inicio ask before a later generation of the same sale. Everything
    // above is committed together at guarda.commit().
    conn.Execute(QStringLiteral("update venda set CONFNFE = 'S' where codven = :codven"), {{QStringLiteral("codven"), codven}});
    guarda.commit();
    // The sale dataset is refreshed only when it is not in edit state.
    if (!venda->Editing())
        venda->Refresh();
}

// Checks in this order: NFSaida permission, closed sale, NFC-e confirmation when started from the
// list, repeated generation, a selected sale, and items present. conf is filled here for
// verificaFechada. For the NF-e, the TFrmNFSaida form returned by the catalog is closed.
void inicio(TelaVenda& tela, Tipo tipo, Config& conf)
{
    if (!Session::current().allows(QStringLiteral("NFSaida"))) {
        ShowMessage(QStringLiteral("Usuário sem permissão."));
        Abort();
    }
    conf = leConfig(*DM()->Connect);
    verificaFechada(tela, conf);
    TDataSet* venda = DM()->QuVenda;
    const bool nfe = tipo == Tipo::NFe;
    if (!nfe && tela.ListaVisivel()
        && MessageBox(QStringLiteral("Gerar uma NFC-e desta Venda ?"), QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        Abort();
    if (venda->FieldByName(QStringLiteral("CONFNFE"))->AsString() == QLatin1String("S")
        && MessageBox(nfe ? QStringLiteral("Já encontra-se GERADA uma NF-e/NFC-e desta Venda, gostaria de gerar novamente ?")
                          : QStringLiteral("Já encontra-se gerada uma NF-e/NFC-e desta Venda, gostaria de gerar novamente ?"),
                      QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion)
               != MsgResult::Yes)
        Abort();
    if (nfe)
        if (TForm* desk = FormCatalog::instance().openForm(QStringLiteral("TFrmNFSaida")))
            desk->Close();
    if (venda->FieldByName(QStringLiteral("CODVEN"))->IsNull()) {
        ShowMessage(QStringLiteral("Venda não selecionada."));
        Abort();
    }
    TDataSet* itens = DM()->QuVendaProd;
    if (!itens->Active() || itens->IsEmpty()) {
        ShowMessage(QStringLiteral("Não existe nenhum ITEM informado nessa Venda."));
        Abort();
    }
}

// Keeps QuCliente as it is when it already sits on the sale's customer. Otherwise it tries Locate
// in the open query, and only then reopens the query filtered by CODCLI. Returns that customer's
// CODCID, or null when no row is found.
QVariant codcliCidade()
{
    TDataSet* cliente = DM()->QuCliente;
    const QVariant codcli = DM()->QuVenda->FieldByName(QStringLiteral("CODCLI"))->Value();
    if (!cliente->Active() || cliente->IsEmpty() || cliente->FieldByName(QStringLiteral("CODCLI"))->Value() != codcli) {
        TADOQuery* q = DM()->QuCliente;
        if (!q->Active() || !q->Locate(QStringLiteral("CODCLI"), codcli)) {
            q->Close();
            q->SQL.Clear();
            q->SQL.Add(QStringLiteral("select * from cliente"));
            q->SQL.Add(QStringLiteral("where codcli = :codcli"));
            q->ParamByName(QStringLiteral("codcli")).setValue(codcli);
            q->Open();
        }
    }
    return cliente->IsEmpty() ? QVariant() : cliente->FieldByName(QStringLiteral("CODCID"))->Value();
}

// Confirms that the chosen code exists in cof; a missing row aborts with a warning.
QVariant linhaCFOP(const QVariant& codigo)
{
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select CODCOF from cof where codcof = :c"));
    q.ParamByName(QStringLiteral("c")).setValue(codigo);
    q.Open();
    if (q.IsEmpty()) {
        MessageBox(QStringLiteral("O CFOP padrão informado nas configurações não existe no cadastro de CFOP.\r\n") + kNaoGerada,
                   QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        Abort();
    }
    return q.FieldByName(QStringLiteral("CODCOF"))->Value();
}

} // namespace

// inicio and completaNCM run before the customer's city is required. Config is re-read before the
// CFOP check and again before grava.
void GeraNFe(TelaVenda& tela)
{
    Config conf;
    inicio(tela, Tipo::NFe, conf);
    completaNCM();
    TADOConnection& conn = *DM()->Connect;
    const QVariant codcid = codcliCidade();
    if (codcid.isNull()) {
        if (MessageBox(QStringLiteral("É necessário informar a Cidade/UF do Cliente, gostaria de fazer isso agora ?"),
                       QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion)
            == MsgResult::Yes) {
            FormCatalog::instance().openItem(QStringLiteral("Clientes1"));
            Abort();
        }
        ShowMessage(kNaoGerada);
        Abort();
    }
    conf = leConfig(conn);
    verificaCFOPPadrao(conf);
    const QString uf = cidade(conn, codcid).uf;
    // A customer in the company's state gets cof1 and any other customer gets cof2; a state of EX
    // replaces the choice with the fixed code 442.
    QVariant cfop = uf == empresa(conn).uf ? conf.cof1 : conf.cof2;
    if (uf == QLatin1String("EX"))
        cfop = 442;
    const QVariant codcof = linhaCFOP(cfop);
    conf = leConfig(conn);
    grava(Tipo::NFe, codcof, conf);
    // Outside the list, the transmit setting decides between opening the outgoing invoice item and
    // showing a success status. Inside the list, the status shows and the list is refreshed.
    if (!tela.ListaVisivel()) {
        if (tela.TransmiteNFCe() == QLatin1String("S"))
            FormCatalog::instance().openItem(QStringLiteral("NotaFiscaldeSada1"));
        else
            tela.MostraStatus(QStringLiteral("Confirmação"), QStringLiteral("Operação efetuada com sucesso!"));
    } else {
        tela.MostraStatus(QStringLiteral("Confirmação"), QStringLiteral("Operação efetuada com sucesso!"));
        tela.AtualizaLista();
    }
}

void GeraNFCe(TelaVenda& tela)
{
    Config conf;
    inicio(tela, Tipo::NFCe, conf);
    TADOConnection& conn = *DM()->Connect;
    const Cidade doCliente = cidade(conn, codcliCidade());
    // A customer in another state is refused before NCM completion. A customer without a city, or
    // with a city lacking a state, passes. The NFC-e always uses cof1.
    if (!doCliente.uf.isEmpty() && doCliente.uf != empresa(conn).uf) {
        MessageBox(QStringLiteral("A CIDADE informada no cadastro deste Cliente é de outro ESTADO/UF, não sendo possível emitir NFC-e(Cupom).\r\n"
                                  "A cidade informada no cadastro deste cliente é   <<< ")
                       + doCliente.nome + QStringLiteral(" - ") + doCliente.uf
                       + QStringLiteral(" >>>.\r\n\r\nVerifique se a cidade esta correta, caso esteja correta, insira um cliente \"CONSUMIDOR\" ou "
                                        "\"SEM CADASTRO\" apenas com o NOME, e ao GERAR/TRANSMITIR a NFC-e insira o CPF/CNPJ do mesmo."),
                   QStringLiteral("Informação"), mb::OK + mb::IconInformation);
        Abort();
    }
    completaNCM();
    conf = leConfig(conn);
    verificaCFOPPadrao(conf);
    const QVariant codcof = linhaCFOP(conf.cof1);
    grava(Tipo::NFCe, codcof, conf);
    if (tela.ListaVisivel())
        tela.AtualizaLista();
    // With transmission on, the outgoing module is set to transmit directly, with the sale as the
    // note's origin, before its screen opens.
    if (tela.TransmiteNFCe() == QLatin1String("S")) {
        nfsaida::DefineTransmissaoDireta(QStringLiteral("S"));
        nfsaida::DefineOrigemNF(QStringLiteral("Venda"));
        FormCatalog::instance().openItem(QStringLiteral("NotaFiscaldeSada1"));
    } else {
        tela.MostraStatus(QStringLiteral("Confirmação"), QStringLiteral("Operação efetuada com sucesso!"));
    }
}

} // namespace zedmar::repasse
