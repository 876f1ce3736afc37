/*
 * Two per-item dialogs of an outgoing note. The first edits the current item's import declaration
 * (DI) through DsNFSaidaProdDI. The second edits its vehicle data through DsNFSaidaVeiculo. Each
 * dialog is a per-run singleton, shows the current product's DESPRO in a bold label when shown,
 * and saves through its "&Gravar" button. The DI save refuses to post until every field is filled.
 * The vehicle save asks for confirmation, posts the vehicle row and then writes its CODVEI into
 * the current item row of QuNFSaidaProd. The transport-route and import-form choice lists are
 * built here and also exported for other code.
 */
#include "fiscal/desk/tools/UNFSaidaItemDialogos.h"

#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormRows.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zedmar::desktools {

namespace {

// The bold header label; its text is filled in each FormShow, not here.
QLabel* rotuloProduto(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("LblProduto"));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Returns an empty string when QuProduto is closed or has no row, so the header then reads just "
// Item: ".
QString descricaoDoProduto()
{
    const TADOQuery* produto = DM()->QuProduto;
    if (!produto->Active() || produto->IsEmpty())
        return {};
    return produto->FieldByName(QStringLiteral("DESPRO"))->AsString();
}

// Pushes the button to the right edge of its row.
QHBoxLayout* linhaDoBotao(QPushButton* botao)
{
    auto* base = new QHBoxLayout;
    base->addStretch(1);
    base->addWidget(botao);
    return base;
}

} // namespace

// Each entry starts with its code, for example "7 - Rodoviária;". The list ends with an empty
// entry, as does FormasDeImportacao.
QStringList ViasDeTransporte()
{
    return {QStringLiteral("1 - Marítima;"), QStringLiteral("2 - Fluvial;"), QStringLiteral("3 - Lacustre;"),
            QStringLiteral("4 - Aérea;"), QStringLiteral("5 - Postal"), QStringLiteral("6 - Ferroviária;"),
            QStringLiteral("7 - Rodoviária;"), QStringLiteral("8 - Conduto / Rede Transmissão;"),
            QStringLiteral("9 - Meios Próprios;"), QStringLiteral("10 - Entrada / Saída ficta."), QString()};
}

QStringList FormasDeImportacao()
{
    return {QStringLiteral("1 - Importação por conta própria;"), QStringLiteral("2 - Importação por conta e ordem;"),
            QStringLiteral("3 - Importação por encomenda;"), QString()};
}

// ---- DI

TFrmNFSaidaExportacaoDI* FrmNFSaidaExportacaoDI()
{
    // Same lazy single instance as the other dialogs: the QPointer becomes null when the dialog is
    // deleted, and a new dialog is then built.
    static QPointer<TFrmNFSaidaExportacaoDI> janela;
    if (!janela)
        janela = new TFrmNFSaidaExportacaoDI(nullptr);
    return janela;
}

TFrmNFSaidaExportacaoDI::TFrmNFSaidaExportacaoDI(QWidget* owner)
    : DialogoDesk(owner, QStringLiteral("FrmNFSaidaExportacaoDI"), QStringLiteral("Dados da Declaração de Importação - DI"), 626, 504)
{
    auto* root = new QVBoxLayout(this);
    LblProduto = rotuloProduto(this);
    root->addWidget(LblProduto);
    auto* campos = new QFormLayout;
    // Each row gives the widget's object name, its label and the DI field it is bound to in
    // DsNFSaidaProdDI. The two combo rows take their entries from the shared lists above.
    FormRows rows(this, campos, DM()->DsNFSaidaProdDI);
    rows.add({
        {"DBEdit1", "Nº da DI:", "NDI"},
        {"DBEdit2", "Data da DI:", "DATADI"},
        {"DBEdit3", "Local de Desembarque:", "LOCALDESEMBARQUE"},
        {"DBEdit4", "UF de Desembarque:", "UFDESEMBARQUE"},
        {"DBEdit5", "Data de Desembarque:", "DATADESEMBARQUE"},
        {"DBComboBox1", "Via de Transporte:", "TIPOTRANSPORTE", choices(ViasDeTransporte())},
        {"DBComboBox2", "Forma de importação:", "TIPOINTERMEDIARIO", choices(FormasDeImportacao())},
        {"DBEdit6", "Código/Nome do Exportador:", "NOMEEXPORTADOR"},
        {"DBEdit7", "Nº da Adição:", "NADICAO"},
        {"DBEdit8", "Nº Seq. do Item Dentro da Adição:", "NSEQADICAO"},
        {"DBEdit9", "Código/Nome do Fabricante:", "NOMEFABRICANTE"},
    });
    root->addLayout(campos);
    root->addStretch(1);
    auto* nota = new QLabel(QStringLiteral("O preenchimento dos dados acima são obrigatórios."), this);
    nota->setObjectName(QStringLiteral("Label12"));
    nota->setStyleSheet(QStringLiteral("color: red;"));
    root->addWidget(nota);
    cxButton1 = botao(QStringLiteral("cxButton1"), QStringLiteral("&Gravar"));
    root->addLayout(linhaDoBotao(cxButton1));
    bind(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
}

void TFrmNFSaidaExportacaoDI::FormShow()
{
    LblProduto->setText(QStringLiteral(" Item: ") + descricaoDoProduto());
}

void TFrmNFSaidaExportacaoDI::cxButton1Click()
{
    // Writes the focused editor's value into the record before the checks read the fields.
    GravaCampoEmFoco();
    TADOQuery* di = DM()->QuNFSaidaProdDI;
    // Starts as false when the DI dataset is closed or empty, so an absent row never counts as
    // complete.
    bool completo = di->Active() && !di->IsEmpty();
    for (const char* coluna : {"NDI", "LOCALDESEMBARQUE", "UFDESEMBARQUE", "TIPOTRANSPORTE", "TIPOINTERMEDIARIO",
                               "NOMEEXPORTADOR", "NADICAO", "NSEQADICAO", "NOMEFABRICANTE"}) {
        // Text fields are trimmed, so a value of only spaces counts as empty. Once completo is
        // false, the remaining FieldByName lookups are skipped by the short-circuit.
        if (completo && di->FieldByName(QLatin1String(coluna))->AsString().trimmed().isEmpty())
            completo = false;
    }
    for (const char* data : {"DATADI", "DATADESEMBARQUE"}) {
        // The two date fields are tested for null instead of empty text.
        if (completo && di->FieldByName(QLatin1String(data))->IsNull())
            completo = false;
    }
    // On any gap the message is shown and Abort() is called before the Post and Close below are
    // reached.
    if (!completo) {
        ShowMessage(QStringLiteral("Todos os campos devem ser preenchidos."));
        Abort();
    }
    if (di->Editing())
        di->Post();
    Close();
}

// Drops any unposted DI edit when the dialog closes. After a successful "&Gravar", Post has
// already ended editing.
void TFrmNFSaidaExportacaoDI::FormClose(TCloseAction& action)
{
    Q_UNUSED(action);
    if (DM()->QuNFSaidaProdDI->Editing())
        DM()->QuNFSaidaProdDI->Cancel();
}

// ---- vehicle

TFrmNFSaidaVeiculo* FrmNFSaidaVeiculo()
{
    // One vehicle dialog per run, rebuilt only after the previous one has been deleted.
    static QPointer<TFrmNFSaidaVeiculo> janela;
    if (!janela)
        janela = new TFrmNFSaidaVeiculo(nullptr);
    return janela;
}

TFrmNFSaidaVeiculo::TFrmNFSaidaVeiculo(QWidget* owner)
    : DialogoDesk(owner, QStringLiteral("FrmNFSaidaVeiculo"), QStringLiteral("Dados do Veículo"), 793, 522)
{
    auto* root = new QVBoxLayout(this);
    LblProduto = rotuloProduto(this);
    root->addWidget(LblProduto);

    // Choice lists for the vehicle combos; each entry begins with its code, for example
    // "06=AUTOMÓVEL;" or "1-PASSAGEIRO".
    const QStringList operacoes = {QStringLiteral("1 - Venda concessionária"),
                                   QStringLiteral("2 - Faturamento direto /p consumidor final"),
                                   QStringLiteral("3 - Venda direta /p grandes consumidores"), QStringLiteral("0 - Outros")};
    const QStringList combustiveis = {
        QStringLiteral("01 - Álcool"), QStringLiteral("02 - Gasolina"), QStringLiteral("03 - Diesel"),
        QStringLiteral("04 - Gasogênio"), QStringLiteral("05 - Gás Metano"), QStringLiteral("06 - Elétrico/Fonte Interna"),
        QStringLiteral("07 - Elétrico/Fonte Externa"), QStringLiteral("08 - Gasolina/Gás Natural Combustível"),
        QStringLiteral("09 - Álcool/Gás Natural Combustível"), QStringLiteral("10 - Diesel/Gás Natural Combustível"),
        QStringLiteral("11 - Vide/Campo/Observação"), QStringLiteral("12 - Álcool/Gás Natural Veicular"),
        QStringLiteral("13 - Gasolina/Gás Natural Veicular"), QStringLiteral("14 - Diesel/Gás Natural Veicular"),
        QStringLiteral("15 - Gás Natural Veicular"), QStringLiteral("16 - Álcool/Gasolina"),
        QStringLiteral("17 - Gasolina/Álcool/Gás Natural Veicular"), QStringLiteral("18 - Gasolina/elétrico")};
    const QStringList tipos = {
        QStringLiteral("02=CICLOMOTO;"), QStringLiteral("03=MOTONETA;"), QStringLiteral("04=MOTOCICLO;"),
        QStringLiteral("05=TRICICLO;"), QStringLiteral("06=AUTOMÓVEL;"), QStringLiteral("07=MICRO-ÔNIBUS;"),
        QStringLiteral("08=ÔNIBUS;"), QStringLiteral("10=REBOQUE;"), QStringLiteral("11=SEMIRREBOQUE;"),
        QStringLiteral("13=CAMIONETA;"), QStringLiteral("14=CAMINHÃO;"), QStringLiteral("17=CAMINHÃO TRATOR;"),
        QStringLiteral("18=TRATOR RODAS;"), QStringLiteral("19=TRATOR ESTEIRAS;"), QStringLiteral("20=TRATOR MISTO;"),
        QStringLiteral("21=QUADRICICLO;"), QStringLiteral("22=ESP / ÔNIBUS;"), QStringLiteral("23=CAMINHONETE;"),
        QStringLiteral("24=CARGA/CAM;"), QStringLiteral("25=UTILITÁRIO;"), QStringLiteral("26=MOTOR-CASA;")};
    const QStringList especies = {QStringLiteral("1-PASSAGEIRO"), QStringLiteral("2-CARGA"), QStringLiteral("3-MISTO"),
                                  QStringLiteral("4-CORRIDA"), QStringLiteral("5-TRAÇÃO"), QStringLiteral("6-ESPECIAL")};
    const QStringList condicoes = {QStringLiteral("1-Acabado;"), QStringLiteral("2-Inacabado;"), QStringLiteral("3-Semi-acabado")};
    const QStringList cores = {
        QStringLiteral("01-AMARELO"), QStringLiteral("02-AZUL"), QStringLiteral("03-BEGE"), QStringLiteral("04-BRANCA"),
        QStringLiteral("05-CINZA"), QStringLiteral("06-DOURADA"), QStringLiteral("07-GRENA"), QStringLiteral("08-LARANJA"),
        QStringLiteral("09-MARROM"), QStringLiteral("10-PRATA"), QStringLiteral("11-PRETA"), QStringLiteral("12-ROSA"),
        QStringLiteral("13-ROXA"), QStringLiteral("14-VERDE"), QStringLiteral("15-VERMELHA"), QStringLiteral("16-FANTASIA")};
    const QStringList restricoes = {QStringLiteral("0 - Não há;"), QStringLiteral("1 - Alienação Fiduciária;"),
                                    QStringLiteral("2 - Arrendamento Mercantil;"), QStringLiteral("3 - Reserva de Domínio;"),
                                    QStringLiteral("4 - Penhor de Veículos;"), QStringLiteral("9 - Outras")};

    // Two columns of fields, as the layout's vehicle group reads them.
    auto* colunas = new QHBoxLayout;
    auto* esquerda = new QFormLayout;
    auto* direita = new QFormLayout;
    // The one data source shared by both field columns and the VIN checkbox, so they all edit the
    // same vehicle row.
    TDataSource* ds = DM()->DsNFSaidaVeiculo;
    // Left column: operation, chassis, colours, engine and weight fields. Each row's third item
    // names the DsNFSaidaVeiculo field it is bound to.
    FormRows(this, esquerda, ds).add({
        {"cxDBComboBox1", "Tipo de Operação", "TPOP", choices(operacoes)},
        {"cxDBTextEdit1", "Chassi", "CHASSI", upTo(17)},
        {"cxDBTextEdit2", "Cor (Cód. Montadora)", "CCOR", upTo(4)},
        {"cxDBTextEdit3", "Descrição da Cor", "XCOR", upTo(40)},
        {"cxDBTextEdit4", "Potência Motor (CV) (POT)", "POT", upTo(4)},
        {"cxDBTextEdit5", "Cilindradas", "CILIN", upTo(4)},
        {"cxDBTextEdit6", "Peso Líquido", "PESOL", upTo(9)},
        {"cxDBTextEdit7", "Peso Bruto", "PESOB", upTo(9)},
        {"cxDBTextEdit8", "Serial (Série)", "NSERIE", upTo(9)},
        {"cxDBComboBox2", "Tipo de Combustível", "TPCOMB", choices(combustiveis)},
        {"cxDBTextEdit9", "Nº do Motor", "NMOTOR", upTo(21)},
        {"cxDBTextEdit10", "CMT-Capacidade Máx. Tração", "CMT", upTo(9)},
        {"cxDBTextEdit11", "Distância entre Eixos", "DIST", upTo(4)},
    });
    // Right column: years, paint, type, species, condition, model, DENATRAN colour, capacity and
    // restriction.
    FormRows(this, direita, ds).add({
        {"cxDBSpinEdit1", "Ano Modelo Fabricação", "ANOMOD", masked("9999;0;_", 4)},
        {"cxDBSpinEdit2", "Ano Fabricação", "ANOFAB", masked("9999;0;_", 4)},
        {"cxDBTextEdit12", "Tipo de Pintura", "TPPINT", upTo(1)},
        {"cxDBComboBox3", "Tipo de Veículo", "TPVEIC", choices(tipos)},
        {"cxDBComboBox4", "Espécie de Veículo", "ESPVEIC", choices(especies)},
        {"cxDBComboBox5", "Condição do Veículo", "CONDVEIC", choices(condicoes)},
        {"cxDBTextEdit13", "Código Marca Modelo", "CMOD", upTo(6)},
        {"cxDBComboBox6", "Cód. Cor DENATRAN", "CCORDENATRAN", choices(cores)},
        {"cxDBTextEdit14", "Lotação/Lota/Nº Passageiro", "LOTA", upTo(3)},
        {"cxDBComboBox7", "Restrição", "TPREST", choices(restricoes)},
    });
    // Bound to the VIN field; the label next to it says that unchecked means "N", a normal
    // chassis.
    DBCheckBoxVIN = new TDBCheckBox(this, QStringLiteral("DBCheckBoxVIN"));
    DBCheckBoxVIN->setText(QStringLiteral("Chassi Remarcado - VIN"));
    DBCheckBoxVIN->setDataSource(ds);
    DBCheckBoxVIN->setDataField(QStringLiteral("VIN"));
    auto* notaVin = new QLabel(QStringLiteral("Desmarcado = \"N\" | Normal"), this);
    notaVin->setObjectName(QStringLiteral("LabelVIN"));
    direita->addRow(DBCheckBoxVIN, notaVin);
    colunas->addLayout(esquerda, 1);
    colunas->addSpacing(16);
    colunas->addLayout(direita, 1);
    root->addLayout(colunas);
    root->addStretch(1);
    cxButton1 = botao(QStringLiteral("cxButton1"), QStringLiteral("&Gravar"));
    root->addLayout(linhaDoBotao(cxButton1));
    bind(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
}

void TFrmNFSaidaVeiculo::FormShow()
{
    LblProduto->setText(QStringLiteral(" Item: ") + descricaoDoProduto());
}

void TFrmNFSaidaVeiculo::cxButton1Click()
{
    GravaCampoEmFoco();
    TADOQuery* veiculo = DM()->QuNFSaidaVeiculo;
    // Saves only when the vehicle row is in edit mode and the user answers Yes. With No, or with
    // nothing being edited, nothing is posted and the dialog just closes.
    if (veiculo->Editing()
        && MessageBox(QStringLiteral("Certifique-se que todos os dados tenham sidos preenchidos.\r\n\r\nDeseja continuar ?"),
                      QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion)
               == MsgResult::Yes) {
        // The vehicle row is posted before the item row is touched, so the CODVEI copied next is
        // the one stored with the saved vehicle.
        veiculo->Post();
        TADOQuery* item = DM()->QuNFSaidaProd;
        // Puts the current item row into edit mode only if it is not already editing, so Edit() is
        // not called on a row that is being edited.
        if (!item->Editing())
            item->Edit();
        // Links the note's current item to this vehicle record through CODVEI, and the item row is
        // posted right after.
        item->FieldByName(QStringLiteral("CODVEI"))->setAsInteger(veiculo->FieldByName(QStringLiteral("CODVEI"))->AsInteger());
        item->Post();
    }
    Close();
}

} // namespace zedmar::desktools
