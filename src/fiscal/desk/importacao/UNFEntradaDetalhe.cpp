/*
 * Builds and runs the review grid for the staged items of one import that matched no product, over
 * the nfentradadetalhe rows of one CODNFE. Carrega fills the group and unit boxes and opens the
 * rows through abre. Grid edits reach aposEdicao through field change handlers queued on the event
 * loop; the boxes call it directly after writing CODGRU or CODUNI. aposEdicao posts the line,
 * keeps price and margin in step, and asks once per column whether to apply the value to the other
 * lines, keeping the answer in marcas_ until the next Carrega. carregando_ silences those handlers
 * while the form itself writes fields or moves the cursor.
 */
#include "fiscal/desk/importacao/UNFEntradaDetalhe.h"

#include "data/DM.h"
#include "fiscal/desk/entrada/NFEntradaBanco.h"
#include "fiscal/desk/importacao/ImportacaoRegras.h"
#include "platform/core/Clock.h"
#include "platform/core/Currency.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBGrid.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zedmar {

using importacao::Coluna;

namespace {

// One grid column: the dataset field, its caption, and whether the grid refuses edits there (only
// the two lookup names, GRUPO and UNIDADE).
struct ColunaGrade {
    const char* campo;
    const char* titulo;
    bool somenteLeitura = false;
};
// The grid's columns in order.
const ColunaGrade kColunas[] = {
    {"IDEPRO", "Cód. Fábrica"},        {"GTINEAN", "GTIN / EAN"},     {"DESPRO", "Descrição"},
    {"GRUPO", "Grupo", true},          {"UNIDADE", "Uni.", true},     {"QTDPRO", "Qtd."},
    {"CUSPRO", "Custo U.+Impostos"},   {"LUCPRO", "Marge(%)"},        {"PREPRO", "Preço Venda"},
    {"CONFIRMA", "X"},                 {"MARPRO", "Marca"},           {"ATAPRO", "P. Atacado"},
    {"QTMPRO", "Qtd. Mín."},           {"CFOP", "CFOP"},              {"CFOPD", "CFOP p/ Dentro/UF"},
    {"CFOPF", "CFOP p/ Fora/UF"},      {"CSOSN", "CSOSN"},            {"CSTICMS", "CST ICMS"},
    {"ORIGEM", "Origem"},              {"CUSTOBRUTO", "Custo Bruto"}, {"ICMSST", "V. ICMS ST"},
    {"IPI", "V. IPI"},                 {"FRETE", "Frete"},            {"DESCONTO", "Desconto"},
    {"VOUTDESP", "Outras Desp."},      {"QTDEMBALAGEM", "Qtd. Embalagem"},
};

} // namespace

TFrmNFEntradaDetalhe::TFrmNFEntradaDetalhe(QWidget* owner) : TForm(owner, QStringLiteral("FrmNFEntradaDetalhe"))
{
    setWindowTitle(QStringLiteral("Lista de Produtos Importados não Cadastrados"));
    resize(1300, 600);
    KeyPreview = true;

    // Groups without a section are left out, so every group picked in the box can hand its CODSEC
    // to the line.
    QuGrupos = new TADOQuery(this, DM()->Connect);
    QuGrupos->SQL.Add(QStringLiteral("select CODGRU, DESGRU, CODSEC from grupo where codsec is not null order by desgru"));
    QuUnidades = new TADOQuery(this, DM()->Connect);
    QuUnidades->SQL.Add(QStringLiteral("select CODUNI, DESUNI from unidade order by desuni"));

    // Ordered by CODDET, so the first line shown is the lowest key, the same one primeiraLinha
    // reads from the database.
    QuDetalhe = new TADOQuery(this, DM()->Connect);
    QuDetalhe->SQL.Add(QStringLiteral("select * from nfentradadetalhe where codnfe = :codnfe order by coddet"));
    (new TAutoIncField(QuDetalhe, QStringLiteral("CODDET")))->setReadOnly(true);
    new TIntegerField(QuDetalhe, QStringLiteral("CODNFE"));
    new TStringField(QuDetalhe, QStringLiteral("IDEPRO"), 18);
    new TStringField(QuDetalhe, QStringLiteral("GTINEAN"), 14);
    new TStringField(QuDetalhe, QStringLiteral("DESPRO"), 120);
    new TStringField(QuDetalhe, QStringLiteral("DESPROORIGINAL"), 120);
    for (const char* c : {"CODGRU", "CODSEC", "CODUNI", "CFOP", "CFOPD", "CFOPF", "CSOSN", "CODFOR"})
        new TIntegerField(QuDetalhe, QLatin1String(c));
    for (const char* c : {"QTDPRO", "LUCPRO", "QTMPRO", "QTDEMBALAGEM"})
        new TFloatField(QuDetalhe, QLatin1String(c));
    for (const char* c : {"CUSPRO", "PREPRO", "CUSTOBRUTO", "ICMSST", "IPI", "FRETE", "DESCONTO"})
        new TCurrencyField(QuDetalhe, QLatin1String(c));
    for (const char* c : {"ATAPRO", "VOUTDESP"})
        new TBCDField(QuDetalhe, QLatin1String(c));
    new TStringField(QuDetalhe, QStringLiteral("CONFIRMA"), 1);
    new TStringField(QuDetalhe, QStringLiteral("CONFIRMACADASTRO"), 1);
    new TStringField(QuDetalhe, QStringLiteral("MARPRO"), 35);
    new TStringField(QuDetalhe, QStringLiteral("CSTICMS"), 2);
    new TStringField(QuDetalhe, QStringLiteral("ORIGEM"), 1);
    // Display-only columns: each shows the description found in its list for the line's code, and
    // the code changes only through the boxes under the grid.
    auto lookup = [this](const char* nome, const char* chave, TADOQuery* lista, const char* resultado) {
        auto* f = new TStringField(QuDetalhe, QLatin1String(nome), 40);
        f->setFieldKind(fkLookup);
        f->setLookup(QLatin1String(chave), lista, QLatin1String(chave), QLatin1String(resultado));
        f->setReadOnly(true);
    };
    lookup("GRUPO", "CODGRU", QuGrupos, "DESGRU");
    lookup("UNIDADE", "CODUNI", QuUnidades, "DESUNI");
    DsDetalhe = new TDataSource(this, QuDetalhe);

    auto* v = new QVBoxLayout(this);
    dxDBGrid1 = new TDBGrid(this, QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setOddRowTint(false);
    dxDBGrid1->setDataSource(DsDetalhe);
    QList<TColumn> colunas;
    // CONFIRMA becomes a tick box; every other column is a plain cell, read-only as kColunas says.
    for (const ColunaGrade& c : kColunas)
        colunas.append(QLatin1String(c.campo) == QLatin1String("CONFIRMA")
                           ? TColumn::checkBox(QLatin1String(c.campo), QString::fromUtf8(c.titulo))
                           : TColumn{QLatin1String(c.campo), QString::fromUtf8(c.titulo), 0, c.somenteLeitura});
    dxDBGrid1->setColumns(colunas);
    // Twenty-six columns do not fit a screen by shares: each is as wide as its caption (the
    // description wider), and the last informative ones scroll.
    const QFontMetrics fm(dxDBGrid1->horizontalHeader()->font());
    const QHash<QString, int> largas = {{QStringLiteral("DESPRO"), 260}, {QStringLiteral("GRUPO"), 110},
                                        {QStringLiteral("GTINEAN"), 110}, {QStringLiteral("IDEPRO"), 100}};
    // Example: a caption 40 pixels wide gets a 58-pixel column; a short caption such as "X" still
    // gets the 44-pixel floor; the four named fields take their fixed widths.
    for (int i = 0; i < colunas.size(); ++i)
        dxDBGrid1->setColumnWidth(i, largas.value(colunas[i].FieldName, std::max(44, fm.horizontalAdvance(colunas[i].Title) + 18)));
    for (const char* c : {"CUSPRO", "PREPRO", "CUSTOBRUTO", "ICMSST", "IPI", "FRETE", "DESCONTO", "ATAPRO", "VOUTDESP"})
        QuDetalhe->FieldByName(QLatin1String(c))->setDisplayFormat(QStringLiteral("#,##0.00"));
    v->addWidget(dxDBGrid1, 1);

    auto* linha = new QHBoxLayout;
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    linha->addWidget(Label2, 1);
    auto* lGrupo = new QLabel(QStringLiteral("Grupo:"), this);
    cbGrupo = new QComboBox(this);
    cbGrupo->setObjectName(QStringLiteral("cbGrupo"));
    cbGrupo->setMinimumWidth(200);
    auto* lUnidade = new QLabel(QStringLiteral("Uni.:"), this);
    cbUnidade = new QComboBox(this);
    cbUnidade->setObjectName(QStringLiteral("cbUnidade"));
    cbUnidade->setMinimumWidth(90);
    linha->addWidget(lGrupo);
    linha->addWidget(cbGrupo);
    linha->addWidget(lUnidade);
    linha->addWidget(cbUnidade);
    v->addLayout(linha);

    auto* rodape = new QHBoxLayout;
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    rodape->addWidget(Label1, 1);
    cxSelecionar = new QPushButton(QStringLiteral(" &Cadastrar Selecionados"), this);
    cxSelecionar->setObjectName(QStringLiteral("cxSelecionar"));
    cxButton6 = new QPushButton(QStringLiteral("Fechar"), this);
    cxButton6->setObjectName(QStringLiteral("cxButton6"));
    rodape->addWidget(cxSelecionar);
    rodape->addWidget(cxButton6);
    v->addLayout(rodape);

    bind(cxSelecionar, &QPushButton::clicked, this, [this] { cxSelecionarClick(); });
    bind(cxButton6, &QPushButton::clicked, this, [this] { cxButton6Click(); });
    // activated fires only on a user's choice, not on setCurrentIndex, so linhaAtual can move the
    // boxes without writing to the line.
    bind(cbGrupo, &QComboBox::activated, this, [this] { grupoEscolhido(); });
    bind(cbUnidade, &QComboBox::activated, this, [this] { unidadeEscolhida(); });
    // Every cursor move shows the new line's product in the label and its group and unit in the
    // boxes.
    QuDetalhe->AfterScroll = [this](TDataSet*) { linhaAtual(); };

    // After an accepted edit: price and margin, then the apply-to-all question.
    const std::pair<const char*, std::optional<Coluna>> editados[] = {
        {"LUCPRO", Coluna::Margem},      {"PREPRO", std::nullopt},       {"MARPRO", Coluna::Marca},
        {"CONFIRMA", Coluna::Confirma},  {"CFOPD", Coluna::CfopDentro},  {"CFOPF", Coluna::CfopFora},
        {"CSOSN", Coluna::Csosn},        {"CSTICMS", Coluna::CstIcms},   {"ORIGEM", Coluna::Origem},
        {"QTMPRO", Coluna::QtdMinima},   {"CUSPRO", std::nullopt},       {"QTDPRO", std::nullopt},
    };
    // Each listed field gets a change handler; a null column (price, cost, quantity) recomputes
    // price or margin in aposEdicao but asks nothing.
    for (const auto& [campo, coluna] : editados) {
        const std::optional<Coluna> c = coluna;
        const bool preco = QLatin1String(campo) == QLatin1String("PREPRO");
        // The codes are checked as typed: a refused value shows its message and the line's
        // edit is cancelled, so the value is not kept.
        std::optional<importacao::CodigoRevisado> validado;
        if (c == Coluna::CfopDentro)
            validado = importacao::CodigoRevisado::CfopDentro;
        else if (c == Coluna::CfopFora)
            validado = importacao::CodigoRevisado::CfopFora;
        else if (c == Coluna::Csosn)
            validado = importacao::CodigoRevisado::Csosn;
        else if (c == Coluna::CstIcms)
            validado = importacao::CodigoRevisado::CstIcms;
        // The handler runs while the field is being set, so the cancel and aposEdicao are queued
        // with a zero-delay timer and run after the change has returned.
        QuDetalhe->FieldByName(QLatin1String(campo))->OnChange = [this, c, preco, validado](TField* f) {
            // Writes the form makes itself (loading, recomputing price or margin) are not edits
            // and trigger nothing.
            if (carregando_)
                return;
            if (validado && !importacao::codigoAceito(*validado, f->AsString())) {
                const importacao::CodigoRevisado q = *validado;
                QTimer::singleShot(0, this, [this, q] {
                    guarded([&] {
                        if (QuDetalhe->State() == dsEdit)
                            QuDetalhe->Cancel();
                        ShowMessage(importacao::recusaDoCodigo(q));
                    });
                });
                return;
            }
            // Only a typed price marks the line for a margin recomputation; aposEdicao clears the
            // flag when it uses it.
            if (preco)
                precoDigitado_ = true;
            QTimer::singleShot(0, this, [this, c] { guarded([&] { aposEdicao(c); }); });
        };
    }
}

void TFrmNFEntradaDetalhe::Carrega(qint64 codnfe, int codfor, const QString& titulo)
{
    codnfe_ = codnfe;
    codfor_ = codfor;
    Label1->setText(titulo);
    // Clearing marcas_ makes every apply-to-all question come back for this invoice.
    marcas_.clear();
    precoDigitado_ = false;
    QuGrupos->Close();
    QuGrupos->Open();
    QuUnidades->Close();
    QuUnidades->Open();
    carregando_ = true;
    cbGrupo->clear();
    // The blank first item of each box stands for no code; its null data is what a blank choice
    // writes to the line.
    cbGrupo->addItem(QString(), QVariant());
    for (QuGrupos->First(); !QuGrupos->Eof(); QuGrupos->Next())
        cbGrupo->addItem(QuGrupos->FieldByName(QStringLiteral("DESGRU"))->AsString(), QuGrupos->FieldByName(QStringLiteral("CODGRU"))->AsInteger());
    cbUnidade->clear();
    cbUnidade->addItem(QString(), QVariant());
    for (QuUnidades->First(); !QuUnidades->Eof(); QuUnidades->Next())
        cbUnidade->addItem(QuUnidades->FieldByName(QStringLiteral("DESUNI"))->AsString().trimmed(),
                           QuUnidades->FieldByName(QStringLiteral("CODUNI"))->AsInteger());
    carregando_ = false;
    abre();
    // The wholesale price shows only where wholesale prices are kept.
    TADOQuery cfg(nullptr, DM()->Connect);
    cfg.SQL.Add(QStringLiteral("select ATACADO from config limit 1"));
    cfg.Open();
    // No config row, or ATACADO other than "S", hides the wholesale column.
    const bool atacado = !cfg.Eof() && cfg.FieldByName(QStringLiteral("ATACADO"))->AsString() == QLatin1String("S");
    // Index 11 is ATAPRO in kColunas; reordering that table moves this index.
    dxDBGrid1->setColumnHidden(11, !atacado);
}

void TFrmNFEntradaDetalhe::Revisa(qint64 codnfe, int codfor, const QString& titulo)
{
    Carrega(codnfe, codfor, titulo);
    ShowModal();
}

void TFrmNFEntradaDetalhe::abre()
{
    // The flag keeps AfterScroll and the field handlers quiet while the query reopens; linhaAtual
    // then runs once for the first line.
    carregando_ = true;
    QuDetalhe->Close();
    QuDetalhe->ParamByName(QStringLiteral("codnfe")).setValue(codnfe_);
    QuDetalhe->Open();
    QuDetalhe->First();
    carregando_ = false;
    linhaAtual();
}

void TFrmNFEntradaDetalhe::linhaAtual()
{
    // Loading, a closed query or an invoice with no staged lines leaves the label empty and the
    // boxes as they were.
    if (carregando_ || !QuDetalhe->Active() || QuDetalhe->IsEmpty()) {
        Label2->clear();
        return;
    }
    // Example: IDEPRO "A12" with a 100-character description shows "A12 | " followed by the
    // description's first 85 characters.
    Label2->setText(QuDetalhe->FieldByName(QStringLiteral("IDEPRO"))->AsString() + QStringLiteral(" | ")
                    + QuDetalhe->FieldByName(QStringLiteral("DESPRO"))->AsString().left(85));
    const bool antes = carregando_;
    carregando_ = true;
    // findData gives -1 for a null or unlisted code and max turns that into the blank entry; the
    // flag stays set meanwhile, and its previous value is restored afterwards.
    cbGrupo->setCurrentIndex(std::max(0, cbGrupo->findData(QuDetalhe->FieldByName(QStringLiteral("CODGRU"))->Value())));
    cbUnidade->setCurrentIndex(std::max(0, cbUnidade->findData(QuDetalhe->FieldByName(QStringLiteral("CODUNI"))->Value())));
    carregando_ = antes;
}

// Called before every question, reload or close, so a line still in edit or insert is written
// first.
void TFrmNFEntradaDetalhe::postaPendente()
{
    if (QuDetalhe->State() == dsEdit || QuDetalhe->State() == dsInsert)
        QuDetalhe->Post();
}

qint64 TFrmNFEntradaDetalhe::primeiraLinha() const
{
    // Reads the database, not the grid, so the answer is the invoice's lowest CODDET whatever line
    // the cursor is on.
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select min(coddet) from nfentradadetalhe where codnfe = :n"));
    q.ParamByName(QStringLiteral("n")).setValue(codnfe_);
    q.Open();
    return q.Fields(0)->AsLargeInt();
}

void TFrmNFEntradaDetalhe::grupoEscolhido()
{
    if (carregando_ || QuDetalhe->IsEmpty())
        return;
    const QVariant codgru = cbGrupo->currentData();
    QVariant codsec;
    // A blank choice finds no group and leaves codsec null; a listed group brings its own section.
    if (QuGrupos->Locate(QStringLiteral("CODGRU"), codgru))
        codsec = QuGrupos->FieldByName(QStringLiteral("CODSEC"))->Value();
    QuDetalhe->Edit();
    QuDetalhe->FieldByName(QStringLiteral("CODGRU"))->setValue(codgru);
    // Clearing the group also clears the section, so the line never keeps a section without its
    // group.
    QuDetalhe->FieldByName(QStringLiteral("CODSEC"))->setValue(codgru.isNull() ? QVariant() : codsec);
    aposEdicao(Coluna::Grupo);
}

void TFrmNFEntradaDetalhe::unidadeEscolhida()
{
    if (carregando_ || QuDetalhe->IsEmpty())
        return;
    QuDetalhe->Edit();
    QuDetalhe->FieldByName(QStringLiteral("CODUNI"))->setValue(cbUnidade->currentData());
    aposEdicao(Coluna::Unidade);
}

// Steps in order: reopen the question for a first-line group or unit edit, post the line,
// recompute price or margin, then ask and apply. Posting first puts the edit in the database
// before aplicaATodos runs over the invoice's rows.
void TFrmNFEntradaDetalhe::aposEdicao(std::optional<Coluna> coluna)
{
    if (!QuDetalhe->Active() || QuDetalhe->IsEmpty())
        return;
    // Kept so the cursor can return to this line when no reload follows.
    const qint64 coddet = QuDetalhe->FieldByName(QStringLiteral("CODDET"))->AsLargeInt();
    // Editing the first line asks again about group and unit, so it can fill lines still empty.
    if (coluna && (*coluna == Coluna::Grupo || *coluna == Coluna::Unidade) && coddet == primeiraLinha()) {
        marcas_[*coluna].perguntado = false;
        marcas_[*coluna].aplicado = false;
    }
    postaPendente();

    // Price and margin of the line.
    TField* luc = QuDetalhe->FieldByName(QStringLiteral("LUCPRO"));
    const Currency custo = Currency::fromDouble(QuDetalhe->FieldByName(QStringLiteral("CUSPRO"))->AsFloat());
    // The flag keeps these writes from queuing another aposEdicao through the LUCPRO and PREPRO
    // handlers.
    carregando_ = true;
    // A typed price wins: the margin follows from price and cost, and stays as it was when
    // margemDaRevisao gives no value. Otherwise a margin present sets the price from cost and
    // margin; a null margin changes nothing.
    if (precoDigitado_) {
        precoDigitado_ = false;
        const Currency preco = Currency::fromDouble(QuDetalhe->FieldByName(QStringLiteral("PREPRO"))->AsFloat());
        if (const auto m = importacao::margemDaRevisao(preco, custo)) {
            QuDetalhe->Edit();
            luc->setAsFloat(m->toDouble());
            QuDetalhe->Post();
        }
    } else if (!luc->IsNull()) {
        QuDetalhe->Edit();
        QuDetalhe->FieldByName(QStringLiteral("PREPRO"))
            ->setAsFloat(importacao::precoDaRevisao(custo, Currency::fromDouble(luc->AsFloat())).toDouble());
        QuDetalhe->Post();
    }
    carregando_ = false;

    // Price, cost and quantity edits end here: no question and no apply.
    if (!coluna)
        return;
    Marcas& m = marcas_[*coluna];
    // Asked once per column until Carrega clears marcas_, or, for group and unit, an edit of the
    // first line resets it.
    if (!m.perguntado) {
        m.escolhido = MessageBox(importacao::perguntaAplicaATodos(*coluna), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion)
                      == MsgResult::Yes;
        m.perguntado = true;
    }
    const bool semPerguntaPropria = *coluna == Coluna::Grupo || *coluna == Coluna::Unidade;
    // Example: answering Yes on the first margin edit runs aplicaATodos once with this line's
    // CODDET and reloads; later margin edits neither ask nor apply. Answering No leaves each later
    // edit to its own line.
    if ((semPerguntaPropria || m.perguntado) && m.escolhido && !m.aplicado) {
        importacao::aplicaATodos(*DM()->Connect, codnfe_, *coluna, coddet);
        m.aplicado = true;
        abre();
    } else {
        // With no reload, the cursor is set back on the edited line and the label and boxes are
        // refreshed.
        QuDetalhe->Locate(QStringLiteral("CODDET"), coddet);
        linhaAtual();
    }
    // Every accepted brand asks again.
    if (*coluna == Coluna::Marca)
        m = Marcas{};
}

// exigeSelecionados throws Recusa when the ticked lines cannot be registered; the grid is
// reloaded, the reason shown and Abort ends the click with the form open.
void TFrmNFEntradaDetalhe::cxSelecionarClick()
{
    postaPendente();
    try {
        importacao::exigeSelecionados(*DM()->Connect, codnfe_);
    } catch (const nfentrada::Recusa& r) {
        abre();
        ShowMessage(r.texto);
        Abort();
    }
    const bool sim = MessageBox(importacao::kPerguntaCadastro, QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion + mb::SystemModal)
                     == MsgResult::Yes;
    if (sim) {
        // On any failure the grid is reloaded to the database state and the error passes on
        // unchanged.
        try {
            importacao::cadastraSelecionados(*DM()->Connect, codnfe_, codfor_, Clock::today());
        } catch (...) {
            abre();
            throw;
        }
    }
    // Reloaded in every case that gets here; only a confirmed registration closes the form.
    abre();
    if (sim)
        Close();
}

void TFrmNFEntradaDetalhe::cxButton6Click()
{
    // Taking focus from the grid lets a cell still in its editor finish before the pending line is
    // posted.
    cxButton6->setFocus();
    postaPendente();
    Close();
}

void TFrmNFEntradaDetalhe::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Alt+F4 goes through the same close as Fechar, and the key is consumed here.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        cxButton6Click();
    }
}

void TFrmNFEntradaDetalhe::FormClose(TCloseAction& action)
{
    // The pending post runs through guarded; hiding instead of freeing lets the form be loaded
    // again with Carrega.
    guarded([this] { postaPendente(); });
    action = caHide;
}

} // namespace zedmar
