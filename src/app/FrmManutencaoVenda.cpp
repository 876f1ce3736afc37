/*
 * Builds the "Manutenção de Vendas" MDI window from a table of eight purge sections, runs each
 * section's bulk delete, and sets each product's IDEPRO to its CODPRO. buildControls walks kSecoes
 * once. For each entry it creates a group holding a date edit, an "Excluir" button and, only when
 * the entry has a caption for one, a check box. It appends them to datas_, caixas_ and excluir_ in
 * section order, so index n-1 of each list and of kSecoes always belong to section n. Exclui(n)
 * relies on that alignment. It confirms, shows a progress notice, closes the section's document
 * window, deletes through DM's connection, then reopens QuReceber and the section's shared query.
 */
#include "app/FrmManutencaoVenda.h"

#include "app/CopiaSeguranca.h"
#include "platform/forms/FormCatalog.h"
#include "app/FrmPrincipal.h"
#include "app/FrmStatusNFe.h"
#include "data/DM.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TMenuItem.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace zedmar;

namespace {

/// One purge section. `receber` is the receivable column naming the document (nullptr: the
/// section deletes by date alone); `parcelas` the instalment table a document must have to
/// be looked at when the box is clear.
struct Secao {
    const char* legenda;
    const char* tabela;
    const char* chave;
    // Date column of the header row; every delete keeps only rows whose date is not before the
    // chosen day ("<").
    const char* data;
    const char* caixa; ///< check box caption (nullptr: no box)
    const char* receber;
    const char* parcelas;
    const char* janela; ///< the document window closed first
    const char* progresso;
    // True for exactly the five sections that also have a check box: their chosen date is moved
    // back to day 1 of its month before deleting.
    bool primeiroDoMes;
    const char* consulta; ///< the shared query read again
};

// Entry i is section i+1: BtnExcluir(i+1), DateEdit(i+1) and Exclui(i+1) all reach it. Bar orders
// name their receivables by "codped2" although their own key column is "codped", which is why the
// receivable column is a separate field.
const Secao kSecoes[] = {
    {"Excluir Vendas (Venda Rápida) anteriores a", "venda", "codven", "datven",
     "Excluir Vendas mesmo que contenham parcelas a receber em aberto.", "codven", "vendavenc", "TFrmVenda",
     "Excluindo Vendas Rápida", true, "QuVenda"},
    {"Excluir - Notas (NF-e/NFC-e/NFS-e) transmitidas anteriores a", "nfsaida", "codnfs", "emisnfs",
     "Excluir Notas mesmo que contenham parcelas a receber em aberto.", "codnfs", nullptr, nullptr,
     "Excluindo Notas (NF-e/NFC-e/NFS-e)", true, "QuNFSaida"},
    {"Excluir Pedidos de Venda anteriores a", "pedido", "codped", "datped",
     "Excluir Pedidos mesmo que contenham parcelas a receber em aberto.", "codped", "pedidovenc", "TFrmPedido",
     "Excluindo Pedidos de Venda", true, "QuPedido"},
    {"Excluir Orçamentos anteriores a", "orcamento", "codorc", "datorc", nullptr, nullptr, nullptr, "TFrmOrcamento",
     "Excluindo Orçamentos", false, "QuOrcamento"},
    {"Excluir O.S (Ordem de Serviço) anteriores a", "os", "codos", "datos",
     "Excluir O.S mesmo que contenham parcelas a receber em aberto.", "codos", "osvenc", "TFrmos",
     "Excluindo Ordens de Serviços", true, "QuOS"},
    {"Excluir Mov. de Entrada anteriores a", "entestoque", "codent", "datent", nullptr, nullptr, nullptr, "TFrmEntEstoque",
     "Excluindo Movimentações de Entrada", false, "QuEntEstoque"},
    {"Excluir Mov. de Saída anteriores a", "saiestoque", "codsai", "datsai", nullptr, nullptr, nullptr, "TFrmSaiEstoque",
     "Excluindo Movimentações de Saída", false, "QuSaiEstoque"},
    {"Excluir Pedidos (Bares/Restaurantes) anteriores a", "pedido2", "codped", "datped",
     "Excluir Pedidos mesmo que contenham parcelas a receber em aberto.", "codped2", "pedidovenc2", "TFrmPedido2",
     "Excluindo Pedidos (Bares e Restaurantes)", true, "QuPedido2"},
};

// Used both to parse the edit and to write the adjusted date back, matching the "00/00/0000" input
// mask; a partly typed date fails the parse.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

} // namespace

TFrmManutencaoVenda::TFrmManutencaoVenda(QWidget* owner) : TForm(owner, QStringLiteral("FrmManutencaoVenda"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Manutenção de Vendas"));
    KeyPreview = true;
    buildControls();
    resize(980, 600);
    CopiaSegurancaDados(this);
    Show();
}

void TFrmManutencaoVenda::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    auto* abas = new QTabWidget(this);
    abas->setObjectName(QStringLiteral("PageControl1"));
    auto* pagina = new QWidget(abas);
    abas->addTab(pagina, QStringLiteral("Manutenção"));
    outer->addWidget(abas, 1);
    auto* grade = new QGridLayout(pagina);

    // Counts only the boxes actually made, so cxCheckBox1..5 go to sections 1, 2, 3, 5 and 8.
    int caixa = 0;
    for (int i = 0; i < int(std::size(kSecoes)); ++i) {
        const Secao& s = kSecoes[i];
        auto* grupo = new QGroupBox(QString::fromUtf8(s.legenda), pagina);
        grupo->setObjectName(QStringLiteral("GroupBox%1").arg(i + 1));
        auto* gl = new QGridLayout(grupo);
        auto* data = new QLineEdit(grupo);
        data->setObjectName(QStringLiteral("DateEdit%1").arg(i + 1));
        data->setInputMask(QStringLiteral("00/00/0000;_"));
        data->setMaximumWidth(110);
        gl->addWidget(data, 0, 0);
        auto* botao = new QPushButton(QStringLiteral("Excluir"), grupo);
        botao->setObjectName(QStringLiteral("BtnExcluir%1").arg(i + 1));
        gl->addWidget(botao, 0, 1);
        gl->setColumnStretch(2, 1);
        QCheckBox* box = nullptr;
        if (s.caixa) {
            box = new QCheckBox(QString::fromUtf8(s.caixa), grupo);
            box->setObjectName(QStringLiteral("cxCheckBox%1").arg(++caixa));
            gl->addWidget(box, 1, 0, 1, 3);
        }
        datas_ << data;
        // Pushed even when null, so caixas_ keeps one slot per section and index n-1 stays valid
        // for the sections without a box.
        caixas_ << box;
        excluir_ << botao;
        // Two columns: section i goes to row i/2, column i%2, so the eight sections fill rows 0–3
        // and the code-swap row below takes row 4.
        grade->addWidget(grupo, i / 2, i % 2);
        // i is captured by value, so button n always runs Exclui(n).
        bind(botao, &QPushButton::clicked, this, [this, i] { Exclui(i + 1); });
    }
    DateEdit1 = datas_[0];
    DateEdit2 = datas_[1];
    DateEdit3 = datas_[2];
    DateEdit4 = datas_[3];
    DateEdit5 = datas_[4];
    DateEdit6 = datas_[5];
    DateEdit7 = datas_[6];
    DateEdit8 = datas_[7];
    cxCheckBox1 = caixas_[0];
    cxCheckBox2 = caixas_[1];
    cxCheckBox3 = caixas_[2];
    // Sections 4, 6 and 7 have no box, so the fourth box is slot 4 (service orders) and the fifth
    // is slot 7 (bar orders).
    cxCheckBox4 = caixas_[4];
    cxCheckBox5 = caixas_[7];

    auto* troca = new QHBoxLayout;
    troca->addWidget(new QLabel(QStringLiteral("Trocar Código de Barras pelo Código Interno dos Produtos."), pagina));
    cxButton1 = new QPushButton(QStringLiteral("Trocar"), pagina);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    troca->addWidget(cxButton1);
    troca->addStretch(1);
    grade->addLayout(troca, 4, 0, 1, 2);
    grade->setRowStretch(5, 1);

    auto* botoes = new QHBoxLayout;
    cxButton3 = new QPushButton(QStringLiteral("Restaurar Backup"), this);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    botoes->addWidget(cxButton3);
    botoes->addStretch(1);
    cxButton5 = new QPushButton(QStringLiteral("Fechar"), this);
    cxButton5->setObjectName(QStringLiteral("cxButton5"));
    botoes->addWidget(cxButton5);
    outer->addLayout(botoes);

    bind(cxButton1, &QPushButton::clicked, this, [this] { TrocaCodigos(); });
    // Goes through the main window's "Backup2" item, so that item's server-workstation check and
    // folder creation apply here too.
    bind(cxButton3, &QPushButton::clicked, this, [] { FrmPrincipal()->MenuItem(QStringLiteral("Backup2"))->Click(); });
    bind(cxButton5, &QPushButton::clicked, this, [this] { Close(); });
}

void TFrmManutencaoVenda::Exclui(int numero)
{
    // secao must be 1..8; kSecoes is indexed without a check.
    const Secao& s = kSecoes[numero - 1];
    QLineEdit* edit = datas_.at(numero - 1);
    QCheckBox* box = caixas_.at(numero - 1);
    // Invoices differ in two ways: their date is read before the confirmation, and invoices tied
    // to a sales order get a second delete of their own.
    const bool notas = QLatin1String(s.tabela) == QLatin1String("nfsaida");
    const QString pergunta = QStringLiteral("Tem certeza que deseja efetuar esta operação ?\r\nAtenção: Esta operação é irreversível.");

    // The date: empty refuses; the marked sections start at the first day of its month.
    auto dataDaSecao = [&]() -> QDate {
        QDate data = QDate::fromString(edit->text(), kFormatoData);
        if (!data.isValid()) {
            ShowMessage(QStringLiteral("É necessário informar uma data."));
            edit->setFocus();
            Abort();
        }
        if (s.primeiroDoMes && data.day() != 1) {
            data = QDate(data.year(), data.month(), 1);
            edit->setText(data.toString(kFormatoData));
        }
        return data;
    };

    QDate data;
    if (notas)
        data = dataDaSecao();
    if (MessageBox(pergunta, QStringLiteral("Atenção"), mb::YesNo) != MsgResult::Yes)
        return;
    // The notice lives until Exclui returns; it is hidden explicitly before the success message.
    ProgressoAguarde progresso(this, QString::fromUtf8(s.progresso));
    if (s.janela)
        if (TForm* janela = FormCatalog::instance().openForm(QLatin1String(s.janela)))
            janela->Close();
    // For every other section, the date is read only after the confirmation and after the
    // section's document window is closed. An invalid date therefore still closes that window
    // before refusing.
    if (!notas)
        data = dataDaSecao();

    TADOConnection& c = *DM()->Connect;
    const QString tabela = QLatin1String(s.tabela);
    const QString coluna = QLatin1String(s.data);
    const QString chave = QLatin1String(s.chave);
    // Sections without a box (quotes, stock movements), or with the box ticked, delete every
    // header row before the date, whatever its receivables.
    if (!box || box->isChecked()) {
        c.Execute(QStringLiteral("delete from %1 where %2 < :data").arg(tabela, coluna), {{QStringLiteral("data"), data}});
    } else {
        // A document goes when every receivable of it is settled (or it has none); one with an
        // open receivable stays. Sales documents are looked at only when they have instalments.
        QString sql = QStringLiteral("delete from %1 where %2 < :data").arg(tabela, coluna);
        // Invoices tied to an order are left out here; the delete below takes them.
        if (notas)
            sql += QStringLiteral(" and numeroped is null");
        if (s.parcelas)
            sql += QStringLiteral(" and exists (select 1 from %1 p where p.%2 = %3.%2)").arg(QLatin1String(s.parcelas), chave, tabela);
        sql += QStringLiteral(" and not exists (select 1 from receber r where r.%1 = %2.%3 and not (r.CONREC <=> 'S'))")
                   .arg(QLatin1String(s.receber), tabela, chave);
        c.Execute(sql, {{QStringLiteral("data"), data}});
    }
    // Invoices handed over from a sales document go whatever their receivables: those belong
    // to the source document.
    if (notas)
        c.Execute(QStringLiteral("delete from nfsaida where numeroped is not null and emisnfs < :data"), {{QStringLiteral("data"), data}});

    TDM* dm = DM();
    // QuReceber's SQL is replaced by the plain select of all receivables and reopened, after the
    // deletes have run.
    dm->QuReceber->Close();
    dm->QuReceber->SQL.Clear();
    dm->QuReceber->SQL.Add(QStringLiteral("select receber.* from receber"));
    dm->QuReceber->Open();
    // The section's shared DM query is looked up by its name and reopened after the delete.
    TADOQuery* consulta = dm->Query(QLatin1String(s.consulta));
    consulta->Close();
    consulta->Open();
    progresso.Esconde();
    ShowMessage(QStringLiteral("Operação efetuada com sucesso."));
    // Cleared only after success; a refusal or a failing statement earlier leaves the typed date.
    edit->clear();
}

void TFrmManutencaoVenda::TrocaCodigos()
{
    if (MessageBox(QStringLiteral("Tem certeza que deseja efetuar a troca ?\r\nAtenção: Esta operação é irreversível."), QString(),
                   mb::YesNo)
        != MsgResult::Yes)
        return;
    ProgressoAguarde progresso(this, QStringLiteral("Efetuando troca"));
    TADOQuery* produto = DM()->QuProduto;
    produto->Close();
    produto->Open();
    // The products the list shows whose own code differs, changed in batches of keys.
    QStringList codigos;
    TField* codpro = produto->FieldByName(QStringLiteral("CODPRO"));
    TField* idepro = produto->FieldByName(QStringLiteral("IDEPRO"));
    for (produto->First(); !produto->Eof(); produto->Next())
        if (codpro->AsString() != idepro->AsString().trimmed())
            codigos << QString::number(codpro->AsInteger());
    TADOConnection& c = *DM()->Connect;
    // Batches of 1000 keys. For example, 2500 listed products give three updates of 1000, 1000 and
    // 500.
    for (qsizetype i = 0; i < codigos.size(); i += 1000)
        c.Execute(QStringLiteral("update produto set IDEPRO = cast(CODPRO as char) where CODPRO in (") + codigos.mid(i, 1000).join(u',') + u')');
    // Reopened so the list shows the new IDEPRO values.
    produto->Close();
    produto->Open();
    progresso.Esconde();
    ShowMessage(QStringLiteral("Operação efetuada com sucesso."));
}

void TFrmManutencaoVenda::FormClose(TCloseAction& action)
{
    // caFree: the window is destroyed when closed.
    action = caFree;
}
