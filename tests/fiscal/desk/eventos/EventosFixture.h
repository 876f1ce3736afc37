#pragma once
// The outgoing-invoice desk's window (MesaNFSaida), its NF-e component talking to the
// stand-in tax authority with the test A1, and authorised invoices written as the
// transmission leaves them: the row with key, protocol and XML, the signed XML in the NF-e
// folder, items and receivables.

#include "fiscal/desk/MesaNFSaida.h"

#include "fiscal/desk/nfsaida/NFSaidaDesk.h"
#include "fiscal/desk/nfsaida/Repasse.h"
#include "platform/core/ProgramHome.h"
#include "platform/print/Report.h"

#include <QFile>
#include <QRegularExpression>

namespace zedmar::test {

/// The answer of an event batch: one result per event of the request with `cStat`.
inline QString respostaEventos(const QString& pedido, int cStat, const QString& xMotivo)
{
    // Returns the first capture group of the pattern in the raw request text, or an empty string
    // when nothing matches, so the first tag of each name wins.
    auto primeiro = [&](const char* padrao) {
        return QRegularExpression(QString::fromUtf8(padrao)).match(pedido).captured(1);
    };
    // The batch status is fixed at 128 and only the single event result carries cStat. The
    // protocol is a fixed prefix plus the event type, so a cancellation event (110111) gets
    // 1352600000110111, which is the value the cancellation test expects in PROTOCOLOCANCNFE.
    return QStringLiteral("<retEnvEvento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>%1</idLote>"
                          "<tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>128</cStat>"
                          "<xMotivo>Lote de Evento Processado</xMotivo><retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb>"
                          "<verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>%2</cStat><xMotivo>%3</xMotivo>"
                          "<chNFe>%4</chNFe><tpEvento>%5</tpEvento><xEvento>Evento</xEvento><nSeqEvento>%6</nSeqEvento>"
                          "<dhRegEvento>2026-03-10T09:30:05-03:00</dhRegEvento><nProt>1352600000%5</nProt></infEvento>"
                          "</retEvento></retEnvEvento>")
        .arg(primeiro("<idLote>([0-9]+)</idLote>"))
        .arg(cStat)
        .arg(xMotivo, primeiro("<chNFe>([0-9]+)</chNFe>"), primeiro("<tpEvento>([0-9]+)</tpEvento>"),
             primeiro("<nSeqEvento>([0-9]+)</nSeqEvento>"));
}

// Returned by autorizada: the generated nfsaida code (0 until the row is inserted), the key digits
// and the signed XML stored in the row and on disk.
struct NotaTeste {
    qint64 codnfs = 0;
    QString chave;
    QString xml;
};

class EventosFixture : public MesaNFSaida {
protected:
    EventosFixture() : MesaNFSaida(QStringLiteral("nfeventos")) {}
    void dados() override
    {
        // Empties the tables these tests write before reseeding, so rows and stock from an earlier
        // test cannot leak into the expectations.
        esvazia({"nfsaida", "nfsaidaprod", "nfsaidavenc", "receber", "produto", "cliente", "vendedor"});
        exec("delete from cidade where codcid = 901");
        exec("insert into cidade (codcid, nomcid, ufcid) values (901, 'Campinas', 'SP')");
        exec("update empresa set codcid = 901, CNPEMP = '11222333000181', NOMEMP = 'LOJA MODELO'");
        exec("update config set numenfs = 100, numenfc = 50, naomovestnfs = 'N', estoquenfs = 'S'");
        exec("insert into vendedor (codven, nomven) values (1, 'BALCAO')");
        exec("insert into cliente (codcli, nomcli, razcli, codcid, tipcli) values (1, 'CONSUMIDOR', 'CONSUMIDOR', 901, 'Física')");
        // These quantities are the baseline for every stock check: "10|50 11|20" means unchanged,
        // and "10|53" means 3 typed units came back.
        exec("insert into produto (codpro, despro, qtdpro, invisivel) values (10, 'REFRIGERANTE', 50, 'N'), (11, 'ARROZ', 20, 'N')");
        direitos("NFSAIDA = 'S', NFSAIDA2 = 'S', NFSAIDA3 = 'S', NFSAIDA4 = 'S', FATURADO = 'N'");
    }
    void SetUp() override
    {
        MesaNFSaida::SetUp();
        // Removes the NF-e folder so any PDF or event XML a test later finds must have been
        // written during that test.
        QDir(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\nfe"))).removeRecursively();
        configureComponent(assinador, work);
        nfeeventos::ComponenteDesk::AjusteDeTeste() = [this](TZERuNFe& nfe) {
            // The stand-in's table ends with the NFC-e section of SP: its voiding joins it.
            naAutoridade(nfe, work, sefaz,
                         {QStringLiteral("NfeInutilizacao_4.00=") + sefaz.url(QString()) + QStringLiteral("/ws/nfce/NFeInutilizacao4.asmx")});
            nfe.Configuracoes().Arquivos().PathNFe = QStringLiteral("c:\\Zedmar\\nfe");
            nfe.Configuracoes().Arquivos().PathEvento = QStringLiteral("c:\\Zedmar\\nfe\\cce");
            nfe.Configuracoes().Arquivos().Salvar = true;
        };
        // Counts each event print and renders it to PDF, so no printer is needed.
        nfeeventos::ComponenteDesk::ImprimeEvento() = [this](TZERuNFe& nfe) {
            ++folhasImpressas;
            nfe.PrintEventPdf();
        };
        sefaz.on(QStringLiteral("nfeStatusServicoNF"), [](const TaxAuthorityRequest&) {
            return statusAnswer(107, QStringLiteral("Serviço em Operação"), QStringLiteral("<xObs>Tudo certo</xObs>"));
        });
    }
    void TearDown() override
    {
        // The hooks are static and outlive the fixture. Reset them before the base TearDown, so
        // later tests get the default printing, label and WhatsApp behaviour and no lambda holding
        // this fixture survives.
        nfeeventos::ComponenteDesk::ImprimeEvento() = [](TZERuNFe& nfe) { nfe.PrintEvent(); };
        nfeeventos::ComponenteDesk::ImprimeEtiqueta() = [](print::Report& r, QWidget* pai) { r.print(pai); };
        nfeeventos::ComponenteDesk::AbreWhatsApp() = [] {};
        nfsaida::DefineWhatsApp(QStringLiteral("N"));
        MesaNFSaida::TearDown();
    }

    /// An authorised NF-e (or NFC-e) numbered `numero`, signed with the test A1, its XML in
    /// the NF-e folder, with a typed item of product 10 (3 units) and a handed-over item of
    /// product 11 (2 units) and two open receivables.
    NotaTeste autorizada(int numero, const QString& tipodoc = QStringLiteral("NFE"))
    {
        // Clears earlier notes so the note added next is the only one and its key is the one read
        // back.
        assinador.NotasFiscais.Clear();
        NotaFiscal& n = assinador.NotasFiscais.AddNote();
        FillBasic(n.NFe);
        n.NFe.ide.nNF = numero;
        // Ties cNF to the number so each invoice gets its own key, e.g. number 101 gives cNF
        // 40000101.
        n.NFe.ide.cNF = 40000000 + numero;
        n.NFe.ide.tpAmb = TfisTipoAmbiente::taHomologacao;
        n.Sign();
        NotaTeste nota;
        nota.chave = n.GetKeyDigits();
        nota.xml = n.GetSignedXml();
        // The file name is the key followed by -nfe.xml, the same text stored in IDNFE below.
        const QString arquivo = ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\nfe\\") + nota.chave + QStringLiteral("-nfe.xml"));
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(nota.xml.toUtf8());
        f.close();
        TADOQuery q(nullptr, dm->Connect);
        // The fixed protocol and receipt are what later tests expect: the cancellation event must
        // carry this protocol, and RECIBONFE must still begin with this receipt.
        q.SQL.Add(QStringLiteral("insert into nfsaida (NUMENFS, CODCLI, CODVEN, EMISNFS, TIPONFS, TIPODOC, IDNFE, CHAVENFS, PROTOCOLONFE, "
                                 "RECIBONFE, ARQXML, CANCELADA, SEQCARTA, QTDVOL) values (:n, 1, 1, '2026-03-09', 'S', :t, :i, :k, "
                                 "'135260000000001', '351000000012345', :x, 'N', 0, 1)"));
        q.ParamByName(QStringLiteral("n")).setValue(numero);
        q.ParamByName(QStringLiteral("t")).setValue(tipodoc);
        q.ParamByName(QStringLiteral("i")).setValue(QStringLiteral("c:\\Zedmar\\nfe\\") + nota.chave + QStringLiteral("-nfe.xml"));
        q.ParamByName(QStringLiteral("k")).setValue(nota.chave);
        q.ParamByName(QStringLiteral("x")).setValue(nota.xml);
        q.ExecSQL();
        // Assumes the row just inserted has the highest code.
        nota.codnfs = scalar("select max(codnfs) from nfsaida").toLongLong();
        // Product 10 is a typed item (MANUAL) and product 11 came from an order (PEDIDO). A
        // registered cancellation returns only the typed units to stock.
        exec(QStringLiteral("insert into nfsaidaprod (CODNFS, CODPRO, QTDPRO, TIPOINSERCAO) values (%1, 10, 3, 'MANUAL'), "
                            "(%1, 11, 2, 'PEDIDO')").arg(nota.codnfs));
        // Receivables are numbered number/1 and number/2, e.g. 101/1 and 101/2; the refusal
        // message quotes these numbers.
        exec(QStringLiteral("insert into receber (NUMREC, CONREC, CODNFS, CODCLI) values ('%2/1', 'N', %1, 1), ('%2/2', 'N', %1, 1)")
                 .arg(nota.codnfs)
                 .arg(numero));
        return nota;
    }

    /// The desk open on the invoice.
    TFrmNFSaida* abreNota(const NotaTeste& nota)
    {
        // abre may return null; the invoice is then not opened and the null goes back to the
        // caller's ASSERT_NE.
        TFrmNFSaida* f = abre();
        if (f)
            f->Desk().AbreNota(nota.codnfs);
        return f;
    }

    void respondeEventos(int cStat, const QString& xMotivo)
    {
        // Replaces the event handler. Each answer echoes the request's batch, key, event type and
        // sequence, so one handler fits any invoice and event.
        sefaz.on(QStringLiteral("nfeRecepcaoEvento"), [cStat, xMotivo](const TaxAuthorityRequest& r) {
            return standInAnswer(QStringLiteral("NFeRecepcaoEvento4"), respostaEventos(r.message, cStat, xMotivo));
        });
    }

    QString work = scratchFolder();
    TaxAuthorityStandIn sefaz{sefazAuthority(), schemaFolder(), trustingTheA1()};
    TZERuNFe assinador;
    // Incremented by the ImprimeEvento hook installed in SetUp.
    int folhasImpressas = 0;
};

} // namespace zedmar::test
