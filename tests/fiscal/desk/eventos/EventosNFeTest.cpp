// The desk's consultations and events against the stand-in tax authority: service status,
// consultations by key and by receipt with the answer window, the authorisation check, and
// the cancellation with its rows, its refusals and the authority's answers.

#include "EventosFixture.h"

#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TForm.h"

#include <QPlainTextEdit>
#include <QApplication>
#include <QDialog>
#include <QTabWidget>
#include <QTimer>
#include <QPushButton>

using namespace zedmar;
using namespace zedmar::test;

namespace {

// Builds a consultation answer with cStat in both the outer status and the protocol. The protocol
// number is always 135260000000777, which the tests look for in the answer tab and in the
// completed row.
QString situacao(const QString& chave, int cStat, const QString& digVal)
{
    return QStringLiteral("<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                          "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>%2</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                          "<cUF>35</cUF><dhRecbto>2026-03-10T09:30:00-03:00</dhRecbto><chNFe>%1</chNFe>"
                          "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>%1</chNFe>"
                          "<dhRecbto>2026-03-09T10:31:00-03:00</dhRecbto><nProt>135260000000777</nProt><digVal>%3</digVal>"
                          "<cStat>%2</cStat><xMotivo>Motivo %2</xMotivo></infProt></protNFe></retConsSitNFe>")
        .arg(chave)
        .arg(cStat)
        .arg(digVal);
}

// Adds readers for the desk's answer tab, the recorded requests, the nfsaida row, stock and the
// saved cancellation event.
struct Eventos : EventosFixture {
    /// Closes the next modal window (the print preview) as soon as it is shown.
    static void fechaPreviewQuandoAbrir()
    {
        // The timer is parented to the application and polls every 20 ms, so it keeps running
        // through the blocking click. When a modal dialog appears it rejects it and deletes
        // itself; it must be started before the click that opens the preview.
        auto* t = new QTimer(qApp);
        QObject::connect(t, &QTimer::timeout, t, [t] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                d->reject();
                t->stop();
                t->deleteLater();
            }
        });
        t->start(20);
    }
    QString memo(const char* nome) const
    {
        // The desk shows the authority's answers on its answer tab.
        if (!form_ || !form_->PageControl1->isTabVisible(form_->PageControl1->indexOf(form_->TabSheet6)))
            return QStringLiteral("<sem resposta>");
        // Finds the memo by its object name.
        return form_->findChild<QPlainTextEdit*>(QLatin1String(nome))->toPlainText();
    }
    QList<TaxAuthorityRequest> pedidos(const QString& acao) const
    {
        QList<TaxAuthorityRequest> achados;
        // Matches on the end of the SOAP action, so a short action name finds requests whose full
        // action ends with it.
        for (const TaxAuthorityRequest& r : sefaz.received())
            if (r.soapAction.endsWith(acao))
                achados << r;
        return achados;
    }
    QString linha(qint64 codnfs, const char* colunas) const
    {
        // Returns the first result row; several columns come back joined by |, as in "S|...|...".
        return test::rows(*dm->Connect, QStringLiteral("select %1 from nfsaida where codnfs = %2").arg(QLatin1String(colunas)).arg(codnfs))
            .value(0);
    }
    // Product code and stock for each product in code order, e.g. "10|50 11|20" for the seeded
    // stock.
    QString estoque() { return test::rows(*dm->Connect, QStringLiteral("select codpro, qtdpro from produto order by codpro")).join(' '); }
    QString eventoCancelamento(const NotaTeste& n) const
    {
        // The file the cancellation should leave in the event folder, named from event type 110111
        // and the invoice's key.
        return ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\nfe\\cce\\110111") + n.chave + QStringLiteral("01-procEventoNFe.xml"));
    }
};

} // namespace

TEST_F(Eventos, ServiceStatusShowsTheAuthoritysFieldsInOneMessage)
{
    TFrmNFSaida* f = abre();
    ASSERT_NE(f, nullptr);
    // This button reveals the panel that holds the status button.
    f->cxButton32->click();
    ASSERT_TRUE(f->cxButton26->isVisible());
    f->cxButton26->click();

    ASSERT_EQ(pedidos(QStringLiteral("nfeStatusServicoNF")).size(), 1);
    EXPECT_TRUE(pedidos(QStringLiteral("nfeStatusServicoNF")).first().schemaValid);
    // Each field of the answer is on its own CR LF line, followed by the xObs text from the SetUp
    // handler.
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Status de Serviço:\r\nAmbiente: 2\r\nVersão: SP_NFE_PL009_V4\r\nStatus: 107\r\n"
                                                  "UF: 35\r\nRecebido: 10/05/2024 10:30:00\r\nMotivo: Serviço em Operação\r\nTudo certo"));
}

TEST_F(Eventos, ConsultationsByKeyAndByReceiptShowTheAnswerAndLeaveTheRow)
{
    const NotaTeste n = autorizada(101);
    // A cancelled invoice keeps its justification after the receipt's 16 characters.
    exec(QStringLiteral("update nfsaida set RECIBONFE = '351000000012345 Pedido cancelado pelo cliente' where codnfs = %1").arg(n.codnfs));
    sefaz.on(QStringLiteral("nfeConsultaNF"), [&](const TaxAuthorityRequest&) {
        return standInAnswer(QStringLiteral("NFeConsultaProtocolo4"), situacao(n.chave, 100, QStringLiteral("x")));
    });
    sefaz.on(QStringLiteral("nfeRetAutorizacaoLote"), [](const TaxAuthorityRequest&) {
        return standInAnswer(QStringLiteral("NFeRetAutorizacao4"),
                             QStringLiteral("<retConsReciNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                                            "<verAplic>SP</verAplic><nRec>351000000012345</nRec><cStat>106</cStat>"
                                            "<xMotivo>Lote nao localizado</xMotivo><cUF>35</cUF></retConsReciNFe>"));
    });
    TFrmNFSaida* f = abreNota(n);
    ASSERT_NE(f, nullptr);
    // Snapshot of the row, so the test can show that neither consultation writes to it.
    const QString antes = linha(n.codnfs, "CHAVENFS, PROTOCOLONFE, CANCELADA, IDNFE");

    f->cxButton31->click();
    ASSERT_EQ(pedidos(QStringLiteral("nfeConsultaNF")).size(), 1);
    EXPECT_TRUE(pedidos(QStringLiteral("nfeConsultaNF")).first().message.contains(QStringLiteral("<chNFe>") + n.chave));
    EXPECT_TRUE(memo("MemoResp").contains(QStringLiteral("<nProt>135260000000777</nProt>"))) << memo("MemoResp");
    EXPECT_TRUE(memo("memoRespWS").contains(QStringLiteral("Envelope")));
    // The answer switches to the answer tab; memo reads nothing while that tab is hidden.
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet6);
    foto(QStringLiteral("mesa-com-resposta"), f);

    f->cxButton32->click();
    f->cxButton20->click();
    ASSERT_EQ(pedidos(QStringLiteral("nfeRetAutorizacaoLote")).size(), 1);
    const TaxAuthorityRequest recibo = pedidos(QStringLiteral("nfeRetAutorizacaoLote")).first();
    // Only the receipt's first part is sent; the justification stored after it stays out of nRec.
    EXPECT_TRUE(recibo.message.contains(QStringLiteral("<nRec>351000000012345</nRec>"))) << recibo.message;
    EXPECT_TRUE(recibo.schemaValid) << recibo.schemaError;
    EXPECT_TRUE(memo("MemoResp").contains(QStringLiteral("Lote nao localizado")));
    EXPECT_EQ(linha(n.codnfs, "CHAVENFS, PROTOCOLONFE, CANCELADA, IDNFE"), antes);

    // Without a stored receipt the user may type one, or stop.
    exec(QStringLiteral("update nfsaida set RECIBONFE = null where codnfs = %1").arg(n.codnfs));
    dm->QuNFSaida->Refresh();
    // Answering No to the prompt for a receipt sends nothing, so the count stays at 1.
    dialogs.answer(MsgResult::No);
    f->cxButton20->click();
    EXPECT_EQ(pedidos(QStringLiteral("nfeRetAutorizacaoLote")).size(), 1);
    // Answering Yes and typing a receipt sends that receipt instead.
    dialogs.answer(MsgResult::Yes).type(QStringLiteral("351000000099999"));
    f->cxButton20->click();
    ASSERT_EQ(pedidos(QStringLiteral("nfeRetAutorizacaoLote")).size(), 2);
    EXPECT_TRUE(pedidos(QStringLiteral("nfeRetAutorizacaoLote")).last().message.contains(QStringLiteral("<nRec>351000000099999</nRec>")));
}

TEST_F(Eventos, AKeyWhoseCheckDigitFailsIsRefusedBeforeAnythingIsSent)
{
    const NotaTeste n = autorizada(101);
    TFrmNFSaida* f = abre();
    ASSERT_NE(f, nullptr);
    dm->QuNFSaida->Close(); // no invoice shown: the key is typed
    QString errada = n.chave;
    // Replaces the last digit (index 43) with the next digit modulo 10, e.g. 7 becomes 8 and 9
    // becomes 0. The key keeps its length and form, but its check digit no longer fits.
    errada[43] = QChar(u'0' + (errada[43].digitValue() + 1) % 10);
    dialogs.type(errada);
    f->cxButton31->click();
    // The first dialog is the key prompt and the last is the refusal; the authority received no
    // request of any kind.
    EXPECT_EQ(dialogs.shown().first().text, QStringLiteral("Chave da NF-e:"));
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("inválida"))) << dialogs.last().text;
    EXPECT_TRUE(sefaz.received().isEmpty());
}

TEST_F(Eventos, AnAuthorisationFoundAtTheAuthorityCompletesTheRowOnlyWhenAuthorised)
{
    struct Caso {
        int cStat;
        bool completa;
    } casos[] = {{100, true}, {302, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cStat);
        ScriptedDialogs dialogs;
        exec("delete from nfsaida");
        // A different number per case gives each case its own key.
        const NotaTeste n = autorizada(c.completa ? 101 : 102);
        // Blanks the key and protocol, so only the consultation can fill them in.
        exec(QStringLiteral("update nfsaida set CHAVENFS = '', PROTOCOLONFE = '' where codnfs = %1").arg(n.codnfs));
        sefaz.on(QStringLiteral("nfeConsultaNF"), [&](const TaxAuthorityRequest&) {
            return standInAnswer(QStringLiteral("NFeConsultaProtocolo4"), situacao(n.chave, c.cStat, QStringLiteral("x")));
        });
        TFrmNFSaida* f = abreNota(n);
        ASSERT_NE(f, nullptr);
        if (c.completa)
            fechaPreviewQuandoAbrir(); // an authorised invoice goes to the DANFE preview
        f->cxButton35->click();
        // With 100 the row gets the key and the answer's protocol; with 302 both stay empty, which
        // reads as "|".
        EXPECT_EQ(linha(n.codnfs, "CHAVENFS, PROTOCOLONFE"),
                  c.completa ? n.chave + QStringLiteral("|135260000000777") : QStringLiteral("|"));
        EXPECT_EQ(QFile::exists(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\nfe\\") + n.chave + QStringLiteral("-nfe.pdf"))),
                  c.completa);
        if (c.completa) {
            // The stored XML becomes the processed nfeProc form.
            EXPECT_TRUE(scalar(QStringLiteral("select ARQXML from nfsaida where codnfs = %1").arg(n.codnfs)).contains(QStringLiteral("<nfeProc")));
        }
        // Closing the form lets the next case open a fresh desk.
        form_->close();
    }
}

// ---- cancellation

TEST_F(Eventos, ARegisteredCancellationMarksTheRowReturnsTypedStockAndDeletesTheReceivables)
{
    // 155 (registered after the usual period) is a registered cancellation as 135 is.
    for (const int cStat : {135, 155}) {
        SCOPED_TRACE(cStat);
        ScriptedDialogs dialogs;
        exec("delete from nfsaida");
        // Puts back the stock the previous case changed.
        exec("update produto set qtdpro = 50 where codpro = 10");
        exec("update produto set qtdpro = 20 where codpro = 11");
        const NotaTeste n = autorizada(cStat == 135 ? 101 : 102);
        respondeEventos(cStat, QStringLiteral("Evento registrado e vinculado a NF-e"));
        TFrmNFSaida* f = abreNota(n);
        ASSERT_NE(f, nullptr);
        // Yes to the confirmation, then the justification typed at the prompt.
        dialogs.answer(MsgResult::Yes).type(QStringLiteral("Pedido cancelado pelo cliente"));
        f->cxButton23->click();

        const TaxAuthorityRequest pedido = pedidos(QStringLiteral("nfeRecepcaoEvento")).last();
        EXPECT_TRUE(pedido.schemaValid) << pedido.schemaError;
        // The event carries the authorisation protocol that autorizada stored.
        EXPECT_TRUE(pedido.message.contains(QStringLiteral("<nProt>135260000000001</nProt>")));
        EXPECT_TRUE(pedido.message.contains(QStringLiteral("<xJust>Pedido cancelado pelo cliente</xJust>")));
        EXPECT_EQ(linha(n.codnfs, "CANCELADA, PROTOCOLOCANCNFE, RECIBONFE"),
                  QStringLiteral("S|1352600000110111|351000000012345 Pedido cancelado pelo cliente"));
        // Only product 10's 3 typed units return (50 becomes 53); product 11's order item leaves
        // stock at 20.
        EXPECT_EQ(estoque(), QStringLiteral("10|53 11|20"));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from receber where codnfs = %1").arg(n.codnfs)), QStringLiteral("0"));
        EXPECT_TRUE(QFile::exists(eventoCancelamento(n)));
        // The desk's own dataset also shows the row as cancelled.
        EXPECT_EQ(dm->QuNFSaida->FieldByName(QStringLiteral("CANCELADA"))->AsString(), QStringLiteral("S"));
        EXPECT_TRUE(f->cxDBCheckBox1->isEnabled());

        // A second attempt is refused before the question.
        const int enviados = int(sefaz.received().size());
        f->cxButton23->click();
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Esta Nota já foi cancelada."));
        EXPECT_EQ(sefaz.received().size(), enviados);
        form_->close();
    }
}

TEST_F(Eventos, AReceivedReceivableRefusesTheCancellationBeforeAnythingIsSent)
{
    const NotaTeste n = autorizada(101);
    // Marks the second receivable as received; that alone must stop the cancellation.
    exec(QStringLiteral("update receber set CONREC = 'S' where NUMREC = '101/2'"));
    respondeEventos(135, QStringLiteral("Evento registrado"));
    TFrmNFSaida* f = abreNota(n);
    ASSERT_NE(f, nullptr);
    f->cxButton23->click();

    EXPECT_TRUE(sefaz.received().isEmpty());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("A parcela Nº: 101/2 desta Nota já foi recebida.\r\n"
                                                  "Estorne o recebimento em Contas a Receber antes de cancelar a Nota."));
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(linha(n.codnfs, "CANCELADA"), QStringLiteral("N"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from receber where codnfs = %1").arg(n.codnfs)), QStringLiteral("2"));
    // Stock, receivables and the flag are all unchanged.
    EXPECT_EQ(estoque(), QStringLiteral("10|50 11|20"));
}

TEST_F(Eventos, TheJustificationNeedsFifteenCharacters)
{
    struct Caso {
        const char* texto;
        bool enviada;
    } casos[] = {{"Cliente desisti", true}, {"Cliente desist", false}, {"   Cliente desist   ", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        ScriptedDialogs dialogs;
        exec("delete from nfsaida");
        const qsizetype antes = pedidos(QStringLiteral("nfeRecepcaoEvento")).size();
        const NotaTeste n = autorizada(101);
        respondeEventos(135, QStringLiteral("Evento registrado"));
        TFrmNFSaida* f = abreNota(n);
        ASSERT_NE(f, nullptr);
        dialogs.answer(MsgResult::Yes).type(QString::fromUtf8(c.texto));
        f->cxButton23->click();
        EXPECT_EQ(pedidos(QStringLiteral("nfeRecepcaoEvento")).size() - antes, c.enviada ? 1 : 0);
        if (!c.enviada) {
            EXPECT_EQ(dialogs.last().text, QStringLiteral("A justificativa deve conter mais que 15 caracteres."));
        }
        EXPECT_EQ(linha(n.codnfs, "CANCELADA"), c.enviada ? QStringLiteral("S") : QStringLiteral("N"));
        form_->close();
    }
}

TEST_F(Eventos, ADuplicateEventOnlyCompletesTheFlagAndARefusalWritesNothing)
{
    struct Caso {
        int cStat;
        const char* motivo;
        const char* cancelada;
    } casos[] = {{573, "Rejeicao: Duplicidade de Evento", "S"}, {218, "Rejeicao: NF-e ja esta cancelada na base de dados da SEFAZ", "N"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cStat);
        ScriptedDialogs dialogs;
        exec("delete from nfsaida");
        const NotaTeste n = autorizada(101);
        respondeEventos(c.cStat, QString::fromUtf8(c.motivo));
        TFrmNFSaida* f = abreNota(n);
        ASSERT_NE(f, nullptr);
        // The last Yes answers the offer of more details after an error.
        dialogs.answer(MsgResult::Yes).type(QStringLiteral("Pedido cancelado pelo cliente")).answer(MsgResult::Yes);
        f->cxButton23->click();
        // Neither answer stores a cancellation protocol or adds the justification to the receipt;
        // only 573 sets the flag.
        EXPECT_EQ(linha(n.codnfs, "CANCELADA, PROTOCOLOCANCNFE, RECIBONFE"),
                  QString::fromUtf8(c.cancelada) + QStringLiteral("|-|351000000012345"));
        // Neither answer changes stock or deletes receivables.
        EXPECT_EQ(estoque(), QStringLiteral("10|50 11|20"));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from receber where codnfs = %1").arg(n.codnfs)), QStringLiteral("2"));
        if (c.cStat == 218) {
            EXPECT_EQ(dialogs.last().text, QStringLiteral("Erro no cancelamento.\r\nGostaria de ter mais detalhes agora?"));
            EXPECT_TRUE(memo("MemoResp").contains(QString::fromUtf8(c.motivo)));
        }
        form_->close();
    }
}

TEST_F(Eventos, TheInvoiceFilesAreFoundByTheCheckedKeyNeverByTheTypedFileName)
{
    // Sent: the invoice's own key with a file name pointing outside the folder, and an empty key
    // with the invoice's own file name. Refused with the invalid-key message: an empty key with a
    // file name that is not a key, and another key with a different file name.
    struct Caso {
        const char* chavenfs; ///< "=": the invoice's own key
        const char* idnfe;    ///< "=": the invoice's own file name
        bool enviada;
    } casos[] = {{"=", "c:\\Zedmar\\nfe\\..\\..\\..\\etc\\passwd", true},
                 {"", "=", true},
                 {"", "c:\\Zedmar\\nfe\\12345-nfe.xml", false},
                 {"35240511222333000181550010000001011400001019", "c:\\Zedmar\\nfe\\x-nfe.xml", false}};
    // Incremented before each case, so every case signs a new number and key.
    int numero = 110;
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString::fromUtf8(c.idnfe));
        ScriptedDialogs dialogs;
        exec("delete from nfsaida");
        const NotaTeste n = autorizada(++numero);
        const QString chave = QLatin1String(c.chavenfs) == QLatin1String("=") ? n.chave : QString::fromUtf8(c.chavenfs);
        const QString idnfe = QLatin1String(c.idnfe) == QLatin1String("=")
                                  ? QStringLiteral("c:\\Zedmar\\nfe\\") + n.chave + QStringLiteral("-nfe.xml")
                                  : QString::fromUtf8(c.idnfe);
        TADOQuery q(nullptr, dm->Connect);
        // Parameters store the paths exactly as written, backslashes and dots included.
        q.SQL.Add(QStringLiteral("update nfsaida set CHAVENFS = :k, IDNFE = :i where codnfs = :c"));
        q.ParamByName(QStringLiteral("k")).setValue(chave);
        q.ParamByName(QStringLiteral("i")).setValue(idnfe);
        q.ParamByName(QStringLiteral("c")).setValue(n.codnfs);
        q.ExecSQL();
        respondeEventos(135, QStringLiteral("Evento registrado"));
        const qsizetype antes = pedidos(QStringLiteral("nfeRecepcaoEvento")).size();
        TFrmNFSaida* f = abreNota(n);
        ASSERT_NE(f, nullptr);
        dialogs.answer(MsgResult::Yes).type(QStringLiteral("Pedido cancelado pelo cliente"));
        f->cxButton23->click();
        EXPECT_EQ(pedidos(QStringLiteral("nfeRecepcaoEvento")).size() - antes, c.enviada ? 1 : 0);
        if (c.enviada) {
            // Whatever file name is stored, the event always names the invoice's own key.
            EXPECT_TRUE(pedidos(QStringLiteral("nfeRecepcaoEvento")).last().message.contains(QStringLiteral("<chNFe>") + n.chave));
        } else {
            EXPECT_EQ(dialogs.last().text, QStringLiteral("A chave de acesso desta Nota é inválida."));
        }
        EXPECT_EQ(linha(n.codnfs, "CANCELADA"), c.enviada ? QStringLiteral("S") : QStringLiteral("N"));
        form_->close();
    }
}
