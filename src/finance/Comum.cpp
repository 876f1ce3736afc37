#include "finance/Comum.h"

#include "app/FrmPrincipal.h"
#include "platform/services/Session.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/TMenuItem.h"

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

void reabrePlano(const QString& tipo)
{
    reabre(DM()->QuPlano, {QStringLiteral("select * from plano"), QStringLiteral("where plano.tippla = :tipo"),
                           QStringLiteral(" order by despla")},
           {{QStringLiteral("tipo"), tipo}});
}

void restaura(TADOQuery* query)
{
    query->Close();
    DM()->RestoreDesignSQL(query->objectName());
    query->Open();
}

QPushButton* botao(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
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
