// The desk's action buttons: the tax-authority group under the title (two sets switched by
// "Opções"), the document buttons of the instalments tab and the period filter and batch
// transmission of the list tab. Each button runs one of the form's operations.

#include "fiscal/desk/form/UNFSaida.h"

#include "fiscal/desk/form/NFSaidaComum.h"

#include "platform/forms/Binding.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zedmar {

using namespace nfsaidaform;

// Builds the tax-authority group and inserts it under the title. Its buttons are added to the
// instalments tab only when GroupBox4 has a grid layout, and to the list tab only when cxFiltro's
// parent has a horizontal layout. Otherwise those buttons are not created. GroupBox4 and cxFiltro
// must therefore already exist when this runs.
void TFrmNFSaida::buildAcoes(QVBoxLayout* raiz)
{
    GroupBox12 = new QGroupBox(this);
    GroupBox12->setObjectName(QStringLiteral("GroupBox12"));
    // Two rows, so that every caption shows whole on a 1366-pixel screen: the tax-authority
    // operations, then the invoice's documents.
    auto* linhas = new QVBoxLayout(GroupBox12);
    linhas->setContentsMargins(4, 2, 4, 2);
    linhas->setSpacing(2);
    auto* autoridade = new QHBoxLayout;
    auto* documentos = new QHBoxLayout;
    linhas->addLayout(autoridade);
    linhas->addLayout(documentos);
    // `h` is the row being filled. `acao` captures it by reference, so assigning `documentos` to
    // it below moves every later button to the second row.
    QHBoxLayout* h = autoridade;
    // Creates the button, stores it in the given member, adds it to the current row, and binds its
    // click to the member operation through the pointer-to-member `op`.
    auto acao = [&](QPushButton*& b, const char* nome, const QString& legenda, void (TFrmNFSaida::*op)()) {
        b = botao(GroupBox12, nome, legenda);
        h->addWidget(b);
        bind(b, &QPushButton::clicked, this, [this, op] { (this->*op)(); });
    };
    acao(cxButton22, "cxButton22", QStringLiteral("Gerar | Transmitir"), &TFrmNFSaida::GeraTransmite);
    acao(cxButton28, "cxButton28", QStringLiteral("Gerar"), &TFrmNFSaida::GeraSemTransmitir);
    acao(cxButton35, "cxButton35", QStringLiteral("Autorizar"), &TFrmNFSaida::Autoriza);
    acao(cxButton23, "cxButton23", QStringLiteral("Cancelar NF | NFC"), &TFrmNFSaida::CancelaNFe);
    acao(cxButton27, "cxButton27", QStringLiteral("Carta de Correção"), &TFrmNFSaida::CartaCorrecao);
    acao(cxButton25, "cxButton25", QStringLiteral("Inutilizar NF/NFC-e"), &TFrmNFSaida::Inutiliza);
    acao(cxButton31, "cxButton31", QStringLiteral("Consultar via Chave"), &TFrmNFSaida::ConsultaChave);
    acao(cxButton20, "cxButton20", QStringLiteral("Consultar Recibo"), &TFrmNFSaida::ConsultaRecibo);
    acao(cxButton26, "cxButton26", QStringLiteral("Status Serviço"), &TFrmNFSaida::StatusServico);
    acao(cxButton30, "cxButton30", QStringLiteral("Consultar NF-e XML"), &TFrmNFSaida::ConsultaXml);
    // The two "Opções" buttons are built outside `acao` because they switch the visible set
    // instead of running an operation.
    cxButton32 = botao(GroupBox12, "cxButton32", QStringLiteral("Opções"));
    cxButton33 = botao(GroupBox12, "cxButton33", QStringLiteral("Opções"));
    autoridade->addWidget(cxButton32);
    autoridade->addWidget(cxButton33);
    autoridade->addStretch(1);
    h = documentos;
    acao(cxButton24, "cxButton24", QStringLiteral("Imprimir DANFE    "), &TFrmNFSaida::ImprimeDanfe);
    acao(cxButton29, "cxButton29", QStringLiteral("Imprimir DANFE/XML"), &TFrmNFSaida::ImprimeDanfeXml);
    acao(cxButton34, "cxButton34", QStringLiteral("Exportar para PDF"), &TFrmNFSaida::ExportaPdf);
    acao(cxButton21, "cxButton21", QStringLiteral("E-mail"), &TFrmNFSaida::EnviaEmail);
    acao(cxButton17, "cxButton17", QStringLiteral("Copiar XML para outro local"), &TFrmNFSaida::CopiaXml);
    acao(cxButton51, "cxButton51", QStringLiteral("Enviar Mensagem WhatsApp"), &TFrmNFSaida::EnviaWhatsApp);
    documentos->addStretch(1);
    bind(cxButton32, &QPushButton::clicked, this, [this] { MostraOpcoes(true); });
    bind(cxButton33, &QPushButton::clicked, this, [this] { MostraOpcoes(false); });
    raiz->insertWidget(1, GroupBox12); // between the title and the pages
    // Starts on the first set. This must come after both rows are built, because MostraOpcoes
    // dereferences buttons from both of them.
    MostraOpcoes(false);

    // the instalments tab: documents of the invoice
    if (auto* g = qobject_cast<QGridLayout*>(GroupBox4->layout())) {
        cxButton37 = botao(GroupBox4, "cxButton37", QStringLiteral("Gerar Etiquetas"));
        cxButton38 = botao(GroupBox4, "cxButton38", QStringLiteral("Nota Promissória"));
        cxButton40 = botao(GroupBox4, "cxButton40", QStringLiteral("Etiqueta de Envio"));
        // Row 1, columns 8 to 10 of the instalments grid.
        g->addWidget(cxButton37, 1, 8);
        g->addWidget(cxButton38, 1, 9);
        g->addWidget(cxButton40, 1, 10);
        bind(cxButton37, &QPushButton::clicked, this, [this] { GeraEtiquetas(); });
        bind(cxButton38, &QPushButton::clicked, this, [this] { NotaPromissoria(); });
        bind(cxButton40, &QPushButton::clicked, this, [this] { EtiquetaEnvio(); });
    }

    // the list tab: period filter and the batch transmission of what is listed
    if (auto* pai = cxFiltro ? cxFiltro->parentWidget() : nullptr) {
        if (auto* hl = qobject_cast<QHBoxLayout*>(pai->layout())) {
            cxButton50 = botao(pai, "cxButton50", QStringLiteral("Filtrar"));
            cxTransmitirTodas = botao(pai, "cxTransmitirTodas", QStringLiteral("Gerar | Transmitir << Todas >>"));
            // The two buttons go right after the filter. If cxFiltro is not in that layout,
            // indexOf gives -1 and they go first.
            const int depois = hl->indexOf(cxFiltro) + 1;
            hl->insertWidget(depois, cxButton50);
            hl->insertWidget(depois + 1, cxTransmitirTodas);
            bind(cxButton50, &QPushButton::clicked, this, [this] { FiltraPeriodo(); });
            bind(cxTransmitirTodas, &QPushButton::clicked, this, [this] { TransmiteTodas(); });
        }
    }
}

// The first set shows 28, 27, 25, 31 and cxButton32; the second shows 20, 26, 29, 30 and
// cxButton33. Each "Opções" button therefore appears only in its own set, and clicking it swaps to
// the other. The remaining action buttons are not touched and stay visible in both sets.
void TFrmNFSaida::MostraOpcoes(bool segundoConjunto)
{
    for (QPushButton* b : {cxButton28, cxButton27, cxButton25, cxButton31, cxButton32})
        b->setVisible(!segundoConjunto);
    for (QPushButton* b : {cxButton20, cxButton26, cxButton29, cxButton30, cxButton33})
        b->setVisible(segundoConjunto);
}

} // namespace zedmar
