// Header aids: the defaults that follow the customer, the indicators checked when left, the
// correction of the access key and protocol, and the total typed by hand.

#include "fiscal/desk/form/UNFSaida.h"

#include "fiscal/desk/form/NFSaidaComum.h"

#include "data/DM.h"
#include "fiscal/desk/nfsaida/NFSaidaDesk.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/core/ProgramHome.h"
#include "platform/os/SystemServices.h"
#include "platform/services/Session.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QFileInfo>
#include <QRadioButton>
#include <QUrl>

namespace zedmar {

using namespace nfsaidaform;

// Acts only while the header is being edited and a customer is set. It fills the customer's state,
// loads a CFOP range and default by the checked radio button, and sets the three indicators. The
// lookup's list field and cxCheckBox2 are reset on every call.
void TFrmNFSaida::ClienteEscolhido()
{
    if (cabecalhoEditando() && !nf(QStringLiteral("CODCLI"))->IsNull()) {
        // Missing default CFOPs and a "Yes" open the reminder item and abort. A "No" continues
        // with the empty default.
        if ((cfg(QStringLiteral("COF1")).isEmpty() || cfg(QStringLiteral("COF2")).isEmpty()) &&
            MessageBox(QStringLiteral("É necessário informar o CFOP padrão antes de gerar a NF-e, gostaria de fazer isso agora ?"),
                       QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) == MsgResult::Yes) {
            FormCatalog::instance().openItem(QStringLiteral("Lembrete1"));
            Abort();
        }
        const QString uf = ufCliente();
        dxDBLookupEdit11->setText(uf);
        const bool noEstado = uf == ufEmpresa();
        const bool nfe = RadioButton3->isChecked();
        // RadioButton1 loads 1xxx in the state or above 2000 outside, without setting CODCOF.
        // RadioButton4 sets COF1 without reloading the range. Any other button loads 5xxx or above
        // 6000, with COF1 in the state and COF2 outside.
        if (RadioButton1->isChecked()) {
            CarregaCFOPFaixa(noEstado ? QStringLiteral("where cofcof > 1000 and cofcof < 2000") : QStringLiteral("where cofcof > 2000"));
            DM()->QuCOF->First();
        } else if (RadioButton4->isChecked()) {
            nf(QStringLiteral("CODCOF"))->setAsString(cfg(QStringLiteral("COF1")));
        } else {
            CarregaCFOPFaixa(noEstado ? QStringLiteral("where cofcof > 5000 and cofcof < 6000") : QStringLiteral("where cofcof > 6000"));
            DM()->QuCOF->First();
            nf(QStringLiteral("CODCOF"))->setAsString(cfg(noEstado ? QStringLiteral("COF1") : QStringLiteral("COF2")));
            // A customer of state "EX" gets CODCOF 442 in place of COF2.
            if (uf == QLatin1String("EX"))
                nf(QStringLiteral("CODCOF"))->setAsInteger(442);
            // RadioButton5 replaces the code with that of CFOP 5933 or 6933 and widens the list to
            // every CFOP above 5000.
            if (RadioButton5->isChecked()) {
                const QVariant servico = leValor(*DM()->Connect, QStringLiteral("select CODCOF from cof where cofcof = :f"),
                                                 {{QStringLiteral("f"), noEstado ? 5933 : 6933}});
                CarregaCFOPFaixa(QStringLiteral("where cofcof > 5000"));
                nf(QStringLiteral("CODCOF"))->setValue(servico);
            }
        }
        const QString ie = leValor(*DM()->Connect, QStringLiteral("select IEFOR from cliente where codcli = :c"),
                                   {{QStringLiteral("c"), nf(QStringLiteral("CODCLI"))->Value()}})
                               .toString();
        const QString regime = leValor(*DM()->Connect, QStringLiteral("select REGIMEEMP from empresa limit 1")).toString();
        // Example: with RadioButton3 checked, a 9-character IE and any regime other than "Regime
        // Normal", the result is "0 - Consumidor Normal". An IE of 7 characters or fewer gives "1
        // - Consumidor Final".
        nf(QStringLiteral("indFinal"))->setAsString(nfe && ie.size() > 7 && regime != QLatin1String("Regime Normal")
                                                        ? QStringLiteral("0 - Consumidor Normal")
                                                        : QStringLiteral("1 - Consumidor Final"));
        nf(QStringLiteral("indPres"))->setAsString(nfe && !noEstado ? QStringLiteral("3 - Não presencial \"TeleAtendimento\"")
                                                                    : QStringLiteral("1 - Presencial"));
        nf(QStringLiteral("indIntermed"))->setAsString(QStringLiteral("0 - Sem Intermediador \"Site Próprio\""));
    }
    dxDBLookupEdit1->setListField(QStringLiteral("NOMCLI"));
    cxCheckBox2->setChecked(false);
}

void TFrmNFSaida::SaiCliente()
{
    // With RadioButton4 checked a customer without a state is accepted.
    if (!cabecalhoEditando() || nf(QStringLiteral("CODCLI"))->IsNull() || RadioButton4->isChecked())
        return;
    if (ufCliente().isEmpty()) {
        ShowMessage(QStringLiteral(" Cliente com cadastro incompleto, sem Cidade/UF."));
        dxDBLookupEdit1->setFocus();
        Abort();
    }
}

namespace {
/// Unchecks a radio button of an exclusive group (none of the group stays checked).
void desmarca(QRadioButton* r)
{
    // An exclusive group will not uncheck its checked button, so exclusivity is lifted around the
    // change and then restored.
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
}
} // namespace

void TFrmNFSaida::EntraDevolucao()
{
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    // Customer code 1 is refused. The return button is cleared and focus goes to the customer
    // before the abort.
    if (nf(QStringLiteral("CODCLI"))->AsInteger() == 1) {
        ShowMessage(QStringLiteral("É necessário selecionar antes o Cliente/Fornecedor o qual irá devolver a mercadoria."));
        dxDBLookupEdit1->setFocus();
        desmarca(RbDevol);
        Abort();
    }
    {
        // Blocked so that checking the button emits no signal and its connected handlers do not
        // run again.
        QSignalBlocker b(RbDevol);
        RbDevol->setChecked(true);
    }
    // Outside header editing only the button state changes.
    if (!cabecalhoEditando())
        return;
    nf(QStringLiteral("NFREF"))->setAsString(QStringLiteral("Devol"));
    static const QStringList vendas = {QStringLiteral("5403"), QStringLiteral("5405"), QStringLiteral("5102"), QStringLiteral("5101"),
                                       QStringLiteral("6403"), QStringLiteral("6102"), QStringLiteral("6101")};
    const bool noEstado = clienteNoEstado();
    // When the current CFOP is one of these sale codes, it is replaced by the code of CFOP 5202 in
    // the state or 6202 outside, if found.
    if (vendas.contains(cxDBLookupComboBox3->currentText())) {
        const QVariant retorno = leValor(*dm->Connect, QStringLiteral("select CODCOF from cof where cofcof = :f"),
                                         {{QStringLiteral("f"), noEstado ? 5202 : 6202}});
        if (!retorno.isNull())
            nf(QStringLiteral("CODCOF"))->setValue(retorno);
    }
    CarregaCFOPFaixa(noEstado ? QStringLiteral("where cofcof > 5000 and cofcof < 6000") : QStringLiteral("where cofcof > 6000"));
    // Answering "No" stores AVISODEV "N" and asks for no rate.
    if (MessageDlg(QStringLiteral(" Deseja destacar o Valor de ICMS nesta nota de devolução ?\r\n\r\nCertifique-se que o Cliente \"Fornecedor\" esteja correto."),
                   MsgDlgType::Confirmation, MsgButtons::YesNo) != MsgResult::Yes) {
        nf(QStringLiteral("AVISODEV"))->setAsString(QStringLiteral("N"));
        return;
    }
    const QString figura = ProgramHome::resolve(QStringLiteral("C:\\Zedmar\\Ajuda\\Colorido\\ALIICMS.jpg"));
    if (QFileInfo::exists(figura))
        SystemServices::instance().openUrl(QUrl::fromLocalFile(figura));
    QString aliquota;
    // Cancelling or leaving the rate blank refuses, leaving AVISODEV as it was.
    if (!InputQuery(QStringLiteral("Obrigatório"), QStringLiteral("Informe a ALÍQUOTA DE ICMS informada na nota de compra ou pelo fornecedor."),
                    aliquota) ||
        aliquota.trimmed().isEmpty())
        recusa(QStringLiteral("Alíquota não informada."));
    aliquota = aliquota.trimmed();
    if (aliquota == QLatin1String("0"))
        recusa(QStringLiteral("Alíquota inválida."));
    // Only digits pass: "12" is accepted, while "12.5", "7,5" and "-12" are refused.
    for (const QChar c : aliquota)
        if (!c.isDigit())
            recusa(QStringLiteral("Dígite uma Alíquota válida, sem ponto ou vírgula."));
    nf(QStringLiteral("ALIICMSDEV"))->setAsFloat(aliquota.toDouble());
    nf(QStringLiteral("AVISODEV"))->setAsString(QStringLiteral("S"));
}

void TFrmNFSaida::CfopEscolhido()
{
    if (!cabecalhoEditando())
        return;
    // A return CFOP switches to return mode unless it is already on. Any other CFOP clears NFREF
    // and unchecks the return, adjustment and complement buttons.
    if (naturezaDevolucao()) {
        if (!RbDevol->isChecked()) {
            RbDevol->setFocus();
            EntraDevolucao();
        }
        return;
    }
    nf(QStringLiteral("NFREF"))->Clear();
    for (QRadioButton* r : {RbDevol, RbAjuste, RbCompl})
        desmarca(r);
}

void TFrmNFSaida::SaiIndPres()
{
    // Only with RadioButton4 checked; any value other than the two accepted ones is forced to "1 -
    // Presencial".
    if (!cabecalhoEditando() || !RadioButton4->isChecked())
        return;
    // Writes the editor's text into the field before it is read.
    DBIndPres->UpdateRecord();
    const QString v = nf(QStringLiteral("indPres"))->AsString();
    if (v != QLatin1String("1 - Presencial") && v != QStringLiteral("4 - Não presencial \"Entrega Domicílio\""))
        nf(QStringLiteral("indPres"))->setAsString(QStringLiteral("1 - Presencial"));
}

void TFrmNFSaida::SaiIndFinal()
{
    if (!cabecalhoEditando())
        return;
    DBIndFinal->UpdateRecord();
    const QString ie = nf(QStringLiteral("CODCLI"))->IsNull()
                           ? QString()
                           : leValor(*DM()->Connect, QStringLiteral("select IEFOR from cliente where codcli = :c"),
                                     {{QStringLiteral("c"), nf(QStringLiteral("CODCLI"))->Value()}})
                                 .toString();
    const QString cfop = cxDBLookupComboBox3->currentText();
    // Forced to final consumer for an NF-e whose customer IE is shorter than 7 characters (no
    // customer gives an empty IE), with RadioButton4 checked, or with CFOP 5949 or 6949. Otherwise
    // the chosen value stays.
    if ((RadioButton3->isChecked() && ie.size() < 7) || RadioButton4->isChecked() || cfop == QLatin1String("5949") ||
        cfop == QLatin1String("6949"))
        nf(QStringLiteral("indFinal"))->setAsString(QStringLiteral("1 - Consumidor Final"));
}

void TFrmNFSaida::CorrigeChave()
{
    // Key, XML name and protocol tie the invoice to what the authority holds: only a user who
    // may change invoices corrects them.
    if (!Session::current().allows(QStringLiteral("NFSAIDA2")))
        recusa(QStringLiteral("Usuário sem permissão para alteração."));
    // Each call switches DBEdit10 between IDNFE and CHAVENFS and leaves it editable and
    // highlighted.
    chaveMostraId_ = !chaveMostraId_;
    DBEdit10->setDataField(chaveMostraId_ ? QStringLiteral("IDNFE") : QStringLiteral("CHAVENFS"));
    DBEdit10->setReadOnly(false);
    DBEdit10->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 225);"));
}

void TFrmNFSaida::CorrigeProtocolo()
{
    if (!Session::current().allows(QStringLiteral("NFSAIDA2")))
        recusa(QStringLiteral("Usuário sem permissão para alteração."));
    DBEdit6->setReadOnly(false);
    DBEdit6->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 225);"));
}

void TFrmNFSaida::TotalDigitado()
{
    // Outside header editing a typed total is not recorded.
    if (cabecalhoEditando())
        Desk().MarcaTotalDigitado();
}

} // namespace zedmar
