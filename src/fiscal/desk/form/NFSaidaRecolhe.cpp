// The invoices other documents hand over to the desk, and the transmissions that do not open
// each invoice by hand:
// - at the desk's creation every handed-over invoice (the ".PEDIDO" marker) of the last 60
//   days is re-processed through the desk's own item save;
// - an NFC-e the quick sale, the sales order or the bar order asks to transmit at once is
//   picked up by the timer once the desk is maximised, and sent through "Gerar | Transmitir",
//   which returns the user to the sales document;
// - the list tab's issue period: its filter, the transmission of every invoice of the period
//   not yet transmitted, and the transmission by a click on the list's "Tipo" column.
// Every invoice goes through the desk's own transmit action (GeraTransmite).

#include "fiscal/desk/form/UNFSaida.h"

#include "fiscal/desk/form/NFSaidaComum.h"

#include "app/FrmStatusNFe.h"
#include "data/DM.h"
#include "fiscal/desk/emissao/LoteNotas.h"
#include "fiscal/desk/nfsaida/NFSaidaDesk.h"
#include "fiscal/desk/nfsaida/Repasse.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBGrid.h"

#include <QApplication>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace zedmar {

using namespace nfsaidaform;

namespace {

/// What an empty period edit holds.
const QDate kDataVazia(1899, 12, 30);

bool temData(const QDateEdit* d)
{
    return d->date().isValid() && d->date() > kDataVazia;
}

/// Entering a date of the period makes both dates and "Filtrar" tab stops; leaving the group
/// takes them out of the tab order again. It holds the widgets themselves, so that a focus
/// change while the desk is being destroyed touches nothing of the desk.
class TabulacaoPeriodo : public QObject {
public:
    TabulacaoPeriodo(QObject* dono, QGroupBox* grupo, QList<QWidget*> widgets, QWidget* filtrar)
        : QObject(dono), grupo_(grupo), filtrar_(filtrar)
    {
        for (QWidget* w : widgets)
            widgets_.append(w);
        widgets_.append(filtrar);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && watched != filtrar_.data()) {
            poe(Qt::StrongFocus);
        } else if (event->type() == QEvent::FocusOut) {
            QWidget* novo = QApplication::focusWidget();
            if (!novo || !grupo_ || (!grupo_->isAncestorOf(novo) && novo != filtrar_.data()))
                poe(Qt::ClickFocus);
        }
        return false;
    }

private:
    void poe(Qt::FocusPolicy politica)
    {
        for (const QPointer<QWidget>& w : std::as_const(widgets_))
            if (w)
                w->setFocusPolicy(politica);
    }

    QPointer<QGroupBox> grupo_;
    QPointer<QWidget> filtrar_;
    QList<QPointer<QWidget>> widgets_;
};

/// The key of the document the origin's form shows: the sale or the order that handed the
/// NFC-e over.
qint64 chaveDaOrigem(const QString& origem)
{
    TDM* dm = DM();
    TADOQuery* q = nullptr;
    QString campo = QStringLiteral("CODPED");
    if (origem == QLatin1String("Venda")) {
        q = dm->QuVenda;
        campo = QStringLiteral("CODVEN");
    } else if (origem == QLatin1String("Pedido")) {
        q = dm->QuPedido;
    } else if (origem == QLatin1String("Pedido2")) {
        q = dm->QuPedido2;
    }
    if (!q || !q->Active() || q->IsEmpty())
        return 0;
    return q->FieldByName(campo)->AsLargeInt();
}

} // namespace

// ---------------------------------------------------------------- creation and activation

void TFrmNFSaida::IniciaRecolha()
{
    TDM* dm = DM();
    const QDate hoje = Clock::today();
    DateEdit2->setDate(QDate(hoje.year(), hoje.month(), 1));
    DateEdit3->setDate(hoje);
    auto* tabulacao = new TabulacaoPeriodo(this, GroupBoxEmissao, {DateEdit2, DateEdit3}, cxButton50);
    for (QWidget* w : {static_cast<QWidget*>(DateEdit2), static_cast<QWidget*>(DateEdit3), static_cast<QWidget*>(cxButton50)})
        if (w) {
            w->installEventFilter(tabulacao);
            w->setFocusPolicy(Qt::ClickFocus);
        }

    estado().retiradaEmCurso = QStringLiteral("N");
    const int marcadas = leValor(*dm->Connect,
                                 QStringLiteral("select count(*) from (select codnfs from nfsaida where DADICNFS like :m and EMISNFS > :d "
                                                "order by codnfs desc limit 500) marcadas"),
                                 {{QStringLiteral("m"), QStringLiteral("%.PEDIDO")}, {QStringLiteral("d"), Clock::today().addDays(-60)}})
                             .toInt();
    if (marcadas < 1)
        return;
    ProgressoAguarde aguarde(this, QStringLiteral("Preparando NF´s (") + QString::number(marcadas) + QLatin1Char(')'));
    dm->DsNFSaidaProd->setEnabled(false);
    dm->DsNFSaidaVenc->setEnabled(false);
    try {
        desk_->ReprocessaTransferidas();
    } catch (...) {
        dm->DsNFSaidaProd->setEnabled(true);
        dm->DsNFSaidaVenc->setEnabled(true);
        throw;
    }
    dm->DsNFSaidaProd->setEnabled(true);
    dm->DsNFSaidaVenc->setEnabled(true);
}

void TFrmNFSaida::LigaRecolhaDireta()
{
    if (nfsaida::TransmissaoDireta() == QLatin1String("S") && estado().retiradaEmCurso == QLatin1String("N"))
        TimerClicoNFC->start();
}

void TFrmNFSaida::TimerClicoNFCTimer()
{
    // A desk that was already open was set to its normal size by the menu: the pick-up waits
    // until the user maximises it.
    if (WindowState() != wsMaximized || estado().retiradaEmCurso != QLatin1String("N"))
        return;
    TimerClicoNFC->stop();
    if (nfsaida::TransmissaoDireta() != QLatin1String("S"))
        return;
    estado().retiradaEmCurso = QStringLiteral("S");
    TDM* dm = DM();
    const QString origem = nfsaida::OrigemNF();
    const qint64 codigo = chaveDaOrigem(origem);
    // The invoice of that very document: its number and its kind of origin, so that a sale
    // and an order that share a number never take each other's invoice. None found leaves the
    // pick-up under way: the user transmits by hand until the desk is opened anew.
    const qint64 codnfs = codigo > 0 ? nfsaida::NotaDaTransmissaoAutomatica(*dm->Connect, origem, codigo) : 0;
    if (codnfs <= 0)
        return;
    Desk().AbreNota(codnfs);
    // Still marked when it was handed over after the desk was created.
    Desk().ReprocessaItensTransferidos();
    dm->QuNFSaidaProd->Close();
    dm->QuNFSaidaProd->Open();
    AtualizaTela();
    QPointer<TFrmNFSaida> desk(this);
    guarded([this] { GeraTransmite(); });
    if (!desk)
        return;
    // The transmit action went back to the sales document when the invoice was authorised;
    // the next direct hand-over is then picked up again.
    const QString protocolo = leValor(*dm->Connect, QStringLiteral("select PROTOCOLONFE from nfsaida where codnfs = :c"),
                                      {{QStringLiteral("c"), codnfs}})
                                  .toString();
    if (!protocolo.trimmed().isEmpty()) {
        estado().retiradaEmCurso = QStringLiteral("N");
        nfsaida::DefineTransmissaoDireta(QStringLiteral("N"));
    }
}

// ---------------------------------------------------------------- the issue period

void TFrmNFSaida::FiltraPeriodo()
{
    const emissao::FiltroTransmissao filtro = cxTrans->isChecked()      ? emissao::FiltroTransmissao::Transmitidas
                                              : cxTransNao->isChecked() ? emissao::FiltroTransmissao::NaoTransmitidas
                                                                        : emissao::FiltroTransmissao::Ambas;
    const QString tipodoc = CxNFE->isChecked() ? QStringLiteral("NFE") : CxNFCE->isChecked() ? QStringLiteral("NFC") : QString();
    const emissao::ConsultaPeriodo c = emissao::ConsultaDoPeriodo(DateEdit2->date(), DateEdit3->date(), filtro, tipodoc);
    ListaNFSaida::aplica(*DM()->QuNFSaida, {c.sql, c.parametros});
}

void TFrmNFSaida::TransClicado()
{
    if (temData(DateEdit2) && temData(DateEdit3))
        FiltraPeriodo();
}

void TFrmNFSaida::TransmiteTodas()
{
    TDM* dm = DM();
    if (!temData(DateEdit2) || !temData(DateEdit3)) {
        ShowMessage(QStringLiteral("É necessário informar o período \"Emissão - Entre\" antes de prosseguir."));
        DateEdit2->setFocus();
        Abort();
    }
    cxTransNao->setChecked(true);
    FiltraPeriodo();
    TADOQuery& lista = *dm->QuNFSaida;
    if (lista.IsEmpty() || nf(QStringLiteral("CODNFS"))->AsLargeInt() <= 0) {
        ShowMessage(QStringLiteral("Nenhuma nota foi não transmitida foi encontrada."));
        CxAmbos->setChecked(true);
        TipoListaClicado();
        Abort();
    }
    if (MessageBox(QStringLiteral("Deseja transmitir todas as notas listadas abaixo automaticamente ?"), QStringLiteral("Confirmação"),
                   mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        return;
    if (MessageBox(QStringLiteral("Confirma realmente a operação ?"), QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion) !=
        MsgResult::Yes)
        return;
    const QString tipodoc = CxNFE->isChecked() ? QStringLiteral("NFE") : CxNFCE->isChecked() ? QStringLiteral("NFC") : QString();
    bool esgotada = false;
    // The oldest first; the refusal of one invoice ends the batch, those sent stay sent.
    emissao::TransmiteTodas(*dm->Connect, DateEdit2->date(), DateEdit3->date(), tipodoc,
                            [this](qint64 codnfs) {
                                Desk().AbreNota(codnfs);
                                GeraTransmite();
                            },
                            &esgotada);
    if (esgotada) {
        cxTrans->setChecked(true);
        FiltraPeriodo();
    }
}

void TFrmNFSaida::TransmiteDaLista(int coluna)
{
    TField* campo = coluna >= 0 ? RxDBGrid2->ColumnField(coluna) : nullptr;
    if (!campo || campo->FieldName().compare(QLatin1String("TIPODOC"), Qt::CaseInsensitive) != 0)
        return;
    TADOQuery& lista = *DM()->QuNFSaida;
    if (!lista.Active() || lista.IsEmpty())
        return;
    const qint64 codnfs = nf(QStringLiteral("CODNFS"))->AsLargeInt();
    // The transmission shows its invoice alone: the list the user was on comes back after it,
    // on the same invoice, also when the transmission stops.
    const QStringList sql = lista.SQL.Lines();
    const QList<TParameter> parametros = lista.Parameters.Items();
    auto volta = [&lista, sql, parametros, codnfs] {
        lista.Close();
        lista.SQL.Clear();
        for (const QString& linha : sql)
            lista.SQL.Add(linha);
        for (const TParameter& p : parametros)
            lista.ParamByName(p.Name).setValue(p.Value());
        lista.Open();
        // By the whole number: a partial match would land on another invoice (12 on 120).
        lista.Locate(QStringLiteral("CODNFS"), codnfs);
    };
    try {
        GeraTransmite();
    } catch (...) {
        volta();
        throw;
    }
    volta();
}

} // namespace zedmar
