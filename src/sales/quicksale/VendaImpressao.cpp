/*
 * Implements the quick sale's A4 and receipt prints, the e-mailed PDF, the after-save chooser's
 * dispatch and "Editar Relatório". ImprimeA4 and ImprimeCupom first pass guarda, then read the
 * sale code from QuVenda, load a template through PreparaModelo, size the page from ConfigImp.ini
 * (inches converted to millimetres) and hand the report to the replaceable Imprime hook. Executa
 * maps the chooser's action codes either to those methods or to a click on a named button of the
 * sale window. EditarRelatorio keeps the logo path in config.ini and opens the template designer.
 */
#include "sales/quicksale/VendaImpressao.h"

#include "sales/quicksale/UVenda.h"
#include "sales/shared/ConfigVendas.h"

#include "data/DM.h"
#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/services/Session.h"
#include "reports/UDmRel.h"
#include "sales/shared/FinalizaVendas.h"
#include "sales/shared/TelaDocumento.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFileInfo>
#include <QPushButton>
#include <QSizePolicy>
#include <QTimer>
#include <QToolButton>
#include <stdexcept>

namespace zedmar::venda {

namespace {

// The section name used in both config.ini and ConfigImp.ini.
const QString kSecao = QStringLiteral("CONFIGURACOES");
const QString kIni = QStringLiteral("c:\\Zedmar\\config.ini");
const QString kIniImp = QStringLiteral("c:\\Zedmar\\ConfigImp.ini");
// Turns the ini's inch values into the millimetres the paper size takes, e.g. 8.2677 in × 25.4 =
// 210 mm.
constexpr double kMmPorPolegada = 25.4;

// Only an exact "S" counts; "s" or "Sim" read as no.
bool sim(const QString& v) { return v == QLatin1String("S"); }

QString configBanco(const QString& coluna) { return ConfigTexto(coluna); }

// A length of ConfigImp.ini in inches, written with a decimal comma by the margins dialog.
bool polegadas(const TIniFile& ini, const QString& chave, double& valor)
{
    // An absent key leaves `valor` as the caller set it, so unset margins stay 0 and the callers'
    // defaults apply.
    if (!ini.ValueExists(kSecao, chave))
        return false;
    const QString texto = ini.ReadString(kSecao, chave).trimmed();
    // A key that is present but not numeric throws, with the text and the key in the message, and
    // the print does not go on.
    if (!TryStrToFloat(texto, valor))
        throw std::runtime_error(QStringLiteral("'%1' não é um valor numérico válido (%2 em ConfigImp.ini).").arg(texto, chave).toStdString());
    return true;
}

double mm(double pol) { return pol * kMmPorPolegada; }

// Reads prefix plus SUP, INF, ESQ and DIR; with "VENDAA4" that is VENDAA4SUP and the rest. Missing
// sides become 0 in; setMarginsInches takes left, top, right, bottom.
void margens(print::PageSetup& pagina, const TIniFile& ini, const QString& prefixo)
{
    double sup = 0, inf = 0, esq = 0, dir = 0;
    polegadas(ini, prefixo + QStringLiteral("SUP"), sup);
    polegadas(ini, prefixo + QStringLiteral("INF"), inf);
    polegadas(ini, prefixo + QStringLiteral("ESQ"), esq);
    polegadas(ini, prefixo + QStringLiteral("DIR"), dir);
    pagina.setMarginsInches(esq, sup, dir, inf);
}

void clica(QWidget* janela, const char* nome)
{
    // A null window or no descendant push button with that object name does nothing. click() runs
    // the button's own handler as if pressed; a disabled button ignores it.
    if (auto* b = janela ? janela->findChild<QPushButton*>(QLatin1String(nome)) : nullptr)
        b->click();
}

} // namespace

// By default the report prints with the sale window as parent; tests swap this to inspect the
// prepared report.
std::function<bool(print::Report&, QWidget*)> ImpressaoVenda::Imprime = [](print::Report& r, QWidget* pai) { return r.print(pai); };
// Empty until set, so EnviaPorEmail opens MandaEmailInv1 instead.
std::function<void(const QString&)> ImpressaoVenda::EmailPadrao;

qint64 VendaAtual()
{
    TADOQuery* v = DM()->QuVenda;
    // An inactive or empty dataset gives 0, which every caller here treats as "no sale" and
    // returns.
    if (!v->Active() || v->IsEmpty())
        return 0;
    return v->FieldByName(QStringLiteral("CODVEN"))->AsLargeInt();
}

// Opens the file on each call, so changes made by EditarRelatorio are seen at once.
QString ConfigLocal(const QString& chave) { return TIniFile(kIni).ReadString(kSecao, chave); }

void BotoesDoNavegador(QWidget* navegador, ImpressaoVenda* impressao)
{
    struct Botao {
        const char* nome;
        const char* glifo;
        const char* dica;
        // A member pointer, so one loop wires both buttons to different methods of the same
        // object.
        void (ImpressaoVenda::*acao)();
    };
    const Botao botoes[] = {{"nbSaveBookmark", "Cupom", "Imprime Cupom {F4}", &ImpressaoVenda::ImprimeCupom},
                            {"nbFilter", "E-mail", "Enviar por E-Mail", &ImpressaoVenda::ExecutaAcaoFinal}};
    for (const Botao& b : botoes) {
        auto* botao = new QToolButton(navegador);
        botao->setObjectName(QLatin1String(b.nome));
        botao->setText(QString::fromUtf8(b.glifo));
        botao->setToolTip(QString::fromUtf8(b.dica));
        botao->setFocusPolicy(Qt::NoFocus);
        // The buttons go after the navigator's existing ones; `navegador` must already have a
        // layout.
        navegador->layout()->addWidget(botao);
        bind(botao, &QToolButton::clicked, impressao, [impressao, acao = b.acao] { (impressao->*acao)(); });
    }
}

ImpressaoVenda::ImpressaoVenda(TelaVenda tela, QPushButton* editarRelatorio, QObject* parent)
    : QObject(parent), tela_(std::move(tela)), editar_(editarRelatorio)
{
    // Without a button there is nothing to blink: a plain 700 ms timer, not started here, keeps
    // Timer1 non-null.
    if (!editar_) {
        Timer1 = new QTimer(this);
        Timer1->setObjectName(QStringLiteral("Timer1"));
        Timer1->setInterval(700);
        return;
    }
    // The button keeps its room while it is hidden, so its neighbours stay put as it blinks.
    QSizePolicy politica = editar_->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    editar_->setSizePolicy(politica);
    // The reminder owns the blinking and supplies the timer; naming it "Timer1" lets it be found
    // by name like the other case.
    Timer1 = (new telas::LembreteRelatorio(editar_))->Temporizador();
    Timer1->setObjectName(QStringLiteral("Timer1"));
}

qint64 ImpressaoVenda::codven() const { return VendaAtual(); }

void ImpressaoVenda::PreparaModelo(print::Report& relatorio, const QString& modelo, qint64 codven)
{
    TDMRel::loadTemplate(relatorio, modelo, DM()->Connect, {});
    relatorio.showAutoSearchDialog = false;
    relatorio.output.printer.showPrintDialog = true;
    // Names the text export VendaRapida_<code>; EnviaPorEmail overrides this with its PDF path.
    relatorio.output.fileName = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Exportado\\VendaRapida_") + QString::number(codven));
    // The template's codven search criterion is fixed to this sale, with its dialog turned off
    // above.
    relatorio.autoSearchField(QStringLiteral("codven")).searchExpression = QString::number(codven);
    // Alphabetical order touches only data views on the vendaprod table (compared
    // case-insensitively): description first, CODAUT breaking ties.
    if (sim(configBanco(QStringLiteral("IMPORDEMALF"))))
        for (print::DataView& v : relatorio.dataViews)
            if (v.table.compare(QLatin1String("vendaprod"), Qt::CaseInsensitive) == 0)
                v.orderBy = {{QStringLiteral("vendaprod.DESPRO"), false}, {QStringLiteral("vendaprod.CODAUT"), false}};
    // Templates without a ppImage1 component skip the logo; it shows only when the configured path
    // resolves to an existing file.
    if (print::Component* logo = relatorio.layout.findComponent(QStringLiteral("ppImage1"))) {
        const QString caminho = ConfigLocal(QStringLiteral("VENDARAPIDA"));
        const QString arquivo = caminho.isEmpty() ? QString() : ProgramHome::resolve(caminho);
        const bool existe = !arquivo.isEmpty() && QFileInfo(arquivo).isFile();
        logo->visible = existe;
        logo->imageFile = existe ? arquivo : QString();
    }
}

void ImpressaoVenda::guarda()
{
    // An item half entered is cancelled first, whether or not the print is then allowed.
    if (tela_.cancelaItem)
        tela_.cancelaItem();
    // An open sale is blocked unless VENDAPERMITIRIMP is "S"; after the message, Abort() is what
    // stops the print before the sale code is read.
    if (tela_.vendaAberta && tela_.vendaAberta() && !sim(configBanco(QStringLiteral("VENDAPERMITIRIMP")))) {
        ShowMessage(QStringLiteral("É necessário fechar a venda antes de imprimir"));
        Abort();
    }
}

void ImpressaoVenda::ImprimeA4()
{
    guarda();
    const qint64 cod = codven();
    if (cod == 0)
        return;
    print::Report relatorio;
    PreparaModelo(relatorio, QStringLiteral("Venda.rtm"), cod);
    // "N" sends straight to the printer with no dialog; any other value keeps the device the
    // template chose.
    if (ConfigLocal(QStringLiteral("VENDARAPIDAVISUALIZAR")) == QLatin1String("N")) {
        relatorio.output.device = print::OutputSettings::Device::Printer;
        relatorio.output.printer.showPrintDialog = false;
    }
    const bool meiaFolha = sim(ConfigLocal(QStringLiteral("VENDAMEIAFOLHA")));
    const TIniFile imp(kIniImp);
    print::PageSetup& pagina = relatorio.layout.page;
    double valor = 0;
    // Margins and roll width apply only when VENDAA4SUP exists; the other keys are then each
    // optional.
    if (imp.ValueExists(kSecao, QStringLiteral("VENDAA4SUP"))) {
        margens(pagina, imp, QStringLiteral("VENDAA4"));
        // The roll width in inches, e.g. 3.1 in gives 78.74 mm.
        if (polegadas(imp, QStringLiteral("VENDAA4BOB"), valor))
            pagina.paper.setWidth(mm(valor));
    }
    // Half sheet height applies even without VENDAA4SUP: VENDAA4ALTMEIA, or 5.6979 in ≈ 144.73 mm.
    if (meiaFolha)
        pagina.paper.setHeight(mm(polegadas(imp, QStringLiteral("VENDAA4ALTMEIA"), valor) ? valor : 5.6979));
    Imprime(relatorio, tela_.janela);
    if (tela_.atualizaIconeAba)
        tela_.atualizaIconeAba();
}

void ImpressaoVenda::ImprimeCupom()
{
    guarda();
    const qint64 cod = codven();
    if (cod == 0)
        return;
    print::Report relatorio;
    // Same template choice as "Editar Relatório" makes for the receipt, so edits land on the
    // printed one.
    PreparaModelo(relatorio, sim(TFrmVenda::PegaImprimeCompleto()) ? QStringLiteral("Venda3.rtm") : QStringLiteral("Venda2.rtm"), cod);
    const TIniFile imp(kIniImp);
    // Without VENDACUPSUP the template's own page is kept; with it the height defaults to 11.6944
    // in ≈ 297.04 mm.
    if (imp.ValueExists(kSecao, QStringLiteral("VENDACUPSUP"))) {
        print::PageSetup& pagina = relatorio.layout.page;
        double valor = 0;
        margens(pagina, imp, QStringLiteral("VENDACUP"));
        if (polegadas(imp, QStringLiteral("VENDACUPBOB"), valor))
            pagina.paper.setWidth(mm(valor));
        pagina.paper.setHeight(mm(polegadas(imp, QStringLiteral("VENDACUPBOBALT"), valor) ? valor : 11.6944));
    }
    if (ConfigLocal(QStringLiteral("VENDARAPIDAVISUALIZAR")) == QLatin1String("N")) {
        relatorio.output.device = print::OutputSettings::Device::Printer;
        relatorio.output.printer.showPrintDialog = false;
    }
    Imprime(relatorio, tela_.janela);
    if (tela_.atualizaIconeAba)
        tela_.atualizaIconeAba();
}

void ImpressaoVenda::EnviaPorEmail()
{
    // No guarda here, so an open sale may be e-mailed and no item is cancelled.
    const qint64 cod = codven();
    if (cod == 0)
        return;
    print::Report relatorio;
    PreparaModelo(relatorio, QStringLiteral("Venda.rtm"), cod);
    // Fixed at 210 × 297 mm, whatever ConfigImp.ini says.
    relatorio.layout.page.paper = QSizeF(mm(8.2677), mm(11.6929));
    relatorio.output.device = print::OutputSettings::Device::Pdf;
    relatorio.output.printer.showPrintDialog = false;
    relatorio.output.fileName =
        ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Exportado\\Venda_") + QString::number(cod) + QStringLiteral(".pdf"));
    // Prints through the report itself, not the Imprime hook, so the PDF is written even when
    // tests replace Imprime.
    relatorio.print(tela_.janela);
    // The standard dialog needs both EMAILPADRAO "S" and the hook set; either missing falls back
    // to MandaEmailInv1.
    if (!sim(configBanco(QStringLiteral("EMAILPADRAO"))) || !EmailPadrao)
        FormCatalog::instance().openItem(QStringLiteral("MandaEmailInv1"));
    else
        EmailPadrao(QStringLiteral("Venda"));
    if (tela_.atualizaIconeAba)
        tela_.atualizaIconeAba();
}

void ImpressaoVenda::ExecutaAcaoFinal()
{
    // Cleared before the chooser opens, so closing it without a choice leaves an empty code, which
    // Executa ignores.
    TFrmVenda::DefineAcaoFinal(QString());
    TFrmFinalizaVendas* escolha = TFrmFinalizaVendas::instance();
    escolha->DefineOrigem(QStringLiteral("Venda"));
    escolha->ShowModal();
    Executa(TFrmVenda::PegaAcaoFinal());
}

void ImpressaoVenda::Executa(const QString& acao)
{
    // Only the prints and the e-mail switch back to the data tab; the button actions leave the tab
    // as it is.
    auto mostraDados = [this] {
        if (tela_.mostraDados)
            tela_.mostraDados();
    };
    if (acao == QLatin1String("ImpA4")) {
        ImprimeA4();
        mostraDados();
    } else if (acao == QLatin1String("ImpMeia")) {
        ImprimeCupom();
        mostraDados();
    } else if (acao == QLatin1String("GeraNFe")) {
        // These codes act by clicking the window's named buttons, so they do only what those
        // buttons would, and nothing where the button is absent.
        clica(tela_.janela, "cxNFe");
    } else if (acao == QLatin1String("GeraNFCe")) {
        clica(tela_.janela, "cxNFC");
    } else if (acao == QLatin1String("Email")) {
        EnviaPorEmail();
        mostraDados();
    } else if (acao == QLatin1String("Whats")) {
        clica(tela_.janela, "cxWhats");
    } else if (acao == QLatin1String("Boleto")) {
        clica(tela_.janela, "cxBoleto");
    } else if (acao == QLatin1String("Carne")) {
        clica(tela_.janela, "cxCarne");
    } else if (acao == QLatin1String("Promissoria")) {
        clica(tela_.janela, "cxPromissoria");
    } else if (acao == QLatin1String("Duplicata")) {
        clica(tela_.janela, "cxDuplicata");
    }
}

void ImpressaoVenda::EditarRelatorio()
{
    const QString aviso = QStringLiteral("Aviso");
    const QString sucesso = QStringLiteral("Operação efetuada com sucesso.");
    // From here on the program's message and input boxes use a bold 12-pixel font.
    QFont fonte = QApplication::font("QMessageBox");
    fonte.setBold(true);
    fonte.setPixelSize(12);
    for (const char* classe : {"QMessageBox", "QInputDialog"})
        QApplication::setFont(fonte, classe);
    TIniFile ini(kIni);
    // With a logo set and removal accepted, the method ends there; refusing moves on to adding a
    // logo.
    if (!ini.ReadString(kSecao, QStringLiteral("VENDARAPIDA")).isEmpty()
        && MessageBox(QStringLiteral("Gostaria de remover a Logo Marca ?"), aviso, mb::YesNo) == MsgResult::Yes) {
        ini.WriteString(kSecao, QStringLiteral("VENDARAPIDA"), QString());
        ShowMessage(sucesso);
        return;
    }
    if (MessageBox(QStringLiteral("Gostaria de adicionar sua logo marca agora ?"), aviso, mb::YesNo) == MsgResult::Yes) {
        const auto arquivo = OpenFileDialog(QStringLiteral("Selecione a Logo"),
                                            QStringLiteral("Arquivos JPG (*.jpg);;Arquivos JPEG (*.jpeg);;Arquivos BMP (*.bmp);;"
                                                           "Arquivos GIF (*.gif);;Todos os Arquivos (*.*)"),
                                            ProgramHome::resolve(QStringLiteral("c:\\Zedmar")));
        // A cancelled or empty choice falls through to the designer question.
        if (arquivo && !arquivo->isEmpty()) {
            ini.WriteString(kSecao, QStringLiteral("VENDARAPIDA"), *arquivo);
            ShowMessage(sucesso);
            return;
        }
    }
    if (MessageBox(QStringLiteral("Gostaria de personalizar este relatório agora ?"), aviso, mb::YesNo) != MsgResult::Yes)
        return;
    // Only user 1 may open the designer.
    if (Session::current().user() != 1) {
        ShowMessage(QStringLiteral("Somente o Administrador tem acesso a este recurso."));
        return;
    }
    const bool cupom = MessageBox(QStringLiteral("Gostaria de personalizar o relatório de Cupom ?"), aviso, mb::YesNo) == MsgResult::Yes;
    ShowMessage(QStringLiteral("Após as alterações é necessário \"Salvar\" o relatório para que obtenha êxito, em caso de erro é "
                               "possível adquirir os relatórios padrões do sistema que encontram-se dentro da pasta "
                               "\\Zedmar\\Relatorios arquivo Relatorios.zip"));
    // Lower-case names of the same templates ImprimeCupom and ImprimeA4 load.
    if (cupom)
        FormCatalog::instance().editReport(sim(TFrmVenda::PegaImprimeCompleto()) ? QStringLiteral("venda3.rtm") : QStringLiteral("venda2.rtm"));
    else
        FormCatalog::instance().editReport(QStringLiteral("venda.rtm"));
}

} // namespace zedmar::venda
