#pragma once
// The working-hours bank: one `controledehorario` row per employee and day with its four clock
// times, the day calculation against the employee's weekly schedule, the months' rows, the
// month's totals and the time clock's readings. No form in here: the hours window and the time
// clock share these routines.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

class TADOConnection;

namespace zedmar::horario {

/// A clock time as the rows keep it: "hh:mm:ss", or empty for null and "00:00:00".
QString textoHora(const QVariant& valor);

/// Four times of one day (entry, break start, break end, exit), each "hh:mm:ss" or empty.
struct Jornada {
    QString entrada, inicio, fim, saida;
    /// The minutes the times cover: entry to break start plus break end to exit, each part only
    /// when both of its ends are set (a period across midnight counts forward).
    int minutos() const;
};

/// A day row's times and what the day calculation derives from them.
struct Dia {
    Jornada horas;
    QString total, adicional, falta; ///< "hh:mm:ss"; empty = none
    QString adicionalCompleta, faltaCompleta;
};

/// The weekday's three-letter name as the rows write it ("seg" … "sáb", "dom").
QString diaDaSemana(const QDate& dia);
/// Whether `semana` is one of the seven names.
bool diaConhecido(const QString& semana);
/// `DATADESCRITA` of a day: "dd/mm/yy-ddd".
QString rotuloDia(const QDate& dia);
/// `DATAUPDATE` of a month: "mm/yy".
QString rotuloMes(const QDate& dia);

/// The day calculation. `esperado` is the schedule of the row's weekday (null when the row's
/// weekday text is none of the seven: then `ADICIONAL` and `FALTA` stay as they were).
/// A day punched only at entry and exit (no break times) counts the whole span.
void calculaDia(Dia& dia, const Jornada* esperado);

/// The employee's schedule of a weekday from a `funcionario` row (columns SEG, SEGI, SEGF,
/// SEGS… by upper-case name).
Jornada jornadaDe(const QHash<QString, QVariant>& funcionario, const QString& semana);
/// Whether any of the seven entry times of the schedule is set.
bool temHorario(const QHash<QString, QVariant>& funcionario);

/// Runs the day calculation over a stored row and writes it back.
void recalculaLinha(TADOConnection& conn, qint64 codcon);

/// Creates the rows of the month of `dia` for the employee when it has none (one per day of the
/// month as the calendar has it, each passed through the day calculation), in one transaction
/// that holds the employee so two workstations never build one month twice. True when built.
bool criaMes(TADOConnection& conn, int codfun, const QDate& dia);

/// A total of hours and minutes summed from "hh:mm:ss" texts (seconds dropped).
struct Total {
    int horas = 0;
    int minutos = 0;
    void soma(const QString& hora);
    double emHoras() const { return horas + minutos / 60.0; }
    QString texto() const;
};

struct TotaisMes {
    Total total, extra, extra100, falta, falta100;
    double valorExtra = 0;
    double valorExtra100 = 0;
};

/// Sums the employee's month (`DATAUPDATE` "mm/yy"), values the overtime by `VALORHORA` and
/// `PERCENTUALHORA` of `SALFUN`, and stores the totals on the employee row.
TotaisMes totalizaMes(TADOConnection& conn, int codfun, const QString& mes);

/// What a card reading did.
enum class Leitura { NaoEncontrado,
                     Entrada,
                     InicioIntervalo,
                     FimIntervalo,
                     Saida,
                     JaRegistrada };
struct ResultadoLeitura {
    Leitura leitura = Leitura::NaoEncontrado;
    QString nome;
    QDate dia; ///< the day row written (or found complete)
};
/// The message the time clock shows for a reading.
QString mensagemLeitura(Leitura leitura);

/// A card reading at `agora`: the employee whose `CPFFUN` is `cpf` gets the time in the first
/// empty time of the day row (yesterday's while a shift started after 17:00 has no exit), the
/// day calculation after the exit. A missing day row is created first, so no reading is lost.
ResultadoLeitura registraLeitura(TADOConnection& conn, const QString& cpf, const QDateTime& agora);

} // namespace zedmar::horario
