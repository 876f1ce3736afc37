/*
 * A test base on the outgoing-invoice desk window that seeds the database, the NF-e settings and
 * the service table, and offers helpers that insert invoice rows and read the desk's list. The
 * dados override wipes the touched tables, then writes a company in city 951 (SP), two customers
 * in cities 951 and 952 (PR), two products under one NCM row, a config with invoice counters and
 * the permissions. SetUp removes the NF-e folder after the base setup, and TearDown resets the
 * transmission flags and deletes the service table. nota and repassada each return the CODNFS of
 * the row they insert.
 */
#pragma once
// The outgoing-invoice desk's window (MesaNFSaida) with what the hand-over and the list
// tab's period need: a company in São Paulo able to issue, a consumer with a CPF, two products
// with their taxes, a quick sale and invoices of the period. The NF-e folders and the service
// table point at this machine only: a transmission that is not given the stand-in tax
// authority fails at once, without leaving the machine.

#include "fiscal/desk/MesaNFSaida.h"

#include "fiscal/desk/nfsaida/ConfiguracoesDesk.h"
#include "fiscal/desk/nfsaida/NFSaidaDesk.h"
#include "fiscal/desk/nfsaida/Repasse.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/SecretStore.h"
#include "platform/forms/TDBGrid.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace zedmar::test {

class RecolhaFixture : public MesaNFSaida {
protected:
    RecolhaFixture() : MesaNFSaida(QStringLiteral("nflote")) {}
    void dados() override
    {
        // The time-zone detection mode is set before any table is touched, so every invoice built
        // in the test uses the by-state table mode.
        TimeZoneConf().SetModoDeteccao(TTimeZoneModoDeteccao::tzTabelaUF);
        esvazia({"nfsaida", "nfsaidaprod", "nfsaidavenc", "receber", "produto", "ncm", "cliente", "vendedor", "venda", "vendaprod",
                 "vendavenc", "fluxovenda"});
        // Cities 951 and 952 are deleted before being inserted, so a second run does not hit
        // duplicate keys.
        exec("delete from cidade where codcid in (951, 952)");
        exec("insert into cidade (codcid, nomcid, ufcid, codibge, coduf) values (951, 'Sao Paulo', 'SP', '3550308', 35), "
             "(952, 'Curitiba', 'PR', '4106902', 41)");
        // The company has a CNPJ and an empty CPF, sits in city 951 and is in the Simples Nacional
        // regime with CSOSN 102.
        exec("update empresa set cnpemp = '11222333000181', cpfemp = '', ieemp = '111.222.333.444', iestemp = '', cepemp = '01001000', "
             "codcid = 951, endemp = 'Rua das Flores', numemp = 100, baiemp = 'Centro', nomemp = 'Loja Teste', "
             "razemp = 'Empresa Teste Ltda', telemp = '1133334444', regimeemp = 'Simples Nacional', csticms = '00', csosn = '102', "
             "cstpis = '01', cstcofins = '01', alisnemp = 0, aliservemp = 0, emaemp = ''");
        // The whole range 9001 to 9010 is cleared, but only 9001 and 9002 are inserted; config's
        // cof1 and cof2 point at them, and nota always uses 9001.
        exec("delete from cof where codcof between 9001 and 9010");
        exec("insert into cof (codcof, cofcof, descof) values (9001, 5102, 'Venda de mercadoria'), (9002, 6102, 'Venda interestadual')");
        // The counters 100 and 50 are the base for repassada's numbers: the first NFC handed over
        // gets 51. Password, CSC and certificate are null, so none is on file.
        exec("update config set numenfs = 100, numenfc = 50, cof1 = '9001', cof2 = '9002', estoquenfs = 'S', naomovestnfs = 'N', "
             "controlelote = 'N', codigobarra = 'N', configqtd = 'S', mensagem = '', envianped = 'S', aliquotadadosnfe = 0, "
             "msgdadosnfe = '', impnomefan = 'N', obsfisco = '', caminho = '', nserie = '', idcsc = '', senha = null, csc = null, "
             "cert = null");
        exec("insert into vendedor (codven, nomven) values (1, 'BALCAO')");
        // Both customers share one CPF and differ only in city: customer 1 is in SP with the
        // company, customer 2 in PR.
        exec("insert into cliente (codcli, tipcli, nomcli, razcli, cpfcli, endcli, numcli, baicli, cepcli, codcid, iefor) values "
             "(1, 'Física', 'CONSUMIDOR', 'CONSUMIDOR', '52998224725', 'Rua A', 10, 'Centro', '01000000', 951, ''), "
             "(2, 'Física', 'CLIENTE PR', 'CLIENTE PR', '52998224725', 'Rua B', 20, 'Centro', '80000000', 952, '')");
        exec("insert into ncm (codncm, codigo, alinacional) values (1, '22021000', 10)");
        // Both products point at NCM row 1. Their prices, 5 and 20, add up to the 25 that
        // repassada writes as the invoice value.
        exec("insert into produto (codpro, idepro, despro, codigoncm, codncm, qtdpro, prepro, cuspro, lucpro, cst, csosn, pis, cofins, "
             "invisivel) values (10, 'P10', 'REFRIGERANTE', '22021000', 1, 50, 5, 2, 50, '00 - Tributada', '102', '01', '01', 'N'), "
             "(11, 'P11', 'SUCO', '22021000', 1, 50, 20, 2, 50, '00 - Tributada', '102', '01', '01', 'N')");
        direitos("NFSAIDA = 'S', NFSAIDA2 = 'S', NFSAIDA3 = 'S', NFSAIDA4 = 'S', ALTERAPRECOVENDA = 'S', FATURADO = 'N', CODVEN = NULL");
        // The three stored secrets are removed, so no certificate, CSC or PFX from an earlier run
        // is left.
        for (const char* s : {nfsaida::kSegredoCertificado, nfsaida::kSegredoCSC, nfsaida::kSegredoPFX})
            SecretStore::remove(QLatin1String(s));
        // The service table of the NF-e component beside the program: nothing listens there.
        servicos_ = QCoreApplication::applicationDirPath() + QStringLiteral("/ZERuServicos.ini");
        // The base address is the loopback host on an unused port, so any call to a service fails
        // to connect.
        escreveServicos(QStringLiteral("https://127.0.0.1:%1").arg(unusedLoopbackPort()));
        TIniFile ini(nfsaida::ConfiguracoesDesk::arquivoIni());
        ini.WriteString(QStringLiteral("WebService"), QStringLiteral("Ambiente"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("WebService"), QStringLiteral("SSLLib"), QStringLiteral("libOpenSSL"));
        ini.WriteString(QStringLiteral("WebService"), QStringLiteral("SSLCryptLib"), QStringLiteral("cryOpenSSL"));
        ini.WriteString(QStringLiteral("WebService"), QStringLiteral("SSLHttpLib"), QStringLiteral("httpOpenSSL"));
        ini.WriteString(QStringLiteral("WebService"), QStringLiteral("SSLXmlSignLib"), QStringLiteral("xsLibXml2"));
        // A single attempt makes a failed transmission fail once, with no retries.
        ini.WriteString(QStringLiteral("WebService"), QStringLiteral("Tentativas"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("Geral"), QStringLiteral("VisualizarImp"), QStringLiteral("N"));
        // Direct transmission and the invoice origin are reset here and again in TearDown, so a
        // test that changes them does not pass the change on.
        nfsaida::DefineTransmissaoDireta(QStringLiteral("N"));
        nfsaida::DefineOrigemNF(QString());
    }
    void SetUp() override
    {
        MesaNFSaida::SetUp();
        // The NF-e folder is removed after the base setup, so no files from an earlier run remain.
        QDir(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\nfe"))).removeRecursively();
    }
    void TearDown() override
    {
        // The flags are reset before the base TearDown runs, and the service table is deleted
        // after it.
        nfsaida::DefineTransmissaoDireta(QStringLiteral("N"));
        nfsaida::DefineOrigemNF(QString());
        MesaNFSaida::TearDown();
        QFile::remove(servicos_);
    }

    void escreveServicos(const QString& base)
    {
        QFile f(servicos_);
        // ASSERT_TRUE only returns from this helper when the file cannot be opened, so the caller
        // goes on. Truncate replaces any earlier table.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(standInServiceTable(base).join(QLatin1Char('\n')).toUtf8());
    }

    void listaAba()
    {
        form_->PageControl1->setCurrentWidget(form_->TabSheet4);
        // Processing events lets the tab-change handlers run before the test reads the list.
        QCoreApplication::processEvents();
    }

    /// An invoice as the desk keeps it: number, kind, issue day, total; a key when transmitted.
    qint64 nota(int numero, const QString& tipodoc, const QString& emissao, double total, const QString& chave = {}, int codcli = 1)
    {
        // The issue date and the exit date share the :e parameter, and VLRNFS and TOTNFS share :v.
        TADOQuery q(nullptr, dm->Connect);
        q.SQL.Add(QStringLiteral("insert into nfsaida (NUMENFS, CODCLI, CODVEN, CODCOF, EMISNFS, SAIDNFS, HORANFS, TIPONFS, TIPODOC, "
                                 "VLRNFS, TOTNFS, CHAVENFS, CANCELADA, TIPOFRETENFS, indFinal, indPres, DADICNFS) values (:n, :cli, 1, "
                                 "9001, :e, :e, '09:00:00', 'S', :t, :v, :v, :k, 'N', '9 - Sem Frete', '1 - Consumidor Final', "
                                 "'1 - Presencial', '')"));
        q.ParamByName(QStringLiteral("n")).setValue(numero);
        q.ParamByName(QStringLiteral("cli")).setValue(codcli);
        q.ParamByName(QStringLiteral("e")).setValue(QDate::fromString(emissao, Qt::ISODate));
        q.ParamByName(QStringLiteral("t")).setValue(tipodoc);
        q.ParamByName(QStringLiteral("v")).setValue(total);
        // A null QString is written as SQL NULL, while an empty one is written as '', so the two
        // untransmitted cases stay different rows.
        q.ParamByName(QStringLiteral("k")).setValue(chave.isNull() ? QVariant() : QVariant(chave));
        q.ExecSQL();
        // The new code is read as the highest CODNFS, which relies on the inserted row getting the
        // largest key.
        const qint64 codnfs = scalar("select max(codnfs) from nfsaida").toLongLong();
        // Only a positive total gets an item. For example, a total of 10 writes one unit at price
        // and total "10.00"; a total of 0 leaves the invoice with no items.
        if (total > 0)
            exec(QStringLiteral("insert into nfsaidaprod (CODNFS, CODPRO, QTDPRO, PREPRO, TOTPRO, UNPRO, CODIGONCM, CFOP, CSOSN, ORIGEM, "
                                "CSTPIS, CSTCOFINS, TIPOINSERCAO, NPEDIDOCOMPRA) values (%1, 10, 1, %2, %2, 'UN', '22021000', 5102, "
                                "'102', '0', '01', '01', 'MANUAL', '1')")
                     .arg(codnfs)
                     .arg(total, 0, 'f', 2));
        return codnfs;
    }

    /// A row handed over by a sales document: ".PEDIDO" at the end of DADICNFS, the
    /// document's key and kind, its items as the writer leaves them (no taxes).
    qint64 repassada(const QString& tipotrans, int numeroped, const QString& emissao, const QString& dadic = QStringLiteral("Venda .PEDIDO"),
                     const QString& tipodoc = QStringLiteral("NFC"))
    {
        // The number is the counter plus one, and the counter is then raised to match. Starting
        // from config, an NFC gets 51, then 52, and an NFE gets 101.
        const int numero = tipodoc == QLatin1String("NFC") ? scalar("select numenfc + 1 from config").toInt()
                                                            : scalar("select numenfs + 1 from config").toInt();
        exec(tipodoc == QLatin1String("NFC") ? QStringLiteral("update config set numenfc = numenfc + 1")
                                             : QStringLiteral("update config set numenfs = numenfs + 1"));
        TADOQuery q(nullptr, dm->Connect);
        // CODNFS is passed as null so the database assigns it. The value and total are fixed at
        // 25, the sum of the two items inserted below.
        q.SQL.Add(QStringLiteral("insert into nfsaida (CODNFS, NUMENFS, CODVEN, CODCLI, CODCOF, EMISNFS, SAIDNFS, HORANFS, VLRNFS, TOTNFS, "
                                 "TIPOFRETENFS, TIPONFS, DADICNFS, NUMEROPED, TIPODOC, FORMAPAG, TIPOTRANS) values (null, :n, 1, 1, 9001, "
                                 ":e, :e, '09:00:00', 25, 25, '0 - Emitente', 'S', :d, :p, :t, '', :tt)"));
        q.ParamByName(QStringLiteral("n")).setValue(numero);
        q.ParamByName(QStringLiteral("e")).setValue(QDate::fromString(emissao, Qt::ISODate));
        q.ParamByName(QStringLiteral("d")).setValue(dadic);
        q.ParamByName(QStringLiteral("p")).setValue(numeroped);
        q.ParamByName(QStringLiteral("t")).setValue(tipodoc);
        q.ParamByName(QStringLiteral("tt")).setValue(tipotrans);
        q.ExecSQL();
        const qint64 codnfs = scalar("select max(codnfs) from nfsaida").toLongLong();
        // The items carry only product, quantity, price, unit and NCM, with no CFOP, CSOSN or tax
        // codes.
        exec(QStringLiteral("insert into nfsaidaprod (CODPRO, CODNFS, QTDPRO, PREPRO, TOTPRO, UNPRO, CODIGONCM) values "
                            "(10, %1, 1, 5, 5, 'UN', '22021000'), (11, %1, 1, 20, 20, 'UN', '22021000')")
                 .arg(codnfs));
        return codnfs;
    }

    QStringList linhas(const QString& sql) { return rows(*dm->Connect, sql); }
    /// CODNFS of the desk's list, top to bottom.
    QList<qint64> lista()
    {
        QList<qint64> codigos;
        TADOQuery& q = *dm->QuNFSaida;
        // An inactive query gives an empty list instead of reading its fields.
        if (!q.Active())
            return codigos;
        for (q.First(); !q.Eof(); q.Next())
            codigos << q.FieldByName(QStringLiteral("CODNFS"))->AsLargeInt();
        // The cursor is moved back to the first row after the walk, so the desk's grid is not left
        // at the end.
        q.First();
        return codigos;
    }

    QString servicos_;
};

} // namespace zedmar::test
