/*
 * The desk's three pickers and what they feed. The intermediary dialog edits INTERNOME and
 * INTERINTCNPJ of the current note in DM()->QuNFSaida and takes the CNPJ from the row of
 * DM()->QuIntermediador that has the chosen name. The country picker keeps its confirmed choice in
 * file-level strings, which PaisDestinoNome and PaisDestinoCodigo read. CertificadosConhecidos
 * gathers PKCS#12 bundles from files, stored settings and the `config` table, and
 * LeCertificadosPFX turns them into one list entry per serial. SelecionaCertificado shows that
 * list and posts the chosen serial to QuConfig.NSERIE. The intermediary and country dialogs are
 * single instances made on first use; a new certificate picker is made for each call.
 */
#include "fiscal/desk/tools/USeletores.h"

#include "data/DM.h"
#include "fiscal/desk/nfsaida/ConfiguracoesDesk.h"
#include "fiscal/nfe/engine/ZERuDFeSSL.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>


namespace zedmar::desktools {

namespace {

// The last confirmed country. Only the country picker's cxButton1Click sets these, and they keep
// their value between showings. They start empty, so PaisDestinoNome and PaisDestinoCodigo return
// empty until a country has been confirmed.
QString g_paisNome;
QString g_paisCodigo;

// Shorthand for a field of the current note, looked up by name in the note query.
TField* campoNota(const char* nome) { return DM()->QuNFSaida->FieldByName(QLatin1String(nome)); }

} // namespace

// ---- intermediary

TFrmNFSaidaIntermediario* FrmNFSaidaIntermediario()
{
    // QPointer turns null when the dialog is destroyed, so the next call builds a new one instead
    // of returning a dangling pointer.
    static QPointer<TFrmNFSaidaIntermediario> janela;
    if (!janela)
        janela = new TFrmNFSaidaIntermediario(nullptr);
    return janela;
}

TFrmNFSaidaIntermediario::TFrmNFSaidaIntermediario(QWidget* owner)
    : DialogoDesk(owner, QStringLiteral("FrmNFSaidaIntermediario"), QStringLiteral("Selecione o Intermediador"), 326, 272)
{
    auto* root = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    // The look-up lists the NOME values of DsIntermediador and writes the chosen one into
    // INTERNOME of the note.
    DBLookupComboBox1 = new TDBLookupComboBox(this, QStringLiteral("DBLookupComboBox1"), DM()->DsNFSaida, QStringLiteral("INTERNOME"), DM()->DsIntermediador,
        QStringLiteral("NOME"), QStringLiteral("NOME"));
    cxButton2 = new QToolButton(this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setText(QStringLiteral("..."));
    cxButton2->setToolTip(QStringLiteral("Cadastrar / Consultar Intermediador"));
    auto* linha = new QHBoxLayout;
    linha->addWidget(DBLookupComboBox1, 1);
    linha->addWidget(cxButton2);
    campos->addRow(QStringLiteral("Intermediador"), linha);
    DBEdit1 = new TDBEdit(this, QStringLiteral("DBEdit1"));
    DBEdit1->setDataSource(DM()->DsNFSaida);
    DBEdit1->setDataField(QStringLiteral("INTERINTCNPJ"));
    // Read-only because the CNPJ only ever comes from the register, through escolheu or FormShow.
    DBEdit1->setReadOnly(true);
    campos->addRow(QStringLiteral("CNPJ"), DBEdit1);
    root->addLayout(campos);
    root->addStretch(1);
    auto* base = new QHBoxLayout;
    base->addStretch(1);
    cxButton1 = botao(QStringLiteral("cxButton1"), QStringLiteral("Selecionar"));
    base->addWidget(cxButton1);
    root->addLayout(base);

    bind(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    bind(cxButton2, &QToolButton::clicked, this, [this] { cxButton2Click(); });
    // After the look-up has written the name: the register's row of that name gives the CNPJ.
    bind(DBLookupComboBox1, &QComboBox::activated, this, [this] { escolheu(); });
}

void TFrmNFSaidaIntermediario::FormShow()
{
    TADOQuery* nota = DM()->QuNFSaida;
    if (campoNota("INTERNOME")->AsString().isEmpty())
        DBLookupComboBox1->setFocus();
    // A key shorter than 5 characters marks a note that has not been issued. An empty CHAVENFS,
    // for example, has length 0, so the note is put into edit.
    if (!nota->Editing() && campoNota("CHAVENFS")->AsString().length() < 5)
        nota->Edit();
    // An issued note keeps its intermediary: the look-up only shows it.
    DBLookupComboBox1->ReadOnly = !nota->Editing();
    TADOQuery* registro = DM()->QuIntermediador;
    // When the note is editable and the register query sits on a real row (CODINT > 0), that row
    // overwrites the note's name and CNPJ. This carries in the row last used in the register.
    if (nota->Editing() && registro->Active() && !registro->IsEmpty()
        && registro->FieldByName(QStringLiteral("CODINT"))->AsInteger() > 0) {
        campoNota("INTERNOME")->setAsString(registro->FieldByName(QStringLiteral("NOME"))->AsString());
        campoNota("INTERINTCNPJ")->setAsString(registro->FieldByName(QStringLiteral("CNPJINTERM"))->AsString());
    }
}

void TFrmNFSaidaIntermediario::escolheu()
{
    TADOQuery* nota = DM()->QuNFSaida;
    // A note that is not in edit has a read-only look-up, so there is nothing to write.
    if (!nota->Editing())
        return;
    TADOQuery* registro = DM()->QuIntermediador;
    // Locate moves the register's cursor to the row with this name. When no row matches,
    // INTERINTCNPJ keeps its old value.
    if (registro->Locate(QStringLiteral("NOME"), campoNota("INTERNOME")->Value()))
        campoNota("INTERINTCNPJ")->setAsString(registro->FieldByName(QStringLiteral("CNPJINTERM"))->AsString());
}

void TFrmNFSaidaIntermediario::cxButton2Click()
{
    // Closes without a modal result, so the caller sees the dialog as not confirmed while the user
    // works in the register.
    FormCatalog::instance().openItem(QStringLiteral("IntermediadoresdeVendaouPagamento1"));
    Close();
}

void TFrmNFSaidaIntermediario::cxButton1Click()
{
    // A CNPJ made only of spaces counts as empty. Abort ends the click before the modal result is
    // set, so the dialog stays open.
    if (campoNota("INTERINTCNPJ")->AsString().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("É necessário informar o CNPJ do Intermediador."));
        DBEdit1->setFocus();
        Abort();
    }
    setModalResult(mrOk);
    Close();
}

void TFrmNFSaidaIntermediario::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_Escape) {
        // Clearing the key keeps the base handler from also acting on Escape. Any pending edit of
        // the note is discarded before closing.
        key = 0;
        if (DM()->QuNFSaida->Editing())
            DM()->QuNFSaida->Cancel();
        Close();
        return;
    }
    DialogoDesk::FormKeyDown(key, shift);
}

// ---- destination country

const QList<Pais>& Paises()
{
    // The list is read once and kept for the whole run; if the resource cannot be opened, it stays
    // empty. Blank lines and lines starting with '#' are skipped. A line counts only when it
    // splits on ';' into exactly two parts, name then code, so "a;b;c" is dropped. Entries keep
    // the file's order.
    static const QList<Pais> lista = [] {
        QList<Pais> l;
        QFile f(QStringLiteral(":/zedmar/desktools/paises.csv"));
        if (!f.open(QIODevice::ReadOnly))
            return l;
        for (const QByteArray& bruta : f.readAll().split('\n')) {
            const QString linha = QString::fromUtf8(bruta).trimmed();
            if (linha.isEmpty() || linha.startsWith(u'#'))
                continue;
            const QStringList partes = linha.split(u';');
            if (partes.size() == 2)
                l.append({partes[0].trimmed(), partes[1].trimmed()});
        }
        return l;
    }();
    return lista;
}

TFrmNFSaidaSelecionaPais* FrmNFSaidaSelecionaPais()
{
    static QPointer<TFrmNFSaidaSelecionaPais> janela;
    if (!janela)
        janela = new TFrmNFSaidaSelecionaPais(nullptr);
    return janela;
}

QString PaisDestinoNome() { return g_paisNome.trimmed(); }
QString PaisDestinoCodigo() { return g_paisCodigo.trimmed(); }

TFrmNFSaidaSelecionaPais::TFrmNFSaidaSelecionaPais(QWidget* owner)
    : DialogoDesk(owner, QStringLiteral("FrmNFSaidaSelecionaPais"), QStringLiteral("Selecione o País de Destino"), 361, 202)
{
    auto* root = new QVBoxLayout(this);
    auto* rotulo = new QLabel(QStringLiteral("País de Destino:"), this);
    rotulo->setObjectName(QStringLiteral("Label1"));
    root->addWidget(rotulo);
    ComboBoxPais = new QComboBox(this);
    ComboBoxPais->setObjectName(QStringLiteral("ComboBoxPais"));
    ComboBoxCodigo = new QComboBox(this);
    ComboBoxCodigo->setObjectName(QStringLiteral("ComboBoxCodigo"));
    // A hidden combo that runs parallel to the names, index for index. The currentIndexChanged
    // binding below keeps the two combos on the same row.
    ComboBoxCodigo->hide();
    for (const Pais& p : Paises()) {
        ComboBoxPais->addItem(p.nome);
        ComboBoxCodigo->addItem(p.codigo);
    }
    // The picker starts with no country selected, so cxButton1Click refuses until the user picks
    // one.
    ComboBoxPais->setCurrentIndex(-1);
    root->addWidget(ComboBoxPais);
    root->addStretch(1);
    auto* base = new QHBoxLayout;
    base->addStretch(1);
    cxButton1 = botao(QStringLiteral("cxButton1"), QStringLiteral("&Selecionar"));
    base->addWidget(cxButton1);
    root->addLayout(base);
    bind(ComboBoxPais, &QComboBox::currentIndexChanged, this, [this](int i) { ComboBoxCodigo->setCurrentIndex(i); });
    bind(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
}

void TFrmNFSaidaSelecionaPais::cxButton1Click()
{
    const int i = ComboBoxPais->currentIndex();
    // Abort stops here before the globals are assigned, so the previous choice survives a refused
    // click.
    if (i < 0) {
        ShowMessage(QStringLiteral("É necessário informar o País de destino."));
        ComboBoxPais->setFocus();
        Abort();
    }
    g_paisNome = ComboBoxPais->itemText(i);
    g_paisCodigo = ComboBoxCodigo->itemText(i);
    setModalResult(mrOk);
    Close();
}

// ---- certificate

TFrmSelecionarCertificado::TFrmSelecionarCertificado(QWidget* owner)
    : DialogoDesk(owner, QStringLiteral("FrmSelecionarCertificado"), QStringLiteral("Selecione o Certificado"), 880, 320)
{
    auto* root = new QVBoxLayout(this);
    // The grid has five columns. Column 0 holds the serial, which SerieEscolhida reads.
    StringGrid1 = new QTableWidget(0, 5, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Nº de Série"), QStringLiteral("Razão Social"), QStringLiteral("CNPJ"), QStringLiteral("Validade"),
         QStringLiteral("Certificadora")});
    int coluna = 0;
    for (int largura : {220, 270, 120, 80, 150})
        StringGrid1->setColumnWidth(coluna++, largura);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->verticalHeader()->hide();
    root->addWidget(StringGrid1, 1);
    auto* base = new QHBoxLayout;
    base->addStretch(1);
    cxButton1 = botao(QStringLiteral("cxButton1"), QStringLiteral("&Selecionar"));
    base->addWidget(cxButton1);
    root->addLayout(base);
    bind(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    // A double click does the same as pressing the button.
    bind(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { cxButton1->click(); });
}

void TFrmSelecionarCertificado::Preenche(const TListaCertificados& lista)
{
    // Old rows are cleared first. Certificates with a blank CNPJ are skipped, so the grid can have
    // fewer rows than `lista`.
    StringGrid1->setRowCount(0);
    for (int i = 0; i < lista.Count(); ++i) {
        const TDadosCertificado* c = lista.GetItem(i);
        if (c->Cnpj.trimmed().isEmpty())
            continue;
        const int linha = StringGrid1->rowCount();
        StringGrid1->insertRow(linha);
        const QStringList celulas = {c->SerialNumber, c->CompanyName, c->Cnpj,
                                     c->ValidTo.date().toString(QStringLiteral("dd/MM/yyyy")), c->CertificationAuthority};
        for (int col = 0; col < celulas.size(); ++col)
            StringGrid1->setItem(linha, col, new QTableWidgetItem(celulas[col]));
    }
    // The first row is preselected, so pressing Selecionar at once returns that certificate's
    // serial.
    if (StringGrid1->rowCount() > 0)
        StringGrid1->selectRow(0);
}

QString TFrmSelecionarCertificado::SerieEscolhida() const
{
    const int linha = StringGrid1->currentRow();
    // With no current row or no first cell, the result is an empty string, which
    // SelecionaCertificado treats as no choice.
    if (linha < 0 || !StringGrid1->item(linha, 0))
        return {};
    return StringGrid1->item(linha, 0)->text();
}

void TFrmSelecionarCertificado::cxButton1Click()
{
    // The result is set before closing so whoever waits on the dialog sees mrOk. An explicit Close
    // is needed only when the dialog was not shown modally.
    setModalResult(mrOk);
    if (!isShownModal())
        Close();
}

void LeCertificadosPFX(const QList<QByteArray>& pfxs, const QString& senha, TListaCertificados& lista)
{
    // The seen set starts with the serials already in `lista`, so calling this again adds no
    // duplicates. When the same certificate is found in several bundles, the first one wins.
    QSet<QString> series;
    for (int i = 0; i < lista.Count(); ++i)
        series.insert(lista.GetItem(i)->SerialNumber);
    for (const QByteArray& pfx : pfxs) {
        if (pfx.isEmpty())
            continue;
        // If loading a bundle throws any std::exception (wrong password, not a bundle), that
        // bundle is silently dropped.
        try {
            TDFeSSL ssl;
            ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
            ssl.SetDadosPFX(pfx);
            ssl.SetSenha(senha);
            ssl.LoadCertificate();
            const TDadosCertificado& dados = ssl.CertificateData();
            if (series.contains(dados.SerialNumber))
                continue;
            series.insert(dados.SerialNumber);
            *lista.New() = dados;
        } catch (const std::exception&) {
            // Not readable with the program's password: not one of the program's certificates.
        }
    }
}

void CertificadosConhecidos(TADOConnection& conn, const QString& arquivoConfigurado, TListaCertificados& lista)
{
    QList<QByteArray> pfxs;
    // Empty paths and files that cannot be opened are skipped without an error. Paths are resolved
    // against the program home.
    const auto le = [&](const QString& caminho) {
        if (caminho.isEmpty())
            return;
        QFile f(ProgramHome::resolve(caminho));
        if (f.open(QIODevice::ReadOnly))
            pfxs.append(f.readAll());
    };
    // Sources are read in this order: the configured file, the stored bundle, the two fixed paths,
    // then config.CERT. Because the first bundle with a given serial is the one kept, earlier
    // sources take precedence.
    le(arquivoConfigurado);
    if (const QByteArray guardado = nfsaida::ConfiguracoesDesk::PFXGuardado(); !guardado.isEmpty())
        pfxs.append(guardado);
    le(QStringLiteral("c:\\Zedmar\\Certificado.pfx"));
    le(QStringLiteral("c:\\Zedmar\\data5\\certificado.pfx"));
    TADOQuery cert(nullptr, &conn);
    cert.SQL.Add(QStringLiteral("select CERT from config"));
    cert.Open();
    // Only the first field of the first row is used.
    if (!cert.IsEmpty())
        pfxs.append(cert.Fields(0)->AsBytes());
    LeCertificadosPFX(pfxs, nfsaida::ConfiguracoesDesk::senhaCertificado(), lista);
}

QString SelecionaCertificado(const TListaCertificados& lista, const std::function<int(TFrmSelecionarCertificado&)>& mostra)
{
    TFrmSelecionarCertificado picker;
    picker.Preenche(lista);
    // `mostra`, when given, replaces ShowModal. Any result other than mrOk returns empty and
    // leaves `config` untouched.
    const int resultado = mostra ? mostra(picker) : picker.ShowModal();
    if (resultado != mrOk)
        return {};
    const QString serie = picker.SerieEscolhida();
    if (serie.isEmpty())
        return {};
    TADOQuery* config = DM()->QuConfig;
    // Posting commits the serial together with any other pending edit of the config row.
    if (!config->Editing())
        config->Edit();
    config->FieldByName(QStringLiteral("NSERIE"))->setAsString(serie);
    config->Post();
    return serie;
}

} // namespace zedmar::desktools
