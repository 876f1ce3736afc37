/*
 * Builds the address and city rows shared by the people registers. addEndereco lays out postal
 * code, street and number on one row and complement and district on another. It then attaches an
 * address lookup that runs when the postal-code edit is left. addCidade puts the city list, its
 * state box and a button on one row and hands the controls back through the caller's pointers.
 */
#include "registers/PessoaRows.h"

#include "data/Cidades.h"
#include "data/DM.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/services/AddressLookup.h"
#include "registers/CidadeUF.h"

#include <QPushButton>

namespace zedmar {

AddressLookup* addEndereco(FormRows& rows, QObject* form, TADOQuery* record, const Endereco& e)
{
    // The postal code, street and number in one row, in the order they are typed.
    FieldOptions cep = masked(e.mascaraCep, 9);
    cep.width = 11;
    FieldOptions numero;
    numero.width = 9;
    rows.addSideBySide({
        {e.cep.name, "CEP:", e.cep.field, cep, e.cep.edit},
        {e.rua.name, "Endereço:", e.rua.field, {}, e.rua.edit},
        {e.numero.name, "Número:", e.numero.field, numero, e.numero.edit},
    });
    rows.addSideBySide({
        {e.complemento.name, "Complemento:", e.complemento.field, {}, e.complemento.edit},
        {e.bairro.name, "Bairro:", e.bairro.field, {}, e.bairro.edit},
    });
    // The lookup writes the postal code, street, district, complement and city columns of the
    // given record.
    auto* lookup = new AddressLookup(form, record, {e.cep.field, e.rua.field, e.bairro.field, e.complemento.field, e.cidade});
    lookup->beforeCity = [] { ReleCidades(); };
    onExit(rows.edit(e.cep.name), [lookup] { lookup->postalCodeLeft(); });
    return lookup;
}

void addCidade(FormRows& rows, const CidadeNomes& nomes, const char* field, const CidadeRow& destino)
{
    const QString coluna = QString::fromLatin1(field);
    auto* lista = new TDBLookupComboBox(rows.parent(), QString::fromLatin1(nomes.lista));
    lista->setListSource(DM()->DsCidade);
    lista->setKeyField(QStringLiteral("CODCID"));
    lista->setListField(QStringLiteral("NOMCID"));
    lista->setDataSource(rows.source());
    lista->setDataField(coluna);
    // The state box follows the same column of the same data source as the list, so it changes
    // whenever the chosen city does.
    auto* uf = new TCidadeUF(rows.parent(), QString::fromLatin1(nomes.uf), rows.source(), coluna);
    auto* botao = new QPushButton(QStringLiteral("..."), rows.parent());
    botao->setObjectName(QString::fromLatin1(nomes.botao));
    botao->setToolTip(QStringLiteral("Consulta Cidade"));
    rows.addWidgets(QStringLiteral("Cidade:"), {lista, uf, botao}, nomes.linha ? QString::fromLatin1(nomes.linha) : QString());
    // Each destination pointer is optional: a null one only means the form does not keep that
    // control.
    if (destino.lista)
        *destino.lista = lista;
    if (destino.uf)
        *destino.uf = uf;
    if (destino.botao)
        *destino.botao = botao;
}

} // namespace zedmar
