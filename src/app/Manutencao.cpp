/*
 * Registers the maintenance windows and commands with the shared form catalogue, each under the
 * component name of the menu item that opens it. Window entries also carry their class name, while
 * two entries carry a command instead.
 */
#include "app/Manutencao.h"

#include "platform/forms/FormCatalog.h"
#include "app/FrmAlteraBD.h"
#include "app/FrmAtualizador.h"
#include "app/FrmEditorSQL.h"
#include "app/FrmManutencaoVenda.h"
#include "app/FrmReprocessarEstoque.h"
#include "app/ImportaEmpresa.h"
#include "app/SincronizaFotos.h"

namespace zedmar {

void registerManutencaoForms()
{
    FormCatalog& catalog = FormCatalog::instance();
    catalog.add<TFrmAlteraBD>(QStringLiteral("Backup2"), QStringLiteral("TFrmAlteraBD"));
    catalog.add<TFrmAtualizador>(QStringLiteral("ProcurarAtualizaes1"), QStringLiteral("TFrmAtualizador"));
    catalog.add<TFrmEditorSQL>(QStringLiteral("EditorSQL1"), QStringLiteral("TFrmEditorSQL"));
    catalog.add<TFrmConsultaGlobal>(QStringLiteral("ConsultaGlobal1"), QStringLiteral("TFrmConsultaGlobal"));
    catalog.add<TFrmManutencaoVenda>(QStringLiteral("EliminarVendaseNFs1"), QStringLiteral("TFrmManutencaoVenda"));
    catalog.add<TFrmReprocessarEstoque>(QStringLiteral("ReprocessarSaldodeEstoque1"), QStringLiteral("TFrmReprocessarEstoque"));
    // These two items open no window: the catalogue keeps a lambda that calls the static Executa,
    // which asks its own questions and shows its own messages.
    catalog.addCommand(QStringLiteral("ImportarPedidosdoServidor11"), [] { ImportaEmpresa::Executa(); });
    catalog.addCommand(QStringLiteral("Atualizar1"), [] { SincronizaFotos::Executa(); });
    catalog.add<TFrmEstoquePorPeriodoConf>(QStringLiteral("ConsultaEstoqueporPerodo1"), QStringLiteral("TFrmEstoquePorPeriodoConf"));
}

} // namespace zedmar
