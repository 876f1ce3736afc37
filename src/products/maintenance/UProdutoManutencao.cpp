/*
 * Runs the product maintenance window, a TFrmListaProdutosBase whose grid edits the listed
 * products. The constructor offers a backup before the base is built. It adds a check combo, bulk
 * buttons that all pass through emMassa, and a navigator whose Post goes through Gravar. Each grid
 * edit ends in CelulaEditada, which posts and may repeat the value on every listed product;
 * repeticao_ remembers those choices until the next typing or close. TrocaCodigo merges a
 * duplicate product through ReapontaItensProduto. Filters and search settings are restored on show
 * from the ini file and the user row, and saved on close.
 */
#include "products/maintenance/UProdutoManutencao.h"

#include "app/CopiaSeguranca.h"
#include "app/FrmStatusNFe.h"
#include "data/DM.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/services/Session.h"
#include "app/FrmPrincipal.h"
#include "products/lookup/FiltrosConsulta.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zedmar {

using namespace products;

namespace {

// Resolved through ProgramHome both for reading (restauraConfiguracao) and for writing
// (gravaConfiguracao).
const QString kConsultaPreco = QStringLiteral("c:\\Zedmar\\ConsultaPreco.ini");
const QString kSecaoIni = QStringLiteral("CONFIGURACOES");
// Stored in usuario.AUXSECAO/AUXGRUPO to mean all sections or all groups.
const QString kTodos = QStringLiteral("**");
const QString kAviso = QStringLiteral("Aviso");

// CelulaEditada and ordenada index `colunas` by grid column, so this order is the grid's order. A
// null sort expression makes that title unsortable.
OpcoesLista opcoesManutencao()
{
    OpcoesLista o;
    o.colunas = {
        // Shares of the grid's width that keep all fifteen titles and the dates readable without scrolling.
        {"IDEPRO", "Cód. Barras", .09, {}, "produto.IDEPRO", true},
        {"CODIGO", "Cód. Interno", .08, {}, "produto.CODIGO", true},
        {"cEAN", "Cód. de Barra/GTIN", .12, {}, "produto.cEAN", true},
        {"DESPRO", "Descrição", .15, {}, "produto.DESPRO", true},
        {"Unidade", "UN", .03, {}, nullptr, false},
        {"MARPRO", "Marca", .06, {}, "produto.MARPRO", true},
        {"INVISIVEL", "Invisível", .06, {}, nullptr, true},
        {"CODPRO", "Cód.", .04, {}, nullptr, false},
        {"ADMPRO", "Cadastro", .08, {}, nullptr, false},
        {"ULTIMAVENDA", "Últ. Venda", .08, {}, nullptr, false},
        {"QTDPRO", "Qtd.", .06, {}, "produto.QTDPRO", true},
        {"QTMPRO", "Qtd. Mín.", .06, {}, "produto.QTMPRO", true},
        {"PREPRO", "Preço", .07, {}, "produto.PREPRO", true},
        {"ESTNEGATIVO", "V. Est. Negativo", .10, {}, "produto.ESTNEGATIVO", true},
        {"COMPRO", "Comissão", .06, {}, "produto.COMPRO", true},
    };
    // Each entry pairs a button object name with its caption and search column. The names must
    // match those used in filtros() and in the check list.
    o.radios = {{"cxRadioButton2", QStringLiteral("&Descrição"), "produto.despro"},
                {"cxRadioButton1", QStringLiteral("Cód &Barras"), "produto.idepro"},
                {"cxRadioButton3", QStringLiteral("&Marca"), "produto.marpro"},
                {"cxRadioButton5", QStringLiteral("Cód. Interno"), "produto.codigo"},
                {"cxRadioButton4", QStringLiteral("&GTIN"), "produto.cean"},
                {"cxRadioButton6", QStringLiteral("Cód."), "produto.codpro"}};
    o.editavel = true;
    return o;
}

// The settings' FILTRO values of the buttons that keep one.
const QList<std::pair<const char*, const char*>>& filtros()
{
    static const QList<std::pair<const char*, const char*>> f = {{"idepro", "cxRadioButton1"},
                                                                 {"despro", "cxRadioButton2"},
                                                                 {"marpro", "cxRadioButton3"},
                                                                 {"codigo", "cxRadioButton5"},
                                                                 {"cean", "cxRadioButton4"}};
    return f;
}

// Called in the base initializer, so the backup offer runs before any part of the window is built.
// The owner passes through unchanged.
QWidget* comCopiaSeguranca(QWidget* owner)
{
    OfereceCopiaSeguranca(owner);
    return owner;
}

QPushButton* botao(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

} // namespace

TFrmProdutoManutencao::TFrmProdutoManutencao(QWidget* owner)
    : TFrmListaProdutosBase(comCopiaSeguranca(owner), QStringLiteral("FrmProdutoManutencao"), QStringLiteral("Manutenção de Produtos"),
                            opcoesManutencao())
{
    cxCheckBox4 = new QCheckBox(QStringLiteral("Consulta Rápida (Pressione \"Enter\")"), this);
    cxCheckBox4->setObjectName(QStringLiteral("cxCheckBox4"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setPlaceholderText(QStringLiteral("Escolha uma verificação"));
    for (const Verificacao& v : Verificacoes())
        ComboBox1->addItem(v.texto);
    // No check is chosen at first, so Verificar does nothing until the user picks one.
    ComboBox1->setCurrentIndex(-1);
    cxButton9 = botao(this, "cxButton9", QStringLiteral("Verificar"));
    cxButton4 = botao(this, "cxButton4", QStringLiteral("Inserir Cód. Barras/GTIN do Fornecedor no Cód. de Barras do Produto"));
    cxButton6 = botao(this, "cxButton6", QStringLiteral("Inserir Cód. Interno no lugar do Cód. de Barras do Produto"));
    cxButton1 = botao(this, "cxButton1", QStringLiteral("Atualizar Códigos Internos"));
    cxButton3 = botao(this, "cxButton3", QStringLiteral("Zerar Qtd. em Estoque"));
    cxButton2 = botao(this, "cxButton2", QStringLiteral("Trocar Código de Produto para Inativação/Exclusão"));

    auto* linha1 = new QHBoxLayout;
    linha1->addWidget(cxCheckBox4);
    linha1->addSpacing(20);
    linha1->addWidget(ComboBox1, 1);
    linha1->addWidget(cxButton9);
    // Two rows of bulk buttons, so the window fits a 1366-pixel screen.
    auto* linha2 = new QHBoxLayout;
    for (QPushButton* b : {cxButton4, cxButton6})
        linha2->addWidget(b);
    linha2->addStretch(1);
    auto* linha3 = new QHBoxLayout;
    for (QPushButton* b : {cxButton1, cxButton3, cxButton2})
        linha3->addWidget(b);
    linha3->addStretch(1);
    auto* linhaNavegador = new QHBoxLayout;
    cxDBNavigator1 = new TDBNavigator(this, QStringLiteral("cxDBNavigator1"));
    cxDBNavigator1->setDataSource(Fonte());
    cxDBNavigator1->setVisibleButtons({TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast,
                                       TDBNavigator::nbEdit, TDBNavigator::nbPost, TDBNavigator::nbCancel});
    cxDBNavigator1->setHint(TDBNavigator::nbEdit, QStringLiteral("Alterar {F7}"));
    cxDBNavigator1->setHint(TDBNavigator::nbPost, QStringLiteral("Gravar {F6}"));
    cxDBNavigator1->setHint(TDBNavigator::nbCancel, QStringLiteral("Cancelar {Esc}"));
    // Only Post is taken over, so the row is flagged by Gravar. All other buttons keep the
    // navigator's own handling.
    cxDBNavigator1->OnButtonClick = [this](int b, bool& handled) {
        if (b == TDBNavigator::nbPost) {
            handled = true;
            guarded([&] { Gravar(); });
        }
    };
    cxDBNavigator1Imprimir = botao(this, "cxDBNavigator1Imprimir", QStringLiteral("Imprimir"));
    cxDBNavigator1Imprimir->setToolTip(QStringLiteral("Imprimir"));
    cxButton8 = botao(this, "cxButton8", QStringLiteral("Editar Relatório"));
    cxButton8->setToolTip(QStringLiteral("Editar Relatório"));
    linhaNavegador->addWidget(cxDBNavigator1);
    linhaNavegador->addWidget(cxDBNavigator1Imprimir);
    linhaNavegador->addStretch(1);
    linhaNavegador->addWidget(cxButton8);
    Rodape->addLayout(linhaNavegador);
    Rodape->addLayout(linha1);
    Rodape->addLayout(linha2);
    Rodape->addLayout(linha3);

    bind(cxCheckBox4, &QCheckBox::clicked, this, [this] { Edit1->setFocus(); });
    bind(cxButton9, &QPushButton::clicked, this, [this] { Verificar(); });
    bind(cxButton4, &QPushButton::clicked, this, [this] { InsereGtin(); });
    bind(cxButton6, &QPushButton::clicked, this, [this] { InsereInterno(); });
    bind(cxButton1, &QPushButton::clicked, this, [this] { AtualizaInternos(); });
    bind(cxButton3, &QPushButton::clicked, this, [this] { ZeraQuantidades(); });
    bind(cxButton2, &QPushButton::clicked, this, [this] { TrocaCodigo(); });
    bind(cxDBNavigator1Imprimir, &QPushButton::clicked, this, [this] { Imprimir(); });
    bind(cxButton8, &QPushButton::clicked, this, [] {
        if (TFrmPrincipal* principal = FrmPrincipal())
            principal->EditaRelatorio(QStringLiteral("ProdutoManutencao.rtm"));
    });
    // Closing a cell editor is the point where an edit is posted and may be repeated on all listed
    // products.
    bind(RxDBGrid2->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
         [this] { CelulaEditada(RxDBGrid2->currentIndex().column()); });
    Show();
}

EstadoBusca TFrmProdutoManutencao::estado() const
{
    // Typing searches only show visible products, and never the whole table.
    EstadoBusca e = TFrmListaProdutosBase::estado();
    e.listaCompleta = false;
    e.visivelSoAproximada = true;
    return e;
}

std::optional<Instrucao> TFrmProdutoManutencao::ordenada(int column, bool desc) const
{
    // Out-of-range columns and columns without a sort expression give nothing, so such title
    // clicks do not re-sort.
    if (column < 0 || column >= opcoes().colunas.size() || !opcoes().colunas[column].ordem)
        return std::nullopt;
    return OrdenadaVisiveis(estado(), QLatin1String(opcoes().colunas[column].ordem), desc);
}

Instrucao TFrmProdutoManutencao::listaInicial() const
{
    // The window opens on the first 200 products by description, visible or not.
    return Instrucao{{QStringLiteral("select * from produto"), QStringLiteral("order by produto.despro limit 200")}, {}};
}

void TFrmProdutoManutencao::aoDigitar()
{
    // New typing starts a new listing, so the repeat questions of CelulaEditada are asked again.
    repeticao_ = {};
}

bool TFrmProdutoManutencao::listaAoDigitar() const
{
    // With quick mode on, typing does not list, and only Enter (aoTeclarEnter) does.
    return !cxCheckBox4->isChecked();
}

void TFrmProdutoManutencao::aoTeclarEnter()
{
    if (!cxCheckBox4->isChecked())
        return;
    EstadoBusca e = estado();
    e.todasSecoes = e.todosGrupos = true;
    e.listaCompleta = true; // neither words nor the visibility condition
    Instrucao i = BuscaDigitada(e);
    // Assumes the last line of BuscaDigitada is its order clause, and replaces it to cap the
    // result at 200 rows.
    i.linhas.last() = QStringLiteral("order by produto.despro limit 200");
    lista(i);
}

void TFrmProdutoManutencao::FormShow()
{
    TFrmListaProdutosBase::FormShow();
    restauraConfiguracao();
}

void TFrmProdutoManutencao::restauraConfiguracao()
{
    {
        const auto [secao, grupo] = FiltrosDoUsuario();
        // MatchFixedString compares without case. "**" or a name not in the combo leaves that
        // combo as it is.
        const int s = secao == kTodos ? -1 : RxDBLookupCombo1->findText(secao, Qt::MatchFixedString);
        const int g = grupo == kTodos ? -1 : RxDBLookupCombo2->findText(grupo, Qt::MatchFixedString);
        if (s >= 0) {
            RxDBLookupCombo1->setCurrentIndex(s);
            // Emitted by hand so the handlers of the base run as if the user had chosen.
            emit RxDBLookupCombo1->activated(s);
        }
        if (g >= 0) {
            RxDBLookupCombo2->setCurrentIndex(g);
            emit RxDBLookupCombo2->activated(g);
        }
    }
    TIniFile ini(ProgramHome::resolve(kConsultaPreco));
    const QString filtro = ini.ReadString(kSecaoIni, QStringLiteral("FILTRO"));
    for (const auto& [valor, radio] : filtros())
        if (filtro == QLatin1String(valor))
            selecionaColuna(QLatin1String(radio));
    cxCheckBox1->setChecked(ini.ReadString(kSecaoIni, QStringLiteral("APROXIMADA")) == QLatin1String("Sim"));
    Edit1->setText(ini.ReadString(kSecaoIni, QStringLiteral("DESCRICAO")));
    // With nothing listed, both "all" boxes are checked so that later searches are not narrowed by
    // section or group.
    if (Lista()->IsEmpty()) {
        cxCheckBox2->setChecked(true);
        cxCheckBox3->setChecked(true);
    }
    Edit1->setFocus();
    Edit1->selectAll();
    AtualizaContador();
}

void TFrmProdutoManutencao::gravaConfiguracao()
{
    TIniFile ini(ProgramHome::resolveForWrite(kConsultaPreco));
    for (const auto& [valor, radio] : filtros())
        if (Coluna() != QLatin1String("produto.cean") && findChild<QRadioButton*>(QLatin1String(radio))->isChecked())
            ini.WriteString(kSecaoIni, QStringLiteral("FILTRO"), QLatin1String(valor));
    ini.WriteString(kSecaoIni, QStringLiteral("DESCRICAO"), Edit1->text());
    ini.WriteString(kSecaoIni, QStringLiteral("APROXIMADA"), cxCheckBox1->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Nao"));
    // The checked "all" boxes save "**". Otherwise the combos' text is saved, and
    // restauraConfiguracao looks that text up again.
    DM()->Connect->Execute(QStringLiteral("update usuario set AUXSECAO = :secao, AUXGRUPO = :grupo where CODUSU = :codusu"),
                           {{QStringLiteral("secao"), cxCheckBox2->isChecked() ? kTodos : RxDBLookupCombo1->currentText()},
                            {QStringLiteral("grupo"), cxCheckBox3->isChecked() ? kTodos : RxDBLookupCombo2->currentText()},
                            {QStringLiteral("codusu"), Session::current().user()}});
}

void TFrmProdutoManutencao::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    TADOQuery* q = Lista();
    // Esc drops any pending insert or edit, but the key is not consumed, so the base still handles
    // it.
    if (key == Qt::Key_Escape && q->Active() && q->State() != dsBrowse)
        q->Cancel();
    // F6 saves only while editing. F7 starts editing only on a non-empty list. Setting key to 0
    // keeps the base from seeing either key.
    if (key == Qt::Key_F6 && q->Active() && q->State() == dsEdit) {
        Gravar();
        key = 0;
        return;
    }
    if (key == Qt::Key_F7 && q->Active() && !q->IsEmpty()) {
        q->Edit();
        key = 0;
        return;
    }
    TFrmListaProdutosBase::FormKeyDown(key, shift);
}

void TFrmProdutoManutencao::Gravar()
{
    TADOQuery* q = Lista();
    if (!q->Active() || q->State() != dsEdit)
        return;
    // Flags the row with MOBILEATUALIZA = "S" before posting, so each save made through Gravar
    // carries the flag.
    q->FieldByName(QStringLiteral("MOBILEATUALIZA"))->setAsString(QStringLiteral("S"));
    q->Post();
}

void TFrmProdutoManutencao::Imprimir()
{
    ImprimeLista(QStringLiteral("ProdutoManutencao"), QStringLiteral("ProdutoManutencao.rtm"), QStringLiteral("DBProduto"), Lista(), this);
}

void TFrmProdutoManutencao::FormClose(TCloseAction& action)
{
    TADOQuery* q = Lista();
    // A pending edit is posted, not dropped, before the settings are saved.
    if (q->Active() && q->State() != dsBrowse)
        q->Post();
    gravaConfiguracao();
    repeticao_ = {};
    // Leaves the shared query open on every visible product by description, instead of the last
    // search.
    Instrucao{{QStringLiteral("select * from produto"), QStringLiteral("where invisivel = \"N\""), QStringLiteral("order by despro")}, {}}
        .abre(q);
    action = caFree;
}

void TFrmProdutoManutencao::Verificar()
{
    // The combo was filled from Verificacoes() in order, so its index selects the matching check.
    // -1 means none was chosen.
    const int escolhida = ComboBox1->currentIndex();
    if (escolhida < 0)
        return;
    const Verificacao& v = Verificacoes().at(escolhida);
    // The caption shows "Verificando..." only while the listing runs.
    cxButton9->setText(QStringLiteral("Verificando..."));
    lista(Instrucao{v.linhas, {}});
    selecionaColuna(v.radio);
    cxButton9->setText(QStringLiteral("Verificar"));
    if (!v.mensagem.isEmpty())
        ShowMessage(v.mensagem);
}

void TFrmProdutoManutencao::emMassa(const QString& titulo, const std::function<void(const QList<int>&)>& passo, const QString& antes,
                                    const QString& depois)
{
    if (!antes.isEmpty())
        ShowMessage(antes);
    if (MessageBox(QStringLiteral("Gostaria de efetuar esta operação ?\r\n\r\nEsta operação se aplicará somente aos itens listados "
                                  "abaixo."),
                   kAviso, mb::YesNo)
        != MsgResult::Yes)
        return;
    // A pending edit is cancelled, so its unsaved values are neither posted nor read.
    TADOQuery* q = Lista();
    if (q->State() != dsBrowse)
        q->Cancel();
    // Codes are taken before the step runs, so the step works on exactly what was listed when the
    // user confirmed.
    const QList<int> produtos = CodigosListados(q);
    {
        // The progress window lives only for the step, and closes before the list is run again and
        // the closing message shows.
        ProgressoAguarde progresso(this, titulo);
        passo(produtos);
    }
    // The list is run again so that the grid shows the rewritten values.
    ListaComoMostrada();
    if (!depois.isEmpty())
        ShowMessage(depois);
}

void TFrmProdutoManutencao::InsereGtin()
{
    emMassa(
        QStringLiteral("Atualizando Códigos"), [](const QList<int>& p) { InsereGtinNoCodigoBarras(*DM()->Connect, p); },
        QStringLiteral("Esta operação insere o Código de Barras/GTIN \"Etiquetado no Produto\" que seu Fornecedor enviou na NOTA/XML "
                       "no campo Cód. de Barras/Fáb de seu cadastro de produto, trocando o cód. de Barras/Fáb. utilizado atualmente "
                       "pelo da Etiqueta/GTIN,  para que quando for efetuada uma Busca ou usado o Leitor de Código de Barras, "
                       "localize o produto pela etiqueta."),
        QStringLiteral("Operação efetuada com sucesso."));
}

void TFrmProdutoManutencao::InsereInterno()
{
    emMassa(
        QStringLiteral("Atualizando Códigos"), [](const QList<int>& p) { InsereInternoNoCodigoBarras(*DM()->Connect, p); },
        QStringLiteral("Esta operação insere o Código Interno no lugar do Código de Barras do Produto, buscando então os produtos "
                       "pelo Código Interno no momento da Venda."),
        QStringLiteral("Operação efetuada com sucesso."));
}

void TFrmProdutoManutencao::AtualizaInternos()
{
    emMassa(QStringLiteral("Atualizando códigos internos"), [](const QList<int>& p) {
        // Shown inside the step, so it appears while the progress window is open. This operation
        // has no message before or after.
        ShowMessage(QStringLiteral("Este processo pode levar alguns minutos."));
        AtualizaCodigosInternos(*DM()->Connect, p);
    });
}

void TFrmProdutoManutencao::ZeraQuantidades()
{
    emMassa(QStringLiteral("Zerando Qtd. de Estoque"), [](const QList<int>& p) { ZeraEstoque(*DM()->Connect, p); });
}

void TFrmProdutoManutencao::CelulaEditada(int column)
{
    TADOQuery* q = Lista();
    if (!q->Active() || column < 0 || column >= opcoes().colunas.size())
        return;
    // In browse state nothing was edited, so there is nothing to post or repeat.
    if (q->State() == dsBrowse)
        return;
    const QString campo = QLatin1String(opcoes().colunas[column].campo);
    const std::optional<ColunaRepetida> coluna = ColunaRepetivel(campo);
    if (coluna) {
        // Each column is asked once per listing (perguntado), until aoDigitar or FormClose clears
        // repeticao_. Its slot is found by int(coluna), the same order RepeteValor uses.
        Repeticao& r = repeticao_[int(*coluna)];
        if (!r.perguntado) {
            r.perguntado = true;
            static const char* const perguntas[] = {
                "Gostaria de selecionar a mesma QUANTIDADE para os demais produtos listados ?",
                "Gostaria de selecionar esse mesmo PREÇO para os demais produtos listados ?",
                "Gostaria de selecionar a mesma opção para os demais produtos listados ?",
                "Gostaria de selecionar a mesma opção para os demais produtos listados ?",
                "Gostaria de selecionar essa mesma COMISSÃO para os demais produtos listados ?",
            };
            // Quantity and price need a second yes. The two yes/no columns and the commission need
            // one.
            const bool confirma = *coluna == ColunaRepetida::Quantidade || *coluna == ColunaRepetida::Preco;
            bool sim = MessageBox(QString::fromUtf8(perguntas[int(*coluna)]), kAviso, mb::YesNo) == MsgResult::Yes;
            if (sim && confirma)
                sim = MessageBox(QStringLiteral("Atenção este processo é irreversível! Gostaria de continuar mesmo assim ?"),
                                 QStringLiteral("Confirmação"), mb::YesNo)
                      == MsgResult::Yes;
            if (sim) {
                r.escolhido = true;
                TField* f = q->FieldByName(campo);
                const bool texto = *coluna == ColunaRepetida::Invisivel || *coluna == ColunaRepetida::EstoqueNegativo;
                // The yes/no columns are repeated as trimmed text, and the others as the field's
                // raw value.
                r.valor = texto ? QVariant(f->AsString().trimmed()) : f->Value();
            }
        }
    }
    // The edited row is posted before repeating, and it is among the listed codes, so it also
    // receives the value.
    q->Post();
    bool repetiu = false;
    for (int c = 0; c < int(repeticao_.size()); ++c) {
        Repeticao& r = repeticao_[c];
        // Each choice is applied once. Example: price set to 9.90 and confirmed twice gives every
        // listed product prepro 9.90. A later price edit in the same listing finds the choice
        // already asked and applied, so it is only posted.
        if (!r.escolhido || r.aplicado)
            continue;
        RepeteValor(*DM()->Connect, ColunaRepetida(c), r.valor, CodigosListados(q));
        r.aplicado = true;
        repetiu = true;
    }
    if (repetiu)
        ListaComoMostrada();
}

void TFrmProdutoManutencao::listaTodos()
{
    lista(Instrucao{{QStringLiteral("select produto.* from produto"), QStringLiteral("order by despro")}, {}});
}

void TFrmProdutoManutencao::TrocaCodigo()
{
    ShowMessage(QStringLiteral("Esta operação efetua uma troca de códigos entre produtos, exemplo:\r\n\"Produto de Código = 100 na "
                               "verdade é o mesmo do produto de Código = 31 que já havia sido cadastrado\"\r\nLogo trocaremos em "
                               "todas as Vendas e Compras o produto de Código 31 no lugar do Código 100 para que o produto de "
                               "Código 100 possa ser excluído ou inativado etc."));
    if (MessageBox(QStringLiteral("Gostaria de efetuar esta operação ?"), kAviso, mb::YesNo) != MsgResult::Yes)
        return;
    QString textoCerto, textoErrado;
    if (!InputQuery(QStringLiteral("Informação"), QStringLiteral("Insira o Código do Produto que esta Correto/Ativo \"que é utilizado\""),
                    textoCerto))
        return;
    if (!InputQuery(QStringLiteral("Informação"),
                    QStringLiteral("Insira o Código do Produto que esta Errado/Duplicado \"que será desativado\""), textoErrado))
        return;
    // Blank input is reported here, before parsing, with its own message.
    if (textoCerto.trimmed().isEmpty() || textoErrado.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("É necessário informar os códigos"));
        return;
    }
    const std::optional<int> certo = CodigoDigitado(textoCerto);
    const std::optional<int> errado = CodigoDigitado(textoErrado);
    if (!certo || !errado) {
        ShowMessage(QStringLiteral("Os códigos de produto devem conter somente números."));
        return;
    }
    // Merging a product into itself is refused.
    if (*certo == *errado) {
        ShowMessage(QStringLiteral("O produto correto e o duplicado devem ter códigos diferentes."));
        return;
    }
    QStringList linhas;
    const QList<std::pair<int, QString>> produtos = {{*certo, QStringLiteral("Produto Correto/Ativo:  ")},
                                                     {*errado, QStringLiteral("Produto Errado/Duplicado:  ")}};
    for (const auto& [codigo, rotulo] : produtos) {
        // Each code is checked by listing it, so the grid ends showing the duplicate product. The
        // label line is read from that listing.
        lista(Instrucao{{QStringLiteral("select produto.* from produto"), QStringLiteral("where codpro=:p1")}, {codigo}});
        if (Lista()->IsEmpty()) {
            ShowMessage(QStringLiteral("Produto com esse código não encontrado."));
            return;
        }
        linhas << rotulo + Lista()->FieldByName(QStringLiteral("CODPRO"))->AsString() + QStringLiteral(" | ")
                      + Lista()->FieldByName(QStringLiteral("IDEPRO"))->AsString() + QStringLiteral(" | ")
                      + Lista()->FieldByName(QStringLiteral("DESPRO"))->AsString();
    }
    ShowMessage(linhas.join(QStringLiteral("\r\n\r\n")));
    // On refusal nothing is written, and the list goes back to all products.
    if (MessageBox(QStringLiteral("Deseja continuar a operação ?"), kAviso, mb::YesNo) != MsgResult::Yes) {
        listaTodos();
        return;
    }
    ReapontaItensProduto(*DM()->Connect, *certo, *errado);
    // The delete runs only after the item tables have been re-pointed, and outside their
    // transaction.
    if (MessageBox(QStringLiteral("Gostaria de Excluir o Produto Duplicado/Errado"), kAviso, mb::YesNo) == MsgResult::Yes)
        DM()->Connect->Execute(QStringLiteral("delete from produto where codpro = :codpro"), {{QStringLiteral("codpro"), *errado}});
    listaTodos();
    ShowMessage(QStringLiteral("Operação efetuada com sucesso."));
}

void registerMaintenanceForms()
{
    // Registers the window under the menu item name and the class name that FormCatalog uses to
    // create it.
    FormCatalog::instance().add<TFrmProdutoManutencao>(QStringLiteral("ManutenodeProdutos1"), QStringLiteral("TFrmProdutoManutencao"));
}

} // namespace zedmar
