// The order's documents offscreen on the real database: the NF-e and NFC-e hand-over (rows,
// counter, marks, the refusals that write nothing, one transaction) and the boletos of the
// instalments (numbers, amounts, instructions, the bank choice closed without a click).

#include "PedidoFixture.h"

#include "collections/forms/BoletoForms.h"
#include "collections/forms/FrmBoletoSeleciona.h"
#include "sales/orders/PedidoRepasse.h"

#include <QRadioButton>

namespace {

struct PedidoDocumentos : PedidoComDialogos {
    // Each test starts with no invoices and two cities. City 90001 (SP) holds the company and
    // customer 1; city 90002 (RJ) holds customer 3, so customer 3 is the interstate case. Invoice
    // counters start at 700 (NF-e) and 900 (NFC-e), boleto counters at 41 and 900, and the CFOP
    // settings at 216 and 331; the expectations below count from these values.
    void SetUp() override
    {
        PedidoComDialogos::SetUp();
        for (const char* t : {"nfsaida", "nfsaidaprod", "nfsaidavenc"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec("delete from cidade where codcid in (90001, 90002)");
        exec("insert into cidade (CODCID, NOMCID, UFCID) values (90001, 'CAMPINAS', 'SP'), (90002, 'NITEROI', 'RJ')");
        exec("update empresa set CODCID = 90001, ALISERVEMP = 0, BOLETOATIVO = 'S', BOLETOATIVO3 = 'N', BOLETOJUROS = 2, "
             "BOLETOJUROSPORC = 1, BOLETOABATER = 0, BOLETODESC = 0, BancoInstrucoes = 'Não receber após 30 dias\r\nProtestar', "
             "BOLETOJUROS3 = 0, BancoInstrucoes3 = 'Perfil dois'");
        exec("update cliente set CODCID = 90001 where CODCLI = 1");
        exec("update cliente set CODCID = 90002 where CODCLI = 3");
        exec("update vendedor set EMAVEN = 'a@x,b@y' where CODVEN = 1");
        exec("update config set NUMENFS = 700, NUMENFC = 900, COF1 = 216, COF2 = 331, MENSAGEM = 'Obrigado, volte', ENVIANPED = 'S', "
             "ENVIAOBSPED = 'S', NUMEROBOLETO = 41, NUMEROBOLETO3 = 900, PRAZODEV = 10, PRAZODEV3 = 0, BOLETOTAXA = 2.5, BOLETOTAXA3 = 0, "
             "NSERIE = ''");
        direitos("PEDIDODEVENDA = 'S', PEDIDODEVENDA2 = 'S', PEDIDODEVENDA3 = 'S', PEDIDODEVENDA4 = 'S', NFSAIDA = 'S', CODVEN = NULL");
        // Each status message is kept as "title|message", so a test can compare the whole
        // sequence.
        TFrmPedido::MostraStatus = [this](const QString& t, const QString& m) { status << t + u'|' + m; };
        TFrmPedido::DefineEstado(QStringLiteral("TransNFCAtiva"), QStringLiteral("N"));
        registerBoletoForms();
        // Reopening the settings query makes the form read the counters and flags just written,
        // instead of values cached by an earlier test.
        dm->QuConfig->Close();
        dm->QuConfig->Open();
    }
    // Resets the bank-choice hook and drops the failing trigger even when a test stopped half way,
    // so neither reaches the next test.
    void TearDown() override
    {
        TFrmBoletoSeleciona::AoMostrar = {};
        exec("drop trigger if exists falha_parcela_nota");
        PedidoComDialogos::TearDown();
    }
    /// Order 5 of customer `codcli` with items of 19.99 × 2 (product 10) and 5.00 × 1 (product
    /// 11), the header columns in `extra`, and instalments when `parcelas`.
    TFrmPedido* pedidoParaNota(int codcli, const QString& extra, bool parcelas = true)
    {
        produto(10, 100, 19.99, QStringLiteral("CODIGONCM = '84719012'"));
        produto(11, 100, 5, QStringLiteral("CODIGONCM = '39269090'"));
        // The two items total 2 × 19.99 + 5 = 44.98, the gross value given here, and the two
        // instalments of 22.49 add up to the same amount. The notes hold "/", "," and parentheses
        // so the hand-over's text cleaning can be seen.
        pedidoGravado(5, codcli, 44.98, QStringLiteral("VBRUTOPED = 44.98, QTDPED = 3, OBSPED = 'Entregar dia 10/05, após (14h)'"));
        if (!extra.isEmpty())
            exec(QStringLiteral("update pedido set %1 where CODPED = 5").arg(extra));
        exec("insert into pedidoprod (CODPED, CODPRO, qtdpro, PREPRO, TOTPRO, MARGEMPRO, CUSTOPRO, CUSTOTOTAL) values "
             "(5, 10, 2, 19.99, 39.98, 30, 10, 20), (5, 11, 1, 5, 5, 30, 2, 2)");
        if (parcelas)
            exec("insert into pedidovenc (CODPED, NUMVEN, CODVEN, CODBAN, DATVEN, VLRVEN) values "
                 "(5, 1, 2, 1, '2024-04-09', 22.49), (5, 2, 2, 1, '2024-05-09', 22.49)");
        return abre();
    }
    QStringList status;
};

// ---------------------------------------------------------------- invoice hand-over

TEST_F(PedidoDocumentos, NfeHandOverWritesTheInvoiceSplitsTheIncreaseOrDiscountAndMarksTheOrder)
{
    struct Caso {
        double vdescped;
        QString desnfs, voutnfs;
    };
    // The sign of VDESCPED picks the invoice column. −12.5 becomes a discount of 12.5 in DESNFS,
    // +3 becomes other expenses of 3 in VOUTNFS, and zero leaves both at 0.
    for (const Caso& k : {Caso{-12.5, "12.5", "0"}, Caso{3, "0", "3"}, Caso{0, "0", "0"}}) {
        // Every table the order touches is emptied, so each case builds order 5 from scratch.
        exec("delete from pedido");
        exec("delete from pedidoprod");
        exec("delete from pedidovenc");
        exec("delete from produto");
        TFrmPedido* f = pedidoParaNota(1, QStringLiteral("VDESCPED = %1, FRETE = 7.5, PESOB = 2.5, PESOL = 2").arg(k.vdescped));
        ASSERT_NE(f, nullptr);
        // The counter is read again for each case because earlier iterations have already advanced
        // it.
        const int antes = test::scalar(*dm->Connect, QStringLiteral("select NUMENFS from config")).toInt();
        status.clear();
        f->cxNFe->click();
        SCOPED_TRACE(k.vdescped);
        // Freight 7.5 and gross weight 2.5 come from the header update, and the volume count 3 is
        // QTDPED.
        EXPECT_EQ(linhas("select concat_ws('|', NUMENFS, TIPODOC, NUMEROPED, DESNFS, VOUTNFS, FRETNFS, FATNFS, TIPOTRANS, FORMAPAG, QTDVOL, PESOBRUTO) "
                         "from nfsaida"),
                  QStringLiteral("%1|NFE|5|%2|%3|7.5|S|PED|30/60/90|3|2.5").arg(antes + 1).arg(k.desnfs, k.voutnfs));
        // The settings message "Obrigado, volte" has its comma turned into a period. The order
        // notes lose "/", "," and the parentheses. The order number and " .PEDIDO" follow.
        EXPECT_EQ(linhas("select DADICNFS from nfsaida"), QStringLiteral("Obrigado. volte Entregar dia 1005 após 14h Nº Ped: 5 .PEDIDO"));
        EXPECT_EQ(test::scalar(*dm->Connect, QStringLiteral("select NUMENFS from config")).toInt(), antes + 1);
        EXPECT_EQ(linhas("select CONFNFE from pedido where codped = 5"), QStringLiteral("S"));
        EXPECT_EQ(linhas("select concat_ws('|', p.CODPRO, p.PREPRO, p.TOTPRO, p.CODIGONCM) from nfsaidaprod p join nfsaida n on n.codnfs = p.codnfs "
                         "order by p.CODPRO"),
                  QStringLiteral("10|19.99|39.98|84719012;11|5|5|39269090"));
        EXPECT_EQ(linhas("select concat_ws('|', v.NUMVEN, v.NDUPLICATA, v.VLRVEN) from nfsaidavenc v join nfsaida n on n.codnfs = v.codnfs order by v.NUMVEN"),
                  QStringLiteral("1|1|22.49;2|2|22.49"));
        EXPECT_EQ(status, QStringList{QStringLiteral("Confirmação|Operação efetuada com sucesso!")});
        delete f;
        // The invoice rows are removed so the next case's queries see only its own invoice.
        exec("delete from nfsaida");
        exec("delete from nfsaidaprod");
        exec("delete from nfsaidavenc");
    }
}

TEST_F(PedidoDocumentos, NfceCarriesTheOrderPercentageInEachItemAndRefusesFreight)
{
    // DESPED −10 is the percentage the NFC-e moves into each item. The freight of 2 must be
    // refused first, with nothing written.
    TFrmPedido* f = pedidoParaNota(1, QStringLiteral("DESPED = -10, VDESCPED = -4.5, VLRPED = 40.48, FRETE = 2"));
    ASSERT_NE(f, nullptr);
    f->cxNFC->click();
    EXPECT_EQ(dialogs->messages().last(), QStringLiteral("Não é possivel gerar uma NFC-e \"Cupom\" com valor de FRETE."));
    EXPECT_EQ(linhas("select count(*) from nfsaida"), QStringLiteral("0"));

    exec("update pedido set FRETE = 0 where codped = 5");
    f->cxNFC->click();
    // The coupon takes the NFC-e counter, 900 + 1 = 901, and the order value 40.48, and stores no
    // discount or freight.
    EXPECT_EQ(linhas("select concat_ws('|', NUMENFS, TIPODOC, VLRNFS, coalesce(DESNFS, 'nulo'), coalesce(FRETNFS, 'nulo')) from nfsaida"),
              QStringLiteral("901|NFC|40.48|nulo|nulo"));
    // 19.99 less 10% is 17.991, kept as 17.99, so the item total is 2 × 17.99 = 35.98. 5 less 10%
    // is 4.5. Together they make 40.48, the order value.
    EXPECT_EQ(linhas("select concat_ws('|', CODPRO, PREPRO, TOTPRO) from nfsaidaprod order by CODPRO"), QStringLiteral("10|17.99|35.98;11|4.5|4.5"));
    // Only the NFC-e counter advanced; the NF-e counter stays at 700.
    EXPECT_EQ(linhas("select concat(NUMENFS, '/', NUMENFC) from config"), QStringLiteral("700/901"));
    delete f;
}

TEST_F(PedidoDocumentos, RefusedHandOversWriteNothing)
{
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        bool nfe;
        QString mensagem;
    };
    // Each case spoils one input after the order is built. An empty message means only the start
    // of the other-state warning is checked.
    const QList<Caso> casos{
        {"product without NCM", [this] { exec("update produto set CODIGONCM = '' where CODPRO = 11"); }, true,
         QStringLiteral("Nota fiscal não gerada.")},
        {"inactive product without NCM", [this] { exec("update produto set CODIGONCM = '', INVISIVEL = 'S' where CODPRO = 11"); }, true,
         QStringLiteral("Não pode haver produtos Inativos \"em branco\" nos Itens do Pedido.")},
        {"customer without city", [this] { exec("update cliente set CODCID = null where CODCLI = 1"); }, true,
         QStringLiteral("Nota fiscal não gerada.")},
        {"no default CFOP", [this] { exec("update config set COF2 = null"); }, false, QStringLiteral("Nota fiscal não gerada.")},
        {"CFOP setting naming no row", [this] { exec("update config set COF1 = 999999"); }, true,
         QStringLiteral("O CFOP padrão informado nas configurações não existe no cadastro de CFOP.\r\nNota fiscal não gerada.")},
        {"NFC-e for another state", [this] { exec("update cliente set CODCID = 90002 where CODCLI = 1"); }, false, QString()},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        exec("delete from pedido");
        exec("delete from pedidoprod");
        exec("delete from pedidovenc");
        exec("delete from produto");
        // The customer's city and the CFOP settings are restored before each case because earlier
        // cases changed them.
        exec("update cliente set CODCID = 90001 where CODCLI = 1");
        exec("update config set COF1 = 216, COF2 = 331");
        TFrmPedido* f = pedidoParaNota(1, {});
        ASSERT_NE(f, nullptr);
        k.prepara();
        dialogs->clear();
        // A question asked during the hand-over is answered No, so the refusal path is taken.
        dialogs->answer(MsgResult::No);
        (k.nfe ? f->cxNFe : f->cxNFC)->click();
        // Guards the calls to last() below against an empty list.
        ASSERT_FALSE(dialogs->messages().isEmpty());
        if (!k.mensagem.isEmpty())
            EXPECT_EQ(dialogs->messages().last(), k.mensagem);
        else
            EXPECT_TRUE(dialogs->messages().last().startsWith(QStringLiteral("A CIDADE informada no cadastro deste Cliente é de outro ESTADO/UF")));
        // Whatever the reason, a refusal leaves no invoice, both counters at 700/900 and the order
        // unmarked.
        EXPECT_EQ(linhas("select count(*) from nfsaida"), QStringLiteral("0"));
        EXPECT_EQ(linhas("select concat(NUMENFS, '/', NUMENFC) from config"), QStringLiteral("700/900"));
        EXPECT_EQ(linhas("select CONFNFE from pedido"), QStringLiteral("N"));
        delete f;
    }
}

TEST_F(PedidoDocumentos, HandOverFailingHalfWayLeavesNoRowAndTheCounterAsItWas)
{
    TFrmPedido* f = pedidoParaNota(3, {});
    ASSERT_NE(f, nullptr);
    // The trigger fails the instalment insert, which comes after the header and the items. Empty
    // tables and the untouched counter show that the inserts and the counter update are undone
    // together. The database's own message reaches the user.
    exec("create trigger falha_parcela_nota before insert on nfsaidavenc for each row "
         "signal sqlstate '45000' set message_text = 'parcela recusada'");
    f->cxNFe->click();
    EXPECT_TRUE(dialogs->messages().join(u'|').contains(QStringLiteral("parcela recusada"))) << dialogs->messages().join(u'|').toStdString();
    EXPECT_EQ(linhas("select count(*) from nfsaida"), QStringLiteral("0"));
    EXPECT_EQ(linhas("select count(*) from nfsaidaprod"), QStringLiteral("0"));
    EXPECT_EQ(linhas("select NUMENFS from config"), QStringLiteral("700"));
    EXPECT_EQ(linhas("select CONFNFE from pedido"), QStringLiteral("N"));
    exec("drop trigger falha_parcela_nota");
    // Customer 3 lives in another state: the interstate CFOP row; the items hang on the key the
    // header's insert returned, also with an older invoice of a higher key in the table.
    exec("insert into nfsaida (CODNFS, NUMENFS, TIPODOC) values (5000, 1, 'NFE')");
    f->cxNFe->click();
    // Number 701 shows the failed attempt used up no number; 331 is the COF2 setting.
    EXPECT_EQ(linhas("select concat_ws('|', CODCOF, NUMENFS) from nfsaida where NUMEROPED = 5"), QStringLiteral("331|701"));
    EXPECT_EQ(linhas("select count(*) from nfsaidaprod p join nfsaida n on n.codnfs = p.codnfs where n.NUMEROPED = 5"), QStringLiteral("2"));
    delete f;
}

TEST_F(PedidoDocumentos, HandOverTextsFollowTheSettings)
{
    struct Caso {
        QString mensagem;
        bool obs, numero;
        QString esperado;
    };
    // An empty message with no notes and no number still gives " .PEDIDO" with its leading space.
    // "A,B" becomes "A.B", and the number appears as "Nº Ped: 123".
    for (const Caso& k : {Caso{QString(), false, false, QStringLiteral(" .PEDIDO")},
                          Caso{QStringLiteral("A,B"), true, false, QStringLiteral("A.B Entregar dia 1005 após 14h .PEDIDO")},
                          Caso{QStringLiteral("M"), false, true, QStringLiteral("M Nº Ped: 123 .PEDIDO")}})
        EXPECT_EQ(pedido::DadosAdicionais(k.mensagem, k.obs, QStringLiteral("Entregar dia 10/05, após (14h)"), k.numero, 123), k.esperado);
    // A 10% reduction of 19.99 gives 17.991, returned as 17.99. A zero percentage returns 19.9999
    // untouched.
    EXPECT_DOUBLE_EQ(pedido::PrecoNFCe(19.99, -10), 17.99);
    EXPECT_DOUBLE_EQ(pedido::PrecoNFCe(19.9999, 0), 19.9999);
}

// ---------------------------------------------------------------- boletos

TEST_F(PedidoDocumentos, BoletosOfTheInstalmentsDueAfterTodayTakeConsecutiveNumbers)
{
    // With today fixed at 2024-01-10, the instalment due that day gets no boleto; the ones due
    // 01-25 and 02-24 do.
    Clock::setFixed(QDateTime(QDate(2024, 1, 10), QTime(9, 30)));
    pedidoGravado(123, 1, 300, QStringLiteral("QTDPED = 1"));
    exec("insert into pedidovenc (CODPED, NUMVEN, CODVEN, CODBAN, DATVEN, VLRVEN) values "
         "(123, 1, 2, 1, '2024-01-10', 100), (123, 2, 2, 1, '2024-01-25', 100), (123, 3, 2, 1, '2024-02-24', 100)");
    TFrmPedido* f = abre();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(dm->QuPedido->Locate(QStringLiteral("CODPED"), 123));
    dialogs->answer(MsgResult::Yes);
    f->cxBoleto->click();
    // Each boleto adds the 2.5 fee to the instalment (100 → 102.5) and takes the company's
    // interest of 2. Its limit is the due date plus PRAZODEV 10 days: 01-25 → 02-04, and 02-24 →
    // 03-05 in the leap year. OBSBOL holds the order and instalment, and the salesperson's
    // addresses have their comma turned into ";".
    EXPECT_EQ(linhas("select concat_ws('|', NUMBOL, NOSBOL, VENBOL, VLRBOL, JURBOL, PRAZODEV, MODTIP, MODCOD, OBSBOL, EMAILVENDEDOR) from boleto "
                     "order by NUMBOL"),
              QStringLiteral("41|41|2024-01-25|102.5|2|2024-02-04|PED|123|Ped.: 123 / 2|a@x;b@y;"
                             "42|42|2024-02-24|102.5|2|2024-03-05|PED|123|Ped.: 123 / 3|a@x;b@y"));
    // Two boletos numbered from 41 leave the counter at 43.
    EXPECT_EQ(linhas("select NUMEROBOLETO from config"), QStringLiteral("43"));
    const QString instrucoes = test::scalar(*dm->Connect, QStringLiteral("select INSBOL from boleto where NUMBOL = 41"));
    // The instructions start with the order code padded to six digits and the instalment, then the
    // company's lines.
    EXPECT_EQ(instrucoes, QStringLiteral("Ped.: 000123 / 2\r\nNão receber após 30 dias\r\nProtestar"));

    // Again: the unsent rows are replaced after the question; the numbers go on.
    dialogs->clear();
    // The first Yes confirms the issue and the second allows replacing the rows already there. The
    // new rows take 43 and 44, so numbers of replaced rows are not reused.
    dialogs->answer(MsgResult::Yes).answer(MsgResult::Yes);
    f->cxBoleto->click();
    EXPECT_EQ(linhas("select NUMBOL from boleto order by NUMBOL"), QStringLiteral("43;44"));
    delete f;
}

TEST_F(PedidoDocumentos, BankChoiceClosedWithoutAClickIssuesNothing)
{
    Clock::setFixed(QDateTime(QDate(2024, 1, 10), QTime(9, 30)));
    // With both bank profiles active, the form asks which one to use through the selection window,
    // which AoMostrar drives here.
    exec("update empresa set BOLETOATIVO = 'S', BOLETOATIVO3 = 'S'");
    pedidoGravado(123, 1, 100, QStringLiteral("QTDPED = 1"));
    exec("insert into pedidovenc (CODPED, NUMVEN, CODVEN, CODBAN, DATVEN, VLRVEN) values (123, 1, 2, 1, '2024-02-10', 100)");
    TFrmPedido* f = abre();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(dm->QuPedido->Locate(QStringLiteral("CODPED"), 123));
    int mostrado = 0;
    // The first showing picks the first profile; the second closes the window without a choice.
    TFrmBoletoSeleciona::AoMostrar = [&](TFrmBoletoSeleciona& escolha) {
        if (++mostrado == 1)
            escolha.RadioButton1->click();
        else
            escolha.Close();
    };
    dialogs->answer(MsgResult::Yes);
    f->cxBoleto->click();
    EXPECT_EQ(linhas("select count(*) from boleto"), QStringLiteral("1"));
    dialogs->clear();
    dialogs->answer(MsgResult::Yes);
    f->cxBoleto->click();
    EXPECT_EQ(mostrado, 2);
    // The closed choice issued nothing: still one boleto in the first table, none in the second,
    // and counters at 42 and 900, one number used by the first issue.
    EXPECT_EQ(linhas("select concat(count(*), '/', (select count(*) from boleto3)) from boleto"), QStringLiteral("1/0"));
    EXPECT_EQ(linhas("select concat(NUMEROBOLETO, '/', NUMEROBOLETO3) from config"), QStringLiteral("42/900"));

    // An order without instalments has nothing to issue.
    exec("delete from pedidovenc");
    dialogs->clear();
    dialogs->answer(MsgResult::Yes);
    f->cxBoleto->click();
    EXPECT_EQ(dialogs->messages().last(), QStringLiteral("Gere o Vencimento antes de prosseguir."));
    delete f;
}


// ---------------------------------------------------------------- printed collection documents

TEST_F(PedidoDocumentos, CarnetPromissoryNotesAndDuplicatasPrintFromTheirTemplates)
{
    TFrmPedido* f = pedidoParaNota(1, {});
    ASSERT_NE(f, nullptr);
    // Customer without CPF or CNPJ: asked, "No" prints anyway; one note per instalment.
    dialogs->answer(MsgResult::No);
    f->cxPromissoria->click();
    EXPECT_EQ(dialogs->messages().value(0), QStringLiteral("Cliente sem CNPJ ou CPF cadastrado, deseja cadastrar do CPF/CNPJ agora ?"));
    EXPECT_EQ(previas, 2);
    exec("update cliente set CPFCLI = '12345678909' where CODCLI = 1");
    dialogs->clear();
    // The typed "77" answers the input the duplicata print asks for. It adds two more previews,
    // one per instalment, and ends with an information message.
    dialogs->type(QStringLiteral("77"));
    f->cxDuplicata->click();
    EXPECT_EQ(previas, 4);
    EXPECT_EQ(dialogs->last().caption, QStringLiteral("Informação"));
    f->cxCarne->click();
    // The carnet prints in a single preview for both instalments.
    EXPECT_EQ(previas, 5);

    // Without instalments nothing prints.
    exec("delete from pedidovenc");
    dialogs->clear();
    f->cxPromissoria->click();
    EXPECT_EQ(dialogs->messages().last(), QStringLiteral("É necessário GRAVAR o VENCIMENTO antes de prosseguir."));
    EXPECT_EQ(previas, 5);
    delete f;
}

} // namespace
