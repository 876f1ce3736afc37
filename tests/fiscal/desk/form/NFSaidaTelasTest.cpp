// Every tab of the desk at 1366 x 768 with an invoice as a shop has them (a dozen items,
// three instalments, a long list of earlier invoices): no grid cuts its headings, and a
// picture of each tab is kept for a look by eye.

#include "NFSaidaMesa.h"

#include <QFontMetrics>
#include <QScrollBar>

namespace zedmar::test {
namespace {

// Fixture that adds, on top of Mesa's seed, a customer with long texts, a payment plan, 60 older
// invoices and invoice 101 with 12 items and 3 instalments.
struct Telas : Mesa {
    qint64 nota = 0;
    void SetUp() override
    {
        // Mesa's seed runs first, because the rows below refer to its cities, seller, nature 9001
        // and NCM 1.
        Mesa::SetUp();
        // The long names and the phone numbers of customer 4 exist to widen the grid columns that
        // the test measures.
        exec("insert into cliente (codcli, nomcli, razcli, codcid, iefor, tipcli, telcli, celcli) values "
             "(4, 'SUPERMERCADO BOA ESPERANÇA DE CAMPINAS', 'BOA ESPERANÇA COMÉRCIO DE ALIMENTOS LTDA', 901, '244123456119', 'Jurídica', "
             "'1932324545', '19998765432')");
        exec("insert into fluxovenda (codven, desven, praven, numven, ativo, codban) values (1, '30/60/90 DIAS', 30, 3, 'S', 1)");
        // Earlier invoices of the list: NF-e and NFC-e, one cancelled.
        for (int n = 1; n <= 60; ++n)
            exec(QStringLiteral("insert into nfsaida (numenfs, codcli, codven, codcof, emisnfs, tiponfs, tipodoc, totnfs, cancelada, "
                                "numeroped, chavenfs) values (%1, %2, 1, 9001, '2026-03-%3', 'S', '%4', %5, '%6', %7, '%8')")
                     .arg(n)
                     .arg(n % 3 == 0 ? 4 : n % 3 == 1 ? 3 : 1)
                     .arg(1 + n % 9, 2, 10, QLatin1Char('0'))
                     .arg(n % 4 == 0 ? QStringLiteral("NFC") : QStringLiteral("NFE"))
                     .arg(37.5 * n)
                     .arg(n == 17 ? QStringLiteral("S") : QStringLiteral("N"))
                     .arg(5000 + n)
                     .arg(QStringLiteral("3526031122233300018155001%1").arg(n, 19, 10, QLatin1Char('0'))));
        // Invoice 101 is inserted after the loop of 60, so the max(codnfs) read on the next line
        // is its key. In that loop, invoice 17 is the cancelled one and every fourth invoice is
        // NFC.
        exec("insert into nfsaida (numenfs, codcli, codven, codcof, emisnfs, saidnfs, tiponfs, tipodoc, totnfs, vlrnfs, fretnfs, "
             "cancelada, indfinal, indpres, indintermed, tipofretenfs, dadicnfs) values (101, 4, 1, 9001, '2026-03-10', '2026-03-10', "
             "'S', 'NFE', 1234.56, 1234.56, 0, 'N', '0 - Consumidor Normal', '1 - Presencial', '0 - Sem Intermediador \"Site Próprio\"', "
             "'0 - Emitente', 'Pedido 5061 - entregar pela manhã')");
        nota = scalar("select max(codnfs) from nfsaida").toLongLong();
        const QStringList produtos = {"ARROZ TIPO 1 PACOTE 5 KG", "FEIJÃO CARIOCA 1 KG", "ÓLEO DE SOJA 900 ML", "AÇÚCAR CRISTAL 2 KG",
                                      "CAFÉ TORRADO E MOÍDO 500 G", "MACARRÃO ESPAGUETE 500 G", "LEITE UHT INTEGRAL 1 L",
                                      "FARINHA DE TRIGO 1 KG", "SAL REFINADO 1 KG", "MOLHO DE TOMATE 340 G", "SABÃO EM PÓ 1 KG",
                                      "DETERGENTE LÍQUIDO 500 ML"};
        for (int i = 0; i < produtos.size(); ++i) {
            // Codes run from 100 to 111. The bar code is "78910" followed by cod*1111, so i = 0
            // gives cod 100 and "78910111100"; the price is 4.5 + i.
            const int cod = 100 + i;
            exec(QStringLiteral("insert into produto (codpro, idepro, despro, codigoncm, codncm, qtdpro, prepro, cuspro, lucpro, cst, csosn, "
                                "pis, cofins, invisivel, cean) values (%1, '78910%2', '%3', '22021000', 1, 500, %4, 2, 50, '00 - Tributada', "
                                "'102', '01', '01', 'N', '78910%2')")
                     .arg(cod)
                     .arg(cod * 1111)
                     .arg(produtos.at(i))
                     .arg(4.5 + i));
            // Quantity is 2 + i and price 4.5 + i. For i = 0 the total is 9 and the ICMS at 18% is
            // 1.62; npedidocompra numbers the items from 1 to 12.
            exec(QStringLiteral("insert into nfsaidaprod (codnfs, codpro, qtdpro, prepro, totpro, npedidocompra, cfop, codigoncm, origem, "
                                "csosn, csticms, bcicms, aliquotaicms, valoricms, cean, unpro, tipoinsercao) values (%1, %2, %3, %4, %5, '%6', 5102, "
                                "'22021000', '0', 102, '00', %5, 18, %7, '78910%8', 'UN', 'MANUAL')")
                     .arg(nota)
                     .arg(cod)
                     .arg(2 + i)
                     .arg(4.5 + i)
                     .arg((2 + i) * (4.5 + i))
                     .arg(i + 1)
                     .arg((2 + i) * (4.5 + i) * 0.18)
                     .arg(cod * 1111));
        }
        // Three instalments of 411.52, due on the 10th of months 04 to 06, which add up to the
        // header total of 1234.56.
        for (int n = 1; n <= 3; ++n)
            exec(QStringLiteral("insert into nfsaidavenc (codnfs, numven, codven, datven, vlrven, codban, nduplicata) values "
                                "(%1, %2, 1, '2026-%3-10', 411.52, 1, '101-%2')")
                     .arg(nota)
                     .arg(n)
                     .arg(3 + n, 2, 10, QLatin1Char('0')));
        exec("update config set numenfs = 101");
        // The cached queries are reopened so they see the rows inserted directly through SQL
        // above.
        for (TADOQuery* q : {dm->QuProduto, dm->QuCliente, dm->QuFluxoVenda}) {
            q->Close();
            q->Open();
        }
    }

    /// Columns shown narrower than their heading.
    static QStringList cortados(TDBGrid* grade)
    {
        // A visible column counts as cut when it is narrower than its heading's text width plus 6
        // pixels. For example, a heading 60 px wide needs a column of at least 66 px; hidden
        // columns are skipped.
        QStringList l;
        const QFontMetrics fm(grade->horizontalHeader()->font());
        for (int c = 0; c < grade->model()->columnCount(); ++c) {
            if (grade->isColumnHidden(c))
                continue;
            const QString titulo = grade->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            if (grade->columnWidth(c) < fm.horizontalAdvance(titulo) + 6)
                l << titulo;
        }
        return l;
    }
};

TEST_F(Telas, EveryTabOfARealInvoiceShowsItsGridsWhole)
{
    TFrmNFSaida* f = abre();
    ASSERT_TRUE(f);
    // The desk opens on the newest invoice, 101.
    ASSERT_EQ(dm->QuNFSaida->FieldByName("NUMENFS")->AsString(), QStringLiteral("101"));
    foto(QStringLiteral("telas-1-dados.png"));

    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    EXPECT_EQ(dm->QuNFSaidaProd->RecordCount(), 12);
    EXPECT_EQ(cortados(f->dxDBGrid1), QStringList());
    // Columns 1 and 8 must fit a 13-digit bar code in the cell font, plus the same 6 px margin.
    for (int coluna : {1, 8})
        EXPECT_GE(f->dxDBGrid1->columnWidth(coluna), QFontMetrics(f->dxDBGrid1->font()).horizontalAdvance(QStringLiteral("7891000100103")) + 6)
            << "a bar code shows whole in column " << coluna;
    foto(QStringLiteral("telas-2-itens.png"));

    f->PageControl1->setCurrentWidget(f->TabSheet3);
    QCoreApplication::processEvents();
    EXPECT_EQ(dm->QuNFSaidaVenc->RecordCount(), 3);
    EXPECT_EQ(cortados(f->RxDBGrid1), QStringList());
    foto(QStringLiteral("telas-3-vencimentos.png"));

    f->PageControl1->setCurrentWidget(f->TabSheet4);
    QCoreApplication::processEvents();
    // 61 invoices were inserted, so "at least 50" holds even if the list filters some of them out.
    EXPECT_GE(dm->QuNFSaida->RecordCount(), 50);
    EXPECT_EQ(cortados(f->RxDBGrid2), QStringList());
    const QFontMetrics celulas(f->RxDBGrid2->font());
    // Column 5 must fit a full date and column 4 a formatted mobile number, in the cell font
    // rather than the heading font.
    EXPECT_GE(f->RxDBGrid2->columnWidth(5), celulas.horizontalAdvance(QStringLiteral("10/03/2026")) + 6) << "the issue date shows whole";
    EXPECT_GE(f->RxDBGrid2->columnWidth(4), celulas.horizontalAdvance(QStringLiteral("(19) 99876-5432")) + 6) << "a mobile shows whole";
    EXPECT_FALSE(f->RxDBGrid2->horizontalScrollBar()->isVisible()) << "the list fits the screen's width";
    foto(QStringLiteral("telas-4-consultar.png"));

    // The last tab is only photographed; it has no grid to measure.
    f->PageControl1->setCurrentWidget(f->TabSheet5);
    QCoreApplication::processEvents();
    foto(QStringLiteral("telas-5-configuracoes.png"));
}

} // namespace
} // namespace zedmar::test
