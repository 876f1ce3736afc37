/*
 * Builds the form that chooses what goes into the Sintegra file and runs its generation. The
 * constructor lays out the combos, the period dates, a checklist built from kTipos and a hidden
 * group for record 74's date, then binds the buttons and the checklist. FormActivate sets the
 * default choices. "&Gerar" first requires a responsible name in the company row and a valid
 * period, then asks for a file name. gera copies the choices into ParametrosSintegra, gathers the
 * records and writes the file, and each failure becomes a message followed by Abort.
 */
#include "fiscal/desk/sintegra/USintegra.h"

#include "data/DM.h"
#include "fiscal/desk/sintegra/SintegraError.h"
#include "fiscal/desk/sintegra/ZERuSintegra.h"
#include "platform/core/Clock.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zedmar {

namespace {

// Rows of the checklist follow this order. marcado and marca find a type's row by its index here,
// so the list and the items stay in step; nine entries fill exactly three columns of three rows.
const QStringList kTipos = {QStringLiteral("50"), QStringLiteral("51"),  QStringLiteral("53"),
                            QStringLiteral("54"), QStringLiteral("60M"), QStringLiteral("60A"),
                            QStringLiteral("60D"), QStringLiteral("70"), QStringLiteral("74")};

// The combo is created with dono as its parent, so the Qt parent deletes it.
QComboBox* combo(QWidget* dono, const char* nome, const QStringList& itens)
{
    auto* c = new QComboBox(dono);
    c->setObjectName(QLatin1String(nome));
    c->addItems(itens);
    return c;
}

QDateEdit* campoData(QWidget* dono, const char* nome)
{
    auto* d = new QDateEdit(dono);
    d->setObjectName(QLatin1String(nome));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

} // namespace

TFrmSintegra::TFrmSintegra(QWidget* owner) : TForm(owner, QStringLiteral("FrmSintegra"))
{
    setWindowTitle(QStringLiteral("Gerar Sintegra"));
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    KeyPreview = true;
    ZERuSintegra = new TZERuSintegra(this);

    ComboBox2 = combo(this, "ComboBox2",
                      {QStringLiteral("1 - Interestaduais - Somente operações sujeitas ao regime de Substituição Tributária"),
                       QStringLiteral("2 - Interestaduais - Operações com ou sem Substituição Tributária"),
                       QStringLiteral("3 - Totalidade das operações do informante")});
    ComboBox1 = combo(this, "ComboBox1",
                      {QStringLiteral("1 - Convênio 57/95 Versão 31/99 Alt. 30/02"), QStringLiteral("2 - Convênio 57/95 Versão 69/02 Alt. 142/02  "),
                       QStringLiteral("3 - Convênio 57/95 Alt. 76/03")});
    ComboBox3 = combo(this, "ComboBox3",
                      {QStringLiteral("1 - Normal"), QStringLiteral("2 - Retificação Total de Arquivo"), QStringLiteral("5 - Desfazimento de Arquivo")});
    ComboBox5 = combo(this, "ComboBox5", {QStringLiteral("5.2.3"), QStringLiteral("5.2.4")});
    DateEdit1 = campoData(this, "DateEdit1");
    DateEdit2 = campoData(this, "DateEdit2");
    const auto [inicio, fim] = sintegra::periodoPadrao(Clock::today());
    DateEdit1->setDate(inicio);
    DateEdit2->setDate(fim);

    auto* grupo = new QGroupBox(QStringLiteral(" Gerar registros "), this);
    CheckListBox1 = new QListWidget(grupo);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    // Items flow top to bottom and wrap into columns; with a cell height of 24 and three rows,
    // "50", "51" and "53" form the first column.
    CheckListBox1->setFlow(QListView::TopToBottom);
    CheckListBox1->setWrapping(true);
    CheckListBox1->setResizeMode(QListView::Adjust);
    CheckListBox1->setGridSize(QSize(140, 24));
    for (const QString& t : kTipos) {
        auto* item = new QListWidgetItem(QStringLiteral("Gerar ") + t, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Three rows, so the nine items stand in three columns without scrolling.
    CheckListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CheckListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height fits exactly three rows: 72 pixels plus both frames plus 2, which is 76 with a
    // frame width of 1.
    CheckListBox1->setFixedHeight(24 * 3 + 2 * CheckListBox1->frameWidth() + 2);
    auto* lg = new QVBoxLayout(grupo);
    lg->addWidget(CheckListBox1);

    GroupBox2 = new QGroupBox(QStringLiteral("Ano Ref. ao Reg. 74"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    DateEdit3 = campoData(GroupBox2, "DateEdit3");
    auto* l74 = new QHBoxLayout(GroupBox2);
    l74->addWidget(DateEdit3);
    l74->addStretch(1);
    // Hidden until "Gerar 74" is checked; CheckListBox1ClickCheck shows and hides it.
    GroupBox2->setVisible(false);

    auto* campos = new QGridLayout;
    int linha = 0;
    // linha is captured by reference, so each call puts its label and field on the next row; the
    // label's buddy lets its mnemonic move focus to the field.
    auto rotulo = [this, campos, &linha](const QString& texto, QWidget* w) {
        auto* l = new QLabel(texto, this);
        l->setBuddy(w);
        campos->addWidget(l, linha, 0);
        campos->addWidget(w, linha, 1);
        ++linha;
    };
    rotulo(QStringLiteral("Natureza das Operações Informadas"), ComboBox2);
    rotulo(QStringLiteral("Código de Identificação do Convênio"), ComboBox1);
    rotulo(QStringLiteral("Finalidade do Arquivo"), ComboBox3);
    auto* periodo = new QHBoxLayout;
    auto* l1 = new QLabel(QStringLiteral("Data &Inicial"), this);
    l1->setBuddy(DateEdit1);
    auto* l2 = new QLabel(QStringLiteral("Data &Final"), this);
    l2->setBuddy(DateEdit2);
    periodo->addWidget(l1);
    periodo->addWidget(DateEdit1);
    periodo->addSpacing(20);
    periodo->addWidget(l2);
    periodo->addWidget(DateEdit2);
    periodo->addStretch(1);
    // Rows that span both columns use linha++ directly, so they stay in sequence with the rows
    // added by rotulo.
    campos->addLayout(periodo, linha++, 0, 1, 2);
    campos->addWidget(grupo, linha++, 0, 1, 2);
    campos->addWidget(GroupBox2, linha++, 0, 1, 2);
    rotulo(QStringLiteral("Versão do validador"), ComboBox5);
    campos->setColumnStretch(1, 1);

    cxSelecionar = new QPushButton(QStringLiteral("&Gerar"), this);
    cxSelecionar->setObjectName(QStringLiteral("cxSelecionar"));
    cxButton9 = new QPushButton(QStringLiteral("Fechar"), this);
    cxButton9->setObjectName(QStringLiteral("cxButton9"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cxSelecionar);
    botoes->addWidget(cxButton9);

    auto* caixa = new QWidget(this);
    caixa->setMaximumWidth(900);
    auto* v = new QVBoxLayout(caixa);
    v->addLayout(campos);
    v->addStretch(1);
    v->addLayout(botoes);
    auto* raiz = new QHBoxLayout(this);
    raiz->addWidget(caixa);
    raiz->addStretch(1);

    bind(cxSelecionar, &QPushButton::clicked, this, [this] { cxSelecionarClick(); });
    bind(cxButton9, &QPushButton::clicked, this, [this] { Close(); });
    // itemChanged also fires when marca sets a check state in code, so checking 74 from code shows
    // the group as well.
    bind(CheckListBox1, &QListWidget::itemChanged, this, [this] { CheckListBox1ClickCheck(); });
}

bool TFrmSintegra::marcado(const QString& tipo) const
{
    // A type that is not in kTipos gives -1, and so false; "55", for example, is never marked.
    const int i = kTipos.indexOf(tipo);
    return i >= 0 && CheckListBox1->item(i)->checkState() == Qt::Checked;
}

void TFrmSintegra::marca(const QString& tipo, bool sim)
{
    const int i = kTipos.indexOf(tipo);
    if (i >= 0)
        CheckListBox1->item(i)->setCheckState(sim ? Qt::Checked : Qt::Unchecked);
}

void TFrmSintegra::FormActivate()
{
    // Index 2 selects the third entry of the nature and agreement combos, and index 0 selects "1 -
    // Normal". Nothing is unchecked here; only 50 and 54 are checked.
    ComboBox2->setCurrentIndex(2);
    ComboBox1->setCurrentIndex(2);
    ComboBox3->setCurrentIndex(0);
    marca(QStringLiteral("50"), true);
    marca(QStringLiteral("54"), true);
}

void TFrmSintegra::CheckListBox1ClickCheck()
{
    const bool com74 = marcado(QStringLiteral("74"));
    // The final date is copied only when the group is about to appear, so a date the user set
    // stays while 74 remains checked.
    if (com74 && !GroupBox2->isVisible())
        DateEdit3->setDate(DateEdit2->date());
    GroupBox2->setVisible(com74);
}

void TFrmSintegra::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_Escape) {
        // Setting key to 0 consumes the key, so it goes no further.
        key = 0;
        DateEdit1->setFocus();
    } else if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

void TFrmSintegra::FormClose(TCloseAction& action) { action = caFree; }

void TFrmSintegra::cxSelecionarClick()
{
    // With limit 1 and no ordering, this reads one row of the company table, whichever the
    // database returns.
    TADOQuery empresa(nullptr, DM()->Connect);
    empresa.SQL.Add(QStringLiteral("select RESEMP, CNPEMP from empresa limit 1"));
    empresa.Open();
    // With no row, or a blank RESEMP after trimming, the user may open the company form, but
    // generation stops either way.
    if (empresa.Eof() || empresa.FieldByName(QStringLiteral("RESEMP"))->AsString().trimmed().isEmpty()) {
        if (MessageBox(QStringLiteral("É necessário informar o nome do Responsável, gostaria de fazer isso agora ?"), QStringLiteral("Aviso"),
                       mb::YesNo + mb::IconQuestion)
            == MsgResult::Yes)
            FormCatalog::instance().openItem(QStringLiteral("Empresa1"));
        Abort();
    }
    const bool com74 = marcado(QStringLiteral("74"));
    if (!com74) {
        if (DateEdit1->date() > DateEdit2->date()) {
            MessageBox(QStringLiteral("Data Final não pode ser menor que a inicial"), QStringLiteral("Erro"), mb::OK + mb::IconError);
            DateEdit2->setFocus();
            Abort();
        }
        if (DateEdit2->date() > Clock::today()) {
            MessageBox(QStringLiteral("Data Final não pode ser maior que a data atual"), QStringLiteral("Erro"), mb::OK + mb::IconError);
            DateEdit2->setFocus();
            Abort();
        }
    }
    // The suggested file name is this date as yyyyMM, an underscore and CNPEMP as read; the date
    // comes from DateEdit3 when 74 is checked, otherwise from DateEdit1.
    const QDate mes = com74 ? DateEdit3->date() : DateEdit1->date();
    const auto arquivo = SaveFileDialog(QStringLiteral("Salvar Arquivo"), QStringLiteral("Arquivos Texto (*.txt)"), ProgramHome::root(),
                                        mes.toString(QStringLiteral("yyyyMM")) + QStringLiteral("_")
                                            + empresa.FieldByName(QStringLiteral("CNPEMP"))->AsString(),
                                        QStringLiteral("txt"));
    // A cancelled dialog yields an empty result, which ends the click here.
    if (!arquivo)
        Abort();
    ZERuSintegra->FileName = *arquivo;
    // Index 0 ("5.2.3") selects vv523; any other index selects vv524.
    ZERuSintegra->VersaoValidador = ComboBox5->currentIndex() == 0 ? vv523 : vv524;
    cxSelecionar->setText(QStringLiteral("Aguarde..."));
    // The destructor restores the caption when the click ends, including when gera leaves through
    // Abort or another exception.
    struct Legenda {
        QPushButton* b;
        ~Legenda() { b->setText(QStringLiteral("&Gerar")); }
    } legenda{cxSelecionar};
    gera();
}

void TFrmSintegra::gera()
{
    sintegra::ParametrosSintegra p;
    p.inicio = DateEdit1->date();
    p.fim = DateEdit2->date();
    // The item texts start with codes 1, 2 and 3 in order, so index plus one gives the code.
    p.estrutura = ComboBox1->currentIndex() + 1;
    p.natureza = ComboBox2->currentIndex() + 1;
    // Finalidade takes the text's first character rather than the index, because the third option
    // is code "5": index 2 would give 3.
    p.finalidade = ComboBox3->currentText().left(1);
    p.gera50 = marcado(QStringLiteral("50"));
    p.gera53 = marcado(QStringLiteral("53"));
    p.gera54 = marcado(QStringLiteral("54"));
    p.gera74 = marcado(QStringLiteral("74"));
    // projecao is always filled from DateEdit3, whether or not 74 is checked.
    p.projecao = DateEdit3->date();
    try {
        sintegra::coletaSintegra(*DM()->Connect, *ZERuSintegra, p);
        ZERuSintegra->GenerateFile();
    } catch (const sintegra::ParadaDaColeta& parada) {
        ZERuSintegra->ClearRecords();
        ShowMessage(parada.texto);
        Abort();
    } catch (const sintegra::SintegraError& e) {
        MessageBox(QStringLiteral("Erro ao gerar arquivo do sintegra!\rErro: ") + e.message(), QStringLiteral("Erro"), mb::OK + mb::IconError);
        Abort();
    } catch (const std::exception& e) {
        ZERuSintegra->ClearRecords();
        MessageBox(QStringLiteral("Erro ao gerar arquivo do sintegra!\rErro: ") + QString::fromUtf8(e.what()), QStringLiteral("Erro"),
                   mb::OK + mb::IconError);
        Abort();
    }
    // Reached only when gathering and writing both succeed, because every handler above ends with
    // Abort.
    MessageBox(QStringLiteral("Geração concluída"), QStringLiteral("Informação"), mb::OK + mb::IconInformation);
}

void registerSintegraForm() { FormCatalog::instance().add<TFrmSintegra>(QStringLiteral("GerarSintegra1"), QStringLiteral("TFrmSintegra")); }

} // namespace zedmar
