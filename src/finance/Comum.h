#pragma once
// Pieces the finance windows share: statements of the shared queries, buttons, the user's
// stamp and the open-register requirement.

#include "finance/Financeiro.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <initializer_list>
#include <utility>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;
class TADOQuery;
class TDataSource;

namespace zedmar {
class TDBNavigator;
}

namespace zedmar::print {
class Report;
}

namespace zedmar::financas {

/// Replaces the statement of `query` by `linhas`, binds `params` and opens it.
void reabre(TADOQuery* query, const QStringList& linhas,
            std::initializer_list<std::pair<QString, QVariant>> params = {});
/// The same with a statement in one text and its parameters by name.
void reabre(TADOQuery* query, const QString& sql, const QVariantMap& params);
/// The plan of accounts (`DM()->QuPlano`) of one kind ("Recebimento", "Pagamento"), open.
void reabrePlano(const QString& tipo);
/// The query's design statement, open.
void restaura(TADOQuery* query);

/// The navigator of a register ("DBNavigator1"): first, prior, next, last, new, delete, edit,
/// save and cancel with their keys as hints ("Novo {F5}"...), and "Imprimir" on the refresh
/// button when `imprimir`; deletion asks nothing of its own (the window asks its question).
zedmar::TDBNavigator* navegadorRegistro(QWidget* parent, TDataSource* ds, bool imprimir = false);

/// What a register's navigator runs instead of its own actions: new, delete, save and cancel
/// are the window's; edit puts a listed row into edit; the moves first drop a pending change
/// (`cancela`); `depois` follows every button (the record counter).
struct AcoesNavegador {
    std::function<void()> novo, exclui, grava, cancela, depois;
};
void ligaNavegador(zedmar::TDBNavigator* navegador, TADOQuery* query, AcoesNavegador acoes);

/// The receipt of a settled row handed to the receipts window (Recibos1): an open row is
/// refused with "É necessário confirmar "Baixa" antes de imprimir o recibo."; otherwise a new
/// `QuRecibo` row, marked by `origem` and dated today, is filled by `preenche` and shown there,
/// and that window gives it the next receipt number.
void entregaRecibo(bool baixado, const QVariant& origem, const std::function<void(TADOQuery* recibo)>& preenche);

/// The like-conditions of a search on `coluna` (fixed by the window, never typed): the text at
/// the start, anywhere, or, approximate with several words (`palavras`), each of the first
/// five words anywhere; the values go into `params` as p0, p1...
QString condicaoBusca(const QString& coluna, const QString& texto, bool aproximada, bool palavras, QVariantMap& params);

/// The month's name in Portuguese ("Janeiro" … "Dezembro"), whatever the machine's locale.
QString nomeMes(int mes);

QPushButton* botao(QWidget* parent, const QString& name, const QString& caption);

/// The search row's "Descrição:" and its box (`nome`, stretching by `estica`), added to `linha`.
QLineEdit* campoDescricao(QWidget* parent, QHBoxLayout* linha, const QString& nome = QStringLiteral("EditBusca"), int estica = 1);

/// The window's heading in large bold type, with its buttons on the right ("Ajuda", "Fechar"...).
QHBoxLayout* faixaTitulo(QWidget* parent, const QString& titulo, std::initializer_list<QPushButton*> botoes);

/// The change calculator of a heading: "Valor Recebido {Press.: F4}" (`EditRecebido`),
/// "Calcular" (`BtnCalcular`) and "Troco" (`EditTroco`, read-only), in `layout`.
struct CalculadoraTroco {
    QLineEdit* recebido = nullptr;
    QPushButton* calcular = nullptr;
    QLineEdit* troco = nullptr;
    QHBoxLayout* layout = nullptr;
};
CalculadoraTroco calculadoraTroco(QWidget* parent);
/// "Calcular": the change of what was received over `total` into the box and a message with the
/// notes and coins that make it up; below the total, "Valor inválido" and the silent stop.
void calculaTroco(const CalculadoraTroco& calculadora, double total);
/// Notes and coins of a change, largest first ("2 Nota de R$ 50,00").
QStringList decompoeTroco(double troco);

/// Fills every search field of `field` (the column's name without regard to case, in any data
/// view, or only in `pipeline` when given) with `value`; an empty value shows all values.
void preencheBusca(print::Report& r, const QString& field, const QString& value, const QString& pipeline = {});

/// The logged-in user's login.
QString loginUsuario();
/// "login - dd/mm/yy hh:mm" of now: who last settled or changed a row.
QString carimboUsuario();

/// With register control on and no register open: "É necessário abrir o caixa antes de
/// prosseguir.", the offer to open one (AbreCaixa1) and the silent stop.
void exigeCaixa(const financeiro::EstadoCaixa& estado);

/// The register state read now (config.CAIXA and the newest register of account 1).
financeiro::EstadoCaixa estadoCaixaAtual();

} // namespace zedmar::financas
