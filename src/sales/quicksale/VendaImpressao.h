#pragma once
// The quick sale's prints and what follows a finished sale: the A4 or half-sheet print, the
// receipt roll, the e-mailed PDF, the after-save chooser's dispatch and "Editar Relatório" with
// its blinking. It works on the current sale of the data module's QuVenda; what it needs of the
// sale form comes through TelaVenda.
//
//   auto* impressao = new venda::ImpressaoVenda(tela, cxButton11, this);
//   impressao->ImprimeA4();          // F4 with VENDARAPIDAFORMATO "A4", the navigator's print
//   impressao->ExecutaAcaoFinal();   // after F2: the chooser, then its action
//
// Templates come from c:\Zedmar\relatorios\ (the shipped seeds are installed when missing); the
// margins of ConfigImp.ini are inches with a decimal comma.

#include "platform/print/Report.h"

#include <QObject>
#include <QString>
#include <functional>

class QPushButton;
class QTimer;
class QWidget;

namespace zedmar::venda {

/// What the prints and the documents need of the sale form.
struct TelaVenda {
    QWidget* janela = nullptr;
    /// Cancels an item being entered and puts the item panel in display mode.
    std::function<void()> cancelaItem;
    /// The sale is open: FECHADA not "S", the form's closed flag not "S", and the F2 button does
    /// not read "Fechada".
    std::function<bool()> vendaAberta;
    /// Shows the data tab.
    std::function<void()> mostraDados;
    std::function<void()> atualizaIconeAba;
    /// The form's ConsultaParcelas and RetornoParcelas flags.
    std::function<void(const QString& consulta, const QString& retorno)> defineConsultaParcelas;
};

class ImpressaoVenda : public QObject {
    Q_OBJECT
public:
    /// `editarRelatorio` is the form's "Editar Relatório" button: it blinks while the settings
    /// counter config.ALERTA is below 3, until the mouse points at it.
    ImpressaoVenda(TelaVenda tela, QPushButton* editarRelatorio, QObject* parent);

    void ImprimeA4();
    void ImprimeCupom();
    /// Venda.rtm to c:\Zedmar\Exportado\Venda_<code>.pdf, then the e-mail window. An open sale may
    /// be e-mailed.
    void EnviaPorEmail();
    /// The after-save chooser, then the action it answered (nothing when closed without one).
    void ExecutaAcaoFinal();
    /// Runs one action code of the chooser ("ImpA4", "ImpMeia", "GeraNFe", ...).
    void Executa(const QString& acao);
    /// "Editar Relatório": the logo, or the template in the designer.
    void EditarRelatorio();

    QTimer* Timer1 = nullptr;

    /// Loads `modelo` of c:\Zedmar\relatorios\ for the current sale: criteria dialog off,
    /// `codven` = the sale, the text-export name VendaRapida_<code>, the items in alphabetical
    /// order when config.IMPORDEMALF is "S", the logo of config.ini VENDARAPIDA (hidden when
    /// unset or missing).
    static void PreparaModelo(print::Report& relatorio, const QString& modelo, qint64 codven);
    /// Sends a prepared report to its device; tests read the report here instead.
    static std::function<bool(print::Report&, QWidget*)> Imprime;
    /// The standard e-mail dialog with the document kind "Venda" (config.EMAILPADRAO "S"); it
    /// comes with the messaging module, until then the main window says it is not available.
    static std::function<void(const QString& tipoDocumento)> EmailPadrao;

private:
    void guarda();
    qint64 codven() const;

    TelaVenda tela_;
    QPushButton* editar_ = nullptr;
};

/// The item navigator's print buttons after its own: "Imprime Cupom {F4}" (`nbSaveBookmark`)
/// and "Enviar por E-Mail" (`nbFilter`, the after-save chooser).
void BotoesDoNavegador(QWidget* navegador, ImpressaoVenda* impressao);

/// The current sale's code; 0 when the data module shows none.
qint64 VendaAtual();
/// config.ini [CONFIGURACOES] of this workstation.
QString ConfigLocal(const QString& chave);

} // namespace zedmar::venda
