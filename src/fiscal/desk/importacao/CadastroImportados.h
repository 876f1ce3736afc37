#pragma once
// The review of imported products over the staging rows of one invoice: a value applied to all
// the other lines with one answer, and the registration of the ticked lines as products that
// carry the supplier's code and description as their first learned pair, normalised as the
// import's match reads them, so that the import's second pass finds them.

#include <QDate>
#include <QString>

class TADOConnection;

namespace zedmar::importacao {

extern const QString kNadaSelecionado;
extern const QString kGrupoObrigatorio;
extern const QString kPerguntaCadastro;
extern const QString kDescricaoCfopCriado;
extern const QString kDescricaoCestCriado;

/// The review's columns that offer to apply a value to the other lines.
enum class Coluna { Grupo, Unidade, Margem, Marca, Confirma, CfopDentro, CfopFora, Csosn, CstIcms, Origem, QtdMinima };

/// The question asked when a value of `coluna` is accepted.
QString perguntaAplicaATodos(Coluna coluna);

/// Copies the value of line `coddet` to the other lines of invoice `codnfe`: group, unit,
/// margin, brand and the two sale CFOPs only where the line has none; the tick, CSOSN, CST,
/// origin and minimum quantity everywhere. After a margin every line's price is recomputed
/// from its own margin and cost.
void aplicaATodos(TADOConnection& conn, qint64 codnfe, Coluna coluna, qint64 coddet);

/// Registers the ticked lines of `codnfe` not registered yet, in line order, each product with
/// its CFOP and CEST rows in one transaction; a line is marked registered with its product, so
/// a later attempt never registers it twice. Refuses (Recusa) when no line is ticked
/// (kNadaSelecionado) or a ticked line has no group or unit (kGrupoObrigatorio). Gives the
/// number of products registered.
int cadastraSelecionados(TADOConnection& conn, qint64 codnfe, int codfor, const QDate& hoje);

/// The lines ticked and not registered (the check before the question).
void exigeSelecionados(TADOConnection& conn, qint64 codnfe);

} // namespace zedmar::importacao
