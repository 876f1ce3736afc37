/*
 * Helpers the finance windows share. The reopen helpers replace a shared query's statement with
 * parameters bound by name. The widget builders (buttons, search box, heading band, navigator,
 * change calculator) parent their widgets to `parent` and return layouts that the caller must
 * place. Several helpers show a message and then call Abort(), which stops the calling handler
 * without a further message. After these helpers comes one process-wide ConsultaParcelas request,
 * kept in a function-local static and set, read and cleared only through the three functions at
 * the end.
 */
#include "finance/Comum.h"

#include "app/FrmPrincipal.h"
#include "platform/services/Session.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/DecimalText.h"
#include "platform/core/Format.h"
#include "app/Funcoes.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/BoundSql.h"
#include "platform/data/Field.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TMenuItem.h"

#include "platform/core/ProgramHome.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/print/Report.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QSizePolicy>
#include <QLineEdit>
#include <QPushButton>

namespace zedmar::financas {

void reabre(TADOQuery* query, const QStringList& linhas, std::initializer_list<std::pair<QString, QVariant>> params)
{
    // The statement lines and name/value pairs go to data::reopenBound as they are; the caller's
    // values are never spliced into the text.
    data::reopenBound(*query, linhas, data::BoundValues(params));
}

void reabre(TADOQuery* query, const QString& sql, const QVariantMap& params)
{
    // The query is closed before its statement is replaced and opened only after every entry of
    // `params` is bound by its key.
    query->Close();
    query->SQL.Clear();
    query->SQL.Add(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query->ParamByName(it.key()).setValue(it.value());
    query->Open();
}

void reabrePlano(const QString& tipo)
{
    // The kind is bound as :tipo rather than written into the text, and rows come sorted by
    // despla.
    reabre(DM()->QuPlano, {QStringLiteral("select * from plano"), QStringLiteral("where plano.tippla = :tipo"), QStringLiteral(" order by despla")},
           {{QStringLiteral("tipo"), tipo}});
}

void restaura(TADOQuery* query)
{
    // Close first so the design statement restored by the query's object name takes effect on the
    // Open that follows.
    query->Close();
    DM()->RestoreDesignSQL(query->objectName());
    query->Open();
}

QString nomeMes(int mes)
{
    static const char* const nomes[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                        "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    // Any value outside 1..12 (0, 13, negatives) gives an empty string; 3 gives nomes[2], "Março".
    // fromUtf8 keeps the accented names intact.
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

QPushButton* botao(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QLineEdit* campoDescricao(QWidget* parent, QHBoxLayout* linha, const QString& nome, int estica)
{
    linha->addWidget(new QLabel(QStringLiteral("Descrição:"), parent));
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(nome);
    linha->addWidget(edit, estica);
    return edit;
}

QString condicaoBusca(const QString& coluna, const QString& texto, bool aproximada, bool palavras, QVariantMap& params)
{
    // Word mode needs all three conditions: approximate, words asked for, and an inner space. Text
    // starting with a space falls to the single pattern. "joao silva" gives "(col like :p0 and col
    // like :p1)", each word matched anywhere; words past the fifth are dropped by mid(0, 5).
    if (aproximada && palavras && texto.contains(u' ') && !texto.startsWith(u' ')) {
        const QStringList partes = texto.split(u' ', Qt::SkipEmptyParts).mid(0, 5);
        QStringList termos;
        for (int i = 0; i < partes.size(); ++i) {
            const QString nome = QStringLiteral("p%1").arg(i);
            termos << coluna + QStringLiteral(" like :") + nome;
            params.insert(nome, data::likeAnywhere(partes[i]));
        }
        return u'(' + termos.join(QStringLiteral(" and ")) + u')';
    }
    // Single pattern, always named p0: anywhere when approximate, otherwise at the start of the
    // column.
    params.insert(QStringLiteral("p0"), aproximada ? data::likeAnywhere(texto) : data::likePrefix(texto));
    return coluna + QStringLiteral(" like :p0");
}

TDBNavigator* navegadorRegistro(QWidget* parent, TDataSource* ds, bool imprimir)
{
    auto* n = new TDBNavigator(parent, QStringLiteral("DBNavigator1"));
    n->setDataSource(ds);
    // The buttons side by side at the left, as in the other windows, however wide the row.
    n->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    QList<int> botoes{0, 2, 3, 5, 6, 7, 8, 9, 10};
    // Button 11 is shown, and given its "Imprimir" hint, only when `imprimir` is true.
    if (imprimir)
        botoes << 11;
    n->setVisibleButtons(botoes);
    n->setHint(6, QStringLiteral("Novo {F5}"));
    n->setHint(7, QStringLiteral("Excluir {F8}"));
    n->setHint(8, QStringLiteral("Alterar {F7}"));
    n->setHint(9, QStringLiteral("Gravar {F6}"));
    n->setHint(10, QStringLiteral("Cancelar {Esc}"));
    if (imprimir)
        n->setHint(11, QStringLiteral("Imprimir"));
    n->ConfirmDelete = false;
    return n;
}

void ligaNavegador(TDBNavigator* navegador, TADOQuery* query, AcoesNavegador acoes)
{
    // Every button is marked handled, so the navigator never runs its own action. The lambda owns
    // a moved copy of `acoes`, and `query` must outlive the navigator.
    navegador->OnButtonClick = [query, acoes = std::move(acoes)](int button, bool& handled) {
        handled = true;
        guarded([&] {
            switch (button) {
            case TDBNavigator::nbInsert: acoes.novo(); break;
            case TDBNavigator::nbDelete: acoes.exclui(); break;
            case TDBNavigator::nbEdit:
                // Edit on an empty result set would have no row to change, so it is skipped.
                if (!query->IsEmpty())
                    query->Edit();
                break;
            case TDBNavigator::nbPost: acoes.grava(); break;
            case TDBNavigator::nbCancel: acoes.cancela(); break;
            default:
                // A pending change is dropped before any move, so moving never posts an
                // unconfirmed edit.
                acoes.cancela();
                if (button == TDBNavigator::nbFirst)
                    query->First();
                else if (button == TDBNavigator::nbPrior)
                    query->Prior();
                else if (button == TDBNavigator::nbNext)
                    query->Next();
                else
                    query->Last();
            }
            // `depois` is optional; calling an empty std::function would throw, hence the check.
            if (acoes.depois)
                acoes.depois();
        });
    };
}

void entregaRecibo(bool baixado, const QVariant& origem, const std::function<void(TADOQuery* recibo)>& preenche)
{
    if (!baixado) {
        ShowMessage(QStringLiteral("É necessário confirmar \"Baixa\" antes de imprimir o recibo."));
        return;
    }
    TADOQuery* recibo = DM()->QuRecibo;
    // The shared receipt query is opened on demand, and any insert or edit left pending is
    // cancelled so that Append starts from browse state.
    if (!recibo->Active())
        recibo->Open();
    if (recibo->State() != dsBrowse)
        recibo->Cancel();
    recibo->Append();
    // The source's code only marks the receipt until the receipts window numbers it.
    recibo->FieldByName(QStringLiteral("SEQREC"))->setValue(origem);
    recibo->FieldByName(QStringLiteral("DATREC"))->setValue(Clock::today());
    preenche(recibo);
    // The appended row is left unposted; the receipts window opened through the menu item
    // completes it.
    FrmPrincipal()->MenuItem(QStringLiteral("Recibos1"))->Click();
}

QHBoxLayout* faixaTitulo(QWidget* parent, const QString& titulo, std::initializer_list<QPushButton*> botoes)
{
    auto* faixa = new QHBoxLayout;
    auto* rotulo = new QLabel(titulo, parent);
    rotulo->setObjectName(QStringLiteral("LblTitulo"));
    QFont fonte = rotulo->font();
    fonte.setBold(true);
    fonte.setPointSize(fonte.pointSize() + 4);
    rotulo->setFont(fonte);
    // Stretch 1 on the title pushes the buttons to the right edge; the font is 4 points larger
    // than the label's default.
    faixa->addWidget(rotulo, 1);
    for (QPushButton* b : botoes)
        faixa->addWidget(b);
    return faixa;
}

CalculadoraTroco calculadoraTroco(QWidget* parent)
{
    CalculadoraTroco c;
    // The layout has no parent; the caller must add it to its own layout, and wiring `calcular` to
    // calculaTroco is also the caller's job.
    c.layout = new QHBoxLayout;
    c.layout->addWidget(new QLabel(QStringLiteral("Valor Recebido {Press.: F4}"), parent));
    c.recebido = new QLineEdit(parent);
    c.recebido->setObjectName(QStringLiteral("EditRecebido"));
    c.recebido->setMaximumWidth(140);
    c.layout->addWidget(c.recebido);
    c.calcular = botao(parent, QStringLiteral("BtnCalcular"), QStringLiteral("Calcular"));
    c.layout->addWidget(c.calcular);
    c.layout->addWidget(new QLabel(QStringLiteral("Troco"), parent));
    c.troco = new QLineEdit(parent);
    c.troco->setObjectName(QStringLiteral("EditTroco"));
    c.troco->setReadOnly(true);
    c.troco->setMaximumWidth(140);
    c.layout->addWidget(c.troco);
    c.layout->addStretch(1);
    return c;
}

QStringList decompoeTroco(double troco)
{
    static const std::pair<int, const char*> especies[] = {
        {20000, "Nota"}, {10000, "Nota"}, {5000, "Nota"}, {2000, "Nota"}, {1000, "Nota"}, {500, "Nota"}, {200, "Nota"},
        {100, "Moeda"},  {50, "Moeda"},   {25, "Moeda"},   {10, "Moeda"},   {5, "Moeda"},    {1, "Moeda"}};
    // Works in whole cents to avoid float remainders, taking each note or coin greedily, largest
    // first. For 87.35, 8735 cents gives one each of 5000, 2000, 1000, 500, 200, 25 and 10. A zero
    // or negative change yields no lines, because n is never above 0.
    qint64 resto = qRound64(troco * 100);
    QStringList linhas;
    for (const auto& [centavos, tipo] : especies) {
        const qint64 n = resto / centavos;
        resto %= centavos;
        if (n > 0)
            linhas << QStringLiteral("%1 %2 de R$ %3").arg(n).arg(QLatin1String(tipo), FormatFloat(QStringLiteral("#,##0.00"), centavos / 100.0));
    }
    return linhas;
}

void calculaTroco(const CalculadoraTroco& c, double total)
{
    const double recebido = plainDecimal(c.recebido->text()).toDouble();
    const double troco = Arredonda(recebido - total, 2);
    // Rounding to two places comes before the sign test. A negative change clears the box and
    // aborts, so nothing below runs.
    if (troco < 0) {
        c.troco->clear();
        ShowMessage(QStringLiteral("Valor inválido"));
        Abort();
    }
    const QString dinheiro = QStringLiteral("#,##0.00");
    c.troco->setText(FormatFloat(dinheiro, troco));
    ShowMessage(QStringLiteral("Recebido: ") + FormatFloat(dinheiro, recebido) + QStringLiteral("\r\n      Total: R$ ") + FormatFloat(dinheiro, total)
                + QStringLiteral("\r\n\r\n     Troco: ") + FormatFloat(dinheiro, troco) + QStringLiteral("\r\n\r\n")
                + decompoeTroco(troco).join(QStringLiteral("\r\n")));
}

void preencheBusca(print::Report& r, const QString& field, const QString& value, const QString& pipeline)
{
    for (print::SearchField& s : r.searchFields) {
        // Only the part after the last dot is compared, so a search field on "cliente.CODCLI"
        // matches `field` "codcli". With a `pipeline` given, fields of other pipelines are
        // skipped.
        if (s.field.section(u'.', -1).compare(field, Qt::CaseInsensitive) != 0)
            continue;
        if (!pipeline.isEmpty() && s.pipeline.compare(pipeline, Qt::CaseInsensitive) != 0)
            continue;
        s.searchExpression = value;
        // An empty value turns on showAllValues so the field does not filter.
        s.showAllValues = value.isEmpty();
    }
}

QString loginUsuario()
{
    return Session::current().value(QStringLiteral("LOGUSU"));
}

QString carimboUsuario()
{
    // Two-digit year and 24-hour clock, from Clock::now() at the moment of the call.
    return loginUsuario() + QStringLiteral(" - ") + Clock::now().toString(QStringLiteral("dd/MM/yy hh:mm"));
}

void exigeCaixa(const financeiro::EstadoCaixa& estado)
{
    // Nothing happens when the state does not require an open register.
    if (!estado.exigeAbertura())
        return;
    ShowMessage(QStringLiteral("É necessário abrir o caixa antes de prosseguir."));
    if (MessageBox(QStringLiteral("Gostaria de Abrir o Caixa agora ?"), QStringLiteral("Aviso"), mb::YesNo) == MsgResult::Yes)
        FrmPrincipal()->MenuItem(QStringLiteral("AbreCaixa1"))->Click();
    // Abort runs even when the user chooses to open the register, so the interrupted action has to
    // be started again.
    Abort();
}

financeiro::EstadoCaixa estadoCaixaAtual()
{
    // Read anew from the main connection on each call; nothing is cached.
    return financeiro::estadoCaixa(*DM()->Connect);
}

} // namespace zedmar::financas

#include "finance/ConsultaParcelas.h"

namespace zedmar::financas {
namespace {
ConsultaParcelas& consulta()
{
    // One instance per process, created on first use and shared by the three functions below.
    static ConsultaParcelas c;
    return c;
}
} // namespace

void DefineConsultaParcelas(financeiro::Origem origem, const QVariant& codigo)
{
    // The whole request is replaced, so an earlier code never survives a new origin.
    consulta() = {origem, codigo};
}

ConsultaParcelas PegaConsultaParcelas()
{
    // Returns a copy; changing it does not alter the stored request.
    return consulta();
}

void LimpaConsultaParcelas()
{
    // Back to the default-constructed request: Origem::Nenhuma and a null code.
    consulta() = {};
}

} // namespace zedmar::financas
