#include "finance/Comum.h"

#include "app/FrmPrincipal.h"
#include "platform/services/Session.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/TMenuItem.h"

#include "platform/core/ProgramHome.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/print/Report.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zedmar::financas {

void reabre(TADOQuery* query, const QStringList& linhas, std::initializer_list<std::pair<QString, QVariant>> params)
{
    query->Close();
    query->SQL.Clear();
    for (const QString& linha : linhas)
        query->SQL.Add(linha);
    for (const auto& [nome, valor] : params)
        query->ParamByName(nome).setValue(valor);
    query->Open();
}

void reabre(TADOQuery* query, const QString& sql, const QVariantMap& params)
{
    query->Close();
    query->SQL.Clear();
    query->SQL.Add(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query->ParamByName(it.key()).setValue(it.value());
    query->Open();
}

void reabrePlano(const QString& tipo)
{
    reabre(DM()->QuPlano, {QStringLiteral("select * from plano"), QStringLiteral("where plano.tippla = :tipo"), QStringLiteral(" order by despla")},
           {{QStringLiteral("tipo"), tipo}});
}

void restaura(TADOQuery* query)
{
    query->Close();
    DM()->RestoreDesignSQL(query->objectName());
    query->Open();
}

QString nomeMes(int mes)
{
    static const char* const nomes[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                        "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

QPushButton* botao(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QString condicaoBusca(const QString& coluna, const QString& texto, bool aproximada, bool palavras, QVariantMap& params)
{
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
    params.insert(QStringLiteral("p0"), aproximada ? data::likeAnywhere(texto) : data::likePrefix(texto));
    return coluna + QStringLiteral(" like :p0");
}

TDBNavigator* navegadorRegistro(QWidget* parent, TDataSource* ds, bool imprimir)
{
    auto* n = new TDBNavigator(parent, QStringLiteral("DBNavigator1"));
    n->setDataSource(ds);
    QList<int> botoes{0, 2, 3, 5, 6, 7, 8, 9, 10};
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

QHBoxLayout* faixaTitulo(QWidget* parent, const QString& titulo, std::initializer_list<QPushButton*> botoes)
{
    auto* faixa = new QHBoxLayout;
    auto* rotulo = new QLabel(titulo, parent);
    rotulo->setObjectName(QStringLiteral("LblTitulo"));
    QFont fonte = rotulo->font();
    fonte.setBold(true);
    fonte.setPointSize(fonte.pointSize() + 4);
    rotulo->setFont(fonte);
    faixa->addWidget(rotulo, 1);
    for (QPushButton* b : botoes)
        faixa->addWidget(b);
    return faixa;
}

void preencheBusca(print::Report& r, const QString& field, const QString& value, const QString& pipeline)
{
    for (print::SearchField& s : r.searchFields) {
        if (s.field.section(u'.', -1).compare(field, Qt::CaseInsensitive) != 0)
            continue;
        if (!pipeline.isEmpty() && s.pipeline.compare(pipeline, Qt::CaseInsensitive) != 0)
            continue;
        s.searchExpression = value;
        s.showAllValues = value.isEmpty();
    }
}

QString loginUsuario()
{
    return Session::current().value(QStringLiteral("LOGUSU"));
}

QString carimboUsuario()
{
    return loginUsuario() + QStringLiteral(" - ") + Clock::now().toString(QStringLiteral("dd/MM/yy hh:mm"));
}

void exigeCaixa(const financeiro::EstadoCaixa& estado)
{
    if (!estado.exigeAbertura())
        return;
    ShowMessage(QStringLiteral("É necessário abrir o caixa antes de prosseguir."));
    if (MessageBox(QStringLiteral("Gostaria de Abrir o Caixa agora ?"), QStringLiteral("Aviso"), mb::YesNo) == MsgResult::Yes)
        FrmPrincipal()->MenuItem(QStringLiteral("AbreCaixa1"))->Click();
    Abort();
}

financeiro::EstadoCaixa estadoCaixaAtual()
{
    return financeiro::estadoCaixa(*DM()->Connect);
}

} // namespace zedmar::financas

#include "finance/ConsultaParcelas.h"

namespace zedmar::financas {
namespace {
ConsultaParcelas& consulta()
{
    static ConsultaParcelas c;
    return c;
}
} // namespace

void DefineConsultaParcelas(financeiro::Origem origem, const QVariant& codigo)
{
    consulta() = {origem, codigo};
}

ConsultaParcelas PegaConsultaParcelas()
{
    return consulta();
}

void LimpaConsultaParcelas()
{
    consulta() = {};
}

} // namespace zedmar::financas
