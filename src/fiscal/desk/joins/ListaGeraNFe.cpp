/*
 * Keeps a staging list of sales or orders for each workstation, user and origin type in
 * pedidogeranfe (headers) and pedidoprodgeranfe (items), then merges the listed documents into a
 * single outgoing invoice. Adiciona, SubstituiPor, Remove and Limpa each edit the list in one
 * transaction, and every statement on the list is scoped by the three-part filter from Condicao,
 * with its values bound by Vincula or apaga. GeraNota reads the list, runs its checks and aborts
 * on the first failure, groups the items by product and writes nfsaida and nfsaidaprod. It then
 * flags each source document and links it to the new invoice. DescricaoOrigem supplies the table,
 * column and text differences between Venda and Pedido, so one code path serves both.
 */
#include "fiscal/desk/joins/ListaGeraNFe.h"

#include "platform/core/Clock.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/Field.h"
#include "platform/data/NextNumber.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/FormCatalog.h"
#include "platform/os/SystemServices.h"
#include "platform/services/Session.h"

#include <QHash>

namespace zedmar::deskjoins {

namespace {

// Shown whenever the user declines to fix a missing prerequisite before the invoice is generated.
const QString kNaoGerada = QStringLiteral("Nota fiscal não gerada.");

// Turns commas into dots in free text bound for the invoice, e.g. "1,5 kg" becomes "1.5 kg".
QString virgulaPonto(QString s) { return s.replace(u',', u'.'); }

/// One row of a statement, or nothing.
struct Linha {
    // False when the statement returned no rows. In that case valores is empty and every lookup
    // gives an invalid QVariant, which reads as null, an empty string or 0.
    bool existe = false;
    // Keys are stored upper-cased, so lookups do not depend on how the driver cases its column
    // names.
    QHash<QString, QVariant> valores;
    // Upper-cases the requested name before the lookup, so doc["Data"] and doc["DATA"] find the
    // same value.
    QVariant operator[](const char* coluna) const { return valores.value(QString::fromLatin1(coluna).toUpper()); }
};

/// The first row of `sql`, whose parameter ":v" (when it has one) is `valor`.
Linha leLinha(TADOConnection& conexao, const QString& sql, const QVariant& valor = {})
{
    // A throwaway query on the caller's connection; only its first row is kept.
    TADOQuery q(nullptr, &conexao);
    q.SQL.Add(sql);
    // Binds the value only when the SQL has a :v parameter, so parameterless reads such as the
    // config row can use the same helper.
    if (q.Parameters.FindParam(QStringLiteral("v")))
        q.ParamByName(QStringLiteral("v")).setValue(valor);
    q.Open();
    // An empty result leaves existe false, and callers test existe or rely on null values to
    // detect it.
    Linha l;
    if (q.IsEmpty())
        return l;
    l.existe = true;
    for (int i = 0; i < q.FieldCount(); ++i)
        l.valores.insert(q.Fields(i)->FieldName().toUpper(), q.Fields(i)->Value());
    return l;
}

QString ufDaCidade(TADOConnection& conexao, const QVariant& codcid)
{
    // A client or company without a city gives an empty UF rather than running a query.
    if (codcid.isNull())
        return {};
    // A city that is not found also gives an empty string, because the missing column reads as an
    // invalid QVariant.
    return leLinha(conexao, QStringLiteral("select UFCID from cidade where CODCID = :v"), codcid)["UFCID"].toString().trimmed();
}

void pergunta(const QString& texto, const QString& item)
{
    // On Yes the requested catalog item is opened so the user can fill in the data, and the
    // operation aborts there.
    if (MessageBox(texto, QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) == MsgResult::Yes) {
        FormCatalog::instance().openItem(item);
        Abort();
    }
    // On No the user sees the not-generated notice, so every path through this helper ends in
    // Abort.
    ShowMessage(kNaoGerada);
    Abort();
}

/// An item of the invoice: one product of the list with its quantities and values summed.
struct ItemAgrupado {
    QVariant codpro;
    // Sum of QTDPRO across every listed document that carries this product.
    double quantidade = 0;
    // Sum of TOTPRO, rounded to two decimals; these totals are added up to give the invoice value.
    double total = 0;
    // Unit price written to the invoice item (see the rule in GeraNota).
    double preco = 0;
};

} // namespace

// Any origin other than Venda receives the order description.
const DescricaoOrigem& Descricao(Origem origem)
{
    // Sales store prices with 2 decimals; the last field sets how staging prices are rounded.
    static const DescricaoOrigem venda{QStringLiteral("venda"),
                                       QStringLiteral("codven"),
                                       QStringLiteral("datven"),
                                       QStringLiteral("codvendedor"),
                                       QStringLiteral("desven"),
                                       QStringLiteral("vlrven"),
                                       QStringLiteral("vendaprod"),
                                       QStringLiteral("VEN"),
                                       QStringLiteral(" Venda.Nº"),
                                       QStringLiteral("Esta Venda já esta inserida."),
                                       2};
    // Orders keep 4 price decimals, and their seller column is codven rather than codvendedor.
    static const DescricaoOrigem pedido{QStringLiteral("pedido"),
                                        QStringLiteral("codped"),
                                        QStringLiteral("datped"),
                                        QStringLiteral("codven"),
                                        QStringLiteral("desped"),
                                        QStringLiteral("vlrped"),
                                        QStringLiteral("pedidoprod"),
                                        QStringLiteral("PED"),
                                        QStringLiteral(" Ped.Nº"),
                                        QStringLiteral("Este Pedido já esta inserido."),
                                        4};
    return origem == Origem::Venda ? venda : pedido;
}

ListaGeraNFe::ListaGeraNFe(TADOConnection& conexao, Origem origem, QString estacao, int usuario)
    : conexao_(conexao), origem_(origem), estacao_(std::move(estacao)), usuario_(usuario)
{
    // An empty station name falls back to the machine's host name, so each workstation keeps a
    // separate list.
    if (estacao_.isEmpty())
        estacao_ = SystemServices::instance().hostName();
    // Only a negative user falls back to the session user; 0 is kept as given.
    if (usuario_ < 0)
        usuario_ = Session::current().user();
}

QString ListaGeraNFe::Condicao(const QString& tabela)
{
    // With a table name, each column gets its prefix, e.g. "pedidogeranfe.nomepc = :lista_estacao
    // and pedidogeranfe.codusu = …". Without one, the bare columns are used.
    const QString p = tabela.isEmpty() ? QString() : tabela + u'.';
    return QStringLiteral("%1nomepc = :lista_estacao and %1codusu = :lista_usuario and %1tipoven = :lista_tipo").arg(p);
}

void ListaGeraNFe::Vincula(TADOQuery& consulta) const
{
    // Requires SQL that already contains the three parameters from Condicao; the origin's tipo
    // keeps sales and orders separate in the same tables.
    consulta.ParamByName(QStringLiteral("lista_estacao")).setValue(estacao_);
    consulta.ParamByName(QStringLiteral("lista_usuario")).setValue(usuario_);
    consulta.ParamByName(QStringLiteral("lista_tipo")).setValue(descricao().tipo);
}

QList<qint64> ListaGeraNFe::Documentos() const
{
    TADOQuery q(nullptr, &conexao_);
    // The codes come from the CODPED column whether the origin is a sale or an order, and are
    // returned in ascending order.
    q.SQL.Add(QStringLiteral("select CODPED from pedidogeranfe where ") + Condicao() + QStringLiteral(" order by codped"));
    Vincula(q);
    q.Open();
    QList<qint64> codigos;
    for (q.First(); !q.Eof(); q.Next())
        codigos << q.Fields(0)->Value().toLongLong();
    return codigos;
}

// Rereads the whole list from the database on each call.
bool ListaGeraNFe::Contem(qint64 codigo) const { return Documentos().contains(codigo); }

void ListaGeraNFe::Adiciona(qint64 codigo)
{
    // A document that is already listed shows the origin's "already inserted" text and aborts
    // before any write.
    if (Contem(codigo)) {
        ShowMessage(descricao().jaInserido);
        Abort();
    }
    // If the document does not exist, insere writes nothing, and the transaction commits with no
    // change.
    TransactionGuard guarda(conexao_);
    insere(codigo);
    guarda.commit();
}

void ListaGeraNFe::SubstituiPor(const QList<qint64>& codigos)
{
    TransactionGuard guarda(conexao_);
    // The old list is cleared and the new codes are inserted in the same transaction, so the list
    // is replaced as a whole.
    apaga({}, {});
    for (qint64 codigo : codigos)
        insere(codigo);
    guarda.commit();
}

void ListaGeraNFe::Remove(qint64 codigo)
{
    TransactionGuard guarda(conexao_);
    // Removes a single document's items and header; the other listed documents are kept.
    apaga(QStringLiteral(" and codped = :codped"), codigo);
    guarda.commit();
}

void ListaGeraNFe::Limpa()
{
    TransactionGuard guarda(conexao_);
    apaga({}, {});
    guarda.commit();
}

void ListaGeraNFe::apaga(const QString& filtroExtra, const QVariant& codigo)
{
    // Items are deleted before headers. A fresh TParameters is built for each table, because each
    // delete needs its own bound set.
    for (const QString& tabela : {QStringLiteral("pedidoprodgeranfe"), QStringLiteral("pedidogeranfe")}) {
        TParameters p;
        p.CreateParameter(QStringLiteral("lista_estacao")).setValue(estacao_);
        p.CreateParameter(QStringLiteral("lista_usuario")).setValue(usuario_);
        p.CreateParameter(QStringLiteral("lista_tipo")).setValue(descricao().tipo);
        // The codped parameter is created only when the extra filter uses it, so an unfiltered
        // delete carries no unused parameter.
        if (!filtroExtra.isEmpty())
            p.CreateParameter(QStringLiteral("codped")).setValue(codigo);
        conexao_.Execute(QStringLiteral("delete from %1 where ").arg(tabela) + Condicao() + filtroExtra, p);
    }
}

void ListaGeraNFe::insere(qint64 codigo)
{
    const DescricaoOrigem& d = descricao();
    // The origin's own column names are aliased to fixed names, so the rest of the method reads a
    // sale and an order the same way.
    const Linha doc = leLinha(conexao_,
                              QStringLiteral("select %1 as CODIGO, %2 as DATA, %3 as VENDEDOR, CODCLI, %4 as PERCENTUAL, %5 as TOTAL from %6 where %1 = :v")
                                  .arg(d.chave, d.data, d.vendedor, d.percentual, d.total, d.tabela),
                              codigo);
    // A code with no source row is skipped silently.
    if (!doc.existe)
        return;
    // The header copies the source document and is tagged with station, user and origin type so
    // that Condicao can find it later.
    conexao_.Execute(QStringLiteral("insert into pedidogeranfe (CODPED, DATPED, CODVEN, CODCLI, DESPED, VLRPED, NOMEPC, CODUSU, TIPOVEN)"
                                    " values (:codped, :datped, :codven, :codcli, :desped, :vlrped, :estacao, :usuario, :tipo)"),
                     {{QStringLiteral("codped"), codigo},
                      {QStringLiteral("datped"), doc["DATA"]},
                      {QStringLiteral("codven"), doc["VENDEDOR"]},
                      {QStringLiteral("codcli"), doc["CODCLI"]},
                      {QStringLiteral("desped"), doc["PERCENTUAL"]},
                      {QStringLiteral("vlrped"), doc["TOTAL"]},
                      {QStringLiteral("estacao"), estacao_},
                      {QStringLiteral("usuario"), usuario_},
                      {QStringLiteral("tipo"), d.tipo}});

    const double percentual = doc["PERCENTUAL"].toDouble();
    TADOQuery itens(nullptr, &conexao_);
    itens.SQL.Add(QStringLiteral("select CODPRO, QTDPRO, PREPRO, TOTPRO from %1 where %2 = :codigo order by codaut").arg(d.tabelaItens, d.chave));
    itens.ParamByName(QStringLiteral("codigo")).setValue(codigo);
    itens.Open();
    for (itens.First(); !itens.Eof(); itens.Next()) {
        const double preco = itens.FieldByName(QStringLiteral("PREPRO"))->AsFloat();
        const double total = itens.FieldByName(QStringLiteral("TOTPRO"))->AsFloat();
        // A non-zero percentage is added to both price and total. For example, a price of 10.00 at
        // 5 becomes 10.50, and at -10 it becomes 9.00. The price is rounded to the origin's
        // decimals and the total to 2.
        const bool aplica = percentual != 0;
        conexao_.Execute(QStringLiteral("insert into pedidoprodgeranfe (CODPRO, CODPED, QTDPRO, PREPRO, TOTPRO, NOMEPC, CODUSU, TIPOVEN)"
                                        " values (:codpro, :codped, :qtd, :preco, :total, :estacao, :usuario, :tipo)"),
                         {{QStringLiteral("codpro"), itens.FieldByName(QStringLiteral("CODPRO"))->Value()},
                          {QStringLiteral("codped"), codigo},
                          {QStringLiteral("qtd"), itens.FieldByName(QStringLiteral("QTDPRO"))->Value()},
                          {QStringLiteral("preco"), abntRound(aplica ? preco * percentual / 100 + preco : preco, d.casasPreco)},
                          {QStringLiteral("total"), round2(aplica ? total * percentual / 100 + total : total)},
                          {QStringLiteral("estacao"), estacao_},
                          {QStringLiteral("usuario"), usuario_},
                          {QStringLiteral("tipo"), d.tipo}});
    }
}

qint64 ListaGeraNFe::GeraNota(const QVariant& codcli, Modelo modelo)
{
    const DescricaoOrigem& d = descricao();
    // NFC-e changes three things: the city check is skipped, a separate counter is used and
    // TIPODOC is set, and weights are computed for orders.
    const bool nfce = modelo == Modelo::NFCe;
    // Every check below calls Abort before the transaction starts, so a refused generation writes
    // nothing to the invoice tables.
    if (!Session::current().allows(QStringLiteral("NFSaida"))) {
        ShowMessage(QStringLiteral("Usuário sem permissão!"));
        Abort();
    }
    if (MessageBox(QStringLiteral("Gerar NF-e dos Pedidos selecionados ?"), QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion)
        != MsgResult::Yes)
        Abort();
    // A null client code counts as a missing client without querying.
    const Linha cliente = codcli.isNull() ? Linha{}
                                          : leLinha(conexao_, QStringLiteral("select CODCLI, CODCID from cliente where CODCLI = :v"), codcli);
    if (!cliente.existe) {
        ShowMessage(QStringLiteral("Cliente / Destinatário não informado."));
        Abort();
    }
    const QList<qint64> documentos = Documentos();
    if (documentos.isEmpty()) {
        ShowMessage(QStringLiteral("Nenhum Pedido de Venda selecionado."));
        Abort();
    }
    // Only NF-e requires the client's city, because the CFOP choice below depends on its UF.
    if (!nfce && cliente["CODCID"].isNull())
        pergunta(QStringLiteral("É necessário informar a Cidade/UF do Cliente, gostaria de fazer isso agora ?"), QStringLiteral("Clientes1"));

    // Produces text such as " - 12 - 15" for the additional data.
    QString listaTexto;
    for (qint64 codigo : documentos)
        listaTexto += QStringLiteral(" - ") + QString::number(codigo);

    // The invoice's items: the list's items by product, in the order the list shows them.
    QList<ItemAgrupado> itens;
    {
        TADOQuery q(nullptr, &conexao_);
        q.SQL.Add(QStringLiteral("select CODPRO, sum(QTDPRO) as QTD, sum(TOTPRO) as TOTAL, count(distinct PREPRO) as PRECOS,"
                                 " max(PREPRO) as PRECO, min(CODAUT) as ORDEM from pedidoprodgeranfe where ")
                  + Condicao() + QStringLiteral(" group by CODPRO order by ORDEM desc"));
        Vincula(q);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            ItemAgrupado item;
            item.codpro = q.FieldByName(QStringLiteral("CODPRO"))->Value();
            item.quantidade = q.FieldByName(QStringLiteral("QTD"))->AsFloat();
            // For example, 2 units at 10.00 in one document and 3 at 12.00 in another give a total
            // of 56.00 over 5 units, so the price is 11.2000.
            item.total = round2(q.FieldByName(QStringLiteral("TOTAL"))->AsFloat());
            // One price in every document: that price. Several: the merged total over the
            // merged quantity, with four decimals so that price × quantity gives the total back.
            if (q.FieldByName(QStringLiteral("PRECOS"))->AsInteger() <= 1 || item.quantidade == 0)
                item.preco = abntRound(q.FieldByName(QStringLiteral("PRECO"))->AsFloat(), d.casasPreco);
            else
                item.preco = abntRound(item.total / item.quantidade, 4);
            itens << item;
        }
    }

    // Each grouped product must have an NCM that resolves to a non-zero CODNCM in the ncm table.
    // The first product that fails stops the generation.
    for (const ItemAgrupado& item : itens) {
        const Linha produto =
            leLinha(conexao_, QStringLiteral("select DESPRO, CODIGONCM from produto where codpro = :v"), item.codpro);
        const QString ncm = produto["CODIGONCM"].toString().trimmed();
        const bool temNCM = !ncm.isEmpty()
                            && leLinha(conexao_, QStringLiteral("select CODNCM from ncm where codigo = :v"), ncm)["CODNCM"].toLongLong() != 0;
        if (temNCM)
            continue;
        const bool abre = MessageBox(QStringLiteral("Produto: ") + produto["DESPRO"].toString() + QStringLiteral("\r\n")
                                         + QStringLiteral("Código NCM não informado, gostaria de informa-lo agora ?"),
                                     QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion)
                          == MsgResult::Yes;
        // Unlike pergunta, both answers here lead to the list being cleared.
        if (abre)
            FormCatalog::instance().openItem(QStringLiteral("Produtos1"));
        else
            ShowMessage(kNaoGerada);
        // Limpa commits in its own transaction, so the staging list is emptied before the abort.
        Limpa();
        Abort();
    }

    const Linha config = leLinha(conexao_, QStringLiteral("select COF1, COF2, MENSAGEM from config"));
    // Both CFOP defaults must be set because either may be chosen below.
    if (config["COF1"].isNull() || config["COF2"].isNull())
        pergunta(QStringLiteral("É necessário informar o CFOP padrão antes de gerar a NF-e, gostaria de fazer isso agora ?"),
                 QStringLiteral("Lembrete1"));
    const Linha empresa = leLinha(conexao_, QStringLiteral("select CODCID, ALISERVEMP from empresa"));
    // Two empty UFs compare equal, so a client and company without cities count as the same state.
    const bool outroEstado = ufDaCidade(conexao_, cliente["CODCID"]) != ufDaCidade(conexao_, empresa["CODCID"]);
    // COF2 is used across states and COF1 within the state. A code not present in cof gives a null
    // CODCOF.
    const QVariant codcof =
        leLinha(conexao_, QStringLiteral("select CODCOF from cof where codcof = :v"), outroEstado ? config["COF2"] : config["COF1"])["CODCOF"];

    // The invoice, its items, the document flags and the links are all written after this point
    // and committed together.
    TransactionGuard guarda(conexao_);
    // The first document's seller, read inside the transaction with the rest of the list.
    TADOQuery primeira(nullptr, &conexao_);
    primeira.SQL.Add(QStringLiteral("select CODVEN from pedidogeranfe where ") + Condicao() + QStringLiteral(" order by codped limit 1"));
    Vincula(primeira);
    primeira.Open();
    const QVariant vendedor = primeira.IsEmpty() ? QVariant() : primeira.Fields(0)->Value();

    double soma = 0;
    for (const ItemAgrupado& item : itens)
        soma += item.total;
    // Adds the already rounded item totals and rounds again, so the header value matches the sum
    // of the written items.
    soma = round2(soma);

    // The invoice number is taken inside the transaction from the counter of its model.
    const qint64 numero = data::nextCounter(conexao_, nfce ? QStringLiteral("NUMENFC") : QStringLiteral("NUMENFS"));
    // For example, the message "Obrigado" with sales 12 and 15 gives "Obrigado Venda.Nº - 12 -
    // 15.PEDIDO".
    const QString adicionais = virgulaPonto(config["MENSAGEM"].toString()) + d.rotulo + listaTexto + QStringLiteral(".PEDIDO");
    // CODNFS is inserted as null and its generated value is read back just after. NUMEROPED stores
    // the lowest listed code, because Documentos is sorted.
    conexao_.Execute(QStringLiteral("insert into nfsaida (CODNFS, NUMENFS, CODVEN, CODCLI, CODCOF, EMISNFS, SAIDNFS, HORANFS, VLRNFS, TOTNFS,"
                                    " TIPOFRETENFS, ASERNFS, BICMSNFS, VICMNFS, BSUBNFS, VIPINFS, VSERNFS, TIPONFS, DADICNFS, NUMEROPED,"
                                    " TIPODOC, TIPOTRANS, GERADADEVARIASVEN) values (null, :numero, :vendedor, :codcli, :codcof, :hoje,"
                                    " :hoje, :hora, :total, :total, '0 - Emitente', :aliserv, 0, 0, 0, 0, 0, 'S', :dadic, :numeroped,"
                                    " :tipodoc, :tipotrans, 'S')"),
                     {{QStringLiteral("numero"), numero},
                      {QStringLiteral("vendedor"), vendedor},
                      {QStringLiteral("codcli"), cliente["CODCLI"]},
                      {QStringLiteral("codcof"), codcof},
                      {QStringLiteral("hoje"), Clock::today()},
                      {QStringLiteral("hora"), Clock::time().toString(QStringLiteral("HH:mm:ss"))},
                      {QStringLiteral("total"), soma},
                      {QStringLiteral("aliserv"), empresa["ALISERVEMP"].isNull() ? QVariant(0) : empresa["ALISERVEMP"]},
                      {QStringLiteral("dadic"), adicionais},
                      {QStringLiteral("numeroped"), documentos.first()},
                      {QStringLiteral("tipodoc"), nfce ? QStringLiteral("NFC") : QStringLiteral("NFE")},
                      {QStringLiteral("tipotrans"), d.tipo}});
    const qint64 codnfs = conexao_.lastInsertId();

    double volume = 0, pesoBruto = 0, pesoLiquido = 0;
    QString especie;
    // Volumes and weights are collected only for NFC-e invoices made from orders.
    const bool pesos = nfce && origem_ == Origem::Pedido;
    for (const ItemAgrupado& item : itens) {
        const Linha p = leLinha(conexao_,
                                QStringLiteral("select produto.*, unidade.DESUNI as UNIDADE from produto"
                                               " left join unidade on unidade.CODUNI = produto.CODUNI where produto.codpro = :v"),
                                item.codpro);
        const double custo = p["CUSPRO"].toDouble();
        conexao_.Execute(QStringLiteral("insert into nfsaidaprod (CODPRO, CODNFS, QTDPRO, PREPRO, TOTPRO, UNPRO, CODIGONCM, cEANTRIB, cEAN,"
                                        " INFORMACAO, MARGEMPRO, CUSTOPRO, CUSTOTOTAL) values (:codpro, :codnfs, :qtd, :preco, :total, :un,"
                                        " :ncm, :eantrib, :ean, :info, :margem, :custo, :custototal)"),
                         {{QStringLiteral("codpro"), item.codpro},
                          {QStringLiteral("codnfs"), codnfs},
                          {QStringLiteral("qtd"), item.quantidade},
                          {QStringLiteral("preco"), item.preco},
                          {QStringLiteral("total"), item.total},
                          {QStringLiteral("un"), p["UNIDADE"].toString().trimmed()},
                          {QStringLiteral("ncm"), p["CODIGONCM"].toString().trimmed()},
                          {QStringLiteral("eantrib"), virgulaPonto(p["CEANTRIB"].toString())},
                          {QStringLiteral("ean"), virgulaPonto(p["CEAN"].toString())},
                          {QStringLiteral("info"), virgulaPonto(p["INFORMACAO"].toString())},
                          {QStringLiteral("margem"), p["LUCPRO"]},
                          {QStringLiteral("custo"), p["CUSPRO"]},
                          {QStringLiteral("custototal"), round2(item.quantidade * custo)}});
        if (pesos) {
            volume += item.quantidade;
            const double bruto = p["PESOB"].toDouble();
            const double liquido = p["PESOL"].toDouble();
            if (bruto > 0 || liquido > 0) {
                // Weights are per unit and are multiplied out, e.g. 3 units with a gross weight of
                // 0.25 add 0.750.
                pesoBruto += abntRound(item.quantidade * bruto, 3);
                pesoLiquido += abntRound(item.quantidade * liquido, 3);
            }
            // The species ends up as the unit of the last item processed.
            especie = p["UNIDADE"].toString().trimmed();
        }
    }
    // The header is left unchanged when no product has a weight.
    if (pesos && (pesoBruto > 0 || pesoLiquido > 0))
        conexao_.Execute(QStringLiteral("update nfsaida set QTDVOL = :vol, ESPECIE = :especie, PESOBRUTO = :bruto, PESOLIQUIDO = :liquido"
                                        " where codnfs = :codnfs"),
                         {{QStringLiteral("vol"), volume},
                          {QStringLiteral("especie"), especie},
                          {QStringLiteral("bruto"), abntRound(pesoBruto, 3)},
                          {QStringLiteral("liquido"), abntRound(pesoLiquido, 3)},
                          {QStringLiteral("codnfs"), codnfs}});

    // Each source document is flagged as invoiced and linked to the new invoice with its origin
    // type.
    for (qint64 codigo : documentos) {
        conexao_.Execute(QStringLiteral("update %1 set CONFNFE = 'S' where %2 = :codigo").arg(d.tabela, d.chave),
                         {{QStringLiteral("codigo"), codigo}});
        conexao_.Execute(QStringLiteral("insert into nfsaidanvenda (CODNVE, CODNFS, NVENDAS, TIPOVEN) values (null, :codnfs, :codigo, :tipo)"),
                         {{QStringLiteral("codnfs"), codnfs}, {QStringLiteral("codigo"), codigo}, {QStringLiteral("tipo"), d.tipo}});
    }
    // The staging rows are not deleted here; the new invoice's CODNFS is returned to the caller.
    guarda.commit();
    ShowMessage(QStringLiteral("Operação efetuada com sucesso."));
    return codnfs;
}

} // namespace zedmar::deskjoins
