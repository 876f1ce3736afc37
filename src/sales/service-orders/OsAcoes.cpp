// The service order's smaller actions: boletos and the promissory note of the instalments tab,
// the copy, the attachment and the customer's outstanding balance of the header tab.

#include "sales/service-orders/UOs.h"

#include "sales/service-orders/OsDocumentos.h"
#include "sales/service-orders/OsEstado.h"

#include "collections/forms/FrmBoletoSeleciona.h"
#include "collections/forms/FrmControleBoleto.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/os/SystemServices.h"
#include "platform/services/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

namespace zedmar {

using namespace os_estado;

// Issues boletos for the order's instalments. Pending instalments are finalized first, then the
// user confirms and picks a bank profile, and may reissue when boletos already exist. Profile "1"
// selects type 1 (form TFrmBoleto2, menu GeraBoleto11). Any other non-empty profile, for example
// "2" or "3", selects type 2 (TFrmBoleto3, GeraBoleto21).
void TFrmos::cxBoletoClick()
{
    if (parcelaPendente())
        FinalizaOS();
    if (MessageBox(QStringLiteral(" Gerar Boleto ? "), QStringLiteral("Aviso"), mb::YesNo) != MsgResult::Yes)
        return;
    if (!temParcelas()) {
        ShowMessage(QStringLiteral("Gere o Vencimento antes de prosseguir."));
        // Abort() ends the handler here, so an order without instalments never reaches the bank
        // choice.
        Abort();
    }
    // Closing the bank choice without a choice issues nothing.
    const QString perfil = EscolhePerfilBoleto();
    if (perfil.isEmpty())
        return;
    const bool segundo = perfil != QLatin1String("1");
    const qint64 codos = codigo();
    TADOConnection& conn = *DM()->Connect;
    DM()->QuOsVenc->Refresh();
    // The same existence flag goes to GeraBoletos once the user has agreed to generate again.
    // Declining the question leaves the earlier boletos as they are.
    const bool existe = os::TemBoleto(conn, codos, segundo ? 2 : 1);
    if (existe
        && MessageBox(QStringLiteral("Foi encontrado um boleto já gerado desta O.S, gostaria de gera-lo(s) novamente ?"), QStringLiteral("Confirmação"),
                      mb::YesNo)
               != MsgResult::Yes)
        return;
    // Boletos are dated today. An empty list of numbers means nothing was issued, which the
    // message puts down to every due date being today or earlier.
    const os::BoletosGerados gerados = os::GeraBoletos(conn, codos, segundo ? 2 : 1, Clock::today(), existe);
    DM()->QuConfig->Refresh();
    if (gerados.numeros.isEmpty()) {
        ShowMessage(QStringLiteral("Nenhum boleto foi gerado, pois o vencimento da parcela não é maior que a data de hoje."));
        return;
    }
    // The control form lists open boletos only when the opened form really is a
    // TFrmControleBoleto. Otherwise the cast gives null and the listing is skipped, but the menu
    // item below still opens.
    if (auto* controle = dynamic_cast<TFrmControleBoleto*>(
            FormCatalog::instance().openForm(segundo ? QStringLiteral("TFrmBoleto3") : QStringLiteral("TFrmBoleto2"))))
        controle->ListaAbertos();
    FormCatalog::instance().openItem(segundo ? QStringLiteral("GeraBoleto21") : QStringLiteral("GeraBoleto11"));
}

// Prints promissory notes once the customer has a CPF or CNPJ and the instalments are saved. A
// customer without a document is only a warning: answering No goes on to the print.
void TFrmos::cxPromissoriaClick()
{
    TADOQuery cli(nullptr, DM()->Connect);
    cli.SQL.Add(QStringLiteral("select CPFCLI, CNPCLI from cliente where codcli = :c"));
    // Without an order the parameter is a null QVariant. The query then finds no row, which counts
    // as a customer without a document.
    cli.ParamByName(QStringLiteral("c")).setValue(temOS() ? hf(QStringLiteral("CODCLI"))->Value() : QVariant());
    cli.Open();
    // One filled field is enough: the customer lacks a document only when there is no row or when
    // both CPFCLI and CNPCLI are blank after trimming.
    const bool semDocumento = cli.Eof()
                              || (cli.FieldByName(QStringLiteral("CPFCLI"))->AsString().trimmed().isEmpty()
                                  && cli.FieldByName(QStringLiteral("CNPCLI"))->AsString().trimmed().isEmpty());
    if (semDocumento
        && MessageBox(QStringLiteral("Cliente sem CNPJ ou CPF cadastrado, deseja cadastrar do CPF/CNPJ agora ?"), QStringLiteral("Aviso"), mb::YesNo)
               == MsgResult::Yes) {
        FormCatalog::instance().openItem(QStringLiteral("Clientes1"));
        Abort();
    }
    // An unsaved instalment change stops the print just as having no instalments does.
    if (parcelaPendente() || !temParcelas()) {
        ShowMessage(QStringLiteral("É necessário GRAVAR o VENCIMENTO antes de prosseguir."));
        Abort();
    }
    imprimePromissorias();
}

void TFrmos::cxButton13Click()
{
    if (MessageBox(QStringLiteral("Deseja fazer uma cópia desta O.S ?"), QStringLiteral("Confirmação"), mb::YesNo) != MsgResult::Yes)
        return;
    // This is checked after the question, so with no order, or with a record still being inserted,
    // the confirmation is answered and nothing happens.
    if (!temOS() || DM()->QuOS->State() == dsInsert)
        return;
    // Pending edits on the header, item and instalment tabs are cancelled before the stored order
    // is copied and the dataset is reopened.
    CancelaCabecalho();
    CancelaItem();
    CancelaVencimento();
    qint64 novo = 0;
    // CopiaOS returns the new order's code. A stock shortage shows the product and aborts before
    // the reopen, so novo is never used in that case.
    try {
        novo = os::CopiaOS(*DM()->Connect, codigo(), Clock::today(), Clock::time());
    } catch (const os::EstoqueInsuficiente& e) {
        ShowMessage(QStringLiteral("Estoque não disponível.\r\nProduto: ") + e.produto());
        Abort();
    }
    abreOS(QStringLiteral("order by codos"));
    DM()->QuOS->Locate(QStringLiteral("CODOS"), novo);
    // The copy checks stock (it can throw EstoqueInsuficiente), so the product list is requeried,
    // but only if it is open.
    if (DM()->QuProduto->Active())
        DM()->QuProduto->Requery();
    ShowMessage(QStringLiteral("Operação efetuada com sucesso.\r\nSelecione o Funcionário;\r\nSelecione o Cliente."));
    // The copy is marked in the form state. Its header is then put in edit with the employee and
    // customer cleared, as the message tells the user.
    estado(QStringLiteral("OSCopiada")) = QStringLiteral("S");
    PageControl1->setCurrentWidget(TabSheet1);
    DM()->QuOS->Edit();
    hf(QStringLiteral("CODFUN"))->Clear();
    hf(QStringLiteral("CODCLI"))->Clear();
    dxDBLookupEdit1->setFocus();
    AtualizaIconesAbas();
}

// Opens the order's attachment when one is recorded; otherwise it lets the user pick a file,
// copies it into the attachments folder and stores both paths on the header.
void TFrmos::cxButton18Click()
{
    if (!temOS())
        return;
    // A header still being inserted is saved first, so codigo() names a stored order for the
    // copy's name.
    if (DM()->QuOS->State() == dsInsert)
        gravaCabecalhoSemChecagem();
    QDir().mkpath(ProgramHome::resolve(os::PastaAnexos()));
    // Either field being filled counts as attached, but only ANEXO1BK is used to find the file to
    // open.
    if (!hf(QStringLiteral("ANEXO1"))->AsString().isEmpty() || !hf(QStringLiteral("ANEXO1BK"))->AsString().isEmpty()) {
        // Only the copy the program keeps in its attachments folder is opened.
        const QString copia = os::CopiaAnexoLocal(hf(QStringLiteral("ANEXO1BK"))->AsString());
        if (copia.isEmpty()) {
            ShowMessage(QStringLiteral("Arquivo não encontrado."));
            return;
        }
        SystemServices::instance().openUrl(QUrl::fromLocalFile(copia));
        return;
    }
    // A user with ORDEMDESERVICO2 set to "N" can open an attachment but not add one, and any
    // header edit is cancelled.
    if (Session::current().value(QStringLiteral("ORDEMDESERVICO2")) == QLatin1String("N")) {
        ShowMessage(QStringLiteral("Usuário sem permissão."));
        CancelaCabecalho();
        Abort();
    }
    const std::optional<QString> escolhido = OpenFileDialog(QStringLiteral("Selecione o Arquivo"), QStringLiteral("*.*"));
    // A cancelled dialog (no value) and a blank path are both refused.
    if (!escolhido || escolhido->trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("É necessário selecionar um arquivo antes de prosseguir."));
        Abort();
    }
    cxButton18->setText(QStringLiteral("Aguarde"));
    const QString copia = os::CopiaAnexo(codigo(), *escolhido);
    const QString destino = ProgramHome::resolveForWrite(copia);
    // When the chosen file already is the destination, it is neither removed nor copied onto
    // itself. Otherwise an older copy is removed first, since QFile::copy does not overwrite an
    // existing file.
    if (QFileInfo(destino) != QFileInfo(*escolhido)) {
        QFile::remove(destino);
        if (!QFile::copy(*escolhido, destino)) {
            // On failure the caption is restored from the stored fields, replacing "Aguarde",
            // before the abort.
            mostraAnexo();
            ShowMessage(QStringLiteral("Não foi possível copiar o arquivo para a pasta de anexos."));
            Abort();
        }
    }
    if (!cabecalhoPendente())
        DM()->QuOS->Edit();
    hf(QStringLiteral("ANEXO1"))->setAsString(*escolhido);
    hf(QStringLiteral("ANEXO1BK"))->setAsString(copia);
    DM()->QuOS->Post();
    mostraAnexo();
}

// Removes the attachment by clearing both fields. No file is deleted here. The permission check
// comes before the confirmation.
void TFrmos::cxButton19Click()
{
    if (Session::current().value(QStringLiteral("ORDEMDESERVICO2")) == QLatin1String("N")) {
        ShowMessage(QStringLiteral("Usuário sem permissão para exclusão."));
        Abort();
    }
    if (temOS() && MessageBox(QStringLiteral("Deseja remover este anexo ?"), QStringLiteral("Aviso"), mb::YesNo) == MsgResult::Yes) {
        if (!cabecalhoPendente())
            DM()->QuOS->Edit();
        hf(QStringLiteral("ANEXO1"))->Clear();
        hf(QStringLiteral("ANEXO1BK"))->Clear();
        DM()->QuOS->Post();
    }
    AtualizaIconesAbas();
    mostraAnexo();
}

void TFrmos::mostraAnexo()
{
    // The caption reads "Anexado", in bold, when either field holds a path.
    const bool anexado = temOS() && (!hf(QStringLiteral("ANEXO1"))->AsString().isEmpty() || !hf(QStringLiteral("ANEXO1BK"))->AsString().isEmpty());
    cxButton18->setText(anexado ? QStringLiteral("Anexado") : QStringLiteral("Anexar Doc."));
    QFont f = cxButton18->font();
    f.setBold(anexado);
    cxButton18->setFont(f);
}

// Shows the customer's open receivables (conrec 'N') and, when the customer has a positive credit
// limit, that limit and what is left of it.
void TFrmos::cxLimitCreClick()
{
    const QVariant codcli = temOS() ? hf(QStringLiteral("CODCLI"))->Value() : QVariant();
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select sum(receber.vlrrec) as SomaCrediario, (select LIMITECREDITO from cliente where codcli = :c) as limite from receber "
                             "where conrec = 'N' and codcli = :c"));
    q.ParamByName(QStringLiteral("c")).setValue(codcli);
    q.Open();
    const Currency soma = q.FieldByName(QStringLiteral("SomaCrediario"))->AsCurrency();
    const Currency limite = q.FieldByName(QStringLiteral("limite"))->AsCurrency();
    // A zero or negative sum shows "no balance" and aborts.
    if (soma <= Currency()) {
        MessageBox(QStringLiteral("Não há Saldo Devedor."), QStringLiteral("Informação"), mb::OK + mb::IconInformation);
        Abort();
    }
    const QString f = QStringLiteral("#,##0.00");
    QString texto = QStringLiteral("Total do Saldo Devedor: ") + FormatFloat(f, soma);
    // The available amount can be negative. For example, limit 1,000.00 and balance 1,250.00 print
    // as -250.00 through the format's negative section.
    if (limite > Currency())
        texto = QStringLiteral("Limite de crédito: ") + FormatFloat(f, limite) + QStringLiteral("\r\n\r\n") + texto + QStringLiteral("\r\n\r\nLimite Disponível: R$ ")
                + FormatFloat(QStringLiteral("#,##0.00;-#,##0.00"), limite - soma) + QStringLiteral("\t");
    MessageBox(texto, QStringLiteral("Informação"), mb::OK + mb::IconInformation);
}

} // namespace zedmar
