// What the service order turns into once saved: the A4, half-sheet and roll prints, the PDF for
// the e-mail, the promissory notes of its instalments, the after-save chooser with its actions,
// the change aid of an order paid at once; and the items tab's title sort and product photo.
// The templates, their logo, price columns and margins are the documents' shared prints.

#include "sales/service-orders/UOs.h"

#include "sales/service-orders/OsEstado.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/Format.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/FormCatalog.h"
#include "platform/print/Report.h"
#include "platform/services/Session.h"
#include "products/register/ProdutoArquivos.h"
#include "sales/documents/SaidasDocumento.h"
#include "sales/documents/TelaListaDocumentos.h"
#include "sales/quicksale/closing/Troco.h"
#include "sales/shared/ConfigVendas.h"
#include "sales/shared/FinalizaVendas.h"
#include "sales/shared/JanelasTroco.h"
#include "sales/shared/TelaDocumento.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <iterator>
#include <stdexcept>

namespace zedmar {

using namespace os_estado;

// The default opens the shared chooser marked with origin "OS"; ExecutaAcaoFinal reads the choice
// afterwards through PegaAcaoFinal, and the function can be reassigned as a whole.
std::function<void()> TFrmos::EscolheAcaoFinal = [] {
    TFrmFinalizaVendas* escolha = TFrmFinalizaVendas::instance();
    escolha->DefineOrigem(QStringLiteral("OS"));
    escolha->ShowModal();
};
// Empty by default; when set, imprime and imprimePromissorias hand it to each Report they print.
std::function<void(print::RenderedDocument&, QWidget*)> TFrmos::PreviewRelatorio;
// Passes the already formatted total to JanelaRecebido and returns whatever that dialog gives
// back.
std::function<std::optional<QString>(const QString& total)> TFrmos::PedeValorRecebido = [](const QString& total) {
    JanelaRecebido::Opcoes o;
    o.total = total;
    return JanelaRecebido::Pede(o);
};
// A CR/LF is put before the text so it starts on its own line.
std::function<void(const QString&)> TFrmos::MostraTroco = [](const QString& texto) {
    JanelaTextoTroco::Mostra(QStringLiteral("\r\n") + texto);
};

namespace {

/// A column of the one-row oslabel (the print switches).
QString termo(const char* coluna)
{
    // The column name is placed into the SQL text, so only literal names are passed; an empty
    // oslabel yields an empty string.
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select %1 from oslabel limit 1").arg(QLatin1String(coluna)));
    q.Open();
    return q.Eof() ? QString() : q.Fields(0)->AsString().trimmed();
}

} // namespace

// ---------------------------------------------------------------- prints

void TFrmos::preparaImpressao()
{
    // A pending item edit is cancelled first; then only a pending header goes on to be saved or
    // cancelled.
    CancelaItem();
    if (!cabecalhoPendente())
        return;
    // An order already invoiced (FATOS) or settled (BAIXAOS) keeps its stored header unless the
    // session has the FATURADO grant.
    const bool trancada = sim(hf(QStringLiteral("FATOS"))->AsString()) || sim(hf(QStringLiteral("BAIXAOS"))->AsString());
    if (trancada && !Session::current().granted(QStringLiteral("FATURADO")))
        CancelaCabecalho();
    else
        gravaCabecalhoSemChecagem();
    AtualizaIconesAbas();
}

void TFrmos::imprime(const QString& modelo, const QString& margens)
{
    if (!temOS())
        return;
    preparaImpressao();
    // A code of zero or less after preparing means no saved order, so nothing prints.
    if (codigo() <= 0)
        return;
    TADOQuery* venc = DM()->QuOsVenc;
    // The change aid runs only when the loaded instalments are exactly one row with plan code 1.
    if (venc->Active() && venc->RecordCount() == 1 && venc->FieldByName(QStringLiteral("CODVEN"))->AsInteger() == 1)
        CalculaTroco();
    documentos::Impressao i;
    i.modelo = modelo;
    i.codigo = codigo();
    // Values are left off the print unless the IMPRIMEVALOR switch reads as yes.
    i.semValores = !sim(termo("IMPRIMEVALOR"));
    i.margens = margens;
    print::Report r;
    if (PreviewRelatorio)
        r.preview = PreviewRelatorio;
    documentos::Prepara(r, documentos::ImpressosOS(), i, DM()->Connect);
    r.print(this);
    // With a customer set, pending item and instalment edits are cancelled after printing.
    if (!hf(QStringLiteral("CODCLI"))->IsNull()) {
        CancelaItem();
        CancelaVencimento();
    }
}

void TFrmos::ImprimeA4() { imprime(QStringLiteral("os.rtm"), QStringLiteral("OSA4")); }

void TFrmos::ImprimeMeiaFolha()
{
    // The roll keeps the template's own page: the margins file is for the A4 and the half sheet.
    if (sim(termo("OSIMPCUPOM")))
        imprime(QStringLiteral("os3.rtm"), QString());
    else
        imprime(QStringLiteral("os2.rtm"), QStringLiteral("OSA4"));
}

// Uses the same preparation and A4 template, without margins, exports a PDF and then opens the
// e-mail form by its catalog name.
void TFrmos::EnviaPorEmail()
{
    if (!temOS())
        return;
    preparaImpressao();
    if (codigo() <= 0)
        return;
    documentos::Impressao i;
    i.modelo = QStringLiteral("os.rtm");
    i.codigo = codigo();
    i.semValores = !sim(termo("IMPRIMEVALOR"));
    documentos::ExportaPdf(documentos::ImpressosOS(), i, DM()->Connect, this);
    FormCatalog::instance().openItem(QStringLiteral("MandaEmailInv1"));
}

void TFrmos::ExecutaAcaoFinal()
{
    // Clearing the stored action first makes a chooser closed without a choice match nothing
    // below.
    DefineAcaoFinal(QString());
    EscolheAcaoFinal();
    const QString acao = PegaAcaoFinal();
    const std::pair<const char*, std::function<void()>> acoes[] = {
        {"ImpA4", [this] { ImprimeA4(); }},
        {"ImpMeia", [this] { ImprimeMeiaFolha(); }},
        {"GeraNFe", [this] { cxNFe->click(); }},
        {"GeraNFCe", [this] { cxNFC->click(); }},
        {"Email", [this] { EnviaPorEmail(); }},
        {"Whats", [this] { cxWhats->click(); }},
        {"Boleto", [this] { cxBoleto->click(); }},
        {"Promissoria", [this] { cxPromissoria->click(); }},
    };
    // "Carne", "Duplicata" and a chooser closed without a choice do nothing.
    for (const auto& [nome, executa] : acoes)
        if (acao == QLatin1String(nome)) {
            executa();
            // After any matched action the first tab is shown again.
            PageControl1->setCurrentWidget(TabSheet1);
            return;
        }
}

void TFrmos::cxWhatsClick()
{
    CancelaItem();
    // The WhatsApp flag is set to "S" before the form opens.
    DefineWhatsApp(QStringLiteral("S"));
    FormCatalog::instance().openItem(QStringLiteral("WhatsApp1"));
}

void TFrmos::imprimePromissorias()
{
    // Prints one Report per stored instalment in NUMVEN order, each filled with that instalment's
    // due date and value; an order without instalments prints nothing.
    const qint64 codos = codigo();
    TADOQuery v(nullptr, DM()->Connect);
    v.SQL.Add(QStringLiteral("select DATVEN, VLRVEN from osvenc where codos = :c order by NUMVEN"));
    v.ParamByName(QStringLiteral("c")).setValue(codos);
    v.Open();
    for (v.First(); !v.Eof(); v.Next()) {
        print::Report r;
        r.name = QStringLiteral("RelDuplicataOs");
        if (PreviewRelatorio)
            r.preview = PreviewRelatorio;
        documentos::Impressao i;
        i.modelo = QStringLiteral("RelDuplicataOs.rtm");
        i.codigo = codos;
        documentos::Prepara(r, documentos::ImpressosOS(), i, DM()->Connect);
        documentos::PreenchePromissoria(r, QString::number(codos), v.FieldByName(QStringLiteral("DATVEN"))->AsDate(),
                                        v.FieldByName(QStringLiteral("VLRVEN"))->AsFloat());
        r.print(this);
    }
}

// ---------------------------------------------------------------- change aid

void TFrmos::CalculaTroco()
{
    const Currency total = hf(QStringLiteral("VLROS"))->AsCurrency();
    // The lambda captures total by reference and is only valid during this call; it offers the
    // total formatted as "#,##0.00".
    troco::Auxilio(total, [&] { return PedeValorRecebido(FormatFloat(QStringLiteral("#,##0.00"), total)); }, MostraTroco);
}

// ---------------------------------------------------------------- items grid

void TFrmos::OrdenaItens(int coluna)
{
    // Index 0 to 4 picks the sort expression; any other index returns before the grid or direction
    // changes.
    static const char* const colunas[] = {"produto.IDEPRO", "produto.DESPRO", "osprod.QTDPRO", "osprod.PREPRO", "osprod.TOTPRO"};
    if (coluna < 0 || coluna >= int(std::size(colunas)))
        return;
    CancelaItem();
    // AlternaDirecao flips the direction on each call, and osprod.codo as the second key keeps
    // ties in a fixed order.
    const bool descendente = Lista->AlternaDirecao();
    TADOQuery* it = DM()->QuOsProd;
    // The shared item dataset is closed and its SQL rewritten, so every view of QuOsProd sees the
    // new order.
    it->Close();
    it->SQL.Clear();
    it->SQL.Add(QStringLiteral("select osprod.* from osprod left join produto on produto.codpro = osprod.codpro"));
    it->SQL.Add(QStringLiteral("where osprod.codos = :codos"));
    it->SQL.Add(QStringLiteral("order by %1 %2, osprod.codo").arg(QLatin1String(colunas[coluna]), descendente ? QStringLiteral("desc") : QStringLiteral("asc")));
    it->Open();
    // Reopening moves the current row, so the photo is refreshed for it.
    MostraFoto();
}

void TFrmos::MostraFoto()
{
    // An inactive or empty item dataset gives code 0, meaning no file and the placeholder.
    const int codpro = DM()->QuOsProd->Active() && !DM()->QuOsProd->IsEmpty() ? itf(QStringLiteral("CODPRO"))->AsInteger() : 0;
    const QString arquivo = codpro > 0 ? telas::ArquivoFotoDoProduto(codpro) : QString();
    const QFileInfo info(arquivo);
    QPixmap imagem;
    // A photo of produto::LimiteFotoTela bytes or more is never loaded: the placeholder shows.
    const bool propria = !arquivo.isEmpty() && info.isFile() && info.size() < produto::LimiteFotoTela && imagem.load(arquivo);
    if (!propria)
        imagem.load(ProgramHome::resolve(QLatin1String(produto::Placeholder)));
    // The "arquivo" property holds the path only when the product's own photo loaded, and is empty
    // for the placeholder.
    Image1->setProperty("arquivo", propria ? arquivo : QString());
    if (imagem.isNull())
        Image1->clear();
    else
        Image1->setPixmap(imagem.scaled(Image1->width() - 4, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace zedmar
