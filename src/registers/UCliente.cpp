/*
 * Builds and drives the customer register window on top of the generic TRegisterForm.
 * clienteSettings tells the base form which query, search columns, grid columns and rights to use.
 * The constructor adds the edit, additional and search widgets bound to DM()->DsCliente, and the
 * overridden hooks (SetDefaults, CheckRequired, CheckBeforePost, VerificaDuplicidade, DoPost,
 * GuardDeleteBefore, DoDelete) add the customer rules to the base insert, save and delete flow.
 * The helpers work on the current row of the data module's shared customer query; the search tab
 * rewrites its SQL, and FormDeactivate and FormClose put it back with RestoreQuery unless the
 * "S"/"N" flags show a child window or the close is already under way. File-scope strings hand the
 * chosen customer code and history title to other windows, and the search choice and grid column
 * widths persist in ini files.
 */
#include "registers/UCliente.h"

#include "registers/CidadeUF.h"
#include "registers/PessoaRows.h"
#include "registers/UClienteConfig.h"
#include "registers/UClienteDetalhe.h"
#include "registers/UConsultaCNPJ.h"

#include "app/Funcoes.h"
#include "data/Cidades.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/print/Report.h"
#include "platform/services/Session.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QPointer>
#include <QTimer>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace zedmar {

namespace {

// The unit's hand-over values: they outlive every register window.
QString g_clienteAoFechar;
// Customer code set by HistoricoCompras just before the detail window opens; FormActivate and
// FormClose clear it again.
QString g_clienteSelecionado;
// Header text for the purchase history, built in HistoricoCompras from the name and the displayed
// phone texts.
QString g_tituloHistorico;

// Section name under which LeFiltroBusca and GravaFiltroBusca keep this window's search column and
// approximate-search choice.
const QString kSecaoFiltro = QStringLiteral("CLIENTE");
// Already qualified with its table: montaConsulta compares the chosen column with it to switch to
// the join with cidade and to leave the name unprefixed.
const QString kColunaCidade = QStringLiteral("cidade.nomcid");
// Template file for the shipping label; ImprimeEtiqueta loads it when present, otherwise the
// design built by etiquetaPadrao is printed.
const QString kEtiqueta = QStringLiteral("c:\\Zedmar\\relatorios\\EtiquetaCorreio.rtm");
// Passed to the base form as the delete confirmation text through clienteSettings.
const QString kConfirmaExclusao = QStringLiteral(
    "A exclusão excluirá seus relacionados(Contas a Receber/Recebidas, Cheques e Mensalidades)    Confirma exclusão ?");
// Refusal shown by GuardDeleteBefore for customer codes 1 and 2 when the delete does not come from
// the navigator.
const QString kPrimeiroCliente = QStringLiteral(
    "Não é possível excluir o primeiro cliente cadastrado, pois este é o primeiro Cliente que aparecerá quando for "
    "iniciado uma Venda ou Conta");
// Same refusal, chosen by GuardDeleteBefore when the origin is Origem::Navegador.
const QString kPrimeiroClienteNavegador = QStringLiteral(
    "Não é possível excluir o primeiro cliente cadastrado apenas ALTERA-LO, pois este é o primeiro Cliente que "
    "aparecerá quando for iniciado uma Venda ou Conta");
// mostraPagina refuses a tab switch with this text while the record is being edited.
const QString kGravarAntes = QStringLiteral("É necessário Gravar{F6} os dados do Cliente!");
const QString kSemPermissao = QStringLiteral("Usuário sem permissão.");
// Column-width file: leLarguras reads it at this path, gravaLarguras writes through
// ProgramHome::resolveForWrite.
const QString kConfigGrid = QStringLiteral("c:\\Zedmar\\ConfigGrid.ini");
// Section of kConfigGrid holding one width per key of kChavesGrid.
const QString kSecaoGrid = QStringLiteral("GRIDCONSULTACLI");
// The key under which each column of the search list keeps its width ("UF" keeps none).
const char* const kChavesGrid[] = {"CODIGO", "NOME", "RAZAO", "TELEFONE", "CELULAR", "CNPJ", "CPF", "CEP",
                                   "END", "NUMERO", "COMPL", "BAIRRO", "CIDADE", nullptr, "EMAIL"};
// Cap on the words of an approximate search: montaConsulta turns at most five words into "like"
// conditions and drops the rest, so "a b c d e f" searches only a to e.
constexpr int kMaxPalavras = 5;
// Row cap while typing in the search edit, smaller than the 200 rows loaded when the search tab
// opens empty.
constexpr int kLimiteDigitando = 70;

// Configuration handed to the TRegisterForm constructor; the search column list and the grid
// column list are indexed by position elsewhere in this file.
RegisterSettings clienteSettings()
{
    RegisterSettings s;
    s.caption = QStringLiteral("Clientes");
    s.query = DM()->QuCliente;
    s.source = DM()->DsCliente;
    s.table = QStringLiteral("cliente");
    s.keyColumn = QStringLiteral("CODCLI");
    s.variant = RegisterVariant::Description;
    s.searchColumns = {
        {QStringLiteral("cxRadioButton1"), QStringLiteral("Cód."), QStringLiteral("codcli")},
        {QStringLiteral("cxRadioButton3"), QStringLiteral("&Razão"), QStringLiteral("razcli")},
        {QStringLiteral("cxRadioButton4"), QStringLiteral("CNPJ"), QStringLiteral("cnpcli")},
        {QStringLiteral("cxRadioButton5"), QStringLiteral("CPF"), QStringLiteral("cpfcli")},
        {QStringLiteral("cxRadioButton6"), QStringLiteral("Cidade"), kColunaCidade},
        {QStringLiteral("cxRadioButton7"), QStringLiteral("Endereço"), QStringLiteral("endcli")},
        {QStringLiteral("cxRadioButton8"), QStringLiteral("Compl."), QStringLiteral("comcli")},
        {QStringLiteral("cxRadioButton9"), QStringLiteral("Tel."), QStringLiteral("telcli")},
        {QStringLiteral("cxRadioButton10"), QStringLiteral("Cel."), QStringLiteral("celcli")},
        {QStringLiteral("cxRadioButton11"), QStringLiteral("CEP"), QStringLiteral("cepcli")},
        {QStringLiteral("cxRadioButton12"), QStringLiteral("Bairro"), QStringLiteral("baicli")},
        {QStringLiteral("cxRadioButton13"), QStringLiteral("E-mail"), QStringLiteral("emacli")},
        {QStringLiteral("cxRadioButton2"), QStringLiteral("&Nome"), QStringLiteral("nomcli")},
    };
    // Index into searchColumns: entry 12 is the last one, cxRadioButton2 "&Nome" on nomcli, so the
    // default search is by name.
    s.defaultSearch = 12;
    // Clause appended by the base search: name order with at most 200 rows; the restore line keeps
    // the same order without a cap.
    s.searchOrderLine = QStringLiteral("order by cliente.nomcli limit 200");
    s.restoreOrderLine = QStringLiteral("order by cliente.nomcli");
    s.deleteText = kConfirmaExclusao;
    s.deleteAsks = 2;
    // Column i of RxDBGrid2 matches kChavesGrid[i] and the width map larguras_, so this list,
    // kChavesGrid and the first five names in OrdenaLista must keep the same order; the numbers
    // are the shares the base form uses to size each column.
    s.gridColumns = {{QStringLiteral("CODCLI"), QStringLiteral("Cód."), .05},
                     {QStringLiteral("NOMCLI"), QStringLiteral("Nome"), .3},
                     {QStringLiteral("RAZCLI"), QStringLiteral("Razão"), .3},
                     {QStringLiteral("TELCLI"), QStringLiteral("Telefone"), .11},
                     {QStringLiteral("CELCLI"), QStringLiteral("Celular"), .12},
                     {QStringLiteral("CNPCLI"), QStringLiteral("CNPJ"), .16},
                     {QStringLiteral("CPFCLI"), QStringLiteral("CPF"), .12},
                     {QStringLiteral("CEPCLI"), QStringLiteral("CEP"), .09},
                     {QStringLiteral("ENDCLI"), QStringLiteral("Endereço"), .3},
                     {QStringLiteral("NUMCLI"), QStringLiteral("Nº"), .05},
                     {QStringLiteral("COMCLI"), QStringLiteral("Compl."), .17},
                     {QStringLiteral("BAICLI"), QStringLiteral("Bairro"), .17},
                     {QStringLiteral("cidade"), QStringLiteral("Cidade"), .18},
                     {QStringLiteral("ufcidade"), QStringLiteral("UF"), .03},
                     {QStringLiteral("EMACLI"), QStringLiteral("E-mail"), .35}};
    s.helpPage = QStringLiteral("cliente.mp4");
    // Editing requires the CLIENTE2 right and deleting CLIENTE3 under RightRule::GrantedByS;
    // RemoveCampo reads rights().edit again before clearing a field.
    s.rights = {.edit = "CLIENTE2", .remove = {"CLIENTE3", RightRule::GrantedByS}};
    return s;
}

// The data module's shared customer query: the grid, the bound edits and every helper here read
// and write its current row.
TADOQuery* cliente()
{
    return DM()->QuCliente;
}

// A field of the current customer row by its column name, given as a Latin-1 literal.
TField* campo(const char* nome)
{
    return cliente()->FieldByName(QString::fromLatin1(nome));
}

// Reads one column of the configuration query's current row; when that query is closed or empty it
// returns an empty string, so every comparison with "S" in this file is then false.
QString config(const char* coluna)
{
    TADOQuery* c = DM()->QuConfig;
    if (!c->Active() || c->IsEmpty())
        return {};
    return c->FieldByName(QString::fromLatin1(coluna))->AsString();
}

// Creates a bound check box; callers still set ValueChecked/ValueUnchecked when the column does
// not hold the default values.
TDBCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, TDataSource* ds, const char* field)
{
    auto* c = new TDBCheckBox(parent, QString::fromLatin1(name));
    c->setText(caption);
    c->setDataSource(ds);
    c->setDataField(QString::fromLatin1(field));
    return c;
}

/// The text of a log entry: the login and the name as the log has always kept them (no quotes,
/// a comma as a point, forward slashes).
QString textoLog(const QString& texto)
{
    return BarraParaDireita(VirgulaParaPonto(TiraAspas(texto)));
}

/// The built-in design of the shipping label: the company as sender, the customer as recipient.
void etiquetaPadrao(print::Report& r)
{
    using namespace print;
    // The name and title of the built-in design; a template loaded from kEtiqueta can replace
    // them.
    r.name = QStringLiteral("EtiquetaCorreio");
    r.title = QStringLiteral("Etiqueta de Envio");
    // A table's rows with the name and state of their city, under the given names.
    auto comCidade = [](const char* nome, const char* tabela, const QString& cidade, const QString& uf) {
        // Builds a view of all columns of the given table, left-joined on CODCID to its city so a
        // row without a city still prints.
        const QString t = QString::fromLatin1(tabela);
        DataView v;
        v.name = QString::fromLatin1(nome);
        v.table = t;
        DataViewJoin join;
        join.type = DataViewJoin::Type::Left;
        join.table = QStringLiteral("cidade");
        join.on = {{t + QStringLiteral(".CODCID"), QStringLiteral("cidade.CODCID")}};
        v.joins = {join};
        // The customer view passes empty aliases, so city and state keep the names NOMCID and
        // UFCID that the DBCliente rows below read; the company view renames them to CIDADEEMP and
        // UFEMP, the names its rows use.
        v.fields = {{t + QStringLiteral(".*"), {}, DataViewField::Aggregate::None},
                    {QStringLiteral("cidade.NOMCID"), cidade, DataViewField::Aggregate::None},
                    {QStringLiteral("cidade.UFCID"), uf, DataViewField::Aggregate::None}};
        return v;
    };
    // The detail band's pipeline: one label per customer row of this view.
    const DataView view = comCidade("DBCliente", "cliente", {}, {});
    const DataView empresa = comCidade("DBEmpresa", "empresa", QStringLiteral("CIDADEEMP"), QStringLiteral("UFEMP"));
    r.dataViews = {view, empresa};
    // Search field on the customer code, so the printed label can be narrowed to one customer
    // instead of the whole table.
    SearchField codcli;
    codcli.pipeline = view.name;
    codcli.field = QStringLiteral("cliente.CODCLI");
    codcli.caption = QStringLiteral("Código");
    codcli.dataType = SearchDataType::Number;
    r.searchFields = {codcli};

    ReportLayout layout;
    layout.name = r.name;
    layout.pipeline = view.name;
    layout.page = PageSetup::a4();
    FontSpec negrito;
    negrito.bold = true;
    negrito.pointSize = 9;
    FontSpec normal;
    normal.pointSize = 9;
    // One detail band of height 100 holds both blocks: sender rows at y 6 to 31 and recipient rows
    // at y 51 to 86.
    Band& detail = layout.addBand(BandKind::Detail, 100, QStringLiteral("Detalhe"));
    detail.add(makeLabel(QStringLiteral("ppLabelEmitente"), QRectF(0, 0, 60, 5), QStringLiteral("Emitente"), negrito));
    detail.add(makeLabel(QStringLiteral("ppLabelDestinatario"), QRectF(0, 45, 60, 5), QStringLiteral("Destinatário"),
                         negrito));
    // One printed line: pipeline, caption, column, position x/y, total width w and an optional
    // display mask; an empty caption prints the value without a label.
    struct Linha {
        const char* pipeline;
        const char* caption;
        const char* field;
        double x, y, w;
        const char* mask;
    };
    const Linha linhas[] = {
        {"DBEmpresa", "Nome:", "NOMEMP", 0, 6, 150, ""},
        {"DBEmpresa", "Razão:", "RAZEMP", 0, 11, 150, ""},
        {"DBEmpresa", "Endereço:", "ENDEMP", 0, 16, 110, ""},
        {"DBEmpresa", "Nº:", "NUMEMP", 135, 16, 20, ""},
        {"DBEmpresa", "Compl.:", "COMEMP", 0, 21, 110, ""},
        {"DBEmpresa", "Bairro:", "BAIEMP", 0, 26, 90, ""},
        {"DBEmpresa", "CNPJ:", "CNPEMP", 95, 26, 60, "99.999.999/9999-99"},
        {"DBEmpresa", "Cidade:", "CIDADEEMP", 0, 31, 90, ""},
        {"DBEmpresa", "UF:", "UFEMP", 95, 31, 15, ""},
        {"DBEmpresa", "CEP:", "CEPEMP", 115, 31, 40, "00000-000"},
        {"DBCliente", "Nome:", "NOMCLI", 0, 51, 150, ""},
        {"DBCliente", "Razão:", "RAZCLI", 0, 56, 150, ""},
        {"DBCliente", "Endereço:", "ENDCLI", 0, 61, 110, ""},
        {"DBCliente", "Nº:", "NUMCLI", 135, 61, 20, ""},
        {"DBCliente", "Compl.:", "COMCLI", 0, 66, 110, ""},
        {"DBCliente", "Bairro:", "BAICLI", 0, 71, 90, ""},
        {"DBCliente", "CNPJ/CPF:", "CNPCLI", 0, 76, 70, "99.999.999/9999-99"},
        {"DBCliente", "", "CPFCLI", 72, 76, 40, "999999999-99"},
        {"DBCliente", "IE:", "IEFOR", 115, 76, 40, ""},
        {"DBCliente", "Cidade:", "NOMCID", 0, 81, 90, ""},
        {"DBCliente", "UF:", "UFCID", 95, 81, 15, ""},
        {"DBCliente", "CEP:", "CEPCLI", 115, 81, 40, "00000-000"},
        {"DBCliente", "Telefone:", "TELCLI", 0, 86, 60, "(99) 0000-0000"},
        {"DBCliente", "Celular:", "CELCLI", 70, 86, 60, "(99) 00000-0000"},
    };
    for (const Linha& l : linhas) {
        const QString field = QString::fromLatin1(l.field);
        const QString pipeline = QString::fromLatin1(l.pipeline);
        // The label takes 20 units at x; for "Nome:" at x 0, w 150 the label spans 0 to 20 and the
        // value starts at 21 with width 129.
        if (*l.caption)
            detail.add(makeLabel(QStringLiteral("ppLabel") + pipeline + field, QRectF(l.x, l.y, 20, 5),
                                 QString::fromUtf8(l.caption), negrito));
        // With no caption the value keeps the full box: CPFCLI at x 72, w 40 sits on the same line
        // as CNPCLI (0 to 70), both under the one "CNPJ/CPF:" label.
        const double dx = *l.caption ? 21 : 0;
        // Component names join prefix, pipeline and column, as in "ppDBDBClienteNOMCLI", which
        // keeps them distinct across the two pipelines.
        Component& value = detail.add(makeDataText(QStringLiteral("ppDB") + pipeline + field,
                                                   QRectF(l.x + dx, l.y, l.w - dx, 5), field, QString()));
        value.pipeline = pipeline;
        // An empty mask string leaves the value as stored.
        value.mask = QString::fromLatin1(l.mask);
        value.font = normal;
    }
    r.layout = layout;
}

} // namespace

// The tooltip is set only for a non-empty hint, so buttons created without one show none.
QPushButton* TFrmCliente::botao(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// ---- unit values

QString TFrmCliente::ClienteAoFechar()
{
    // The customer code that was current when the window last closed; FormShow empties it when the
    // window opens again.
    return g_clienteAoFechar;
}

QString TFrmCliente::ClienteSelecionado()
{
    // Read while the history window is open; filled by HistoricoCompras and emptied by
    // FormActivate and FormClose.
    return g_clienteSelecionado;
}

QString TFrmCliente::TituloHistorico()
{
    // Title composed by HistoricoCompras for the history window.
    return g_tituloHistorico;
}

// ---- creation

TFrmCliente::TFrmCliente(QWidget* owner)
    : TRegisterForm(owner, QStringLiteral("FrmCliente"), clienteSettings()),
      etiqueta_(std::make_unique<print::Report>())
{
    // Order matters below: the tab captions are set before criaAdicionais inserts its tab at index
    // 1, and criaAdicionais must run before the handlers bind cxDBCheckBox5, cxDBCheckBox6 and the
    // credit edits it creates.
    TDM* dm = DM();
    TDataSource* ds = dm->DsCliente;
    TADOQuery* q = cliente();
    ds->setAutoEdit(false);
    LabelTitulo->setText(QStringLiteral("Clientes"));
    // Renaming the base help button frees the object name "cxButton5" for the photo viewer button
    // that criaAdicionais creates.
    cxButton5->setObjectName(QStringLiteral("cxButton9"));
    PageControl1->setTabText(0, QStringLiteral("C&adastrar {F9}"));
    PageControl1->setTabText(1, QStringLiteral("&Consultar {F12}"));

    // Header: report editing and settings before the help button.
    auto* header = qobject_cast<QHBoxLayout*>(cxButton5->parentWidget()->layout());
    // Both header buttons are created even when the header is not a horizontal layout; they are
    // placed only in that case.
    cxButton26 = botao(cxButton5->parentWidget(), "cxButton26", QStringLiteral("Configurações"),
                       QStringLiteral("Configurações"));
    cxButton8 = botao(cxButton5->parentWidget(), "cxButton8", QStringLiteral("Editar Relatório"),
                      QStringLiteral("Editar Relatório"));
    if (header) {
        // Both are inserted at the same index, so the final order is cxButton26, cxButton8, then
        // cxButton4 (or cxButton5 when there is no cxButton4).
        const int antes = header->indexOf(cxButton4 ? static_cast<QWidget*>(cxButton4) : cxButton5);
        header->insertWidget(antes, cxButton8);
        header->insertWidget(antes, cxButton26);
    }

    // ---- edit tab: identity
    QWidget* area = editArea();
    // TIPCLI holds the texts "Jurídica" and "Física" instead of a flag; AjustaTipoPessoa and
    // CheckBeforePost read the box, not the column.
    cxDBCheckBox1 = checkBox(area, "cxDBCheckBox1", QStringLiteral("P. &Jurídica"), ds, "TIPCLI");
    cxDBCheckBox1->ValueChecked = QStringLiteral("Jurídica");
    cxDBCheckBox1->ValueUnchecked = QStringLiteral("Física");
    cxDBCheckBox2 = checkBox(area, "cxDBCheckBox2", QStringLiteral("Atacado"), ds, "ATACADO");
    cxDBCheckBox2->setToolTip(QStringLiteral("Para Clientes atacadistas onde terá preço diferenciado"));
    cxDBCheckBox3 = checkBox(area, "cxDBCheckBox3", QStringLiteral("Envia /p Mobile"), ds, "MOBILEENVIA");
    FormRows rows(area, editForm(), ds);
    rows.addWidgets(QString(), {cxDBCheckBox1, cxDBCheckBox2, cxDBCheckBox3});
    auto rotulo = [area](const char* texto) { return new QLabel(QString::fromUtf8(texto), area); };
    // Code and dates are shown read-only; SetDefaults and CheckBeforePost fill the date of
    // registration.
    FieldOptions codigo = readOnly();
    codigo.width = 9;
    FieldOptions data = readOnly();
    data.width = 11;
    rows.addSideBySide({
        {"DBEdit1", "Código:", "CODCLI", codigo, &DBEdit1},
        {"DBDateEdit1", "Cadastro:", "ADMCLI", data, &DBDateEdit1},
        {"DBEdit17", "Últ. Compra:", "ULTCOMPRA", data, &DBEdit17},
    });
    rows.add({
        {"DBEdit2", "Nome:", "NOMCLI", {}, &DBEdit2},
        {"DBEdit3", "Razão Social:", "RAZCLI", {}, &DBEdit3},
        {"DBEdit4", "Naturalidade:", "NATCLI", {}, &DBEdit4},
        {"DBEdit5", "RG:", "RGCLI", {}, &DBEdit5},
        {"DBEdit19", "CPF:", "CPFCLI", masked("999999999-99;0;_", 12), &DBEdit19},
        {"DBEdit6", "IE:", "IEFOR", {}, &DBEdit6},
        {"DBEdit20", "CNPJ:", "CNPCLI", masked("99.999.999/9999-99;0;_", 18), &DBEdit20},
    });
    // ---- address and contact
    cep_ = addEndereco(rows, this, q,
                       {{"DBEdit12", "CEPCLI", &DBEdit12}, {"DBEdit7", "ENDCLI", &DBEdit7}, {"DBEdit8", "NUMCLI", &DBEdit8}, {"DBEdit9", "COMCLI", &DBEdit9}, {"DBEdit10", "BAICLI", &DBEdit10}, "CODCID"});
    // The city picker, its combo and the cxButton1 button that opens the city register (see
    // cxButton1Click).
    addCidade(rows, {"DBLookupComboBox1", "DBComboBox1", "cxButton1"}, "CODCID",
              {&DBLookupComboBox1, &DBComboBox1, &cxButton1});
    // Clears the customer's city through RemoveCampo(Remover::Cidade); added to the city row only
    // when that row is a horizontal layout.
    cxButton18 = botao(area, "cxButton18", QStringLiteral("-"), QStringLiteral("Excluir Cidade"));
    cxButton18->setMaximumWidth(30);
    if (auto* linha = cxButton1->parentWidget()->layout())
        if (auto* h = qobject_cast<QHBoxLayout*>(linha))
            h->addWidget(cxButton18);
    // The phones share one row; the country code goes with the WhatsApp number.
    q->FieldByName(QStringLiteral("TELCLI"))->setEditMask(telefone().mask);
    // FAXCLI takes the mobile mask because it holds the WhatsApp/Telegram number next to the
    // country code.
    q->FieldByName(QStringLiteral("CELCLI"))->setEditMask(celular().mask);
    q->FieldByName(QStringLiteral("FAXCLI"))->setEditMask(celular().mask);
    DBEdit11 = new TDBEdit(area, QStringLiteral("DBEdit11"), ds, QStringLiteral("TELCLI"));
    DBEdit15 = new TDBEdit(area, QStringLiteral("DBEdit15"), ds, QStringLiteral("CELCLI"));
    DBEdit14 = new TDBEdit(area, QStringLiteral("DBEdit14"), ds, QStringLiteral("FAXCLI"));
    // Country code, at most three characters; paisPadrao and CheckBeforePost put 55 in it when it
    // is empty or zero.
    DBEdit13 = new TDBEdit(area, QStringLiteral("DBEdit13"), ds, QStringLiteral("CODPAIS"));
    DBEdit13->setMaxLength(3);
    DBEdit13->setMaximumWidth(50);
    rows.addWidgets(QStringLiteral("Telefone:"), {DBEdit11, rotulo("Celular:"), DBEdit15, rotulo("Whats/Telegram(+):"),
                                                  DBEdit14, DBEdit13});
    // The two mobile edits are at least as wide as the landline edit so the masked numbers fit.
    for (TDBEdit* fone : {DBEdit15, DBEdit14})
        fone->setMinimumWidth(DBEdit11->sizeHint().width());
    rows.add({{"DBEdit16", "Email:", "EMACLI", {}, &DBEdit16}});
    DBEdit13->setToolTip(QStringLiteral("Código do País"));
    // Click focus only: tabbing through the phones skips the country code.
    DBEdit13->setFocusPolicy(Qt::ClickFocus);

    // ---- observation with the attachments beside it
    auto* obs = new QGroupBox(QStringLiteral("Observação"), area);
    obs->setObjectName(QStringLiteral("GroupBox3"));
    auto* obsLayout = new QHBoxLayout(obs);
    auto* obsEsquerda = new QVBoxLayout;
    DBMemo1 = new TDBMemo(obs, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(ds);
    DBMemo1->setDataField(QStringLiteral("OBSCLI"));
    DBMemo1->setMinimumHeight(70);
    obsEsquerda->addWidget(DBMemo1);
    cxDBCheckBox4 = checkBox(obs, "cxDBCheckBox4",
                             QStringLiteral("Exibir esta observação \"aviso\" na tela de vendas ao selecionar este cliente."),
                             ds, "OBSCLIAVISO");
    obsEsquerda->addWidget(cxDBCheckBox4);
    // Stretch 1 gives the memo column the spare width; the attachment buttons keep their size.
    obsLayout->addLayout(obsEsquerda, 1);
    auto* anexos = new QGridLayout;
    cxButton10 = botao(obs, "cxButton10", QStringLiteral("Anexar (1)"), QStringLiteral("Anexar arquivo - 1"));
    cxButton11 = botao(obs, "cxButton11", QStringLiteral("X"), QStringLiteral("Remover Anexo"));
    cxButton13 = botao(obs, "cxButton13", QStringLiteral("Anexar (2)"), QStringLiteral("Anexar arquivo - 2"));
    cxButton15 = botao(obs, "cxButton15", QStringLiteral("X"), QStringLiteral("Remover Anexo"));
    cxButton16 = botao(obs, "cxButton16", QStringLiteral("Anexar (3)"), QStringLiteral("Anexar arquivo - 3"));
    cxButton17 = botao(obs, "cxButton17", QStringLiteral("X"), QStringLiteral("Remover Anexo"));
    const QList<QPushButton*> anexar = {cxButton10, cxButton13, cxButton16};
    const QList<QPushButton*> remover = {cxButton11, cxButton15, cxButton17};
    // Attachment slots are numbered 1 to 3: button i calls Anexa(i + 1) or RemoveAnexo(i + 1),
    // with i captured by value.
    for (int i = 0; i < 3; ++i) {
        remover.at(i)->setMaximumWidth(30);
        anexos->addWidget(anexar.at(i), i, 0);
        anexos->addWidget(remover.at(i), i, 1);
        bind(anexar.at(i), &QPushButton::clicked, this, [this, i] { Anexa(i + 1); });
        bind(remover.at(i), &QPushButton::clicked, this, [this, i] { RemoveAnexo(i + 1); });
    }
    obsLayout->addLayout(anexos);
    editForm()->addRow(obs);

    // ---- beside the navigator: the extra buttons, in sight however far the fields scroll
    cxDBNavigator1->setVisibleButtons({TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext,
                                       TDBNavigator::nbLast, TDBNavigator::nbInsert, TDBNavigator::nbDelete,
                                       TDBNavigator::nbEdit, TDBNavigator::nbPost, TDBNavigator::nbCancel,
                                       TDBNavigator::nbRefresh});
    // The refresh button is repurposed: its click opens the purchase history instead of rereading
    // the query.
    cxDBNavigator1->setHint(TDBNavigator::nbRefresh, QStringLiteral("Histórico de Compras"));
    cxDBNavigator1->setToolTip(QStringLiteral("(+ Novo) (- Excluir) (Alterar) (Gravar) (Cancelar) "));
    // The base handler is kept and called for the buttons this wrapper does not take over (insert,
    // delete, edit, post, cancel).
    auto operacoes = cxDBNavigator1->OnButtonClick;
    cxDBNavigator1->OnButtonClick = [this, operacoes](int button, bool& handled) {
        // handled is set so the base does not also refresh the query.
        if (button == TDBNavigator::nbRefresh) {
            handled = true;
            HistoricoCompras();
            return;
        }
        // Moving goes through Navegar, which cancels a pending edit first and lays out the fields
        // for the new record's person type.
        if (button == TDBNavigator::nbFirst || button == TDBNavigator::nbPrior || button == TDBNavigator::nbNext || button == TDBNavigator::nbLast) {
            handled = true;
            Navegar(button);
            return;
        }
        operacoes(button, handled);
    };
    auto* navLayout = qobject_cast<QHBoxLayout*>(GroupBox5->layout());
    BotaoEtiqueta = new QToolButton(GroupBox5);
    BotaoEtiqueta->setObjectName(QStringLiteral("cxDBNavigator1Button12"));
    BotaoEtiqueta->setText(QStringLiteral("Etiqueta"));
    BotaoEtiqueta->setToolTip(QStringLiteral("Imprimir Etiqueta de Envio"));
    cxButton6 = botao(GroupBox5, "cxButton6", QStringLiteral("Cadastrar | CNPJ"),
                      QStringLiteral("Consultar e Cadastrar Cliente com CNPJ"));
    if (navLayout) {
        // The label button goes right after the navigator; the CNPJ lookup button goes at the end
        // of the row.
        navLayout->insertWidget(navLayout->indexOf(cxDBNavigator1) + 1, BotaoEtiqueta);
        navLayout->addWidget(cxButton6);
    }
    setFirstEdit(cxDBCheckBox1);
    setDescriptionEdit(DBEdit2);
    // The built-in label design is made once per window; each ImprimeEtiqueta may overwrite it
    // from the template file.
    etiquetaPadrao(*etiqueta_);

    criaAdicionais();
    criaPosVendas();
    criaBusca();

    // ---- handlers
    bind(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    bind(cxButton18, &QPushButton::clicked, this, [this] { RemoveCampo(Remover::Cidade); });
    bind(cxButton6, &QPushButton::clicked, this, [this] { cxButton6Click(); });
    bind(cxButton8, &QPushButton::clicked, this, [this] { cxButton8Click(); });
    bind(cxButton26, &QPushButton::clicked, this, [this] { cxButton26Click(); });
    bind(BotaoEtiqueta, &QToolButton::clicked, this, [this] { ImprimeEtiqueta(); });
    // Any of the three boxes reruns the layout of the person-type rows and the attachment buttons.
    for (TDBCheckBox* c : {cxDBCheckBox1, cxDBCheckBox5, cxDBCheckBox6})
        bind(c, &QCheckBox::clicked, this, [this] { AjustaTipoPessoa(); });
    // Leaving either box while editing writes TIPCLI from cxDBCheckBox1, whichever box was left.
    for (TDBCheckBox* c : {cxDBCheckBox1, cxDBCheckBox5})
        onExit(c, [this] {
            if (Editando())
                campo("TIPCLI")->setAsString(cxDBCheckBox1->isChecked() ? QStringLiteral("Jurídica")
                                                                        : QStringLiteral("Física"));
        });
    // The document is validated on leaving its edit only while editing; CheckBeforePost repeats
    // the check on save.
    onExit(DBEdit19, [this] {
        if (Editando())
            ValidaCPF(DBEdit19->UnmaskedText(), DBEdit19);
    });
    onExit(DBEdit20, [this] {
        if (Editando())
            ValidaCNPJ(DBEdit20->UnmaskedText(), DBEdit20);
    });
    // The mobile number is the WhatsApp number until a full one of its own is stored.
    auto paisPadrao = [] {
        // Fills 55 into an empty or zero country code; runs while the WhatsApp or mobile number is
        // typed.
        TField* pais = campo("CODPAIS");
        if (pais->IsNull() || pais->AsInteger() == 0)
            pais->setAsInteger(55);
    };
    // Typing a WhatsApp number fills the default country code while editing.
    bind(DBEdit14, &QLineEdit::textEdited, this, [this, paisPadrao] {
        if (Editando())
            paisPadrao();
    });
    bind(DBEdit15, &QLineEdit::textEdited, this, [this, paisPadrao] {
        // The mobile number is mirrored into FAXCLI while that column holds at most 10 characters:
        // typing the 11th digit of "11987654321" copies it, and after that FAXCLI has 11
        // characters and later mobile edits leave it alone.
        if (!Editando() || campo("FAXCLI")->AsString().trimmed().size() > 10)
            return;
        paisPadrao();
        campo("FAXCLI")->setAsString(DBEdit15->UnmaskedText());
    });

    // ---- keys
    onKey(Qt::Key_F12, [this] { mostraPagina(TabSheet2); });
    onKey(Qt::Key_F9, [this] { ShowEditTab(); });
    onKey(Qt::Key_F11, [this] { mostraPagina(TabSheet4); });
    // Enter in the email edit saves only while inserting a new customer.
    onKeyWhen(
        Qt::Key_Return, [] { return cliente()->State() == dsInsert; }, [this] { GravaRegistro(); }, TabSheet1,
        DBEdit16);
    // Enter in the observation memo moves to the email edit instead of starting a new line.
    onKey(
        Qt::Key_Return, [this] { DBEdit16->setFocus(); }, TabSheet1, DBMemo1);

    // The switches of this workstation, read once per window.
    TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
    // Inverted switches: a value of "S" turns the duplicate test off, and any other value,
    // including a missing key, leaves it on; validaDocumento_ covers CPF/CNPJ, validaNome_ the
    // name.
    validaDocumento_ = ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("CLIENTEVALIDACPF")) != QLatin1String("S");
    validaNome_ = ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("CLIENTEVALIDANOME")) != QLatin1String("S");
    // The wholesale box is shown only when the configuration's ATACADO column is "S".
    cxDBCheckBox2->setVisible(config("ATACADO") == QLatin1String("S"));

    // The grid exists after finishCreate, so stored widths are applied afterwards;
    // AjustaTipoPessoa then shows the rows for the current record's type.
    finishCreate();
    leLarguras();
    AjustaTipoPessoa();
}

// etiqueta_ is released with the window.
TFrmCliente::~TFrmCliente() = default;

void TFrmCliente::criaAdicionais()
{
    TDataSource* ds = DM()->DsCliente;
    // Created without a parent; insertTab below gives the page its place in PageControl1.
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    auto* layout = new QVBoxLayout(TabSheet3);
    GroupBox8 = new QGroupBox(QStringLiteral("Adicionais"), TabSheet3);
    GroupBox8->setObjectName(QStringLiteral("GroupBox8"));
    auto* colunas = new QHBoxLayout(GroupBox8);
    // The photo and its buttons.
    auto* fotoCol = new QVBoxLayout;
    Image1 = new QLabel(GroupBox8);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(220, 220);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::Box);
    fotoCol->addWidget(Image1);
    cxButton2 = botao(GroupBox8, "cxButton2", QStringLiteral("&Inserir Foto"));
    // Carries the object name "cxButton5", freed by the constructor's rename of the help button.
    cxButton5Foto = botao(GroupBox8, "cxButton5", QStringLiteral("&Visualizar"));
    cxButton3 = botao(GroupBox8, "cxButton3", QStringLiteral("&Excluir Foto"));
    for (QPushButton* b : {cxButton2, cxButton5Foto, cxButton3})
        fotoCol->addWidget(b);
    fotoCol->addStretch(1);
    colunas->addLayout(fotoCol);

    auto* dados = new QWidget(GroupBox8);
    auto* form = new QFormLayout(dados);
    FormRows rows(dados, form, ds);
    cxDBCheckBox5 = checkBox(dados, "cxDBCheckBox5", QStringLiteral("Bloquear /p Venda"), ds, "PERMISVENDA");
    cxDBCheckBox6 = checkBox(dados, "cxDBCheckBox6", QStringLiteral("Isento de Impostos"), ds, "ISENTODEIMP");
    rows.addWidgets(QString(), {cxDBCheckBox5, cxDBCheckBox6});
    // Lists the active sellers from DsVendedorAtivo by NOMVEN and stores the chosen CODVEN in the
    // customer row.
    DBLookupComboBox2 = new TDBLookupComboBox(dados, QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->setListSource(DM()->DsVendedorAtivo);
    DBLookupComboBox2->setKeyField(QStringLiteral("CODVEN"));
    DBLookupComboBox2->setListField(QStringLiteral("NOMVEN"));
    DBLookupComboBox2->setDataSource(ds);
    DBLookupComboBox2->setDataField(QStringLiteral("CODVEN"));
    cxButton20 = botao(dados, "cxButton20", QStringLiteral("-"), QStringLiteral("Excluir Vínculo com o Vendedor"));
    cxButton20->setMaximumWidth(30);
    auto* vendedorTitulo = new QLabel(
        QStringLiteral("As vendas destinadas a este cliente, sairão sempre para o vendedor"), dados);
    form->addRow(vendedorTitulo);
    rows.addWidgets(QStringLiteral("Vendedor:"), {DBLookupComboBox2, cxButton20});
    // The column names do not follow the captions: partner and buyer and their phones are kept in
    // CONJUGE1, ESTCLI, CONJUGE2 and NASCCLI, and the birth date is NASCLI, a different column
    // from NASCCLI.
    rows.add({
        {"DBEdit24", "Pai:", "PAICLI"},
        {"DBEdit25", "Mãe:", "MAECLI"},
        {"DBEdit26", "Sócio:", "CONJUGE1"},
        {"DBEdit27", "Tel. Sócio:", "ESTCLI"},
        {"DBEdit28", "Comprador:", "CONJUGE2"},
        {"DBEdit29", "Tel. Comprador:", "NASCCLI"},
        {"DBDateEdit4", "Nascimento:", "NASCLI"},
        {"DBEdit30", "Ref. Trabalho:", "REFTRABALHO"},
        {"DBEdit31", "Ref. Comercial:", "REFCOMERCIAL"},
        {"DBEdit32", "Ref. Pessoal:", "REFPESSOAL"},
    });
    // rows.edit returns null for a name that was not added, so the tooltip is skipped then.
    if (QWidget* nasc = rows.edit("DBDateEdit4"))
        nasc->setToolTip(QStringLiteral("\"Lista de Aniversários e Mensagens\""));
    // fcCalcEdit2, fcCalcEdit3 and fcCalcEdit4 are watched by eventFilter, which warns users
    // without the LIMITECREDITO right when they enter them.
    fcCalcEdit2 = new TDBEdit(dados, QStringLiteral("fcCalcEdit2"), ds, QStringLiteral("LIMITEDESC"));
    cxButton14 = botao(dados, "cxButton14", QStringLiteral("-"), QStringLiteral("Liberar Desconto"));
    cxButton14->setMaximumWidth(30);
    rows.addWidgets(QStringLiteral("Limite Desconto:"), {fcCalcEdit2, cxButton14});
    fcCalcEdit3 = new TDBEdit(dados, QStringLiteral("fcCalcEdit3"), ds, QStringLiteral("LIMITECREDITO"));
    fcCalcEdit3->setToolTip(QStringLiteral(
        "Caso existam parcelas em aberto acima do limite, a venda será bloqueada, exceto na venda à vista."));
    rows.addWidgets(QStringLiteral("Limite de crédito para compras a prazo:"), {fcCalcEdit3});
    fcCalcEdit4 = new TDBEdit(dados, QStringLiteral("fcCalcEdit4"), ds, QStringLiteral("VALORCREDITO"));
    fcCalcEdit4->setToolTip(QStringLiteral("Será exibida uma mensagem com o valor do crédito que o Cliente possui."));
    // Clears VALORCREDITO through RemoveCampo(Remover::Credito).
    cxButton19 = botao(dados, "cxButton19", QStringLiteral("-"), QStringLiteral("Liberar Desconto"));
    cxButton19->setMaximumWidth(30);
    rows.addWidgets(QStringLiteral("Crédito Disponível:"), {fcCalcEdit4, cxButton19});
    DBComboBox2 = new TDBComboBox(dados, QStringLiteral("DBComboBox2"));
    DBComboBox2->setItems({QStringLiteral("Simples Nacional"), QStringLiteral("Regime Normal")});
    DBComboBox2->setDataSource(ds);
    DBComboBox2->setDataField(QStringLiteral("REGIME"));
    DBComboBox2->setToolTip(
        QStringLiteral("Regime Tributário do Cliente (Motivo de geração de impostos diferenciado)."));
    rows.addWidgets(QStringLiteral("Regime:"), {DBComboBox2});
    cxButton7 = botao(dados, "cxButton7", QStringLiteral("&Salvar"));
    form->addRow(cxButton7);
    colunas->addWidget(dados, 1);
    // The group box scrolls inside the page so the long form fits small windows.
    layout->addWidget(scrollArea(GroupBox8, QStringLiteral("ScrollBox2")), 1);
    // Index 1 puts "Adicionais" between the edit tab and the search tab, which moves to index 2.
    PageControl1->insertTab(1, TabSheet3, QStringLiteral("Ad&icionais"));

    bind(cxButton2, &QPushButton::clicked, this, [this] { InsereFoto(); });
    bind(cxButton5Foto, &QPushButton::clicked, this, [this] { VisualizaFoto(); });
    bind(cxButton3, &QPushButton::clicked, this, [this] { ExcluiFoto(); });
    bind(cxButton20, &QPushButton::clicked, this, [this] { RemoveCampo(Remover::Vendedor); });
    bind(cxButton14, &QPushButton::clicked, this, [this] { RemoveCampo(Remover::LimiteDesconto); });
    bind(cxButton19, &QPushButton::clicked, this, [this] { RemoveCampo(Remover::Credito); });
    bind(cxButton7, &QPushButton::clicked, this, [this] { cxButton7Click(); });
    for (TDBEdit* e : {fcCalcEdit2, fcCalcEdit3, fcCalcEdit4})
        e->installEventFilter(this);
    // TabSheet3Enter starts editing for users allowed to; TabSheet3Exit saves or cancels on
    // leaving.
    onPage(
        TabSheet3, [this] { TabSheet3Enter(); }, [this] { TabSheet3Exit(); });
}

void TFrmCliente::criaBusca()
{
    // Edit2 and Edit1 are the same widget; this file uses the name Edit2 throughout.
    Edit2 = Edit1;
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setToolTip(QStringLiteral("Descrição"));
    auto* painel = Edit2->parentWidget();
    auto* row = qobject_cast<QHBoxLayout*>(painel->layout());
    cxCheckBox1 = new QCheckBox(QStringLiteral("Consulta Apro&ximada"), painel);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    cxCheckBox1->setToolTip(QStringLiteral("Consulta Aproximada"));
    if (row) {
        // The label at 0 pushes the edit to index 1, so the check box inserted at 2 lands right
        // after the edit.
        row->insertWidget(0, new QLabel(QStringLiteral("Descrição:"), painel));
        row->insertWidget(2, cxCheckBox1);
    }
    // Thirteen columns: the choices wrap under the search edit.
    if (GroupBoxPor && row) {
        row->removeWidget(GroupBoxPor);
        if (auto* tab = qobject_cast<QVBoxLayout*>(TabSheet2->layout()))
            tab->insertWidget(1, GroupBoxPor);
    }
    // Clicking an option returns focus to the search edit so typing can continue.
    bind(cxCheckBox1, &QCheckBox::clicked, this, [this] { Edit2->setFocus(); });
    for (QRadioButton* r : radios)
        bind(r, &QRadioButton::clicked, this, [this] { Edit2->setFocus(); });
    RxDBGrid2->horizontalHeader()->setSectionsClickable(true);
    // Only the first five header sections sort; OrdenaLista ignores the others.
    bind(RxDBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdenaLista(c); });
    // The history button goes just before the select button in the bottom row.
    cxButton12 = botao(cxSelecionar->parentWidget(), "cxButton12", QStringLiteral("Histórico de Compras"),
                       QStringLiteral("Histórico de Compras"));
    if (auto* bottom = qobject_cast<QHBoxLayout*>(cxSelecionar->parentWidget()->layout()))
        bottom->insertWidget(bottom->indexOf(cxSelecionar), cxButton12);
    bind(cxButton12, &QPushButton::clicked, this, [this] { HistoricoCompras(); });
    // A new window starts on "&Nome"; the workstation's choice is read on the first visit.
    rememberedSearchColumns().insert(objectName(), QStringLiteral("nomcli"));
    for (QRadioButton* r : radios)
        r->setChecked(r->objectName() == QLatin1String("cxRadioButton2"));
    // The third argument runs on leaving the search tab, so the edit tab shows the rows for the
    // record chosen there.
    onPage(TabSheet2, {}, [this] { AjustaTipoPessoa(); });
}

// ---- the record

QWidget* TFrmCliente::FirstEdit() const
{
    // The widget focused first when editing begins.
    return cxDBCheckBox1;
}

void TFrmCliente::SetDefaults()
{
    // Defaults of a new record: today as registration date, sale not blocked, sent to and updated
    // by the mobile side.
    campo("ADMCLI")->setAsDate(Clock::today());
    campo("PERMISVENDA")->setAsString(QStringLiteral("N"));
    campo("MOBILEENVIA")->setAsString(QStringLiteral("S"));
    campo("MOBILEATUALIZA")->setAsString(QStringLiteral("S"));
    // The configured credit limit is copied only when the switch is "S" and the value is above
    // zero; otherwise LIMITECREDITO stays as the insert left it.
    if (config("LIMITECREDITOCONF") == QLatin1String("S")) {
        const double limite = DM()->QuConfig->FieldByName(QStringLiteral("LIMITECREDITOCONFVALOR"))->AsFloat();
        if (limite > 0)
            campo("LIMITECREDITO")->setAsFloat(limite);
    }
}

void TFrmCliente::Inserir(Origem origem)
{
    // The rows are laid out for the check box's current state before the base insert starts.
    AjustaTipoPessoa();
    TRegisterForm::Inserir(origem);
}

void TFrmCliente::BeforeEdit()
{
    // The name before editing; DoPost compares against it to detect a rename and logs it.
    nomeInicial_ = campo("NOMCLI")->AsString();
}

void TFrmCliente::Alterar(Origem origem)
{
    // A call while editing is ignored, so a second press does not restart the edit.
    if (Editando())
        return;
    // An empty list or a code below 1 means there is no stored customer to change; Abort stops
    // before the base Alterar runs.
    if (cliente()->IsEmpty() || campo("CODCLI")->AsInteger() < 1) {
        MessageBox(QStringLiteral("Este cliente não foi cadastrado ainda, clique no botão de NOVO( + ) para cadastrar "
                                  "um novo cliente."),
                   DialogService::applicationTitle(), mb::OK + mb::IconInformation);
        Abort();
    }
    TRegisterForm::Alterar(origem);
}

void TFrmCliente::Navegar(int button)
{
    // A pending edit is dropped before the base moves to another record.
    CancelaEdicao();
    TRegisterForm::Navegar(button);
    AjustaTipoPessoa();
}

void TFrmCliente::CheckRequired()
{
    // The name is checked in every case; the remaining checks apply only when CLIENTECADCOMPL is
    // "S".
    if (campo("NOMCLI")->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe o Nome do Cliente!"), DBEdit2);
    if (config("CLIENTECADCOMPL") != QLatin1String("S"))
        return;
    auto vazio = [](const char* coluna) { return campo(coluna)->AsString().trimmed().isEmpty(); };
    // The refusal first shows the edit tab so the focused field is visible.
    auto recusa = [this](const QString& texto, QWidget* foco) {
        ShowEditTab();
        Refuse(texto, foco);
    };
    // A CPF or CNPJ is required unless CLIENTECADCPFCNPJ is "S"; either one is enough, and no
    // field is focused.
    if (config("CLIENTECADCPFCNPJ") != QLatin1String("S") && vazio("CPFCLI") && vazio("CNPCLI"))
        recusa(QStringLiteral("Necessário informar um CPF ou CNPJ."), nullptr);
    if (vazio("CEPCLI"))
        recusa(QStringLiteral("Necessário informar um CEP."), DBEdit12);
    if (vazio("ENDCLI"))
        recusa(QStringLiteral("Necessário informar um Endereço."), DBEdit7);
    // The number counts as missing only when the column is null and the edit is blank, so "0" is
    // accepted as "no number".
    if (campo("NUMCLI")->IsNull() && DBEdit8->text().trimmed().isEmpty())
        recusa(QStringLiteral("Necessário informar um Nº.\n\"Informar 0 \"zero\" se não existir\""), DBEdit8);
    if (vazio("BAICLI"))
        recusa(QStringLiteral("Necessário informar um Bairro."), DBEdit10);
    if (campo("CODCID")->IsNull())
        recusa(QStringLiteral("Necessário informar a Cidade."), DBLookupComboBox1);
    // Any one of landline, mobile or WhatsApp is enough.
    if (vazio("TELCLI") && vazio("CELCLI") && vazio("FAXCLI"))
        recusa(QStringLiteral("Necessário informar um Nº de Contato (Telefone/Celular/WhatsApp)."), DBEdit11);
}

void TFrmCliente::CheckBeforePost()
{
    // The check box decides the type: TIPCLI is rewritten from it and only the matching document
    // is validated.
    const bool juridica = cxDBCheckBox1->isChecked();
    campo("TIPCLI")->setAsString(juridica ? QStringLiteral("Jurídica") : QStringLiteral("Física"));
    // The save runs the checks of leaving the fields: a refused number is never stored.
    if (juridica)
        ValidaCNPJ(DBEdit20->UnmaskedText(), DBEdit20);
    else
        ValidaCPF(DBEdit19->UnmaskedText(), DBEdit19);
    // With CLIPESSOAIMPOSTO at "S" each save of a natural person marks the customer tax-exempt and
    // shows the notice again.
    if (!juridica && config("CLIPESSOAIMPOSTO") == QLatin1String("S")) {
        campo("ISENTODEIMP")->setAsString(QStringLiteral("S"));
        MessageBox(QStringLiteral("Seu sistema está configurado para não permitir geração de impostos para pessoa "
                                  "física.\n\nPara alterar essa configuração, acesse o menu CONFIGURAÇÕES / GERAL e "
                                  "desmarque a opção \"Clientes pessoa Física não gera imposto\"."),
                   DialogService::applicationTitle(), mb::OK + mb::IconInformation);
    }
    // The registration date is filled when missing, for records created without SetDefaults.
    TField* adm = campo("ADMCLI");
    if (adm->IsNull())
        adm->setAsDate(Clock::today());
    // Null house number and null or zero country code get 0 and 55, so these columns are never
    // stored empty by this save.
    if (campo("NUMCLI")->IsNull())
        campo("NUMCLI")->setAsInteger(0);
    if (campo("CODPAIS")->IsNull() || campo("CODPAIS")->AsInteger() == 0)
        campo("CODPAIS")->setAsInteger(55);
    // Marked on every save so the mobile side picks the record up again.
    campo("MOBILEATUALIZA")->setAsString(QStringLiteral("S"));
}

void TFrmCliente::VerificaDuplicidade()
{
    // Only a new customer is tested: an existing one keeps its name and documents.
    if (cliente()->State() != dsInsert)
        return;
    // Looks for one row with the same value through its own query on the data-module connection,
    // the value bound as a parameter; a found row whose column is null does not count.
    auto existe = [](const QString& coluna, const QString& valor) {
        TADOQuery dup(nullptr, DM()->Connect);
        dup.SQL.Add(QStringLiteral("select ") + coluna + QStringLiteral(" as duplicado from cliente where ") + coluna + QStringLiteral(" = :valor limit 1"));
        dup.ParamByName(QStringLiteral("valor")).setValue(valor);
        dup.Open();
        return !dup.IsEmpty() && !dup.FieldByName(QStringLiteral("duplicado"))->IsNull();
    };
    // Shows the edit tab and refreshes the status line before refusing, so the focused field is
    // visible.
    auto recusa = [this](const QString& texto, QWidget* foco) {
        ShowEditTab();
        AtualizaStatus();
        Refuse(texto, foco);
    };
    // The name test runs when validaNome_ is set, that is unless CLIENTEVALIDANOME is "S".
    if (validaNome_ && existe(QStringLiteral("nomcli"), campo("NOMCLI")->AsString()))
        recusa(QStringLiteral("Nome já existente!"), DBEdit2);
    if (!validaDocumento_)
        return;
    if (!cxDBCheckBox1->isChecked()) {
        const QString cpf = TiraPontuacao(DBEdit19->UnmaskedText());
        // Punctuation is removed first, and values shorter than two characters or whose second
        // character is not a digit are not looked up: "" and "1" skip the query, "12345678900"
        // runs it.
        if (cpf.size() >= 2 && cpf.at(1).isDigit() && existe(QStringLiteral("cpfcli"), cpf))
            recusa(QStringLiteral("CPF já existente!"), DBEdit19);
    } else {
        const QString cnpj = TiraPontuacao(DBEdit20->UnmaskedText());
        if (cnpj.size() >= 2 && cnpj.at(1).isDigit() && existe(QStringLiteral("cnpcli"), cnpj))
            recusa(QStringLiteral("CNPJ já existente!"), DBEdit20);
    }
}

void TFrmCliente::DoPost()
{
    const QString nome = campo("NOMCLI")->AsString();
    // A rename asks for confirmation only in edit state, with the name changed, for a customer not
    // registered today, and with the edit tab showing; renaming a customer created today saves
    // without asking.
    const bool renomeia = cliente()->State() == dsEdit && nome != nomeInicial_ && campo("ADMCLI")->AsDateTime().date() != Clock::today() && EditTabShowing();
    if (!renomeia) {
        TRegisterForm::DoPost();
        return;
    }
    if (MessageBox(QStringLiteral("Você está alterando dados de um cliente já cadastrado, tem certeza que deseja "
                                  "sobrescrever estes dados ?"),
                   QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion)
        != MsgResult::Yes) {
        // Answering No cancels the whole edit, not only the name, and relays out the rows for the
        // restored type.
        cliente()->Cancel();
        AjustaTipoPessoa();
        return;
    }
    // The old name is taken before the post, and the log is written after it, so nothing is logged
    // when the post fails.
    const QString anterior = nomeInicial_;
    TRegisterForm::DoPost();
    // Two entries per rename: the old name under "ALTERADO D:" and the new one under "ALTERADO
    // P:".
    escreveLog(QStringLiteral("ALTERADO D: | "), anterior);
    escreveLog(QStringLiteral("ALTERADO P: | "), nome);
    // A later rename in the same edit session compares against the saved name.
    nomeInicial_ = nome;
}

void TFrmCliente::escreveLog(const QString& prefixo, const QString& nome)
{
    // Entry format: prefix, date and time as dd/MM/yy hh:mm, the login from the session's LOGUSU,
    // and the name, separated by " | ", with login and name passed through textoLog.
    const QString texto = prefixo + Clock::now().toString(QStringLiteral("dd/MM/yy hh:mm")) + QStringLiteral(" | ") + textoLog(Session::current().value(QStringLiteral("LOGUSU"))) + QStringLiteral(" | ") + textoLog(nome);
    // A log that cannot be written never stops the save or the deletion.
    try {
        TADOQuery log(nullptr, DM()->Connect);
        log.SQL.Add(QStringLiteral("insert into logcliente (codlog, codcli, log) values (null, :codcli, :log)"));
        // Uses the current row's code, so DoDelete writes its entry before removing the row.
        log.ParamByName(QStringLiteral("codcli")).setValue(campo("CODCLI")->Value());
        log.ParamByName(QStringLiteral("log")).setValue(texto);
        log.ExecSQL();
    } catch (const std::exception&) {
    }
}

void TFrmCliente::GuardDeleteBefore(Origem origem)
{
    // A row without a code cannot be deleted and ends silently.
    if (campo("CODCLI")->IsNull())
        Abort();
    const int codigo = campo("CODCLI")->AsInteger();
    // Codes 1 and 2 are protected whatever their data; the message depends on whether the
    // navigator started the delete.
    if (codigo == 1 || codigo == 2)
        Refuse(origem == Origem::Navegador ? kPrimeiroClienteNavegador : kPrimeiroCliente);
    // The rows that still name the customer would point at nobody once it is gone.
    struct Relacionado {
        const char* tabela;
        const char* descricao;
    };
    static const Relacionado relacionados[] = {
        {"receber", "Contas a Receber/Recebidas"},
        {"cheque", "Cheques"},
        {"mensalidade", "Mensalidades"},
        {"venda", "Vendas"},
        {"pedido", "Pedidos de Venda"},
        {"orcamento", "Orçamentos"},
        {"os", "Ordens de Serviço"},
        {"pedido2", "Pedidos (Bar)"},
        {"nfsaida", "Notas Fiscais de Saída"},
        {"saiestoque", "Saídas de Estoque"},
    };
    QStringList achados;
    // Each table gets its own count query; every table with at least one row joins the message, as
    // in "...: Contas a Receber/Recebidas, Vendas."
    for (const Relacionado& r : relacionados) {
        TADOQuery conta(nullptr, DM()->Connect);
        conta.SQL.Add(QStringLiteral("select count(*) as total from ") + QString::fromLatin1(r.tabela) + QStringLiteral(" where codcli = :codcli"));
        conta.ParamByName(QStringLiteral("codcli")).setValue(codigo);
        conta.Open();
        if (conta.FieldByName(QStringLiteral("total"))->AsInteger() > 0)
            achados << QString::fromUtf8(r.descricao);
    }
    if (!achados.isEmpty())
        Refuse(QStringLiteral("Este cliente não pode ser excluído, pois ainda há registros ligados a ele: ") + achados.join(QStringLiteral(", ")) + QLatin1Char('.'));
}

void TFrmCliente::DoDelete()
{
    // The log entry comes first, while the row still has its code and name.
    escreveLog(QStringLiteral("EXCLUIDO  | "), campo("NOMCLI")->AsString());
    TADOQuery apaga(nullptr, DM()->Connect);
    // The row is removed through a separate query on the connection, not through the shared
    // dataset.
    apaga.SQL.Add(QStringLiteral("delete from cliente where codcli = :codcli"));
    apaga.ParamByName(QStringLiteral("codcli")).setValue(campo("CODCLI")->Value());
    apaga.ExecSQL();
    // Closing and reopening reruns the shared query's current SQL, which may be a search, so the
    // removed row leaves the list.
    cliente()->Close();
    cliente()->Open();
}

void TFrmCliente::AjustaTipoPessoa()
{
    // Legal entities show Razão, IE and CNPJ; natural persons show Naturalidade, RG and CPF; the
    // hidden rows keep their values.
    const bool juridica = cxDBCheckBox1->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(DBEdit3), static_cast<QWidget*>(DBEdit6), static_cast<QWidget*>(DBEdit20)})
        editForm()->setRowVisible(w, juridica);
    for (QWidget* w : {static_cast<QWidget*>(DBEdit4), static_cast<QWidget*>(DBEdit5), static_cast<QWidget*>(DBEdit19)})
        editForm()->setRowVisible(w, !juridica);
    // The attachment buttons are refreshed on each relayout, which also runs on record changes.
    atualizaAnexos();
}

void TFrmCliente::mostraPagina(QWidget* page)
{
    // Switching tabs while editing is refused with kGravarAntes.
    if (Editando())
        Refuse(kGravarAntes);
    PageControl1->setCurrentWidget(page);
}

void TFrmCliente::TabSheet1Show()
{
    // On showing the edit tab: rows for the record's type, focus on the name, status line
    // refreshed.
    AjustaTipoPessoa();
    DBEdit2->setFocus();
    AtualizaStatus();
}

void TFrmCliente::cxSelecionarClick()
{
    // After choosing in the list, the edit tab shows with rows for the chosen customer's type.
    ShowEditTab();
    AjustaTipoPessoa();
}

void TFrmCliente::RxDBGrid2DblClick(int row, int column)
{
    TRegisterForm::RxDBGrid2DblClick(row, column);
}

// ---- additional tab

void TFrmCliente::TabSheet3Enter()
{
    // The code is zero-padded to six digits, so 42 shows as "000042"; an empty list shows blank
    // code and name.
    const QString codigo =
        cliente()->IsEmpty() ? QString() : QStringLiteral("%1").arg(campo("CODCLI")->AsInteger(), 6, 10, QLatin1Char('0'));
    GroupBox8->setTitle(QStringLiteral("Código: ") + codigo + QStringLiteral(" | Cliente: ") + (cliente()->IsEmpty() ? QString() : campo("NOMCLI")->AsString()));
    // Users with CLIENTE2 at "S" put the record into edit on entry so the tab can be changed at
    // once; the name is remembered for DoPost.
    const bool altera = Session::current().value(QStringLiteral("CLIENTE2")) == QLatin1String("S");
    if (altera && !Editando() && !cliente()->IsEmpty()) {
        nomeInicial_ = campo("NOMCLI")->AsString();
        cliente()->Edit();
    }
    MostraFoto();
    // limiteSomenteLeitura_ is only set to true here, so once a user without the LIMITECREDITO
    // right enters, the credit limit stays read-only for the rest of this window.
    if (altera && Session::current().value(QStringLiteral("LIMITECREDITO")) != QLatin1String("S"))
        limiteSomenteLeitura_ = true;
    fcCalcEdit3->setReadOnly(limiteSomenteLeitura_);
}

void TFrmCliente::TabSheet3Exit()
{
    // Users with CLIENTE2 at "N" lose any change on leaving; for others a pending edit is saved.
    if (Session::current().value(QStringLiteral("CLIENTE2")) == QLatin1String("N"))
        CancelaEdicao();
    if (Editando()) {
        try {
            // A refused save ends with EAbort, which is swallowed so the tab change still happens;
            // the record then stays in edit.
            GravaRegistro();
        } catch (const EAbort&) {
        }
    }
}

bool TFrmCliente::eventFilter(QObject* watched, QEvent* event)
{
    // Focus given back by the window (after this very warning) warns no more.
    if (event->type() == QEvent::FocusIn && (watched == fcCalcEdit2 || watched == fcCalcEdit3 || watched == fcCalcEdit4) && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && Session::current().value(QStringLiteral("LIMITECREDITO")) != QLatin1String("S"))
        ShowMessage(QStringLiteral("Usuário sem permissão para alteração"));
    // The base filter still sees every event.
    return TRegisterForm::eventFilter(watched, event);
}

void TFrmCliente::cxButton7Click()
{
    // Users with CLIENTE2 at "N" get their edit cancelled instead of saved.
    if (Session::current().value(QStringLiteral("CLIENTE2")) == QLatin1String("N")) {
        CancelaEdicao();
        ShowMessage(QStringLiteral("Usuário sem permissão para alteração."));
        return;
    }
    if (Editando())
        GravaRegistro();
    // After the save the record goes back into edit for allowed users, as TabSheet3Enter does, so
    // the tab stays editable.
    if (Session::current().value(QStringLiteral("CLIENTE2")) == QLatin1String("S") && !cliente()->IsEmpty())
        cliente()->Edit();
    cxButton7->setText(QStringLiteral("Salvo"));
    // The caption returns after one second; the timer is tied to the button, and the QPointer
    // checks it still exists.
    QPointer<QPushButton> b(cxButton7);
    QTimer::singleShot(1000, cxButton7, [b] {
        if (b)
            b->setText(QStringLiteral("&Salvar"));
    });
}

void TFrmCliente::RemoveCampo(Remover qual)
{
    // The edit right is checked before anything else; an empty list then does nothing.
    ChecaDireito(rights().edit);
    if (cliente()->IsEmpty())
        return;
    struct Texto {
        const char* pergunta;
        const char* titulo;
        const char* coluna;
    };
    static const Texto textos[] = {
        {"Gostaria de remover a cidade deste cliente ?", "Confirmação", "CODCID"},
        {"Excluir vínculo com o Vendedor ?", "Confirmação", "CODVEN"},
        {"Liberar Desconto ?", "Aviso", "LIMITEDESC"},
        {"Excluir Aviso", "Aviso", "VALORCREDITO"},
    };
    // Indexed by the enum value, so the rows must stay in the order Cidade, Vendedor,
    // LimiteDesconto, Credito, as the bindings use them.
    const Texto& t = textos[int(qual)];
    if (MessageBox(QString::fromUtf8(t.pergunta), QString::fromUtf8(t.titulo), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        return;
    if (!Editando())
        cliente()->Edit();
    // Control contents still pending are pushed into the record, then the column is cleared and
    // the whole record posted.
    DM()->DsCliente->notifyUpdateData();
    campo(t.coluna)->Clear();
    // Removing the city flags the record for the mobile side.
    if (qual == Remover::Cidade)
        campo("MOBILEATUALIZA")->setAsString(QStringLiteral("S"));
    cliente()->Post();
    // Except after removing the city, the record goes back into edit, as the additional tab
    // expects.
    if (qual != Remover::Cidade)
        cliente()->Edit();
    AtualizaStatus();
}

void TFrmCliente::cxButton1Click()
{
    // "S" keeps FormDeactivate from restoring the query while the city register is open;
    // FormActivate resets it on return.
    flagCidade_ = QStringLiteral("S");
    FormCatalog::instance().openItem(QStringLiteral("Cidades1"));
}

void TFrmCliente::ZERuCEP1BuscaEfetuada(AddressLookup::Answer resultado, const AddressLookup::Address& endereco)
{
    // The address lookup answer is applied by the object created with addEndereco in the
    // constructor.
    cep_->apply(resultado, endereco);
}

bool TFrmCliente::ConsultandoCEP() const
{
    // True while a postal-code lookup started by cep_ has not answered.
    return cep_->pending();
}

// ---- search

bool TFrmCliente::searchContains() const
{
    // Approximate search: montaConsulta matches the text anywhere instead of as a prefix.
    return cxCheckBox1 && cxCheckBox1->isChecked();
}

void TFrmCliente::TabSheet2Enter()
{
    // The stored search choice is read on the first visit; GravaFiltro saves only after this has
    // happened.
    if (flagFiltro_ == QLatin1String("N")) {
        LeFiltro();
        flagFiltro_ = QStringLiteral("S");
    }
    // The checked option's column becomes the remembered search column; radios and searchColumns
    // share indices.
    for (int i = 0; i < radios.size(); ++i)
        if (radios.at(i)->isChecked())
            rememberedSearchColumns().insert(objectName(), s_.searchColumns.at(i).column);
    Edit2->setFocus();
    // A search already typed keeps its list.
    if (!Edit2->text().isEmpty())
        return;
    // The list is reloaded with the first 200 customers by name, without a filter.
    TADOQuery* q = cliente();
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from cliente"));
    q->SQL.Add(QStringLiteral("order by cliente.nomcli limit 200"));
    q->Open();
    q->First();
    // Rerun the width pass because the grid was filled anew.
    larguraLista();
}

// Rebuilds the shared query from the chosen column, the search text and the approximate option; a
// non-empty ordem is a sort clause from OrdenaLista and replaces the capped name order.
void TFrmCliente::montaConsulta(const QString& ordem)
{
    const QString coluna = searchColumn();
    const QString texto = Edit2->text();
    const bool contem = searchContains();
    const bool ordenando = !ordem.isEmpty();
    auto padrao = [contem](const QString& x) { return contem ? data::likeAnywhere(x) : data::likePrefix(x); };
    TADOQuery* q = cliente();
    q->Close();
    q->SQL.Clear();
    // Searching by city joins cidade and matches cidade.nomcid; every other column is prefixed
    // with "cliente.".
    const bool cidade = coluna == kColunaCidade;
    const bool documento = coluna == QLatin1String("cnpcli") || coluna == QLatin1String("cpfcli");
    q->SQL.Add(cidade ? QStringLiteral("select cliente.*, cidade.nomcid, cidade.codcid from cliente, cidade")
                      : QStringLiteral("select * from cliente"));
    const QString onde = cidade ? QStringLiteral("where cliente.codcid=cidade.codcid and ") : QStringLiteral("where ");
    const QString qualificada = (cidade || coluna.contains(QLatin1Char('.'))) ? coluna : QStringLiteral("cliente.") + coluna;
    QStringList valores;
    if (ordenando) {
        // A sort keeps the whole text as one pattern.
        q->SQL.Add(onde + qualificada + QStringLiteral(" like :p0"));
        valores << padrao(texto);
    } else if (documento) {
        q->SQL.Add(onde + qualificada + QStringLiteral(" like :p0"));
        // Documents are matched without punctuation: "123.456.789-00" is searched as
        // "12345678900".
        valores << padrao(TiraPontuacao(texto));
    } else if (contem && texto.contains(QLatin1Char(' ')) && !texto.startsWith(QLatin1Char(' '))) {
        aStrings partes;
        int ultimo = 0;
        SeparaTexto(texto, QLatin1Char(' '), partes, ultimo);
        QStringList condicoes;
        const QStringList palavras = partes.mid(0, kMaxPalavras);
        for (int i = 0; i < palavras.size(); ++i) {
            // For "jose silva" on nomcli: "cliente.nomcli like :p0 and cliente.nomcli like :p1",
            // with p0 and p1 the patterns of "jose" and "silva", so both words must appear.
            condicoes << qualificada + QStringLiteral(" like :p") + QString::number(i);
            valores << padrao(palavras.at(i));
        }
        q->SQL.Add(onde + condicoes.join(QStringLiteral(" and ")));
    } else {
        q->SQL.Add(onde + qualificada + QStringLiteral(" like :p0"));
        valores << padrao(texto);
    }
    // The sort clause from OrdenaLista carries no limit, so a sorted list is not capped at 70
    // rows.
    q->SQL.Add(ordenando ? ordem : QStringLiteral("order by cliente.nomcli limit ") + QString::number(kLimiteDigitando));
    // Parameters p0, p1 ... are bound in the order their conditions were added.
    for (int i = 0; i < valores.size(); ++i)
        q->ParamByName(QStringLiteral("p") + QString::number(i)).setValue(valores.at(i));
    q->Open();
    larguraLista();
}

void TFrmCliente::Edit1Change()
{
    // Each change of the search text requeries with the default name order.
    montaConsulta({});
}

void TFrmCliente::OrdenaLista(int column)
{
    // The direction flips before the column test, so a click on a column that cannot be sorted
    // also changes the direction of the next sort.
    ordemDesc_ = !ordemDesc_;
    // Grid columns 0 to 4 only: code, name, razão, phone and mobile.
    static const QStringList colunas = {QStringLiteral("codcli"), QStringLiteral("nomcli"), QStringLiteral("razcli"),
                                        QStringLiteral("telcli"), QStringLiteral("celcli")};
    if (column < 0 || column >= colunas.size())
        return;
    for (int i = 0; i < radios.size(); ++i) {
        const QString nome = radios.at(i)->objectName();
        // The remembered search column is updated only when the checked option is code, name or
        // razão.
        if (radios.at(i)->isChecked() && (nome == QLatin1String("cxRadioButton1") || nome == QLatin1String("cxRadioButton2") || nome == QLatin1String("cxRadioButton3")))
            rememberedSearchColumns().insert(objectName(), s_.searchColumns.at(i).column);
    }
    // The first click sorts ascending, the next one descending.
    const QString direcao = ordemDesc_ ? QStringLiteral(" ") : QStringLiteral("desc");
    // Example: a click on column 1 that sets ordemDesc_ to true gives "order by cliente.nomcli  ",
    // ascending.
    montaConsulta(QStringLiteral("order by cliente.") + colunas.at(column) + QLatin1Char(' ') + direcao);
}

void TFrmCliente::LeFiltro()
{
    // Restores the search column and the approximate option stored in section kSecaoFiltro.
    LeFiltroBusca(kSecaoFiltro, cxCheckBox1);
}

void TFrmCliente::GravaFiltro()
{
    // A window whose search tab was never shown has not read the stored choice.
    if (flagFiltro_ != QLatin1String("S"))
        return;
    // The column of the checked option is saved, the last one if several are checked and an empty
    // string if none.
    QString coluna;
    for (int i = 0; i < radios.size(); ++i)
        if (radios.at(i)->isChecked())
            coluna = s_.searchColumns.at(i).column;
    GravaFiltroBusca(kSecaoFiltro, coluna, cxCheckBox1);
}

// ---- history, label, dialogs

void TFrmCliente::HistoricoCompras()
{
    // The flag is set even when no history opens, so the next deactivation does not restore the
    // query.
    flagHistorico_ = QStringLiteral("S");
    TADOQuery* q = cliente();
    if (!q->Active() || q->IsEmpty() || campo("CODCLI")->IsNull())
        return;
    // Code and title go through the unit values; the title uses the phones as displayed, with
    // their masks.
    g_clienteSelecionado = campo("CODCLI")->AsString();
    g_tituloHistorico = QStringLiteral("Nome: ") + campo("NOMCLI")->AsString() + QStringLiteral("  |  Fone: ") + DBEdit11->text() + QStringLiteral("  |  Cel.: ") + DBEdit15->text();
    TFrmClienteDetalhe::instance()->Mostra();
}

void TFrmCliente::ImprimeEtiqueta()
{
    TADOQuery* q = cliente();
    // Nothing prints without a current customer with a code.
    if (!q->Active() || q->IsEmpty() || campo("CODCLI")->IsNull())
        return;
    print::Report& r = *etiqueta_;
    // An installation without its own template prints the built-in design.
    r.loadFromFileIfPresent(kEtiqueta);
    r.setConnection(DM()->Connect);
    r.showAutoSearchDialog = false;
    r.output.device = print::OutputSettings::Device::Preview;
    // The auto-search on the code is fixed to the current customer and its dialog is hidden, so
    // the preview shows this customer's label.
    r.autoSearchField(QStringLiteral("codcli")).searchExpression = campo("CODCLI")->AsString();
    r.print(this);
}

void TFrmCliente::cxButton8Click()
{
    // Opens the label template for customization by its file name.
    PersonalizaRelatorio(QStringLiteral("EtiquetaCorreio.rtm"));
}

void TFrmCliente::cxButton26Click()
{
    // Only an administrator session opens the customer settings window.
    if (!Session::current().administrator()) {
        ShowMessage(QStringLiteral("Somente o Administrador tem acesso a este recurso."));
        return;
    }
    TFrmClienteConfig::instance()->ShowModal();
}

void TFrmCliente::cxButton6Click()
{
    // The CNPJ lookup may register or change a customer, so status and layout are refreshed after
    // it closes.
    TFrmConsultaCNPJ::instance()->ShowModal();
    AtualizaStatus();
    AjustaTipoPessoa();
}

// ---- window

void TFrmCliente::FormShow()
{
    // A newly shown window starts with every flag at "N" and no code to hand over.
    flagFechando_ = QStringLiteral("N");
    flagCidade_ = QStringLiteral("N");
    flagHistorico_ = QStringLiteral("N");
    g_clienteAoFechar.clear();
}

void TFrmCliente::FormActivate()
{
    AtualizaStatus();
    // Returning from the history window or the city register clears the selected code and the city
    // flag.
    g_clienteSelecionado.clear();
    flagCidade_ = QStringLiteral("N");
}

void TFrmCliente::FormDeactivate()
{
    // Losing focus restores the shared query unless the city register, the history window or the
    // close is the reason.
    if (flagCidade_ == QLatin1String("N") && flagHistorico_ == QLatin1String("N") && flagFechando_ == QLatin1String("N"))
        RestoreQuery();
}

void TFrmCliente::leLarguras()
{
    // Widths apply when the key for the first column exists; otherwise the columns keep their
    // shares of the width.
    TIniFile ini(kConfigGrid);
    // First use: the columns keep their shares of the width.
    if (ini.ReadString(kSecaoGrid, QStringLiteral("CODIGO")).isEmpty())
        return;
    // Index i is the grid column; the null key for UF is skipped, so that column keeps its share.
    for (int i = 0; i < int(std::size(kChavesGrid)); ++i) {
        if (!kChavesGrid[i])
            continue;
        bool ok = false;
        const int largura = ini.ReadString(kSecaoGrid, QLatin1String(kChavesGrid[i])).toInt(&ok);
        // A missing or non-numeric width stops reading, and the later columns keep their shares.
        if (!ok)
            break;
        // Widths of 3 or less are ignored, so a collapsed column is not restored at that size.
        if (largura > 3)
            larguras_.insert(i, largura);
    }
    aplicaLarguras();
}

void TFrmCliente::aplicaLarguras()
{
    // larguras_ maps grid column to width, filled by leLarguras.
    for (auto it = larguras_.cbegin(); it != larguras_.cend(); ++it)
        RxDBGrid2->setColumnWidth(it.key(), it.value());
}

void TFrmCliente::gravaLarguras()
{
    try {
        // Only changed widths are written; a failure to write is ignored so closing goes on.
        TIniFile ini(ProgramHome::resolveForWrite(kConfigGrid));
        for (int i = 0; i < int(std::size(kChavesGrid)); ++i) {
            if (!kChavesGrid[i])
                continue;
            const QString largura = QString::number(RxDBGrid2->columnWidth(i));
            if (ini.ReadString(kSecaoGrid, QLatin1String(kChavesGrid[i])) != largura)
                ini.WriteString(kSecaoGrid, QLatin1String(kChavesGrid[i]), largura);
        }
    } catch (const std::exception&) {
    }
}

void TFrmCliente::resizeEvent(QResizeEvent* event)
{
    // The base sizes columns from their shares first; the stored widths then override those
    // columns.
    TRegisterForm::resizeEvent(event);
    // Widths the user set on this workstation win over the shares of the width.
    aplicaLarguras();
}

void TFrmCliente::larguraLista()
{
    // The list was read again: its columns take their widths anew.
    QResizeEvent again(size(), size());
    resizeEvent(&again);
}

void TFrmCliente::FormClose(TCloseAction& action)
{
    // Search choice and widths are saved before the query is restored, while the grid still has
    // its columns.
    GravaFiltro();
    gravaLarguras();
    // A pending edit of the history query is dropped with the window.
    if (historicoEditando())
        DM()->QuHistoricoCli->Cancel();
    TADOQuery* q = cliente();
    // The current code is taken before the edit is cancelled, for ClienteAoFechar.
    if (q->Active() && !q->IsEmpty() && !campo("CODCLI")->IsNull())
        g_clienteAoFechar = campo("CODCLI")->AsString();
    CancelaEdicao();
    // While the city register is open the query is left as is; otherwise flagFechando_ keeps a
    // later deactivation from restoring it a second time.
    if (flagCidade_ != QLatin1String("S")) {
        flagFechando_ = QStringLiteral("S");
        RestoreQuery();
    }
    g_clienteSelecionado.clear();
    // caFree destroys the window once it has closed.
    action = caFree;
}

void registerClienteForm()
{
    // Makes the window openable from the form catalog under "Clientes1".
    FormCatalog::instance().add<TFrmCliente>(QStringLiteral("Clientes1"), QStringLiteral("TFrmCliente"));
}

} // namespace zedmar
