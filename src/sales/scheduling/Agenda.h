#pragma once
// The appointment book (`controlesala`): every day of a month laid out in advance as 90 rows
// (30 half-hour slots, three rows each), five column groups headed by the active employees,
// the filtered lists and the work rows of the report by customer (`relatoriosala`). No form in
// here: the appointment window and the benchmark share these routines.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class TADOConnection;

namespace zedmar::agenda {

/// The 30 slot times of a day, 06:00 to 21:30 without the lunch hour.
const QStringList& horarios();
constexpr int LinhasPorHorario = 3;
constexpr int Grupos = 5;

/// Lays out the month of `dia` when it has no rows yet: for each day, each slot's three rows
/// (the time on the first), in one transaction that holds the month so two workstations never
/// build it twice. Gives the rows written (0 when the month already had rows).
int constroiMes(TADOConnection& conn, const QDate& dia);

/// The captions of the five groups from the active employees' names in name order: each name
/// cut to 75 characters and trimmed; a group without its own employee reads "Func.-n".
QStringList titulosGrupos(const QStringList& nomesAtivos);

/// The criteria of "Consultar".
struct Consulta {
    int grupo = 0;     ///< 1..5 for the chosen employee's group; 0 for none
    QVariant cliente;  ///< CODCLI, null for any
    QVariant situacao; ///< CODTIP, null for all situations ("Todas")
    QDate de, ate;     ///< the period; both invalid for none
};
/// The condition of "Consultar" with its values bound into `params` (never typed into SQL).
QString condicaoConsulta(const Consulta& c, QVariantMap& params);

/// The report by customer: this run's work rows of `relatoriosala` (one per group of a row whose
/// situation is `situacao`, over the period when given), kept apart from other workstations'
/// runs by the run's own number. Gives the run number the report selects by.
qint64 geraRelatorioSala(TADOConnection& conn, const QVariant& situacao, const QDate& de, const QDate& ate, const QStringList& titulos);
/// Drops the work rows of a printed run.
void descartaRelatorioSala(TADOConnection& conn, qint64 execucao);

} // namespace zedmar::agenda
