#include "app/TarefasLogin.h"

#include "app/FrmEmpresa.h"
#include "app/FrmLogin.h"
#include "app/FrmPrincipal.h"
#include "app/FrmStatusNFe.h"
#include "data/DM.h"
#include "platform/services/Session.h"
#include "data/DMDep.h"
#include "platform/core/Clock.h"
#include "platform/core/Currency.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/Registry.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/TMenuItem.h"
#include "platform/os/SystemServices.h"
#include "reports/UDmRel.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QThread>
#include <QUrl>

#include <exception>
#include <memory>

using namespace zedmar;

namespace {

/// One column of the one-row table `table`, read fresh (the markers may have been written by
/// another workstation since the data module's copy was read). Null when there is no row.
QVariant oneRowValue(TADOConnection* connection, const QString& table, const QString& column)
{
    TADOQuery q(nullptr, connection);
    q.SQL.Add(QStringLiteral("select %1 from %2 limit 1").arg(column, table));
    q.Open();
    return q.IsEmpty() || q.Fields(0)->IsNull() ? QVariant() : q.Fields(0)->Value();
}

QString configText(TDM* dm, const char* column)
{
    return oneRowValue(dm->Connect, QStringLiteral("config"), QString::fromLatin1(column)).toString();
}

QDate configDate(TDM* dm, const char* column)
{
    return oneRowValue(dm->Connect, QStringLiteral("config"), QString::fromLatin1(column)).toDate();
}

/// A right of the logged-in user.
QString userFlag(TDM*, const char* column)
{
    return Session::current().value(QString::fromLatin1(column));
}

/// Writes one marker of `config` and gives the data module's copy of the row the new value.
void setConfig(TDM* dm, const char* column, const QVariant& value)
{
    dm->Connect->Execute(QStringLiteral("update config set %1 = :valor").arg(QString::fromLatin1(column)),
                         {{QStringLiteral("valor"), value}});
    dm->QuConfig->Close();
    dm->QuConfig->Open();
}

void click(TFrmPrincipal* principal, const char* item)
{
    if (!principal)
        return;
    if (TMenuItem* menuItem = principal->MenuItem(QString::fromLatin1(item)))
        menuItem->Click();
}

/// "Empty" as the login's tasks read a text column: null, or no characters at all.
QString vazio(const QString& column)
{
    return QStringLiteral("char_length(coalesce(%1, '')) = 0").arg(column);
}

QString configIni(const char* key, const QString& def)
{
    TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
    const QString value = ini.ReadString(QStringLiteral("CONFIGURACOES"), QString::fromLatin1(key)).trimmed();
    return value.isEmpty() ? def : value;
}

} // namespace

namespace TarefasLogin {

std::function<void(TADOConnection&)> AposConectar;

void ExecutaComProgresso(const QString& connectionString, const QString& titulo,
                         const std::function<void(TADOConnection&)>& work)
{
    std::exception_ptr erro;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            TADOConnection connection;
            connection.setConnectionString(connectionString);
            connection.Open();
            if (AposConectar)
                AposConectar(connection);
            work(connection);
        } catch (...) {
            erro = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    std::unique_ptr<TFrmStatusNFe> progress;
    QTimer aviso;
    aviso.setSingleShot(true);
    QObject::connect(&aviso, &QTimer::timeout, &loop, [&] {
        progress = std::make_unique<TFrmStatusNFe>(nullptr);
        progress->Mostra(titulo, QStringLiteral("Aguarde..."));
    });
    worker->start();
    aviso.start(500);
    // Only painting and timers run meanwhile: no click reaches a window in the middle of
    // the login.
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    aviso.stop();
    if (progress)
        progress->Esconde();
    if (erro)
        std::rethrow_exception(erro);
}

void ConfiguraMobile(TFrmPrincipal* principal)
{
    if (!principal || !principal->TimerMobile)
        return;
    TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
    const int minutes = ini.ReadInteger(QStringLiteral("CONFIGURACOES"), QStringLiteral("MOBILECONFMIN"), 0);
    // A missing or zero interval would poll without pause: the polling stays off then.
    if (ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("MOBILECONF")) == QLatin1String("S") && minutes > 0) {
        principal->TimerMobile->setInterval(minutes * 60000);
        principal->TimerMobile->start();
    } else {
        principal->TimerMobile->stop();
    }
}

bool AtualizaRelatorios(const QString& configqtd, const std::function<void(const QString&)>& status)
{
    // A fresh installation has no sets yet: the shipped ones go in place first.
    TDMRel::installSeedTemplates();
    const bool inteiro = configqtd == QLatin1String("N");
    const QString marker = ProgramHome::resolve(inteiro ? QStringLiteral("c:\\Zedmar\\Relatorios\\padrao.rtm")
                                                        : QStringLiteral("c:\\Zedmar\\Relatorios\\Fracionado.rtm"));
    const QString source = ProgramHome::resolve(inteiro ? QStringLiteral("c:\\Zedmar\\Relatorios_Padrao\\Padrao")
                                                        : QStringLiteral("c:\\Zedmar\\Relatorios_Padrao\\Fracionado"));
    if (QFileInfo::exists(marker) || !QFileInfo(source).isDir())
        return false;
    if (status)
        status(QStringLiteral("Atualizando relatórios..."));
    const QString target = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Relatorios"));
    QDir().mkpath(target);
    const QDir from(source);
    for (const QString& name : from.entryList(QDir::Files)) {
        const QString to = QDir(target).filePath(name);
        // The set replaces what is there, as a copy over existing files would.
        QFile::remove(to);
        QFile::copy(from.filePath(name), to);
    }
    return true;
}

bool AtualizaCodigosInternos(TDM* dm)
{
    if (configText(dm, "CODINTERNO") == QLatin1String("S"))
        return false;
    MessageDlg(QStringLiteral("Este processo pode levar alguns minutos."), MsgDlgType::Information, MsgButtons::OK);
    // The rules for each visible product, on its values before the task: an empty internal
    // code takes the product's code when the factory code is a barcode (13 characters or
    // more), else the factory code; each supplier code beside a supplier description takes
    // the factory code (unless that is the product's code); an empty first pair takes the
    // internal code and the product's description. Two statements: the first pair first
    // (its condition in the WHERE, read before anything is written), then the other codes;
    // a first pair the first statement filled is no longer empty for the second.
    const QString idepro = QStringLiteral("coalesce(IDEPRO, '')");
    const QString novoCodigo = QStringLiteral("case when %1 then (case when char_length(%2) >= 13 then cast(CODPRO as char) else %2 end)"
                                              " else CODIGO end")
                                   .arg(vazio(QStringLiteral("CODIGO")), idepro);
    const QString outroCodigo = QStringLiteral("binary %1 <> binary cast(CODPRO as char)").arg(idepro);
    QStringList codigos, precisa{vazio(QStringLiteral("CODIGO"))};
    for (int n = 1; n <= 10; ++n) {
        const QString codigo = QStringLiteral("CODIGO%1").arg(n);
        const QString fornecedor = QStringLiteral("(not %1 and %2 and %3)").arg(vazio(QStringLiteral("DESCRICAO%1").arg(n)), vazio(codigo), outroCodigo);
        precisa << fornecedor;
        codigos << QStringLiteral("%1 = case when %2 then %3 else %1 end").arg(codigo, fornecedor, idepro);
    }
    // The internal code comes last: the expressions before it read the code as it was.
    codigos << QStringLiteral("CODIGO = ") + novoCodigo;

    qint64 alterados = 0;
    // One transaction: a failure leaves the codes as they were and the marker unset, so the
    // next login does the whole work again.
    ExecutaComProgresso(dm->Connect->ConnectionString(), QStringLiteral("Atualizando códigos internos"), [&](TADOConnection& c) {
        TransactionGuard transaction(c);
        alterados += c.Execute(QStringLiteral("update produto set DESCRICAO1 = coalesce(DESPRO, ''), CODIGO1 = %1"
                                              " where invisivel = \"N\" and %2 and %3")
                                   .arg(novoCodigo, vazio(QStringLiteral("DESCRICAO1")), vazio(QStringLiteral("CODIGO1"))));
        alterados += c.Execute(QStringLiteral("update produto set %1 where invisivel = \"N\" and (%2)")
                                   .arg(codigos.join(QStringLiteral(", ")), precisa.join(QStringLiteral(" or "))));
        c.Execute(QStringLiteral("update config set CODINTERNO = 'S'"));
        transaction.commit();
    });
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    // The data module's list shows the codes as they are now.
    if (alterados > 0 && dm->QuProduto->Active())
        dm->QuProduto->Requery();
    return true;
}

bool AtualizaContatos(TADOConnection* connection)
{
    TADOQuery config(nullptr, connection);
    config.SQL.Add(QStringLiteral("select WHATSCONF from config"));
    config.Open();
    if (config.Fields(0)->AsString() == QLatin1String("S"))
        return false;
    TFrmStatusNFe progress(nullptr);
    progress.Mostra(QStringLiteral("Atualizando dados de contato"), QStringLiteral("Aguarde..."));
    connection->Execute(QStringLiteral("update cliente set CODPAIS = 55, FAXCLI = CELCLI"
                                       " where char_length(coalesce(FAXCLI, '')) < 6 and char_length(coalesce(CELCLI, '')) > 7"));
    // The marker comes after the work: an interrupted run starts again at the next login.
    connection->Execute(QStringLiteral("update config set WHATSCONF = 'S'"));
    progress.Esconde();
    return true;
}

QString TextoConexaoDeposito()
{
    const QString server = TDMDep::EnderecoDeposito().trimmed();
    if (server.isEmpty())
        return {};
    try {
        const QString texto = TDMDep::TextoConexao(server);
        TADOConnection teste;
        teste.LoginPrompt = false;
        teste.ConnectionTimeout = 10;
        teste.setConnectionString(texto);
        teste.Open();
        return texto;
    } catch (const std::exception&) {
        // An unreachable or unusable depot only means no depot stock today.
        return {};
    }
}

bool AtualizaEstoqueDeposito(TDM* dm, TDMDep* dep)
{
    if (!dep)
        return false;
    const QDate today = Clock::today();
    if (configDate(dm, "CONFESTDEP") == today || configText(dm, "DEPCONFIG") != QLatin1String("S"))
        return false;
    // The copy reads the stored depot address on a connection of its own: ConnectDep may
    // have been left on another company's server by the second server's window.
    const QString deposito = TextoConexaoDeposito();
    if (deposito.isEmpty())
        return false;
    ExecutaComProgresso(dm->Connect->ConnectionString(), QStringLiteral("Verificando estoque do depósito"), [&](TADOConnection& c) {
        TADOConnection origem;
        origem.setConnectionString(deposito);
        origem.Open();
        TADOQuery lidos(nullptr, &origem);
        lidos.SQL.Add(QStringLiteral("select IDEPRO, QTDPRO from produto where invisivel = \"N\" order by despro"));
        lidos.Open();
        TransactionGuard transaction(c);
        c.Execute(QStringLiteral("create temporary table zedmar_deposito (SEQ int not null primary key, IDEPRO varchar(18),"
                                 " QTDPRO double, index (IDEPRO)) engine=InnoDB character set utf8mb4 collate utf8mb4_general_ci"));
        // The depot's codes and quantities go in as literals written by the client's quoting:
        // a code is whatever the depot holds, never SQL.
        int seq = 0;
        QString valores;
        auto grava = [&] {
            if (valores.isEmpty())
                return;
            c.Execute(QStringLiteral("insert into zedmar_deposito (SEQ, IDEPRO, QTDPRO) values ") + valores);
            valores.clear();
        };
        for (TField *idepro = lidos.Fields(0), *qtd = lidos.Fields(1); !lidos.Eof(); lidos.Next()) {
            if (!valores.isEmpty())
                valores += u',';
            valores += QStringLiteral("(%1,%2,%3)").arg(++seq).arg(c.literal(idepro->AsString()), c.literal(qtd->AsFloat()));
            if (seq % 2000 == 0)
                grava();
        }
        grava();
        // A code the depot holds twice counts as its last row in description order, as when
        // one update ran per depot product.
        c.Execute(QStringLiteral("update produto p join (select d.IDEPRO, d.QTDPRO from zedmar_deposito d join"
                                 " (select max(SEQ) as SEQ from zedmar_deposito group by IDEPRO) u on u.SEQ = d.SEQ) x"
                                 " on p.IDEPRO = x.IDEPRO set p.QTDDEP = x.QTDPRO"));
        c.Execute(QStringLiteral("update config set CONFESTDEP = :hoje"), {{QStringLiteral("hoje"), today}});
        transaction.commit();
        c.Execute(QStringLiteral("drop temporary table zedmar_deposito"));
    });
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    return true;
}

bool GeraInventario(TDM* dm)
{
    const QDate today = Clock::today();
    const QString year = today.toString(QStringLiteral("yyyy"));
    if (configText(dm, "INVENTANO") == year)
        return false;
    const QString ano = today.addDays(-358).toString(QStringLiteral("yyyy"));
    bool gerado = false;
    // The year is claimed and the snapshot written in one transaction: a second workstation
    // logging in at the same moment waits for the claim and then finds the year taken, and
    // a failure leaves neither a half snapshot nor a year marked as done.
    ExecutaComProgresso(dm->Connect->ConnectionString(), QStringLiteral("Gerando Estoque de Inventário"), [&](TADOConnection& c) {
        TransactionGuard transaction(c);
        const qint64 claimed = c.Execute(QStringLiteral("update config set INVENTANO = :ano where coalesce(INVENTANO, '') <> :ano"),
                                         {{QStringLiteral("ano"), year}});
        if (claimed == 0)
            return;
        // One row per visible product, in the list's order. The total is quantity times cost
        // in four decimals, rounded to three, as the program's money arithmetic does.
        c.Execute(QStringLiteral("insert into inventario (ANO, CODPRO, CODIGO, IDEPRO, DESPRO, CODIGONCM, QTDPRO, UN, CUSPRO, TOTPRO,"
                                 " PREPRO, CODGRU)"
                                 " select :ano, p.CODPRO, p.CODIGO, p.IDEPRO, p.DESPRO, p.CODIGONCM, p.QTDPRO,"
                                 " coalesce(left(u.DESUNI, 3), ''), p.CUSPRO,"
                                 " round(round(cast(coalesce(p.QTDPRO, 0) as decimal(30, 4)) * cast(coalesce(p.CUSPRO, 0) as decimal(30, 4)), 4), 3),"
                                 " p.PREPRO, p.CODGRU"
                                 " from produto p left join unidade u on u.CODUNI = p.CODUNI"
                                 " where p.invisivel = \"N\" order by p.despro"),
                  {{QStringLiteral("ano"), ano}});
        transaction.commit();
        gerado = true;
    });
    if (!gerado)
        return false;
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    if (dm->QuInventario->Active())
        dm->QuInventario->Requery();
    return true;
}

bool AvisoExportacaoXML(TDM* dm, TFrmPrincipal* principal)
{
    if (configText(dm, "EXPXMLAVISO") != QLatin1String("S") || userFlag(dm, "NFSAIDA") != QLatin1String("S"))
        return false;
    const QDate today = Clock::today();
    // A missing date counts as an export long ago.
    const QDate exportado = configDate(dm, "EXPXMLMES");
    const bool outroMes = !exportado.isValid()
                          || (exportado < today && (exportado.year() != today.year() || exportado.month() != today.month()));
    if (!outroMes)
        return false;
    const QDate referencia = today.addDays(-28);
    const QDate inicio(referencia.year(), referencia.month(), 1);
    const QDate fim = inicio.addMonths(1).addDays(-1);
    TADOQuery* nfs = dm->QuNFSaida;
    nfs->Close();
    nfs->SQL.Clear();
    nfs->SQL.Add(QStringLiteral("select * from nfsaida"));
    nfs->SQL.Add(QStringLiteral("where chavenfs <> \"\" and emisnfs between :inicio and :fim"));
    nfs->SQL.Add(QStringLiteral("order by codnfs desc limit 1"));
    nfs->ParamByName(QStringLiteral("inicio")).setValue(inicio);
    nfs->ParamByName(QStringLiteral("fim")).setValue(fim);
    nfs->Open();
    if (nfs->IsEmpty() || configDate(dm, "EXPXMLDALERTA") == today)
        return false;
    setConfig(dm, "EXPXMLDALERTA", today);
    if (MessageBox(QStringLiteral("O XML das Notas(NF-e/NFC-e) do mês passado ainda não foram enviados a contabilidade.\r\n\r\n"
                                  "Gostaria de envia-los agora ?"),
                   QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion)
        == MsgResult::Yes)
        click(principal, "ExportarNFeEmitidas1");
    return true;
}

void ControleCaixa(TDM* dm, TFrmPrincipal* principal)
{
    if (configText(dm, "CAIXA") != QLatin1String("S"))
        return;
    TADOQuery* banco = dm->QuBanco;
    banco->Close();
    banco->SQL.Clear();
    banco->SQL.Add(QStringLiteral("select * from banco"));
    banco->SQL.Add(QStringLiteral("order by nomban"));
    banco->Open();
    TADOQuery* caixa = dm->QuCaixa;
    caixa->Close();
    caixa->SQL.Clear();
    caixa->SQL.Add(QStringLiteral("select * from caixa"));
    caixa->SQL.Add(QStringLiteral("order by codcai desc"));
    caixa->Open();
    const QDate today = Clock::today();
    const bool semCaixa = banco->IsEmpty() || caixa->IsEmpty();
    const QDate abertura = semCaixa ? QDate() : caixa->FieldByName(QStringLiteral("DABRECAI"))->AsDate();
    // Without an opening for 60 days the installation no longer uses the cash register:
    // the control switches itself off. A register without an opening date counts as old.
    if (semCaixa || !abertura.isValid() || abertura.daysTo(today) >= 60) {
        setConfig(dm, "CAIXA", QStringLiteral("N"));
        return;
    }
    if (userFlag(dm, "CAIXA") != QLatin1String("S"))
        return;
    const bool aberto = caixa->FieldByName(QStringLiteral("CONFIRMACAI"))->AsString() == QLatin1String("A");
    if (abertura < today && aberto) {
        if (MessageBox(QStringLiteral("Seu caixa não foi fechado ontem, gostaria de fecha-lo agora ?"), QStringLiteral("Seleção"),
                       mb::YesNo + mb::IconQuestion)
            == MsgResult::Yes)
            click(principal, "FechaCaixa1");
    } else if (abertura != today && !aberto) {
        if (MessageBox(QStringLiteral("Gostaria de abrir o caixa agora ?"), QStringLiteral("Seleção"), mb::YesNo + mb::IconQuestion)
            == MsgResult::Yes)
            click(principal, "AbreCaixa1");
    }
}

QString EnderecoVideoBoasVindas()
{
    return configIni("ENDERECOVIDEO", QStringLiteral("https://ajuda.zedmar.com.br/videos/boas-vindas"));
}

QString EnderecoNoticias()
{
    return configIni("ENDERECONOTICIAS", QStringLiteral("https://zedmar.com.br/noticias"));
}

bool VideoBoasVindas(TDM* dm)
{
    TADOQuery q(nullptr, dm->Connect);
    q.SQL.Add(QStringLiteral("select CODSERVEMP from empresa limit 1"));
    q.Open();
    if (q.IsEmpty())
        return false;
    const QString vezes = q.Fields(0)->AsString().trimmed();
    QString proxima;
    if (vezes.isEmpty())
        proxima = QStringLiteral("1");
    else if (vezes == QLatin1String("1"))
        proxima = QStringLiteral("2");
    else
        return false;
    dm->Connect->Execute(QStringLiteral("update empresa set CODSERVEMP = :vezes"), {{QStringLiteral("vezes"), proxima}});
    if (dm->QuEmpresa->Active() && dm->QuEmpresa->State() == dsBrowse) {
        dm->QuEmpresa->Close();
        dm->QuEmpresa->Open();
    }
    SystemServices::instance().openUrl(QUrl(EnderecoVideoBoasVindas()));
    return true;
}

bool PaginaNoticias(TDM* dm)
{
    const QDate today = Clock::today();
    if (configDate(dm, "DATANEWS") == today)
        return false;
    const QString address = EnderecoNoticias();
    // Asked in the background: the login goes on at once and the page opens when it answers.
    TFrmLogin::PerguntaUrl(address, dm, [dm, today, address](bool disponivel) {
        if (!disponivel || !dm->Connect->Connected() || configDate(dm, "DATANEWS") == today)
            return;
        setConfig(dm, "DATANEWS", today);
        SystemServices::instance().openUrl(QUrl::fromUserInput(address));
    });
    return true;
}

bool NovaInstalacao(TDM* dm)
{
    if (configText(dm, "CODINTERNO") == QLatin1String("S"))
        return false;
    TADOQuery q(nullptr, dm->Connect);
    q.SQL.Add(QStringLiteral("select CNPEMP, CPFEMP, RAZEMP, NOMEMP from empresa limit 1"));
    q.Open();
    if (q.IsEmpty())
        return true;
    for (int i = 0; i < 4; ++i)
        if (!q.Fields(i)->AsString().trimmed().isEmpty())
            return false;
    return true;
}

void PrimeiroAcesso(TDM* dm, TFrmPrincipal* principal)
{
    // The company window created by this click knows it opens a new installation: it keeps
    // the row in editing and hands over to the product register when it closes.
    TFrmEmpresa::setPrimeiroAcesso(true);
    try {
        click(principal, "Empresa1");
    } catch (...) {
        TFrmEmpresa::setPrimeiroAcesso(false);
        throw;
    }
    TFrmEmpresa::setPrimeiroAcesso(false);
    TADOQuery* empresa = dm->QuEmpresa;
    if (!empresa->Active())
        empresa->Open();
    if (empresa->State() != dsBrowse)
        return;
    if (empresa->IsEmpty())
        empresa->Append();
    else
        empresa->Edit();
}

void CriaPastas()
{
    for (const char* folder : {"c:\\Zedmar\\Exportado", "c:\\Zedmar\\PIX", "c:\\Zedmar\\PIX\\Cobrancas"})
        QDir().mkpath(ProgramHome::resolve(QString::fromLatin1(folder)));
}

} // namespace TarefasLogin
