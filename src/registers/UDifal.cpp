/*
 * Edits the interstate ICMS rate of each state. Each rate is a column named after the state code
 * plus "D" on the single row of DM()->QuDIFAL, shown through TDBEdit fields bound to
 * DM()->DsDIFAL. Opening the window puts that row in edit, fills null rates with ValorInicial and
 * posts at once. Padrão overwrites every rate with ValorPadrao and posts, Gravar posts what was
 * typed, and Cancelar or closing the window drops it.
 */
#include "registers/UDifal.h"

#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBEdit.h"
#include "registers/FiscalStates.h"
#include "platform/services/Session.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zedmar {

namespace {

// Column holding a state's rate: "SP" gives "SPD".
QString difalColumn(const QString& uf)
{
    return uf + QLatin1Char('D');
}

} // namespace

// Start rate for a null column: 18 for MG; 12 for PR, RO, RJ, RS, SC and SP; 7 for any other code.
double TFrmDifal::ValorInicial(const QString& uf)
{
    if (uf == QLatin1String("MG"))
        return 18;
    if (uf == QLatin1String("PR") || uf == QLatin1String("RO") || uf == QLatin1String("RJ") || uf == QLatin1String("RS") || uf == QLatin1String("SC") || uf == QLatin1String("SP"))
        return 12;
    return 7;
}

// Preset written by Padrão: 12 for MG, RJ, RS, SC and SP, and 7 for every other state. Unlike
// ValorInicial, PR and RO get 7 here and MG gets 12.
double TFrmDifal::ValorPadrao(const QString& uf)
{
    if (uf == QLatin1String("MG") || uf == QLatin1String("RJ") || uf == QLatin1String("RS") || uf == QLatin1String("SC") || uf == QLatin1String("SP"))
        return 12;
    return 7;
}

TFrmDifal::TFrmDifal(QWidget* owner) : TForm(owner, QStringLiteral("FrmDifal"))
{
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    KeyPreview = true;
    const QString caption = QStringLiteral("DIFAL - Diferencial de Alíquota Interestadual de ICMS");
    setCaption(caption);
    resize(900, 560);

    auto* root = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(caption, this);
    title->setObjectName(QStringLiteral("Label1"));
    header->addWidget(title, 1);
    cxButton5 = new QPushButton(QStringLiteral("Fechar"), this);
    cxButton5->setObjectName(QStringLiteral("cxButton5"));
    cxButton5->setToolTip(QStringLiteral("Fechar"));
    header->addWidget(cxButton5);
    root->addLayout(header);

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(group);
    // The sort affects only the screen layout; the rate loops further down follow statementOrder
    // as returned.
    QStringList ufs = fiscal_states::statementOrder();
    std::sort(ufs.begin(), ufs.end());
    // Seven states per column pair. State i goes to row 1 + i % 7, with its label in column (i /
    // 7) * 2 and its edit beside it. So i = 7 starts the second pair at row 1, and the four header
    // labels cover up to 28 states.
    const int perColumn = 7;
    for (int c = 0; c < 4; ++c)
        grid->addWidget(new QLabel(QStringLiteral("Alí. Destino"), group), 0, c * 2 + 1);
    for (int i = 0; i < ufs.size(); ++i) {
        const QString& uf = ufs.at(i);
        auto* edit = new TDBEdit(group, QStringLiteral("DBEdit") + uf);
        edit->setDataSource(DM()->DsDIFAL);
        edit->setDataField(difalColumn(uf));
        edit->setToolTip(QStringLiteral("Alíquota"));
        edits.insert(uf, edit);
        grid->addWidget(new QLabel(uf + QLatin1Char(':'), group), 1 + i % perColumn, (i / perColumn) * 2);
        grid->addWidget(edit, 1 + i % perColumn, (i / perColumn) * 2 + 1);
    }
    root->addWidget(group);
    root->addWidget(new QLabel(
        QStringLiteral("Ao deixar 0 \"zero\" nas alíquotas, o mesmo será desconsiderado ao gerar a NF."), this));
    auto* buttons = new QHBoxLayout;
    cxButton15 = new QPushButton(QStringLiteral("&Gravar"), this);
    cxButton15->setObjectName(QStringLiteral("cxButton15"));
    cxButton23 = new QPushButton(QStringLiteral("Cancelar"), this);
    cxButton23->setObjectName(QStringLiteral("cxButton23"));
    cxButton1 = new QPushButton(QStringLiteral("Padrão"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    buttons->addWidget(cxButton15);
    buttons->addWidget(cxButton23);
    buttons->addWidget(cxButton1);
    buttons->addStretch(1);
    root->addLayout(buttons);
    root->addStretch(1);

    bind(cxButton15, &QPushButton::clicked, this, [this] { cxButton15Click(); });
    bind(cxButton23, &QPushButton::clicked, this, [this] { cxButton23Click(); });
    bind(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    bind(cxButton5, &QPushButton::clicked, this, [this] { Close(); });

    ScaleToUser(this, ScaleRule::Wide1024);

    // Rates never set get their start values, saved at once; a rate of 0 stays 0.
    TADOQuery* q = DM()->QuDIFAL;
    if (!q->Active())
        q->Open();
    editRow();
    for (const QString& uf : fiscal_states::statementOrder())
        if (q->FieldByName(difalColumn(uf))->IsNull())
            q->FieldByName(difalColumn(uf))->setAsFloat(ValorInicial(uf));
    // Posts even when no rate was null. On a first run this saves the row that editRow appended
    // with CODDIF 1.
    q->Post();
    Show();
}

// Puts the single rate row in edit, appending it when the table is empty, and leaves a row already
// in edit or insert as it is. A null CODDIF is set to 1.
void TFrmDifal::editRow()
{
    TADOQuery* q = DM()->QuDIFAL;
    if (q->State() != dsEdit && q->State() != dsInsert) {
        if (q->IsEmpty())
            q->Append();
        else
            q->Edit();
    }
    if (q->FieldByName(QStringLiteral("CODDIF"))->IsNull())
        q->FieldByName(QStringLiteral("CODDIF"))->setAsInteger(1);
}

// Overwrites every rate with the preset and posts at once, without asking for confirmation.
void TFrmDifal::cxButton1Click()
{
    TADOQuery* q = DM()->QuDIFAL;
    editRow();
    for (const QString& uf : fiscal_states::statementOrder())
        q->FieldByName(difalColumn(uf))->setAsFloat(ValorPadrao(uf));
    q->Post();
}

// Does nothing unless the row is in edit or insert. Otherwise the data source is first told to
// update its data, so text still held in a bound edit is saved too.
void TFrmDifal::cxButton15Click()
{
    TADOQuery* q = DM()->QuDIFAL;
    if (q->State() != dsEdit && q->State() != dsInsert)
        return;
    DM()->DsDIFAL->notifyUpdateData();
    q->Post();
    MessageBox(QStringLiteral("Operação efetuada com sucesso."), QStringLiteral("Informação"), mb::OK + mb::IconInformation);
}

void TFrmDifal::cxButton23Click()
{
    TADOQuery* q = DM()->QuDIFAL;
    if (q->Editing())
        q->Cancel();
}

// Closing goes through the Cancelar path, so unposted rates are dropped, and caFree frees the
// window.
void TFrmDifal::FormClose(TCloseAction& action)
{
    cxButton23Click();
    action = caFree;
}

void TFrmDifal::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

} // namespace zedmar
