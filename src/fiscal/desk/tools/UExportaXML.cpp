/*
 * Lists one month's issued NF-e, NFC-e or entry notes from the database, gathers each note's XML
 * into a folder for that month (copied from the NF-e tree or rebuilt from the stored XML text),
 * zips the folder with an external archiver and offers to save a copy of the archive. The calendar
 * sets the month and the radio buttons set the type. escolhe reopens the visible grid's query for
 * that choice, and each export walks the rows of that query, so escolhe must run before every
 * export. The subject and archive path of the last export stay in file-scope strings, which the
 * mail dialog held by DialogoEmailXML reads through AssuntoEmail and ArquivoZip. When every type
 * with documents exports without failure, today's date is written to the config table's EXPXMLMES.
 */
#include "fiscal/desk/tools/UExportaXML.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/engine/ZERuNFeNotasFiscais.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBGrid.h"
#include "platform/os/SystemServices.h"
#include "platform/services/Session.h"

#include <QCalendarWidget>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

namespace zedmar::desktools {

namespace {

// g_assunto is set by cxButton21Click, and g_zip by copiaArquivo and cxButton21Click. Both keep
// the last export's values until the next export replaces them.
QString g_assunto;
QString g_zip;

// Long enough for a month of a busy shop on a slow disk; an archiver still running after it
// is stopped and the export reports it.
constexpr int kEsperaArquivador = 10 * 60 * 1000;

// Every fixed "c:\\Zedmar..." path in this file goes through ProgramHome here before it touches
// the disk.
QString local(const QString& caminhoDoSistema) { return ProgramHome::resolve(caminhoDoSistema); }

// Only a 44-digit key may become a file name.
bool chaveValida(const QString& chave) { return chave.size() == 44 && SoNumeros(chave); }

/// A whole-file copy that replaces the target; a failure ends the export with its message.
void copia(const QString& origem, const QString& destino)
{
    // QFile::copy will not overwrite an existing target, so the old file is removed first. If the
    // removal fails, the copy below fails and throws.
    if (QFile::exists(destino))
        QFile::remove(destino);
    QFile arquivo(origem);
    // The exception ends the loop in exportaSaidas, which re-enables its grid and rethrows, so the
    // month is not zipped or stamped.
    if (!arquivo.copy(destino))
        throw std::runtime_error(QStringLiteral("Não foi possível copiar o arquivo %1 para %2: %3")
                                     .arg(QDir::toNativeSeparators(origem), QDir::toNativeSeparators(destino), arquivo.errorString())
                                     .toStdString());
}

// Keeps only the digits and masks exactly 14 of them: "12345678000195" gives "12.345.678/0001-95".
// Any other digit count, including an empty input, returns the input unchanged.
QString cnpjFormatado(const QString& cnpj)
{
    QString d;
    for (QChar c : cnpj)
        if (c.isDigit())
            d += c;
    if (d.size() != 14)
        return cnpj;
    return QStringLiteral("%1.%2.%3/%4-%5").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
}

// The enum's value is the slot used in conta_, total_ and the tem array of cxSelecionarClick.
int indice(TipoXML t) { return static_cast<int>(t); }

/// A folder of the NF-e tree read once: finding each of thousands of names by resolving its
/// whole path would read the folder again for every name that is not there.
class Pasta {
public:
    // The folder is listed once, at construction. A missing folder gives an empty list, so existe
    // answers false for every name.
    explicit Pasta(const QString& caminhoDoSistema) : local_(local(caminhoDoSistema))
    {
        const QStringList nomes = QDir(local_).entryList(QDir::Files);
        // Keys are lowercased so lookups ignore case. If two names differ only in case, the one
        // listed later replaces the earlier one.
        for (const QString& nome : nomes)
            nomes_.insert(nome.toLower(), nome);
    }
    /// The file's local path (the name as it is on disk when it is there in another case).
    QString arquivo(const QString& nome) const { return local_ + u'/' + nomes_.value(nome.toLower(), nome); }
    bool existe(const QString& nome) const { return nomes_.contains(nome.toLower()); }
    /// A file the export has just written there.
    void acrescenta(const QString& nome) { nomes_.insert(nome.toLower(), nome); }
    const QString& caminho() const { return local_; }

private:
    QString local_;
    QHash<QString, QString> nomes_;
};

} // namespace

// Month 3 gives "03_" followed by the four-digit year. The same text names the month folders and
// the archives.
QString MesAno(const QDate& data) { return data.toString(QStringLiteral("MM_yyyy")); }

// Any value other than NFe or NFCe falls through to the entries folder.
QString PastaDoMes(TipoXML tipo, const QDate& data)
{
    switch (tipo) {
    case TipoXML::NFe: return QStringLiteral("c:\\Zedmar\\nfe\\nfe\\") + MesAno(data);
    case TipoXML::NFCe: return QStringLiteral("c:\\Zedmar\\nfe\\nfc\\") + MesAno(data);
    case TipoXML::Entradas: break;
    }
    return QStringLiteral("c:\\Zedmar\\nfe\\entradas\\") + MesAno(data);
}

// Looks first for the program installed under the system folder, then for 7zz and then 7z on the
// PATH. If none is found, it returns the bare name and leaves the start attempt to runProgram,
// whose NotStarted status compacta turns into a message.
QString Arquivador()
{
    const QString instalado = local(QStringLiteral("c:\\Zedmar\\7z"));
    if (QFileInfo(instalado).isExecutable() && QFileInfo(instalado).isFile())
        return instalado;
    for (const char* nome : {"7zz", "7z"}) {
        const QString achado = QStandardPaths::findExecutable(QLatin1String(nome));
        if (!achado.isEmpty())
            return achado;
    }
    return QStringLiteral("7zz");
}

// One function slot shared by every instance. Until other code assigns it, cxButton21Click reports
// the feature as unavailable.
std::function<void()>& TFrmExportaXML::DialogoEmailXML()
{
    static std::function<void()> dialogo;
    return dialogo;
}

QString TFrmExportaXML::AssuntoEmail() { return g_assunto; }
QString TFrmExportaXML::ArquivoZip() { return g_zip; }

int TFrmExportaXML::UltimoDiaMes(const QDate& data) { return UltimoDiaDoMes(data); }

TFrmExportaXML::TFrmExportaXML(QWidget* owner)
    : TForm(owner, QStringLiteral("FrmExportaXML")), nfe_(std::make_unique<TZERuNFe>())
{
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    KeyPreview = true;
    setCaption(QStringLiteral("Exporta Notas (XML)"));
    // These point the NF-e component's note and event folders at the same tree that Pasta reads
    // during an export.
    nfe_->Configuracoes().Arquivos().PathNFe = QStringLiteral("c:\\Zedmar\\nfe");
    nfe_->Configuracoes().Arquivos().PathEvento = QStringLiteral("c:\\Zedmar\\nfe\\cce");

    auto* root = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("Exportar Notas (XML)"), this);
    titulo->setObjectName(QStringLiteral("LblTitulo"));
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    titulo->setFont(f);
    topo->addWidget(titulo, 1);
    // Bound to EXPXMLAVISO of the shared config dataset, so the reminder switch edits that row
    // directly.
    DBCheckBox1 = new TDBCheckBox(this, QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setText(QStringLiteral("Exibiir lembrete de envio ao virar o mês"));
    DBCheckBox1->setDataSource(DM()->DsConfig);
    DBCheckBox1->setDataField(QStringLiteral("EXPXMLAVISO"));
    topo->addWidget(DBCheckBox1);
    cxButton5 = new QToolButton(this);
    cxButton5->setObjectName(QStringLiteral("cxButton5"));
    cxButton5->setText(QStringLiteral("X"));
    cxButton5->setToolTip(QStringLiteral("Fechar"));
    topo->addWidget(cxButton5);
    root->addLayout(topo);

    auto* corpo = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    auto* grupoMes = new QGroupBox(QStringLiteral("Escolha o mês"), this);
    auto* lm = new QVBoxLayout(grupoMes);
    MonthCalendar1 = new QCalendarWidget(grupoMes);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    lm->addWidget(MonthCalendar1);
    esquerda->addWidget(grupoMes);
    auto* grupoTipo = new QGroupBox(QStringLiteral("Tipo"), this);
    auto* lt = new QVBoxLayout(grupoTipo);
    CxNFE = new QRadioButton(QStringLiteral("NF-e"), grupoTipo);
    CxNFE->setObjectName(QStringLiteral("CxNFE"));
    CxNFCE = new QRadioButton(QStringLiteral("NFC-e"), grupoTipo);
    CxNFCE->setObjectName(QStringLiteral("CxNFCE"));
    CxNFCompra = new QRadioButton(QStringLiteral("NF Entrada"), grupoTipo);
    CxNFCompra->setObjectName(QStringLiteral("CxNFCompra"));
    CxNFE->setChecked(true);
    for (QRadioButton* r : {CxNFE, CxNFCE, CxNFCompra})
        lt->addWidget(r);
    esquerda->addWidget(grupoTipo);
    const auto botao = [this](const char* nome, const char* texto) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    cxSelecionar = botao("cxSelecionar", "&Exportar");
    cxButton21 = botao("cxButton21", "Enviar E-Mail");
    cxButton2 = botao("cxButton2", "&Visualizar");
    cxButton1 = botao("cxButton1", " Notas Inutilizadas");
    for (QPushButton* b : {cxSelecionar, cxButton21, cxButton2, cxButton1})
        esquerda->addWidget(b);
    esquerda->addStretch(1);
    corpo->addLayout(esquerda);

    auto* direita = new QVBoxLayout;
    RxDBGrid2 = new TDBGrid(this, QStringLiteral("RxDBGrid2"));
    RxDBGrid2->setReadOnly(true);
    RxDBGrid2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    RxDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid2->setOddRowTint(true);
    // The entry-note grid starts hidden. escolhe shows one of the two grids and hides the other.
    RxDBGrid1 = new TDBGrid(this, QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setReadOnly(true);
    RxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid1->setOddRowTint(true);
    RxDBGrid1->OddRowColor = QColor(255, 217, 217);
    RxDBGrid1->hide();
    direita->addWidget(RxDBGrid2, 1);
    direita->addWidget(RxDBGrid1, 1);
    PanelMensagem = new QLabel(this);
    PanelMensagem->setObjectName(QStringLiteral("PanelMensagem"));
    PanelMensagem->setFrameShape(QFrame::StyledPanel);
    PanelMensagem->setMargin(6);
    PanelMensagem->setWordWrap(true);
    direita->addWidget(PanelMensagem);
    corpo->addLayout(direita, 1);
    root->addLayout(corpo, 1);

    // The lists have their own statements: the desk's shared invoice query keeps its own.
    auto* notas = new TADOQuery(this, DM()->Connect);
    notas->setObjectName(QStringLiteral("QuNotas"));
    auto* entradas = new TADOQuery(this, DM()->Connect);
    entradas->setObjectName(QStringLiteral("QuEntradas"));
    RxDBGrid2->setDataSource(new TDataSource(this, notas));
    RxDBGrid1->setDataSource(new TDataSource(this, entradas));
    // The viewports' resize events reach eventFilter, which refits the columns to the new width.
    RxDBGrid2->viewport()->installEventFilter(this);
    RxDBGrid1->viewport()->installEventFilter(this);

    // Documents never given a state arrive as not cancelled.
    DM()->Connect->Execute(QStringLiteral("update nfsaida set cancelada = 'N' where cancelada is null"));

    bind(MonthCalendar1, &QCalendarWidget::clicked, this, [this] { MonthCalendar1Click(); });
    bind(CxNFE, &QRadioButton::clicked, this, [this] { CxNFEClick(); });
    bind(CxNFCE, &QRadioButton::clicked, this, [this] { CxNFCEClick(); });
    bind(CxNFCompra, &QRadioButton::clicked, this, [this] { CxNFCompraClick(); });
    bind(cxSelecionar, &QPushButton::clicked, this, [this] { cxSelecionarClick(); });
    bind(cxButton21, &QPushButton::clicked, this, [this] { cxButton21Click(); });
    bind(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    bind(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    bind(cxButton5, &QToolButton::clicked, this, [this] { Close(); });
    // The reminder switch is saved as soon as it is clicked.
    bind(DBCheckBox1, &QCheckBox::clicked, this, [] {
        if (DM()->QuConfig->Editing())
            DM()->QuConfig->Post();
    });

    ScaleToUser(this);
    Show();
}

TFrmExportaXML::~TFrmExportaXML() = default;

QDate TFrmExportaXML::data() const { return MonthCalendar1->selectedDate(); }

void TFrmExportaXML::FormShow()
{
    // Going back 28 days lands in the previous month for days 1 to 28: day 10 goes to a day late
    // in the previous month. From day 29 on the date stays in the current month, because day 29
    // minus 28 is day 1.
    MonthCalendar1->setSelectedDate(Clock::today().addDays(-28));
    contaNotas(true);
}

void TFrmExportaXML::MonthCalendar1Click() { contaNotas(false); }

// Counts and totals all three types over the calendar month. On first showing it selects NF-e only
// when NF-e has more notes than NFC-e, so a tie such as 0 and 0 selects NFC-e. Entry notes are
// never selected automatically.
void TFrmExportaXML::contaNotas(bool aoMostrar)
{
    const QDate d = data();
    const QDate inicio(d.year(), d.month(), 1);
    const QDate fim(d.year(), d.month(), UltimoDiaMes(d));
    const auto conta = [&](TipoXML t, const QString& sql) {
        TADOQuery q(nullptr, DM()->Connect);
        q.SQL.Add(sql);
        q.ParamByName(QStringLiteral("inicio")).setValue(inicio);
        q.ParamByName(QStringLiteral("fim")).setValue(fim);
        if (t != TipoXML::Entradas)
            q.ParamByName(QStringLiteral("tipo")).setValue(t == TipoXML::NFe ? QStringLiteral("NFE") : QStringLiteral("NFC"));
        q.Open();
        // A count query always returns one row. When the count is 0, the sum is null, so the total
        // is written as "R$ 0,00" instead of being formatted from a null.
        const int n = q.Fields(0)->AsInteger();
        conta_[indice(t)] = n;
        total_[indice(t)] = n > 0 ? CurrToStrF(q.Fields(1)->AsFloat()) : QStringLiteral("R$ 0,00");
    };
    // The issued-note counts leave out cancelled notes, while the lists and temDocumentos include
    // them.
    const QString saidas = QStringLiteral(
        "select count(codnfs) as ContaNotas, sum(totnfs) as TOTAL from nfsaida where not (nfsaida.chavenfs = '')"
        " and nfsaida.emisnfs between :inicio and :fim and tipodoc = :tipo and cancelada = 'N'");
    conta(TipoXML::NFCe, saidas);
    conta(TipoXML::NFe, saidas);
    conta(TipoXML::Entradas, QStringLiteral("select count(codnfe) as ContaNotas, sum(TOTNFE) as TOTAL from nfentrada"
                                            " where not (nfentrada.chave = '') and nfentrada.emisnfe between :inicio and :fim"));
    if (aoMostrar)
        escolhe(conta_[indice(TipoXML::NFCe)] < conta_[indice(TipoXML::NFe)] ? TipoXML::NFe : TipoXML::NFCe);
    PanelMensagem->setText(QStringLiteral("NF-e:  %1  -  %2   |   NFC-e:  %3  -  %4   |   Entradas:  %5  -  %6")
                               .arg(conta_[0])
                               .arg(total_[0])
                               .arg(conta_[1])
                               .arg(total_[1])
                               .arg(conta_[2])
                               .arg(total_[2]));
    // A negative count shows as 0. The labels are rewritten every time a month is clicked.
    const auto rotulo = [](const char* nome, int n) { return QStringLiteral("%1 (%2)").arg(QLatin1String(nome)).arg(n > 0 ? n : 0); };
    CxNFE->setText(rotulo("NF-e", conta_[0]));
    CxNFCE->setText(rotulo("NFC-e", conta_[1]));
    CxNFCompra->setText(rotulo("NF Entrada", conta_[2]));
    // On first showing, escolhe has already run above. Otherwise the current type's list is
    // reloaded for the newly clicked month.
    if (!aoMostrar)
        escolhe(tipo_);
}

void TFrmExportaXML::CxNFEClick() { escolhe(TipoXML::NFe); }
void TFrmExportaXML::CxNFCEClick() { escolhe(TipoXML::NFCe); }
void TFrmExportaXML::CxNFCompraClick() { escolhe(TipoXML::Entradas); }

// Clearing nomeArquivo_ makes sure a file saved for another type or month is never mailed for this
// one. The radio is set here too, so code can switch the type. Both queries are closed, refilled
// with new SQL and parameters, and their columns are reset on every call.
void TFrmExportaXML::escolhe(TipoXML tipo)
{
    tipo_ = tipo;
    nomeArquivo_.clear();
    (tipo == TipoXML::NFe ? CxNFE : tipo == TipoXML::NFCe ? CxNFCE : CxNFCompra)->setChecked(true);
    const QDate d = data();
    const QDate inicio(d.year(), d.month(), 1);
    const QDate fim(d.year(), d.month(), UltimoDiaMes(d));
    if (tipo == TipoXML::Entradas) {
        RxDBGrid2->hide();
        RxDBGrid1->show();
        TDataSet* ds = RxDBGrid1->DataSource()->DataSet();
        // The static_cast relies on the grid's dataset being the TADOQuery that the constructor
        // attached.
        auto* q = static_cast<TADOQuery*>(ds);
        q->Close();
        q->SQL.Clear();
        q->SQL.Add(QStringLiteral("select nfentrada.*, fornecedor.fanfor from nfentrada, fornecedor"));
        q->SQL.Add(QStringLiteral("where nfentrada.codfor = fornecedor.codfor and not (nfentrada.chave = '')"
                                  " and nfentrada.emisnfe between :inicio and :fim"));
        q->SQL.Add(QStringLiteral("order by nfentrada.emisnfe, nfentrada.codnfe"));
        q->ParamByName(QStringLiteral("inicio")).setValue(inicio);
        q->ParamByName(QStringLiteral("fim")).setValue(fim);
        q->Open();
        // The currency flag is set after Open, because the field objects exist only once the query
        // is open.
        q->FieldByName(QStringLiteral("TOTNFE"))->setCurrency(true);
        RxDBGrid1->setColumns({{QStringLiteral("NUMENFE"), QStringLiteral("Nº"), 0},
                               {QStringLiteral("fanfor"), QStringLiteral("Fornecedor"), 0},
                               {QStringLiteral("EMISNFE"), QStringLiteral("Entrada"), 0},
                               {QStringLiteral("TOTNFE"), QStringLiteral("Total"), 0}});
        ajustaColunas();
        return;
    }
    RxDBGrid1->hide();
    RxDBGrid2->show();
    RxDBGrid2->OddRowColor = tipo == TipoXML::NFe ? QColor(192, 222, 250) : QColor(232, 255, 232);
    auto* q = static_cast<TADOQuery*>(RxDBGrid2->DataSource()->DataSet());
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select nfsaida.*, cliente.nomcli from nfsaida, cliente"));
    q->SQL.Add(QStringLiteral("where nfsaida.codcli = cliente.codcli and not (nfsaida.chavenfs = '')"
                              " and nfsaida.emisnfs between :inicio and :fim and nfsaida.tipodoc = :tipo"));
    q->SQL.Add(QStringLiteral("order by nfsaida.numenfs"));
    q->ParamByName(QStringLiteral("inicio")).setValue(inicio);
    q->ParamByName(QStringLiteral("fim")).setValue(fim);
    q->ParamByName(QStringLiteral("tipo")).setValue(tipo == TipoXML::NFe ? QStringLiteral("NFE") : QStringLiteral("NFC"));
    q->Open();
    q->FieldByName(QStringLiteral("TOTNFS"))->setCurrency(true);
    RxDBGrid2->setColumns({{QStringLiteral("NUMENFS"), QStringLiteral("Nº Nota"), 0},
                           {QStringLiteral("nomcli"), QStringLiteral("Cliente"), 0},
                           {QStringLiteral("EMISNFS"), QStringLiteral("Emissão"), 0},
                           {QStringLiteral("TOTNFS"), QStringLiteral("Total"), 0},
                           {QStringLiteral("TIPODOC"), QStringLiteral("Tipo"), 0},
                           {QStringLiteral("CANCELADA"), QStringLiteral("Canc."), 0}});
    ajustaColunas();
}

void TFrmExportaXML::ajustaColunas()
{
    // The lists' columns share the grid's width in fixed parts, whatever the window's size.
    const auto reparte = [](TDBGrid* grid, std::initializer_list<int> partes) {
        // Below 100 pixels, or with no model yet, the widths are left as they are. For a
        // 1000-pixel viewport, the issued-note list gets 100, 400, 150, 170, 90 and 90.
        const int largura = grid->viewport()->width();
        if (largura < 100 || grid->model() == nullptr)
            return;
        int c = 0;
        // The parts of each grid add up to 100. Parts beyond the model's column count are skipped.
        for (int pct : partes)
            if (c < grid->model()->columnCount())
                grid->setColumnWidth(c++, largura * pct / 100);
    };
    reparte(RxDBGrid2, {10, 40, 15, 17, 9, 9});
    reparte(RxDBGrid1, {12, 50, 18, 20});
}

bool TFrmExportaXML::eventFilter(QObject* watched, QEvent* event)
{
    // Only the two grid viewports are watched for resizing. Every event still passes on to TForm.
    if (event->type() == QEvent::Resize && (watched == RxDBGrid2->viewport() || watched == RxDBGrid1->viewport()))
        ajustaColunas();
    return TForm::eventFilter(watched, event);
}

// Counts what an export would find for a type: issued notes with a protocol, or entry notes with
// stored XML. It uses the same client or supplier join as the lists.
bool TFrmExportaXML::temDocumentos(TipoXML tipo)
{
    // What the lists hold and the export would write, cancelled notes included: a month whose
    // notes were all cancelled still has their files and events to hand over.
    const QDate d = data();
    TADOQuery q(nullptr, DM()->Connect);
    if (tipo == TipoXML::Entradas) {
        q.SQL.Add(QStringLiteral("select count(*) from nfentrada, fornecedor where nfentrada.codfor = fornecedor.codfor"
                                 " and not (nfentrada.chave = '') and nfentrada.emisnfe between :inicio and :fim"
                                 " and nfentrada.ARQXML <> ''"));
    } else {
        q.SQL.Add(QStringLiteral("select count(*) from nfsaida, cliente where nfsaida.codcli = cliente.codcli"
                                 " and not (nfsaida.chavenfs = '') and nfsaida.emisnfs between :inicio and :fim"
                                 " and nfsaida.tipodoc = :tipo and nfsaida.PROTOCOLONFE <> ''"));
        q.ParamByName(QStringLiteral("tipo")).setValue(tipo == TipoXML::NFe ? QStringLiteral("NFE") : QStringLiteral("NFC"));
    }
    q.ParamByName(QStringLiteral("inicio")).setValue(QDate(d.year(), d.month(), 1));
    q.ParamByName(QStringLiteral("fim")).setValue(QDate(d.year(), d.month(), UltimoDiaMes(d)));
    q.Open();
    return q.Fields(0)->AsInteger() > 0;
}

void TFrmExportaXML::cxSelecionarClick()
{
    // All three types are checked before anything is written. This lets one click export every
    // type that has documents, not only the selected one.
    const bool tem[3] = {temDocumentos(TipoXML::NFe), temDocumentos(TipoXML::NFCe), temDocumentos(TipoXML::Entradas)};
    if (!tem[0] && !tem[1] && !tem[2]) {
        ShowMessage(QStringLiteral("Nenhuma nota (NF-e/NFC-e/Entrada) foi encontrada neste período (%1).")
                        .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).standaloneMonthName(data().month())));
        Abort();
    }
    const TipoXML escolhido = tipo_;
    if (!tem[indice(escolhido)]) {
        ShowMessage(QStringLiteral("Nenhuma nota (%1) foi encontrada neste período (%2).")
                        .arg(escolhido == TipoXML::NFe ? QStringLiteral("NF-e")
                                                       : escolhido == TipoXML::NFCe ? QStringLiteral("NFC-e") : QStringLiteral("Entrada"),
                             QLocale(QLocale::Portuguese, QLocale::Brazil).standaloneMonthName(data().month())));
        Abort();
    }
    // The selected type goes first. Because escolhe reloads the grid that each export walks, tipo_
    // and the visible list end on the last type exported, and cxButton21Click reads tipo_ for the
    // subject.
    QList<TipoXML> ordem;
    switch (escolhido) {
    case TipoXML::NFe: ordem = {TipoXML::NFe, TipoXML::NFCe, TipoXML::Entradas}; break;
    case TipoXML::NFCe: ordem = {TipoXML::NFCe, TipoXML::NFe, TipoXML::Entradas}; break;
    case TipoXML::Entradas: ordem = {TipoXML::Entradas, TipoXML::NFe, TipoXML::NFCe}; break;
    }
    bool tudoCerto = true;
    for (TipoXML t : ordem) {
        if (!tem[indice(t)])
            continue;
        escolhe(t);
        const bool ok = t == TipoXML::NFe ? ExportaNFe() : t == TipoXML::NFCe ? ExportaNFCe() : ExportaEntradas();
        // A type whose archive fails does not stop the others, but it does keep the month from
        // being stamped. An exception from copia leaves the loop before the stamp as well.
        tudoCerto = tudoCerto && ok;
    }
    // The reminder stops only once the month was really handed over.
    if (tudoCerto) {
        // A pending edit is posted first, because closing and reopening the shared dataset to load
        // the new EXPXMLMES would otherwise drop it.
        TADOQuery* config = DM()->QuConfig;
        if (config->Editing())
            config->Post();
        TADOQuery gravar(nullptr, DM()->Connect);
        gravar.SQL.Add(QStringLiteral("update config set EXPXMLMES = :hoje"));
        gravar.ParamByName(QStringLiteral("hoje")).setValue(Clock::today());
        gravar.ExecSQL();
        config->Close();
        config->Open();
    }
}

bool TFrmExportaXML::ExportaNFe() { return exportaSaidas(TipoXML::NFe); }
bool TFrmExportaXML::ExportaNFCe() { return exportaSaidas(TipoXML::NFCe); }

// Loads the stored XML text into the component and saves its first note. With no destination, the
// note goes to the NF-e folder under the component's own file name, which refaz reads back from
// XmlFileName. Any failure or exception returns false.
bool TFrmExportaXML::reconstroi(const QString& arqxml, const QString& destinoLocal)
{
    try {
        nfe_->NotasFiscais.Clear();
        if (!nfe_->NotasFiscais.LoadXmlText(arqxml) || nfe_->NotasFiscais.Count() == 0)
            return false;
        NotaFiscal& nota = nfe_->NotasFiscais[0];
        if (destinoLocal.isEmpty())
            return nota.SaveXml(QString(), local(QStringLiteral("c:\\Zedmar\\nfe")));
        return nota.SaveXml(QFileInfo(destinoLocal).fileName(), QFileInfo(destinoLocal).absolutePath());
    } catch (const std::exception&) {
        return false;
    }
}

bool TFrmExportaXML::exportaSaidas(TipoXML tipo)
{
    const QString prefixo = tipo == TipoXML::NFe ? QStringLiteral("NF-e: ") : QStringLiteral("NFC-e: ");
    const QString mes = local(PastaDoMes(tipo, data()));
    QDir().mkpath(mes);
    // Shows one message per note and lets the loop go on, so a month with missing files can raise
    // many messages and still be zipped.
    const auto naoEncontrado = [&](TDataSet* q) {
        ShowMessage(QStringLiteral("Arquivo XML não encontrado.\n") + prefixo + q->FieldByName(QStringLiteral("NUMENFS"))->AsString());
    };
    // The source folders are listed once per export, not once per note.
    Pasta notas(QStringLiteral("c:\\Zedmar\\nfe"));
    const Pasta eventos[] = {Pasta(QStringLiteral("c:\\Zedmar\\nfe\\cancelamento")), Pasta(QStringLiteral("c:\\Zedmar\\nfe\\cce"))};
    TDataSet* q = RxDBGrid2->DataSource()->DataSet();
    // The grid is not repainted for each row. The catch re-enables it before rethrowing, so a
    // failed copy does not leave it frozen.
    q->DisableControls();
    try {
        for (q->First(); !q->Eof(); q->Next()) {
            // Notes without a protocol are skipped without a message, matching the protocol test
            // in temDocumentos.
            if (q->FieldByName(QStringLiteral("PROTOCOLONFE"))->AsString().trimmed().isEmpty())
                continue;
            const QString idnfe = q->FieldByName(QStringLiteral("IDNFE"))->AsString();
            // The key is the 44 characters from position 14 of IDNFE. A shorter IDNFE gives a
            // shorter string, which chaveValida rejects.
            const QString chave = idnfe.mid(14, 44);
            if (!chaveValida(chave)) {
                naoEncontrado(q);
                continue;
            }
            // The note's files live in the NF-e folder under its key, wherever IDNFE says.
            const QString nomeNota = chave + QStringLiteral("-nfe.xml");
            const QString nomeProc = chave + QStringLiteral("-procNfe.xml");
            const QString arqxml = q->FieldByName(QStringLiteral("ARQXML"))->AsString();
            // The rebuilt file is added to the listing only when reconstroi succeeds. If the
            // component names it other than nomeNota or nomeProc, existe stays false and the note
            // is reported as not found.
            const auto refaz = [&] {
                if (reconstroi(arqxml))
                    notas.acrescenta(QFileInfo(nfe_->NotasFiscais[0].XmlFileName).fileName());
            };
            // For a note that is not cancelled, the "-procNfe" file is preferred over the plain
            // one. A rebuild is tried only when neither is on disk.
            if (q->FieldByName(QStringLiteral("CANCELADA"))->AsString() != QLatin1String("S")) {
                if (!notas.existe(nomeProc) && !notas.existe(nomeNota) && !arqxml.isEmpty())
                    refaz();
                if (notas.existe(nomeProc))
                    copia(notas.arquivo(nomeProc), mes + u'/' + nomeProc);
                else if (notas.existe(nomeNota))
                    copia(notas.arquivo(nomeNota), mes + u'/' + nomeNota);
                else
                    naoEncontrado(q);
                continue;
            }
            // Cancelled notes go to a Canceladas subfolder, together with their event file. The
            // event may be found in the cancellation folder, the cce folder and the NF-e folder;
            // each copy replaces the previous one, so the NF-e folder's copy wins. Only the plain
            // "-nfe.xml" is copied for a cancelled note.
            const QString canceladas = mes + QStringLiteral("/Canceladas");
            QDir().mkpath(canceladas);
            if (!notas.existe(nomeNota) && !arqxml.isEmpty())
                refaz();
            const QString evento = QStringLiteral("110111") + chave + QStringLiteral("01-procEventoNFe.xml");
            for (const Pasta* pasta : {&eventos[0], &eventos[1], static_cast<const Pasta*>(&notas)}) {
                if (pasta->existe(evento))
                    copia(pasta->arquivo(evento), canceladas + u'/' + evento);
            }
            if (notas.existe(nomeNota))
                copia(notas.arquivo(nomeNota), canceladas + u'/' + nomeNota);
            else
                naoEncontrado(q);
        }
    } catch (...) {
        q->EnableControls();
        throw;
    }
    q->EnableControls();

    // The archive sits inside the month folder. compacta excludes *.zip, so the archive never
    // contains itself or an earlier archive.
    const QString zip = mes + u'/' + MesAno(data()) + QStringLiteral(".zip");
    if (!compacta(mes, zip, true, tipo == TipoXML::NFe ? QStringLiteral("das NF-e") : QStringLiteral("das NFC-e")))
        return false;
    // Offers to save a copy under a default name such as "NFe_" plus MesAno. Cancelling the dialog
    // still leaves the export counted as done.
    copiaArquivo(zip, mes + (tipo == TipoXML::NFe ? QStringLiteral("/NFe_") : QStringLiteral("/NFC_")) + MesAno(data())
                          + QStringLiteral(".zip"));
    // When a mail account user is set, the mail dialog opens right after each type's archive.
    if (!DM()->QuConfig->FieldByName(QStringLiteral("EMAILUSER"))->AsString().isEmpty())
        cxButton21Click();
    return true;
}

// Entry notes are always rebuilt from their stored XML, named after their key. Rows without XML or
// with an invalid key are skipped, and a failed rebuild is passed over without a message.
bool TFrmExportaXML::ExportaEntradas()
{
    const QString pasta = local(PastaDoMes(TipoXML::Entradas, data()));
    QDir().mkpath(pasta);
    TDataSet* q = RxDBGrid1->DataSource()->DataSet();
    q->DisableControls();
    for (q->First(); !q->Eof(); q->Next()) {
        const QString arqxml = q->FieldByName(QStringLiteral("ARQXML"))->AsString();
        const QString chave = q->FieldByName(QStringLiteral("CHAVE"))->AsString().trimmed();
        if (arqxml.isEmpty() || !chaveValida(chave))
            continue;
        reconstroi(arqxml, pasta + u'/' + chave + QStringLiteral("-nfe.xml"));
    }
    q->EnableControls();
    if (!QDir(pasta).exists()) {
        ShowMessage(QStringLiteral("Arquivos não encontrados."));
        return false;
    }
    const QString zip = pasta + u'/' + MesAno(data()) + QStringLiteral(".zip");
    // Not recursive: only the files directly in the entries folder go into the archive.
    if (!compacta(pasta, zip, false, QStringLiteral("das notas de entrada")))
        return false;
    copiaArquivo(zip, pasta + QStringLiteral("/Entradas_") + MesAno(data()) + QStringLiteral(".zip"));
    if (!DM()->QuConfig->FieldByName(QStringLiteral("EMAILUSER"))->AsString().isEmpty())
        cxButton21Click();
    return true;
}

bool TFrmExportaXML::compacta(const QString& pasta, const QString& zip, bool recursivo, const QString& rotulo)
{
    // A leftover archive of an earlier export would otherwise be updated, not made anew.
    QFile::remove(zip);
    // These are the archiver's add command, zip format, "yes to all" and, for issued notes,
    // recursion into subfolders such as Canceladas. "-xr!*.zip" excludes every zip file at any
    // depth.
    QStringList argumentos{QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-y"), zip};
    if (recursivo)
        argumentos << QStringLiteral("-r");
    argumentos << QStringLiteral("-xr!*.zip") << pasta + QStringLiteral("/*");
    const int status = SystemServices::instance().runProgram(Arquivador(), argumentos, kEsperaArquivador);
    // Success needs exit status 0 and a non-empty archive on disk. An exit status of 2 produces
    // "terminou com o código 2".
    if (status == 0 && QFileInfo(zip).isFile() && QFileInfo(zip).size() > 0)
        return true;
    QString motivo;
    if (status == process::NotStarted)
        motivo = QStringLiteral("o compactador (7-Zip) não foi encontrado");
    else if (status == process::TimedOut)
        motivo = QStringLiteral("o compactador não terminou a tempo");
    else
        motivo = QStringLiteral("o compactador terminou com o código %1").arg(status);
    ShowMessage(QStringLiteral("Não foi possível compactar os arquivos %1: %2.\nA exportação deste mês não foi registrada.")
                    .arg(rotulo, motivo));
    return false;
}

// nomeArquivo_ takes the default name before the dialog, so a cancelled dialog still leaves
// cxButton21Click a name to work with. A chosen "notas" becomes "notas.zip".
void TFrmExportaXML::copiaArquivo(const QString& zip, const QString& nomePadrao)
{
    nomeArquivo_ = nomePadrao;
    g_zip = zip;
    const std::optional<QString> escolhido =
        SaveFileDialog(QStringLiteral("Selecione o Local de Destino"), QStringLiteral("*.zip"), QFileInfo(nomePadrao).absolutePath(),
                       nomePadrao);
    if (!escolhido)
        return;
    QString nome = *escolhido;
    if (nome.right(4) != QLatin1String(".zip"))
        nome += QStringLiteral(".zip");
    nomeArquivo_ = nome;
    // When the chosen path is the archive itself, the copy is skipped, because copia would delete
    // its own source first.
    if (QFileInfo(nome).absoluteFilePath() != QFileInfo(zip).absoluteFilePath())
        copia(zip, nome);
}

// Builds the subject from the type, the month as "MM/yyyy", the masked CNPJ and the company name
// cut to 35 characters, joined by " | ". With no empresa row, the CNPJ and name are empty.
void TFrmExportaXML::cxButton21Click()
{
    QString prefixo = QStringLiteral("NF-e(s) do mês ");
    if (tipo_ == TipoXML::NFCe)
        prefixo = QStringLiteral("NFC-e(s) do mês ");
    else if (tipo_ == TipoXML::Entradas)
        prefixo = QStringLiteral("Notas de Compra do mês ");
    TADOQuery empresa(nullptr, DM()->Connect);
    empresa.SQL.Add(QStringLiteral("select CNPEMP, NOMEMP from empresa"));
    empresa.Open();
    const QString cnpj = empresa.IsEmpty() ? QString() : cnpjFormatado(empresa.Fields(0)->AsString());
    const QString nome = empresa.IsEmpty() ? QString() : empresa.Fields(1)->AsString().left(35).trimmed();
    g_assunto = prefixo + data().toString(QStringLiteral("MM/yyyy")) + QStringLiteral(" | ") + cnpj + QStringLiteral(" | ") + nome;
    // When nothing has been exported for this type and month, the whole export runs first. With a
    // mail account set, that export has already opened the dialog, so the method returns here.
    if (nomeArquivo_.isEmpty()) {
        cxSelecionarClick();
        // With an account set the export has already shown the dialog for each archive.
        if (nomeArquivo_.isEmpty() || !DM()->QuConfig->FieldByName(QStringLiteral("EMAILUSER"))->AsString().isEmpty())
            return;
    }
    QString arquivo = nomeArquivo_;
    if (arquivo.right(4) != QLatin1String(".zip"))
        arquivo += QStringLiteral(".zip");
    // g_zip is replaced by the user's chosen copy only when that file exists. A cancelled save
    // leaves a default name that may not exist, and the archive in the month folder is kept.
    if (QFile::exists(arquivo))
        g_zip = arquivo;
    if (!DialogoEmailXML()) {
        ShowMessage(QStringLiteral("Recurso não disponível nesta versão."));
        return;
    }
    DialogoEmailXML()();
}

// Opens the folder of the selected type and month in the system's file viewer, but only after an
// export has created it.
void TFrmExportaXML::cxButton2Click()
{
    const QString pasta = local(PastaDoMes(tipo_, data()));
    if (!QDir(pasta).exists()) {
        ShowMessage(QStringLiteral("É necessário Exportar as notas antes, para poder visualiza-los."));
        return;
    }
    SystemServices::instance().openUrl(QUrl::fromLocalFile(pasta));
}

void TFrmExportaXML::cxButton1Click()
{
    // Entry notes have no Inutilizadas folder, so the button does nothing for them.
    if (tipo_ == TipoXML::Entradas)
        return;
    const QString pasta = local(PastaDoMes(tipo_, data())) + QStringLiteral("/Inutilizadas");
    if (!QDir(pasta).exists()) {
        ShowMessage(tipo_ == TipoXML::NFe ? QStringLiteral("Nenhuma Inutilização de NF-e foi encontrada.")
                                          : QStringLiteral("Nenhuma Inutilização de NFC-e \"Cupom\" foi encontrada."));
        return;
    }
    SystemServices::instance().openUrl(QUrl::fromLocalFile(pasta));
}

// Posts any pending config edit before the form is freed with caFree.
void TFrmExportaXML::FormClose(TCloseAction& action)
{
    if (DM()->QuConfig->Editing())
        DM()->QuConfig->Post();
    action = caFree;
}

void TFrmExportaXML::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Setting key to 0 keeps Alt+F4 from being handled again after this form closes itself.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

// Registers the form's factory under the menu entry name, so the catalog can create the form when
// asked.
void registerDeskToolsForms()
{
    FormCatalog::instance().add(QStringLiteral("ExportarNFeEmitidas1"), QStringLiteral("TFrmExportaXML"),
                                [](QWidget* owner) { return new TFrmExportaXML(owner); });
}

} // namespace zedmar::desktools
