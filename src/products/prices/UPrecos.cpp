/*
 * Builds two windows over the shared product list of TFrmListaProdutosBase and adds both to the
 * form catalogue. The price window offers five adjustment modes, each a radio button paired with a
 * percentage box. "Reajustar" checks the user and asks for confirmation, then takes the checked
 * mode's box and hands the listed products to ReajustaLista. It then reopens the list as the
 * window's search and filters define it. Activation and deactivation move the shared list between
 * that shown state and the full list other windows expect. The scale window turns each listed row
 * into an ItemBalanca, lets MontaArquivoBalanca build the text and separate refused items, and
 * writes the result through QSaveFile.
 */
#include "products/prices/UPrecos.h"

#include "app/CopiaSeguranca.h"
#include "data/DM.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/services/Session.h"
#include "products/prices/ArquivoBalanca.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>

namespace zedmar {

using namespace products;

namespace {

// Columns of the price window: field, title, share of the grid's width, alignment and a qualified
// SQL column, which Unidade, LUCPRO and ATAPRO leave as nullptr. The photo shows in a box rather
// than through the system viewer, and every common search radio is offered.
OpcoesLista opcoesReajuste()
{
    OpcoesLista o;
    o.foto = FotoLista::Caixa;
    o.fotoNoWindows = false;
    o.colunas = {
        {"grupo", "Grupo", .06, {}, "grupo.desgru"},
        {"IDEPRO", "Cód. Fáb.", .09, {}, "produto.idepro"},
        {"CODIGO", "Cód. Interno", .09, {}, "produto.codigo"},
        {"DESPRO", "Descrição", .40, {}, "produto.despro"},
        {"Unidade", "UN", .03, Qt::AlignHCenter, nullptr},
        {"MARPRO", "Marca", .09, {}, "produto.marpro"},
        {"QTDPRO", "Qtd.", .07, Qt::AlignHCenter, "produto.qtdpro"},
        {"CUSPRO", "Custo", .07, Qt::AlignRight, "produto.cuspro"},
        {"LUCPRO", "%", .05, Qt::AlignRight, nullptr},
        {"PREPRO", "Preço", .08, Qt::AlignRight, "produto.prepro"},
        {"ATAPRO", "P. Atacado", .08, Qt::AlignRight, nullptr},
    };
    o.radios = RadiosComuns();
    return o;
}

// Columns of the scale window: section and group, but no cost, margin or wholesale price. Photos
// are offered only from the menu, and the unit option is turned on.
OpcoesLista opcoesBalanca()
{
    OpcoesLista o;
    o.foto = FotoLista::SoMenu;
    o.fotoNoWindows = false;
    o.colunas = {
        {"secao", "Seção", .07, {}, "secao.dessec"},
        {"grupo", "Grupo", .07, {}, "grupo.desgru"},
        {"IDEPRO", "Cód. Fáb.", .12, {}, "produto.idepro"},
        {"DESPRO", "Descrição", .38, {}, "produto.despro"},
        {"MARPRO", "Marca", .09, {}, "produto.marpro"},
        {"Unidade", "UN", .03, Qt::AlignHCenter, nullptr},
        {"QTDPRO", "Qtd.", .06, Qt::AlignHCenter, "produto.qtdpro"},
        {"PREPRO", "Preço", .08, Qt::AlignRight, "produto.prepro"},
    };
    // mid(0, 5) keeps at most the first five common search radios.
    o.radios = RadiosComuns().mid(0, 5);
    o.unidade = true;
    return o;
}

// The offer runs before anything of the window is made: when the copy is taken the program
// restarts and the window is of no use.
QWidget* comCopiaSeguranca(QWidget* owner)
{
    OfereceCopiaSeguranca(owner);
    // Returning the owner unchanged lets the offer run inside the base-class initializer, ahead of
    // TFrmListaProdutosBase's own constructor.
    return owner;
}

} // namespace

// ---------------------------------------------------------------- price update

TFrmAlteraPreco::TFrmAlteraPreco(QWidget* owner)
    : TFrmListaProdutosBase(comCopiaSeguranca(owner), QStringLiteral("FrmAlteraPreco"),
                            QStringLiteral("Atualizar Margem e Preço de Venda dos Produtos"), opcoesReajuste())
{
    // One row per mode, index i being mode i + 1: the box's object name and the texts before and
    // after it. Modes 2 and 3 take cxSpinEdit3 and cxSpinEdit2, in that crossed order, so each box
    // keeps the name listed for it in the header.
    static const struct {
        const char* caixa;
        const char* antes;
        const char* depois;
    } modos[] = {
        {"cxSpinEdit1", "1 - Reajustar somente o PREÇO DE VENDA em", "%, para casos onde não foram cadastrados preço de custo."},
        {"cxSpinEdit3", "2 - Reajustar somente o PREÇO DE VENDA em",
         "%, e reajustar a nova MARGEM DE LUCRO entre o Preço de Custo e Venda."},
        {"cxSpinEdit2", "3 - Reajustar a MARGEM DE LUCRO para",
         "%, será reajustado o PREÇO DE VENDA ( Custo+Margem(%)=Preço de Venda )."},
        {"cxSpinEdit4", "4 - Reajustar o PREÇO DE CUSTO em", "%, será reajustado também o PREÇO DE VENDA."},
        {"cxSpinEdit5", "5 - Reajustar o PREÇO DE ATACADO em", "%, abaixo do PREÇO DE VENDA."},
    };
    auto* grade = new QGridLayout;
    auto* grupoModos = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        RadioButton[i] = new QRadioButton(QString::fromUtf8(modos[i].antes), this);
        RadioButton[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        grupoModos->addButton(RadioButton[i]);
        Percentual[i] = new QDoubleSpinBox(this);
        Percentual[i]->setObjectName(QLatin1String(modos[i].caixa));
        // Negative values are accepted, so a mode can lower a price as well as raise it; two
        // decimals make 0.01 the smallest step.
        Percentual[i]->setRange(-999.99, 9999.99);
        Percentual[i]->setDecimals(2);
        Percentual[i]->setMinimumWidth(90);
        auto* depois = new QLabel(QString::fromUtf8(modos[i].depois), this);
        grade->addWidget(RadioButton[i], i, 0);
        grade->addWidget(Percentual[i], i, 1);
        grade->addWidget(depois, i, 2);
        // The lambda passes the 1-based mode, the same numbering Modo() returns and Percentual is
        // indexed by (minus one).
        bind(RadioButton[i], &QRadioButton::clicked, this, [this, i] { modoClick(i + 1); });
    }
    grade->setColumnStretch(2, 1);
    // Mode 3, the margin mode, starts checked.
    RadioButton[2]->setChecked(true);
    auto* linha = new QHBoxLayout;
    linha->addLayout(grade, 1);
    cxSelecionar = new QPushButton(QStringLiteral("&Reajustar"), this);
    cxSelecionar->setObjectName(QStringLiteral("cxSelecionar"));
    cxSelecionar->setToolTip(QStringLiteral("Atualizar"));
    cxSelecionar->setMinimumHeight(40);
    linha->addWidget(cxSelecionar, 0, Qt::AlignBottom);
    Rodape->addLayout(linha);
    bind(cxSelecionar, &QPushButton::clicked, this, [this] { cxSelecionarClick(); });
    Show();
}

ModoReajuste TFrmAlteraPreco::Modo() const
{
    // The radios share one exclusive QButtonGroup, so the first checked one is the only one; the
    // fallback applies only when none is checked.
    for (int i = 0; i < 5; ++i)
        if (RadioButton[i]->isChecked())
            return ModoReajuste(i + 1);
    return ModoReajuste::Margem;
}

// Example: clicking mode 2 zeroes boxes 1, 3 and 4. Clicking mode 5 matches none of 1 to 4, so it
// zeroes all four and leaves box 5 as typed.
void TFrmAlteraPreco::modoClick(int modo)
{
    // A chosen mode clears the other boxes of modes 1 to 4; the wholesale box keeps its value.
    for (int m = 1; m <= 4; ++m)
        if (m != modo)
            Percentual[m - 1]->setValue(0);
}

void TFrmAlteraPreco::cxSelecionarClick()
{
    // Users whose session number is above 1 are refused before any question is asked; the check
    // runs again on each click.
    if (Session::current().user() > 1) {
        ShowMessage(QStringLiteral("Somente o administrador do sistema tem acesso a este recurso."));
        return;
    }
    ShowMessage(QStringLiteral("ATENÇÃO! Os reajustes aplicam-se somente aos produtos listados acima."));
    if (MessageBox(QStringLiteral("Confirma atualização ?"), QStringLiteral("Atenção"), mb::YesNo) != MsgResult::Yes)
        return;
    const ModoReajuste modo = Modo();
    // int(modo) - 1 maps the mode back to its box, relying on Modo() having built the value as
    // radio index + 1.
    QDoubleSpinBox* caixa = Percentual[int(modo) - 1];
    const double x = caixa->value();
    // The box holds two decimals, so an exact comparison with zero catches an untouched or cleared
    // box; focus goes back to that box.
    if (x == 0) {
        ShowMessage(QStringLiteral("Nenhum reajuste foi informado."));
        caixa->setFocus();
        return;
    }
    // The adjustment runs over Lista(), the products currently listed, not over the whole table.
    // ListaComoMostrada then reopens that list as this window shows it.
    ReajustaLista(Lista(), modo, x);
    ListaComoMostrada();
    ShowMessage(QStringLiteral("Operação efetuada com sucesso."));
}

void TFrmAlteraPreco::FormDeactivate()
{
    // Other windows find the shared list as they expect it.
    ListaTodos().abre(Lista());
}

void TFrmAlteraPreco::FormActivate()
{
    // Back from another window: the list is again what the search and filters here show, so
    // "Reajustar" never walks products the user did not list.
    ListaComoMostrada();
    // The base class's activation runs only after the list is restored.
    TFrmListaProdutosBase::FormActivate();
}

// ---------------------------------------------------------------- scale file

TFrmGeraArqToledo::TFrmGeraArqToledo(QWidget* owner)
    : TFrmListaProdutosBase(owner, QStringLiteral("FrmGeraArqToledo"), QStringLiteral("Gera Arquivo TXT para Balanças Toledo"),
                            opcoesBalanca())
{
    auto* linha = new QHBoxLayout;
    auto* nota = new QLabel(QStringLiteral("ATENÇÃO: O Cód. de Fábrica do produto deve conter somente números (máx.6) para "
                                           "aceitação da balança."),
                            this);
    nota->setObjectName(QStringLiteral("Label8"));
    QFont negrito = nota->font();
    negrito.setBold(true);
    nota->setFont(negrito);
    nota->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
    linha->addWidget(nota, 1);
    cxSelecionar = new QPushButton(QStringLiteral("&Gerar"), this);
    cxSelecionar->setObjectName(QStringLiteral("cxSelecionar"));
    cxSelecionar->setToolTip(QStringLiteral("Atualizar"));
    cxSelecionar->setMinimumHeight(40);
    linha->addWidget(cxSelecionar);
    Rodape->addLayout(linha);
    bind(cxSelecionar, &QPushButton::clicked, this, [this] { cxSelecionarClick(); });
    Show();
}

QString TFrmGeraArqToledo::Arquivo()
{
    // A fixed Windows path; cxSelecionarClick resolves it for writing through ProgramHome before
    // saving.
    return QStringLiteral("C:\\Zedmar\\Exportado\\ITENSMGV.TXT");
}

void TFrmGeraArqToledo::cxSelecionarClick()
{
    TADOQuery* lista = Lista();
    QList<ItemBalanca> itens;
    // RowReader is held for one pass of the loop, and the three field reads below take row `row`,
    // so the items keep the list's order.
    for (int row = 0; row < lista->RecordCount(); ++row) {
        RowReader leitor(*lista, row);
        // PREPRO arrives as a double and becomes a Currency. The codes and descriptions pass as
        // text, and accepting or refusing them is left to MontaArquivoBalanca.
        itens << ItemBalanca{lista->FieldByName(QStringLiteral("IDEPRO"))->AsString(),
                             Currency::fromDouble(lista->FieldByName(QStringLiteral("PREPRO"))->AsFloat()),
                             lista->FieldByName(QStringLiteral("DESPRO"))->AsString()};
    }
    const ArquivoBalanca arquivo = MontaArquivoBalanca(itens);
    const QString caminho = ProgramHome::resolveForWrite(Arquivo());
    QSaveFile f(caminho);
    // QSaveFile writes into a temporary file and replaces the target only on commit. A failed
    // open, a short write or a failed commit reports the path and errorString, and leaves any
    // earlier file in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(arquivo.conteudo) != arquivo.conteudo.size() || !f.commit()) {
        MessageDlg(QStringLiteral("Não foi possível gravar o arquivo ") + caminho + QStringLiteral(".\r\n") + f.errorString(),
                   MsgDlgType::Error, MsgButtons::OK);
        return;
    }
    // Example: with gravados 4 and one refused entry, the message gives the count and path, then a
    // blank line, the explanation and that entry on its own line.
    QString texto = QStringLiteral("Arquivo gerado com %1 produto(s):\r\n").arg(arquivo.gravados) + caminho;
    if (!arquivo.recusados.isEmpty())
        texto += QStringLiteral("\r\n\r\nProdutos não incluídos (Cód. de Fábrica com mais de 6 números ou com letras, ou preço "
                                "acima de 9999,99):\r\n")
                 + arquivo.recusados.join(QStringLiteral("\r\n"));
    ShowMessage(texto);
}

void registerPriceForms()
{
    // Each add pairs the main window's menu item name with the class name under which the form is
    // created.
    auto& catalog = FormCatalog::instance();
    catalog.add<TFrmAlteraPreco>(QStringLiteral("AjustaPreo1"), QStringLiteral("TFrmAlteraPreco"));
    catalog.add<TFrmGeraArqToledo>(QStringLiteral("GerarArquivoTXTpraBalanaToledo1"), QStringLiteral("TFrmGeraArqToledo"));
}

} // namespace zedmar
