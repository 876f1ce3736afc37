#pragma once
// The composite rows of the people registers (suppliers, carriers, salespeople, employees):
// the address with its postal-code lookup, and the city with its state and the city
// register's button, declared in one statement each on a FormRows.
//
//   cep_ = addEndereco(rows, this, DM()->QuFornecedor,
//                      {{"DBEdit9", "CEPFOR", &DBEdit9}, {"DBEdit5", "ENDFOR", &DBEdit5}, …, "CIDFOR"});
//   addCidade(rows, {"DBLookupComboBox1", "DBComboBox1", "cxButton2"}, "CIDFOR",
//             {&DBLookupComboBox1, &DBComboBox1, &cxButton2});

#include "platform/forms/FormRows.h"

class QObject;
class QPushButton;
class TADOQuery;

namespace zedmar {

class AddressLookup;
class TCidadeUF;
class TDBEdit;
class TDBLookupComboBox;

struct NomeCampo {
    const char* name;         ///< component name
    const char* field;        ///< column
    TDBEdit** edit = nullptr; ///< where the form keeps the edit
};

struct Endereco {
    NomeCampo cep, rua, numero, complemento, bairro;
    const char* cidade; ///< the city column the lookup fills (a `cidade`.CODCID)
    const char* mascaraCep = "99999-999;0;_";
};

/// Rows "CEP:", "Endereço:", "Número:", "Complemento:", "Bairro:" and the lookup that fills the
/// record's address when the postal code is left (owned by `form`; the city list is read again
/// before the city is set).
AddressLookup* addEndereco(FormRows& rows, QObject* form, TADOQuery* record, const Endereco& endereco);

struct CidadeNomes {
    const char* lista;           ///< the city list
    const char* uf;              ///< the disabled state beside it
    const char* botao;           ///< "...", "Consulta Cidade"
    const char* linha = nullptr; ///< the row's own name (none by default)
};

/// Where the form keeps the city row's controls.
struct CidadeRow {
    TDBLookupComboBox** lista = nullptr;
    TCidadeUF** uf = nullptr;
    QPushButton** botao = nullptr;
};

/// Row "Cidade:": the city list over the data module's cities on `field`, its state and the
/// button (the form binds what the button opens).
void addCidade(FormRows& rows, const CidadeNomes& nomes, const char* field, const CidadeRow& destino);

} // namespace zedmar
