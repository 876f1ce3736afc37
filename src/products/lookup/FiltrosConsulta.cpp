/*
 * Shared helpers of the product list windows. They load the full section and group lists into
 * combo boxes, with each code as the item's data, and read the user row's remembered section and
 * group. They also spend Esc and Alt+F4 for the search screens.
 */
#include "products/lookup/FiltrosConsulta.h"

#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/TForm.h"
#include "platform/services/Session.h"
#include "products/lookup/BuscaProduto.h"

#include <QComboBox>
#include <QLineEdit>

namespace zedmar::products {

void EncheLista(QComboBox* lista, TADOQuery* q, const char* codigo, const char* descricao)
{
    lista->clear();
    for (int row = 0; row < q->RecordCount(); ++row) {
        RowReader leitor(*q, row);
        lista->addItem(q->FieldByName(QLatin1String(descricao))->AsString(), q->FieldByName(QLatin1String(codigo))->Value());
    }
    // Index -1 makes a freshly filled list select nothing until a choice is made.
    lista->setCurrentIndex(-1);
}

void CarregaSecoesGrupos(TADOQuery* secoes, TADOQuery* grupos, QComboBox* listaSecoes, QComboBox* listaGrupos)
{
    Instrucao{{QStringLiteral("select * from secao"), QStringLiteral("order by dessec")}, {}}.abre(secoes);
    Instrucao{{QStringLiteral("select * from grupo"), QStringLiteral("order by desgru")}, {}}.abre(grupos);
    EncheLista(listaSecoes, secoes, "CODSEC", "DESSEC");
    EncheLista(listaGrupos, grupos, "CODGRU", "DESGRU");
}

std::pair<QString, QString> FiltrosDoUsuario()
{
    TADOQuery usuario(nullptr, DM()->Connect);
    usuario.SQL.Add(QStringLiteral("select AUXSECAO, AUXGRUPO from usuario where CODUSU = :codusu"));
    usuario.ParamByName(QStringLiteral("codusu")).setValue(Session::current().user());
    usuario.Open();
    // When no user row matches, the result is two empty texts, not "**".
    if (usuario.IsEmpty())
        return {};
    return {usuario.FieldByName(QStringLiteral("AUXSECAO"))->AsString(), usuario.FieldByName(QStringLiteral("AUXGRUPO"))->AsString()};
}

bool TeclaDaConsulta(TForm* janela, QLineEdit* busca, int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_Escape) {
        busca->setFocus();
        busca->selectAll();
        // Zeroing the key through the reference marks it spent for the caller.
        key = 0;
        return true;
    }
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        janela->Close();
        return true;
    }
    return false;
}

} // namespace zedmar::products
