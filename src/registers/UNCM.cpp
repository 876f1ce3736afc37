/*
 * Form for the NCM register, whose records carry approximate tax rates and per-state ICMS and
 * substitution rates. The constructor builds the edit area from helpers that bind TDBEdits to
 * DsNCM, then builds a hidden tab of default state rates bound to DsICMSPadrao. Radio buttons and
 * next/previous buttons switch which group of rate edits is visible. Button handlers run bulk SQL
 * through DM()->Connect: one imports an IBPT text file, one zeroes the approximate rates, one
 * copies a row's rates to another code, and one pushes the default rates into every row. Overrides
 * of the register hooks remember the code when an edit starts and refuse a changed code, and they
 * block deleting an NCM that products still use.
 */
#include "registers/UNCM.h"

#include "platform/forms/FormCatalog.h"
#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBEdit.h"
#include "registers/FiscalStates.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextStream>
#include <cmath>
#include <stdexcept>

namespace zedmar {

namespace {

// Shared success message, shown by the copy, save-defaults and push-to-all actions.
const QString kSucesso = QStringLiteral("Operação efetuada com sucesso.");

// Settings for the NCM register. keysOnEditTabOnly and goLastAtCreate are set, the second search
// choice is the default, and the grid shows the code, the description and the two approximate
// rates.
RegisterSettings ncmSettings()
{
    RegisterSettings s;
    s.caption = QStringLiteral("Tabela NCM");
    s.query = DM()->QuNCM;
    s.source = DM()->DsNCM;
    s.table = QStringLiteral("ncm");
    s.keyColumn = QStringLiteral("CODNCM");
    s.variant = RegisterVariant::Code;
    s.keysOnEditTabOnly = true;
    s.searchColumns = {{QStringLiteral("cxRadioButton1"), QStringLiteral("&Descrição"), QStringLiteral("descricao")},
                       {QStringLiteral("cxRadioButton2"), QStringLiteral("Cód. &NCM"), QStringLiteral("codigo")}};
    s.defaultSearch = 1;
    s.restoreOrderLine = QStringLiteral("order by codigo");
    s.deleteText = QStringLiteral("Confirma Exclusão ?");
    s.deleteCaption = QStringLiteral("Atenção");
    s.gridColumns = {{QStringLiteral("CODIGO"), QStringLiteral("Cód. NCM"), .12},
                     {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), .5},
                     {QStringLiteral("ALINACIONAL"), QStringLiteral("Alí. Nasc."), .12},
                     {QStringLiteral("ALIINTERNACIONAL"), QStringLiteral("Alí. Inter"), .12}};
    s.goLastAtCreate = true;
    return s;
}

// Creates an edit bound to one column of the given source. Every rate edit on the form is made
// here.
TDBEdit* ncmEdit(QWidget* parent, const QString& name, const QString& field, TDataSource* source)
{
    return new TDBEdit(parent, name, source, field);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Every rate column of the block copied to another code, in the order the statement writes them.
QStringList blocoDeAliquotas()
{
    // Six runs over the states in statement order, plus the two EX columns. The bare state column,
    // which the substitution grid labels M.V.A, is included, while the CSOSN and CFOP columns are
    // not.
    const QStringList& ufs = fiscal_states::statementOrder();
    QStringList cols;
    for (const QString& uf : ufs)
        cols << fiscal_states::ncmColumn(uf);
    for (const QString& uf : ufs)
        cols << fiscal_states::ncmColumn(uf) + QStringLiteral("ST");
    for (const QString& uf : ufs)
        cols << fiscal_states::ncmColumn(uf) + QStringLiteral("SN");
    for (const QString& uf : ufs)
        cols << fiscal_states::ncmColumn(uf) + QStringLiteral("STRED");
    for (const QString& uf : ufs)
        cols << QStringLiteral("ICMS") + fiscal_states::ncmColumn(uf);
    cols << QStringLiteral("ICMSEX");
    for (const QString& uf : ufs)
        cols << QStringLiteral("ICMSR") + fiscal_states::ncmColumn(uf);
    cols << QStringLiteral("ICMSREX");
    return cols;
}

} // namespace

// The hash is filled on the first call only, through a static initialiser. A state missing from it
// gives 0 through QHash::value. The spelling TOO is looked up as TO.
double TFrmNCM::ICMSPadrao(const QString& uf)
{
    static const QHash<QString, double> rates = [] {
        QHash<QString, double> r;
        auto put = [&r](const char* list, double v) {
            for (const QString& uf : QString::fromLatin1(list).split(QLatin1Char(' ')))
                r.insert(uf, v);
        };
        put("ES MS MT RS SC", 17);
        put("AP MG RN SP", 18);
        put("AC AL GO PA SE", 19);
        put("PR RO", 19.5);
        put("AM CE DF PB RJ RR TO", 20);
        put("BA PE", 20.5);
        put("PI", 21);
        put("MA", 22);
        return r;
    }();
    return rates.value(uf == QLatin1String("TOO") ? QStringLiteral("TO") : uf);
}

TFrmNCM::TFrmNCM(QWidget* owner) : TRegisterForm(owner, QStringLiteral("FrmNCM"), ncmSettings())
{
    cxButton7 = button(this, QStringLiteral("cxButton7"), QStringLiteral("Configurações"));
    cxButton7->setToolTip(QStringLiteral("Configurações"));
    // The Configurações button goes at position 1 of the layout that holds cxButton5. That layout
    // is assumed to be a box layout.
    static_cast<QBoxLayout*>(cxButton5->parentWidget()->layout())->insertWidget(1, cxButton7);
    bind(cxButton7, &QPushButton::clicked, this, [this] { cxButton7Click(); });
    criaCampos();
    criaAproximados();
    criaConfigurar();
    criaVisoes();
    // cxCheckBox1 is only made when the base form supplies Edit1. searchContains is false while
    // the box does not exist.
    if (Edit1) {
        cxCheckBox1 = new QCheckBox(QStringLiteral("Consulta Apro&ximada"), Edit1->parentWidget());
        cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
        Edit1->parentWidget()->layout()->addWidget(cxCheckBox1);
    }
    criaPadrao();
    setFirstEdit(DBEdit2);

    // The product register narrows QuNCM to its product's NCM right after opening this window:
    // its rows are left alone then.
    if (!FormCatalog::instance().openForm(QStringLiteral("TFrmProduto"))) {
        DM()->Connect->Execute(QStringLiteral("update ncm set alinacional=0, aliinternacional=0 where alinacional is null"));
        DM()->QuNCM->Close();
        DM()->QuNCM->SQL.Clear();
        DM()->QuNCM->SQL.Add(QStringLiteral("select * from ncm"));
        DM()->QuNCM->Open();
    }
    // RadioButton2 starts checked, so the ICMS group is shown first and both substitution halves
    // are hidden.
    GrpST1->setVisible(RadioButton1->isChecked());
    GrpICMS->setVisible(!RadioButton1->isChecked());
    GrpST2->setVisible(false);
    // Esc on the edit tab forgets the code the change started from, before it cancels.
    onKey(
        Qt::Key_Escape, [this] { codigoLembrado_.clear(); }, TabSheet1, nullptr, true);
    finishCreate();
}

// The copy row pairs a free-text destination code (Edit2) with a button. The button copies this
// record's rate block to the ncm rows that have that code.
void TFrmNCM::criaCampos()
{
    TDataSource* ds = DM()->DsNCM;
    DBEdit1 = ncmEdit(editArea(), QStringLiteral("DBEdit1"), QStringLiteral("CODNCM"), ds);
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    addRow(QStringLiteral("Código:"), DBEdit1);
    DBEdit2 = ncmEdit(editArea(), QStringLiteral("DBEdit2"), QStringLiteral("CODIGO"), ds);
    // The edit accepts at most 8 characters for the NCM code.
    DBEdit2->setMaxLength(8);
    DBEdit2->setToolTip(QStringLiteral("Código NCM"));
    addRow(QStringLiteral("Cód. NCM:"), DBEdit2);
    DBEdit3 = ncmEdit(editArea(), QStringLiteral("DBEdit3"), QStringLiteral("DESCRICAO"), ds);
    addRow(QStringLiteral("Descrição:"), DBEdit3);

    auto* copia = new QWidget(editArea());
    auto* copiaRow = new QHBoxLayout(copia);
    copiaRow->setContentsMargins(0, 0, 0, 0);
    Edit2 = new QLineEdit(copia);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    cxButton2 = button(copia, QStringLiteral("cxButton2"), QStringLiteral("Inserir"));
    copiaRow->addWidget(Edit2);
    copiaRow->addWidget(cxButton2);
    addRow(QStringLiteral("Inserir estas mesmas Aliquotas para o NCM:"), copia);
    bind(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
}

void TFrmNCM::criaAproximados()
{
    TDataSource* ds = DM()->DsNCM;
    auto* aprox = new QGroupBox(QStringLiteral("Imposto - Tributos Aproximados - (Municipais, Estaduais, Federais Aproximados)"),
                                editArea());
    aprox->setObjectName(QStringLiteral("GroupBox3"));
    auto* aproxRow = new QHBoxLayout(aprox);
    DBEditNacional = ncmEdit(aprox, QStringLiteral("DBEdit4"), QStringLiteral("ALINACIONAL"), ds);
    DBEditInternacional = ncmEdit(aprox, QStringLiteral("DBEdit5"), QStringLiteral("ALIINTERNACIONAL"), ds);
    aproxRow->addWidget(new QLabel(QStringLiteral("Alí. Nacional:"), aprox));
    aproxRow->addWidget(DBEditNacional);
    aproxRow->addWidget(new QLabel(QStringLiteral("Alí. Internacional:"), aprox));
    aproxRow->addWidget(DBEditInternacional);
    cxButton1 = button(aprox, QStringLiteral("cxButton1"), QStringLiteral("Atualizar"));
    cxButton6 = button(aprox, QStringLiteral("cxButton6"), QStringLiteral("Zerar Todos - Tributos Aproximados"));
    aproxRow->addWidget(cxButton1);
    aproxRow->addWidget(cxButton6);
    addRow(QString(), aprox);
    bind(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    bind(cxButton6, &QPushButton::clicked, this, [this] { cxButton6Click(); });
}

void TFrmNCM::criaConfigurar()
{
    GroupBox6 = new QGroupBox(QStringLiteral("Configurar"), editArea());
    GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
    auto* configRow = new QHBoxLayout(GroupBox6);
    RadioButton1 = new QRadioButton(QStringLiteral("&Substituição Tributária (ST)"), GroupBox6);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("&ICMS"), GroupBox6);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setChecked(true);
    configRow->addWidget(RadioButton1);
    configRow->addWidget(RadioButton2);
    configRow->addStretch(1);
    addRow(QString(), GroupBox6);
    bind(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    bind(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
}

// The ICMS grid has one header row, then the states plus EX, seven per column block. Each block is
// three columns: label, ICMS edit, RED edit. For example, entry i=9 goes to row 3 with its label
// at column 3 and its edits at columns 4 and 5.
void TFrmNCM::criaVisoes()
{
    TDataSource* ds = DM()->DsNCM;
    // The ICMS view and the two halves of the substitution view share one place.
    auto* views = new QWidget(editArea());
    auto* viewsColumn = new QVBoxLayout(views);
    viewsColumn->setContentsMargins(0, 0, 0, 0);

    GrpICMS = new QGroupBox(QStringLiteral("ICMS"), views);
    GrpICMS->setObjectName(QStringLiteral("GrpICMS"));
    auto* icmsGrid = new QGridLayout(GrpICMS);
    for (int block = 0; block < 4; ++block) {
        icmsGrid->addWidget(new QLabel(QStringLiteral("ICMS(%)"), GrpICMS), 0, block * 3 + 1);
        icmsGrid->addWidget(new QLabel(QStringLiteral("RED.(%)"), GrpICMS), 0, block * 3 + 2);
    }
    int i = 0;
    QStringList ufs = fiscal_states::statementOrder();
    ufs << QStringLiteral("EX");
    for (const QString& uf : ufs) {
        // EX has no state column, so its edits bind to ICMSEX and ICMSREX directly.
        const QString col = uf == QLatin1String("EX") ? QStringLiteral("EX") : fiscal_states::ncmColumn(uf);
        const int row = i % 7 + 1;
        icmsGrid->addWidget(new QLabel(uf + QLatin1Char(':'), GrpICMS), row, (i / 7) * 3);
        icmsGrid->addWidget(ncmEdit(GrpICMS, QStringLiteral("DBEditICMS") + uf, QStringLiteral("ICMS") + col, ds), row,
                            (i / 7) * 3 + 1);
        icmsGrid->addWidget(ncmEdit(GrpICMS, QStringLiteral("DBEditICMSR") + uf, QStringLiteral("ICMSR") + col, ds), row,
                            (i / 7) * 3 + 2);
        ++i;
    }
    viewsColumn->addWidget(GrpICMS);

    const QStringList& order = fiscal_states::statementOrder();
    // The substitution edits are split into two groups: the first 14 states in statement order,
    // then the rest. Próximo and Anterior swap between the two halves.
    GrpST1 = grupoST(QStringLiteral("GrpST1"), order.mid(0, 14));
    GrpST2 = grupoST(QStringLiteral("GrpST2"), order.mid(14));
    cxButton4 = button(GrpST1, QStringLiteral("cxButton4"), QStringLiteral("Próximo"));
    GrpST1->layout()->addWidget(cxButton4);
    cxButton3 = button(GrpST2, QStringLiteral("cxButton3"), QStringLiteral("Anterior"));
    GrpST2->layout()->addWidget(cxButton3);
    bind(cxButton4, &QPushButton::clicked, this, [this] { cxButton4Click(); });
    bind(cxButton3, &QPushButton::clicked, this, [this] { cxButton3Click(); });
    viewsColumn->addWidget(GrpST1);
    viewsColumn->addWidget(GrpST2);
    addRow(QString(), views);
}

// The page is created with no parent; the tab widget only takes it when cxButton7Click adds the
// tab. Its edits are laid out nine per column block, so entry i=10 lands at row 1, columns 2 and
// 3.
void TFrmNCM::criaPadrao()
{
    // Default ICMS rates of the states, hidden until "Configurações".
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    auto* t3 = new QVBoxLayout(TabSheet3);
    auto* padraoGrid = new QGridLayout;
    int i = 0;
    for (const QString& uf : fiscal_states::statementOrder()) {
        TDBEdit* e = ncmEdit(TabSheet3, QStringLiteral("DBEditPadrao") + uf, fiscal_states::ncmColumn(uf), DM()->DsICMSPadrao);
        // The edits are kept by state so that cxButton9Click can point at the edit whose rate is
        // missing.
        icmsPadraoEdits.insert(uf, e);
        padraoGrid->addWidget(new QLabel(uf + QLatin1Char(':'), TabSheet3), i % 9, (i / 9) * 2);
        padraoGrid->addWidget(e, i % 9, (i / 9) * 2 + 1);
        ++i;
    }
    t3->addWidget(new QLabel(QStringLiteral("ICMS(%)"), TabSheet3));
    t3->addLayout(padraoGrid);
    t3->addWidget(new QLabel(QStringLiteral("Tabela vigente em 2024."), TabSheet3));
    auto* t3buttons = new QHBoxLayout;
    cxButton15 = button(TabSheet3, QStringLiteral("cxButton15"), QStringLiteral("&Gravar"));
    cxButton23 = button(TabSheet3, QStringLiteral("cxButton23"), QStringLiteral("Cancelar"));
    cxButton8 = button(TabSheet3, QStringLiteral("cxButton8"), QStringLiteral("Padrão"));
    cxButton9 = button(TabSheet3, QStringLiteral("cxButton9"), QStringLiteral("Inserir estas alíquotas para todos os NCM´s"));
    for (QPushButton* b : {cxButton15, cxButton23, cxButton8, cxButton9})
        t3buttons->addWidget(b);
    t3buttons->addStretch(1);
    t3->addLayout(t3buttons);
    t3->addStretch(1);
    bind(cxButton15, &QPushButton::clicked, this, [this] { cxButton15Click(); });
    bind(cxButton23, &QPushButton::clicked, this, [this] { cxButton23Click(); });
    bind(cxButton8, &QPushButton::clicked, this, [this] { cxButton8Click(); });
    bind(cxButton9, &QPushButton::clicked, this, [this] { cxButton9Click(); });
}

// Builds one substitution group with six edits per state, each bound to the state's column plus a
// suffix. An empty suffix binds the bare state column under the M.V.A heading. Each edit is also
// stored in stEdits, keyed by its column name.
QGroupBox* TFrmNCM::grupoST(const QString& name, const QStringList& ufs)
{
    struct Coluna {
        const char* titulo;
        const char* prefixo; ///< of the edit's name
        const char* sufixo;  ///< of the column, after the state
    };
    static const Coluna colunas[] = {{"M.V.A(%)", "DBEditMVA", ""}, {"S/N (%)", "DBEditSN", "SN"}, {"ST(%)", "DBEditST", "ST"}, {"RED.ST", "DBEditSTRED", "STRED"}, {"CSOSN", "DBEditCSOSN", "CSOSN"}, {"CFOP", "DBEditCFOP", "CFOP"}};
    auto* grp = new QGroupBox(QStringLiteral("Substituição"), editArea());
    grp->setObjectName(name);
    auto* column = new QVBoxLayout(grp);
    auto* grid = new QGridLayout;
    column->addLayout(grid);
    int c = 1;
    for (const Coluna& col : colunas)
        grid->addWidget(new QLabel(QString::fromUtf8(col.titulo), grp), 0, c++);
    int row = 1;
    for (const QString& uf : ufs) {
        grid->addWidget(new QLabel(uf + QLatin1Char(':'), grp), row, 0);
        c = 1;
        for (const Coluna& col : colunas) {
            const QString field = fiscal_states::ncmColumn(uf) + QLatin1String(col.sufixo);
            TDBEdit* e = ncmEdit(grp, QLatin1String(col.prefixo) + uf, field, DM()->DsNCM);
            stEdits.insert(field, e);
            grid->addWidget(e, row, c++);
        }
        ++row;
    }
    return grp;
}

// Substitution view: only the first half of the states is shown, whatever half was open before.
void TFrmNCM::RadioButton1Click()
{
    GrpST1->setVisible(true);
    GrpICMS->setVisible(false);
    GrpST2->setVisible(false);
}

void TFrmNCM::RadioButton2Click()
{
    GrpICMS->setVisible(true);
    GrpST1->setVisible(false);
    GrpST2->setVisible(false);
}

void TFrmNCM::cxButton4Click()
{
    GrpST1->setVisible(false);
    GrpST2->setVisible(true);
}

void TFrmNCM::cxButton3Click()
{
    GrpST2->setVisible(false);
    GrpST1->setVisible(true);
}

// The line is read at fixed positions. The code is characters 0–9. The national rate is two whole
// digits at 13 and two decimals at 15, and the international rate uses 17 and 19 the same way. The
// decimals are divided by 10 to the power of their trimmed length: "12" and "45" give 12.45, while
// "12" and "5" give 12.5.
TFrmNCM::LinhaIBPT TFrmNCM::LerLinhaIBPT(const QString& line)
{
    LinhaIBPT l;
    l.codigo = line.mid(0, 10).trimmed();
    // A piece that a short line lacks counts as zero.
    auto rate = [&line](int whole, int decimals) {
        const QString w = line.mid(whole, 2).trimmed();
        const QString d = line.mid(decimals, 2).trimmed();
        return (w.isEmpty() ? QStringLiteral("0") : w).toDouble() + (d.isEmpty() ? 0.0 : d.toDouble() / std::pow(10.0, d.size()));
    };
    l.nacional = rate(13, 15);
    l.internacional = rate(17, 19);
    return l;
}

// Returns the number of non-blank lines imported. A file that cannot be opened throws before the
// database is touched. The whole import runs under one TransactionGuard, committed only after the
// final update.
int TFrmNCM::ImportaIBPT(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(("Não foi possível abrir o arquivo " + fileName).toStdString());
    TADOConnection& conn = *DM()->Connect;
    TransactionGuard transaction(conn);
    // The staging table is emptied first, so only this file's lines are matched afterwards.
    conn.Execute(QStringLiteral("delete from ncmibpt"));
    QTextStream in(&file);
    int lines = 0;
    // Every line is read, the last one included.
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty())
            continue;
        const LinhaIBPT l = LerLinhaIBPT(line);
        conn.Execute(QStringLiteral("INSERT INTO ncmibpt(CODNCM,CODIGONCM,alinacional,aliinternacional)"
                                    "VALUES(null,:codigo,:nacional,:internacional)"),
                     {{QStringLiteral("codigo"), l.codigo},
                      {QStringLiteral("nacional"), l.nacional},
                      {QStringLiteral("internacional"), l.internacional}});
        ++lines;
    }
    // Each ncm row takes the rates of the first line of its code.
    conn.Execute(QStringLiteral(
        "update ncm n join (select i.codigoncm, i.alinacional, i.aliinternacional from ncmibpt i "
        "join (select codigoncm, min(codncm) as primeiro from ncmibpt group by codigoncm) f on f.primeiro = i.codncm) b "
        "on b.codigoncm = n.codigo set n.alinacional = b.alinacional, n.aliinternacional = b.aliinternacional"));
    // Rows whose code had no line in the file are left null by the join, and are set to zero here.
    conn.Execute(QStringLiteral("update ncm set alinacional=0, aliinternacional=0 where alinacional is null"));
    transaction.commit();
    // Both queries are reopened after the commit. QuNCM is reset to the full table, which drops
    // any narrowing done by another window.
    DM()->QuNCMIBPT->Close();
    DM()->QuNCMIBPT->Open();
    DM()->QuNCM->Close();
    DM()->QuNCM->SQL.Clear();
    DM()->QuNCM->SQL.Add(QStringLiteral("select * from ncm"));
    DM()->QuNCM->Open();
    return lines;
}

void TFrmNCM::cxButton1Click()
{
    // The dialog proposes IBPTaxTexto.txt in the program's root folder. Cancelling ends the method
    // with nothing changed.
    const auto file = OpenFileDialog(QStringLiteral("Selecione a arquivo"),
                                     QStringLiteral("Arquivos TXT (*.TXT)|*.TXT|Todos os Arquivos (*.*)|*.*"),
                                     ProgramHome::root(), QStringLiteral("IBPTaxTexto.txt"));
    if (!file)
        return;
    ShowMessage(QStringLiteral("Esta atualização pode levar alguns minutos."));
    cxButton1->setText(QStringLiteral("Aguarde..."));
    // The destructor puts the caption back, even when ImportaIBPT throws.
    struct Caption {
        QPushButton* b;
        ~Caption() { b->setText(QStringLiteral("Atualizar")); }
    } restore{cxButton1};
    ImportaIBPT(*file);
    AtualizaStatus();
    ShowMessage(QStringLiteral("Atualização completa."));
}

void TFrmNCM::cxButton2Click()
{
    // The destination code is trimmed. An empty one is refused before any confirmation is asked.
    const QString destino = Edit2->text().trimmed();
    if (destino.isEmpty())
        Refuse(QStringLiteral("É necessário inserir um NCM destino para a inserção."), Edit2);
    if (MessageBox(QStringLiteral("Confirma inserção de alíquotas ?"), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        return;
    DM()->DsNCM->notifyUpdateData();
    TADOQuery* q = DM()->QuNCM;
    QStringList sets;
    for (const QString& col : blocoDeAliquotas()) {
        TField* f = q->FieldByName(col);
        // Null rates are written as 0, and the others with four decimals, so the SQL text never
        // depends on the locale's decimal comma.
        sets << col + QStringLiteral("=") + (f->IsNull() ? QStringLiteral("0") : QString::number(f->AsFloat(), 'f', 4));
    }
    cxButton2->setText(QStringLiteral("Aguarde"));
    // The destination is bound as a parameter. The row count decides between the not-found message
    // and success.
    const qint64 rows = DM()->Connect->Execute(
        QStringLiteral("UPDATE ncm set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where codigo=:codigo"),
        {{QStringLiteral("codigo"), destino}});
    cxButton2->setText(QStringLiteral("Inserir"));
    // A code that no row carries changes nothing: say so rather than report success.
    if (rows == 0) {
        ShowMessage(QStringLiteral("Nenhum NCM encontrado com o código ") + destino + QStringLiteral(". Nada foi alterado."));
        Edit2->setFocus();
        return;
    }
    // The destination is cleared, and the query refreshed, only when at least one row changed.
    Edit2->clear();
    q->Refresh();
    ShowMessage(kSucesso);
}

void TFrmNCM::cxButton6Click()
{
    ShowMessage(QStringLiteral("ATENÇÃO - Essa operação é irreversível."));
    if (MessageBox(QStringLiteral("Confirma operação ?"), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        return;
    // Zeroes the two approximate rates of every ncm row, with no filter.
    DM()->Connect->Execute(QStringLiteral("update ncm set alinacional=0, aliinternacional=0"));
    DM()->QuNCM->Refresh();
}

void TFrmNCM::cxButton7Click()
{
    // Toggles the defaults tab: it is added and shown when absent, removed when present. removeTab
    // only takes the page out of the tab widget, so the same page returns on the next click.
    const int index = PageControl1->indexOf(TabSheet3);
    if (index < 0) {
        PageControl1->addTab(TabSheet3, QStringLiteral("Alíquotas de ICMS (Padrão)"));
        PageControl1->setCurrentWidget(TabSheet3);
        TabSheet3Show();
    } else {
        PageControl1->removeTab(index);
    }
}

void TFrmNCM::TabSheet3Show()
{
    TADOQuery* q = DM()->QuICMSPadrao;
    if (!q->Active())
        q->Open();
    // An empty defaults table, or one with no AC value, is filled with the built-in rates as soon
    // as the tab opens.
    if (q->IsEmpty() || q->FieldByName(QStringLiteral("AC"))->IsNull())
        cxButton8Click();
}

void TFrmNCM::cxButton8Click()
{
    TADOQuery* q = DM()->QuICMSPadrao;
    // Appends the only row when the table is empty, and edits it otherwise. Each state's rate from
    // ICMSPadrao is then written and posted at once.
    if (q->State() != dsEdit && q->State() != dsInsert) {
        if (q->IsEmpty())
            q->Append();
        else
            q->Edit();
    }
    for (const QString& uf : fiscal_states::statementOrder())
        q->FieldByName(fiscal_states::ncmColumn(uf))->setAsFloat(ICMSPadrao(uf));
    q->Post();
}

void TFrmNCM::cxButton15Click()
{
    // When nothing is being edited or inserted there is nothing to save, and no message is shown.
    TADOQuery* q = DM()->QuICMSPadrao;
    if (q->State() != dsEdit && q->State() != dsInsert)
        return;
    DM()->DsICMSPadrao->notifyUpdateData();
    q->Post();
    ShowMessage(kSucesso);
}

void TFrmNCM::cxButton23Click()
{
    TADOQuery* q = DM()->QuICMSPadrao;
    // Throws away unsaved changes to the default rates.
    if (q->Editing())
        q->Cancel();
}

void TFrmNCM::cxButton9Click()
{
    // Pending default edits are posted first, so the rates written below are the saved ones.
    TADOQuery* q = DM()->QuICMSPadrao;
    if (q->Editing()) {
        DM()->DsICMSPadrao->notifyUpdateData();
        q->Post();
    }
    ShowMessage(QStringLiteral("Esta operação insere estas alíquotas de ICMS em TODOS os NCM´s vinculados aos seus produtos, "
                               "sendo assim ao gerar uma NF-e de venda o ICMS será calculado sobre elas."));
    if (MessageBox(QStringLiteral("Deseja continuar ?"), QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        return;
    cxButton9->setText(QStringLiteral("Aguarde..."));
    QStringList sets;
    for (const QString& uf : fiscal_states::statementOrder()) {
        // Every state needs a rate. On a null one the caption is put back before Refuse points at
        // that state's default edit.
        TField* f = q->FieldByName(fiscal_states::ncmColumn(uf));
        if (f->IsNull()) {
            cxButton9->setText(QStringLiteral("Inserir estas alíquotas para todos os NCM´s"));
            Refuse(QStringLiteral("Informe a alíquota de ICMS de ") + uf + QLatin1Char('.'), icmsPadraoEdits.value(uf));
        }
        sets << QStringLiteral("ICMS") + fiscal_states::ncmColumn(uf) + QLatin1Char('=') + VirgulaParaPonto(f->AsString());
    }
    // The update has no where clause, so every ncm row gets each state's ICMS rate. Zero affected
    // rows means the table is empty.
    const qint64 rows = DM()->Connect->Execute(QStringLiteral("UPDATE ncm set ") + sets.join(QStringLiteral(", ")));
    DM()->QuNCM->Refresh();
    cxButton9->setText(QStringLiteral("Inserir estas alíquotas para todos os NCM´s"));
    if (rows == 0) {
        ShowMessage(QStringLiteral("Nenhum NCM cadastrado. Nada foi alterado."));
        return;
    }
    ShowMessage(kSucesso);
}

void TFrmNCM::CheckRequired()
{
    TADOQuery* q = DM()->QuNCM;
    // Both the code and the description must be non-blank after trimming.
    if (q->FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe o Código NCM!"), DBEdit2);
    if (q->FieldByName(QStringLiteral("DESCRICAO"))->AsString().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe o Descrição!"), DBEdit3);
}

void TFrmNCM::CheckBeforePost()
{
    TADOQuery* q = DM()->QuNCM;
    // Only a changed code on an existing record is refused; inserts and an empty remembered code
    // skip the check. On refusal the edit is cancelled, the remembered code cleared and the status
    // refreshed before Abort.
    if (q->State() == dsEdit && !codigoLembrado_.isEmpty() && codigoLembrado_ != q->FieldByName(QStringLiteral("CODIGO"))->AsString()) {
        ShowMessage(QStringLiteral("Não é possível a alteração de um Cód. NCM já cadastrado;\nCadastre um NOVO ou EXCLUA o mesmo."));
        q->Cancel();
        codigoLembrado_.clear();
        AtualizaStatus();
        Abort();
    }
}

void TFrmNCM::AfterPost()
{
    codigoLembrado_.clear();
}

void TFrmNCM::BeforeEdit()
{
    // Remembers the code the edit started from, for CheckBeforePost to compare against.
    codigoLembrado_ = DM()->QuNCM->FieldByName(QStringLiteral("CODIGO"))->AsString();
}

void TFrmNCM::SetDefaults()
{
    // A new record always gets zero approximate rates. The state ICMS rates are copied from the
    // defaults only when the first empresa row says Regime Normal and the defaults row has an AC
    // rate above 0.
    TADOQuery* q = DM()->QuNCM;
    q->FieldByName(QStringLiteral("ALINACIONAL"))->setAsFloat(0);
    q->FieldByName(QStringLiteral("ALIINTERNACIONAL"))->setAsFloat(0);
    TADOQuery regime(nullptr, DM()->Connect);
    regime.SQL.Add(QStringLiteral("select regimeemp from empresa limit 1"));
    regime.Open();
    if (regime.IsEmpty() || regime.Fields(0)->AsString() != QLatin1String("Regime Normal"))
        return;
    TADOQuery* padrao = DM()->QuICMSPadrao;
    if (!padrao->Active())
        padrao->Open();
    if (padrao->IsEmpty() || padrao->FieldByName(QStringLiteral("AC"))->IsNull() || padrao->FieldByName(QStringLiteral("AC"))->AsFloat() <= 0)
        return;
    for (const QString& uf : fiscal_states::statementOrder()) {
        const QString col = fiscal_states::ncmColumn(uf);
        q->FieldByName(QStringLiteral("ICMS") + col)->setValue(padrao->FieldByName(col)->Value());
    }
}

void TFrmNCM::GuardDeleteAfter()
{
    TADOQuery* q = DM()->QuNCM;
    // Looks for any product that uses this NCM, either by its code text or by its key. limit 1 is
    // enough, since one match blocks the delete.
    TADOQuery produtos(nullptr, DM()->Connect);
    produtos.SQL.Add(QStringLiteral("select codpro, codigoncm, codncm, cfop1, cfop2 from produto"));
    produtos.SQL.Add(QStringLiteral("where codigoncm = :codigo or codncm = :chave limit 1"));
    produtos.ParamByName(QStringLiteral("codigo")).setValue(q->FieldByName(QStringLiteral("CODIGO"))->AsString());
    produtos.ParamByName(QStringLiteral("chave")).setValue(q->FieldByName(QStringLiteral("CODNCM"))->AsInteger());
    produtos.Open();
    if (!produtos.IsEmpty())
        Refuse(QStringLiteral("Não é possível excluir este NCM pois existem produtos que ainda o utilizam."));
}

bool TFrmNCM::searchContains() const
{
    // Contains-style search is used only when the Consulta Aproximada box exists and is checked.
    return cxCheckBox1 && cxCheckBox1->isChecked();
}

void TFrmNCM::cxSelecionarClick()
{
    // With an Edit1 present, an empty search text is refused before the edit tab is shown.
    if (Edit1 && Edit1->text().isEmpty())
        Refuse(QStringLiteral("Informe o Código NCM"), Edit1);
    ShowEditTab();
}

} // namespace zedmar
