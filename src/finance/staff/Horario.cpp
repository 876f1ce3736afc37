/*
 * Stores and calculates the working-hours bank over the `controledehorario` and `funcionario`
 * tables. Row reads go through `linhas`, which turns each result row into a hash keyed by
 * upper-case column name, and writes go through `executa`. A day row's four clock times pass
 * through `textoHora`, then `calculaDia` compares the worked minutes with the employee's schedule
 * for that weekday and `gravaCalculo` writes the results back. `criaMes` and `registraLeitura`
 * each lock the employee row inside a transaction before they insert month or day rows.
 * `totalizaMes` sums a month and stores the totals on the employee row.
 */
#include "finance/staff/Horario.h"

#include "app/Funcoes.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/Parameters.h"

#include <QTime>

#include <algorithm>
#include <iterator>

namespace zedmar::horario {
namespace {

using Params = QHash<QString, QVariant>;

const QString Semana[] = {QStringLiteral("seg"), QStringLiteral("ter"), QStringLiteral("qua"), QStringLiteral("qui"),
                          QStringLiteral("sex"), QStringLiteral("sáb"), QStringLiteral("dom")};
const char* const Colunas[] = {"SEG", "TER", "QUA", "QUI", "SEX", "SAB", "DOM"};

// Binds each named parameter, opens the query and copies every row into a hash. Keys are
// upper-cased, so callers look up "CODFUN" whatever case the database returns, and a null field
// becomes an invalid QVariant, which `textoHora` reads as empty.
QList<QHash<QString, QVariant>> linhas(TADOConnection& conn, const QString& sql, const Params& params)
{
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.ParamByName(it.key()).setValue(it.value());
    q.Open();
    QList<QHash<QString, QVariant>> out;
    for (q.First(); !q.Eof(); q.Next()) {
        QHash<QString, QVariant> row;
        for (TField* f : q.FieldList())
            row.insert(f->FieldName().toUpper(), f->IsNull() ? QVariant() : f->Value());
        out.append(row);
    }
    return out;
}

// Runs a statement that returns no rows. The parameters are built from the same key/value hash
// that `linhas` takes.
void executa(TADOConnection& conn, const QString& sql, const Params& params)
{
    TParameters p;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        p.CreateParameter(it.key()).setValue(it.value());
    conn.Execute(sql, p);
}

int duracao(const QString& inicio, const QString& fim)
{
    // A missing end gives 0 minutes rather than a difference against an empty time. This is what
    // lets a half-punched period add nothing to `Jornada::minutos`.
    return inicio.isEmpty() || fim.isEmpty() ? 0 : HoraParaMinutos(DiferencaHoras(inicio, fim));
}

/// A duration as a time of day (the column is a time: whole days wrap).
QString hora(int minutos) { return MinutosParaHora(((minutos % 1440) + 1440) % 1440) + QStringLiteral(":00"); }

QVariant horaOuNulo(const QString& texto)
{
    // An empty time is passed as a null string-typed variant, so the column gets no value instead
    // of an empty text.
    return texto.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(texto);
}

// Each time goes through `textoHora`, so a stored "00:00:00" or null comes back empty. A null flag
// column gives a null QString, which `gravaCalculo` writes back as null.
Dia diaDe(const QHash<QString, QVariant>& row)
{
    Dia d;
    d.horas = {textoHora(row.value(QStringLiteral("ENTRADA"))), textoHora(row.value(QStringLiteral("INTERVALOINICIO"))),
               textoHora(row.value(QStringLiteral("INTERVALOFIM"))), textoHora(row.value(QStringLiteral("SAIDA")))};
    d.total = textoHora(row.value(QStringLiteral("TOTAL")));
    d.adicional = textoHora(row.value(QStringLiteral("ADICIONAL")));
    d.falta = textoHora(row.value(QStringLiteral("FALTA")));
    d.adicionalCompleta = row.value(QStringLiteral("ADICIONALCOMPLETA")).toString();
    d.faltaCompleta = row.value(QStringLiteral("FALTACOMPLETA")).toString();
    return d;
}

QHash<QString, QVariant> funcionario(TADOConnection& conn, int codfun, bool trava = false)
{
    // With `trava`, " for update" locks the employee row until the caller's transaction ends. When
    // the code matches no employee, the result is an empty hash.
    const auto r = linhas(conn, QStringLiteral("select * from funcionario where codfun = :f") + (trava ? QStringLiteral(" for update") : QString()),
                          {{QStringLiteral("f"), codfun}});
    return r.isEmpty() ? QHash<QString, QVariant>() : r.first();
}

/// Calculates and stores the row `row` of the employee `func`.
void gravaCalculo(TADOConnection& conn, const QHash<QString, QVariant>& row, const QHash<QString, QVariant>& func)
{
    Dia d = diaDe(row);
    // `DATADESCRITA` is "dd/MM/yy-" (9 characters) followed by the weekday name, so `mid(9, 3)`
    // takes that name.
    const QString semana = row.value(QStringLiteral("DATADESCRITA")).toString().mid(9, 3);
    Jornada esperado;
    const bool conhecido = diaConhecido(semana);
    if (conhecido)
        esperado = jornadaDe(func, semana);
    // A weekday name that is none of the seven gives a null schedule, so `calculaDia` leaves
    // ADICIONAL and FALTA as read from the row.
    calculaDia(d, conhecido ? &esperado : nullptr);
    executa(conn,
            QStringLiteral("update controledehorario set TOTAL = :t, ADICIONAL = :a, FALTA = :f, ADICIONALCOMPLETA = :ac,"
                           " FALTACOMPLETA = :fc where CODCON = :c"),
            {{QStringLiteral("t"), horaOuNulo(d.total)},
             {QStringLiteral("a"), horaOuNulo(d.adicional)},
             {QStringLiteral("f"), horaOuNulo(d.falta)},
             {QStringLiteral("ac"), d.adicionalCompleta.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(d.adicionalCompleta)},
             {QStringLiteral("fc"), d.faltaCompleta.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(d.faltaCompleta)},
             {QStringLiteral("c"), row.value(QStringLiteral("CODCON"))}});
}

/// Inserts the row of one day: no times, so nothing worked and nothing missing.
void criaDia(TADOConnection& conn, int codfun, const QDate& dia)
{
    // TOTAL '00:00:00' reads back as empty through `textoHora`, so a new day counts as nothing
    // worked. ADICIONALCOMPLETA starts as 'N'.
    executa(conn,
            QStringLiteral("insert into controledehorario (CODFUN, DATADESCRITA, DATAUPDATE, ADICIONALCOMPLETA, TOTAL)"
                           " values (:f, :d, :m, 'N', '00:00:00')"),
            {{QStringLiteral("f"), codfun}, {QStringLiteral("d"), rotuloDia(dia)}, {QStringLiteral("m"), rotuloMes(dia)}});
}

QHash<QString, QVariant> linhaDoDia(TADOConnection& conn, int codfun, const QDate& dia, bool trava)
{
    // Looks up by employee, month label and day label. If duplicates exist, `order by codcon limit
    // 1` picks the lowest code, so every caller writes to the same row.
    const auto r = linhas(conn,
                          QStringLiteral("select * from controledehorario where codfun = :f and dataupdate = :m and datadescrita = :d"
                                         " order by codcon limit 1")
                              + (trava ? QStringLiteral(" for update") : QString()),
                          {{QStringLiteral("f"), codfun}, {QStringLiteral("m"), rotuloMes(dia)}, {QStringLiteral("d"), rotuloDia(dia)}});
    return r.isEmpty() ? QHash<QString, QVariant>() : r.first();
}

bool mesExiste(TADOConnection& conn, int codfun, const QDate& dia)
{
    // Any single row with the month label counts as the month existing, even when some of its days
    // are absent.
    return !linhas(conn, QStringLiteral("select codcon from controledehorario where codfun = :f and dataupdate = :m limit 1"),
                   {{QStringLiteral("f"), codfun}, {QStringLiteral("m"), rotuloMes(dia)}})
                .isEmpty();
}

/// The month's rows inserted (the caller holds the employee row).
void insereMes(TADOConnection& conn, int codfun, const QDate& dia)
{
    // Inserts one row per calendar day, from the first of the month for `daysInMonth()` days, 28
    // to 31.
    const QDate primeiro(dia.year(), dia.month(), 1);
    for (int i = 0; i < dia.daysInMonth(); ++i)
        criaDia(conn, codfun, primeiro.addDays(i));
}

} // namespace

QString textoHora(const QVariant& valor)
{
    // Accepts a QTime value or text. Text "hh:mm" (5 characters) gets ":00" appended, so "08:30"
    // and "08:30:00" compare equal. "00:00:00" becomes empty, so midnight counts as no time.
    if (valor.isNull() || !valor.isValid())
        return {};
    QString t = valor.typeId() == QMetaType::QTime ? valor.toTime().toString(QStringLiteral("hh:mm:ss")) : valor.toString().trimmed();
    if (t.size() == 5)
        t += QStringLiteral(":00");
    return t == QLatin1String("00:00:00") ? QString() : t;
}

int Jornada::minutos() const { return duracao(entrada, inicio) + duracao(fim, saida); }

bool diaConhecido(const QString& semana) { return std::find(std::begin(Semana), std::end(Semana), semana) != std::end(Semana); }

// `dayOfWeek()` runs 1 for Monday to 7 for Sunday, and `Semana` starts at "seg", so index
// `dayOfWeek() - 1` gives the name.
QString diaDaSemana(const QDate& dia) { return Semana[dia.dayOfWeek() - 1]; }

QString rotuloDia(const QDate& dia) { return dia.toString(QStringLiteral("dd/MM/yy")) + QLatin1Char('-') + diaDaSemana(dia); }

QString rotuloMes(const QDate& dia) { return dia.toString(QStringLiteral("MM/yy")); }

void calculaDia(Dia& dia, const Jornada* esperado)
{
    const Jornada& h = dia.horas;
    int trabalhado = h.minutos();
    // Punched only in and out: the break was not clocked, the span was worked.
    if (h.inicio.isEmpty() && h.fim.isEmpty() && !h.entrada.isEmpty() && !h.saida.isEmpty())
        trabalhado = duracao(h.entrada, h.saida);
    dia.total = hora(trabalhado);
    // Wraps to within a day, so `total` matches what `hora` wrote into `dia.total`. For example,
    // 1500 minutes gives 60.
    const int total = trabalhado % 1440;
    if (esperado) {
        const int previsto = esperado->minutos();
        // Example: breaks clocked 08:00–12:00 and 13:00–18:00 give 540 minutes. Against a
        // 480-minute schedule this sets `adicional` from 60 minutes and clears `falta`.
        if (total > previsto) {
            dia.adicional = hora(total - previsto);
            dia.falta.clear();
        } else if (total == previsto) {
            dia.adicional.clear();
            dia.falta.clear();
        } else {
            dia.adicional.clear();
            dia.falta = hora(previsto - total);
        }
    }
    // A day without entry or without exit never records a shortfall, even when the schedule
    // expects hours.
    if (h.entrada.isEmpty() || h.saida.isEmpty())
        dia.falta.clear();
    // The two flags are checked in this order. When both are "S", the first block sets
    // `faltaCompleta` to "N", so the second block is skipped and the full-overtime flag wins.
    // Either flag clears both partial values.
    if (dia.adicionalCompleta == QLatin1String("S")) {
        dia.adicional.clear();
        dia.falta.clear();
        dia.faltaCompleta = QStringLiteral("N");
    }
    if (dia.faltaCompleta == QLatin1String("S")) {
        dia.adicional.clear();
        dia.falta.clear();
        dia.adicionalCompleta = QStringLiteral("N");
    }
}

Jornada jornadaDe(const QHash<QString, QVariant>& funcionario, const QString& semana)
{
    const auto* it = std::find(std::begin(Semana), std::end(Semana), semana);
    if (it == std::end(Semana))
        return {};
    // The weekday's position picks the column root, and the suffixes I, F and S add the break
    // start, break end and exit. For example, "qua" reads QUA, QUAI, QUAF and QUAS.
    const QString raiz = QLatin1String(Colunas[it - std::begin(Semana)]);
    return {textoHora(funcionario.value(raiz)), textoHora(funcionario.value(raiz + QLatin1Char('I'))),
            textoHora(funcionario.value(raiz + QLatin1Char('F'))), textoHora(funcionario.value(raiz + QLatin1Char('S')))};
}

bool temHorario(const QHash<QString, QVariant>& funcionario)
{
    // Checks only the seven entry columns, not the break or exit ones.
    for (const char* c : Colunas)
        if (!textoHora(funcionario.value(QLatin1String(c))).isEmpty())
            return true;
    return false;
}

void recalculaLinha(TADOConnection& conn, qint64 codcon)
{
    const auto r = linhas(conn, QStringLiteral("select * from controledehorario where codcon = :c"), {{QStringLiteral("c"), codcon}});
    if (r.isEmpty())
        return;
    // The employee is read without a lock. When the code matches none, the empty hash gives an
    // all-empty schedule of 0 minutes, so any worked time counts as extra.
    gravaCalculo(conn, r.first(), funcionario(conn, r.first().value(QStringLiteral("CODFUN")).toInt()));
}

bool criaMes(TADOConnection& conn, int codfun, const QDate& dia)
{
    // Locking the employee row makes a second caller wait here. Once it gets the lock, that caller
    // sees the month the first one committed and returns false. Both early returns happen before
    // `commit()`.
    TransactionGuard guard(conn);
    if (funcionario(conn, codfun, true).isEmpty() || mesExiste(conn, codfun, dia))
        return false;
    insereMes(conn, codfun, dia);
    guard.commit();
    return true;
}

// Takes hours from characters 0–1 and minutes from 3–4, dropping seconds, and carries whole hours.
// Example: 01:50 plus 00:20 gives 1 h 70 min, which becomes 2 h 10 min.
void Total::soma(const QString& hora)
{
    if (hora.isEmpty())
        return;
    horas += hora.left(2).toInt();
    minutos += hora.mid(3, 2).toInt();
    if (minutos >= 60) {
        horas += minutos / 60;
        minutos %= 60;
    }
}

QString Total::texto() const
{
    // Hours are padded to at least two digits but may exceed them, as in "150:30:00" for a month's
    // sum.
    return QStringLiteral("%1:%2:00").arg(horas, 2, 10, QLatin1Char('0')).arg(minutos, 2, 10, QLatin1Char('0'));
}

TotaisMes totalizaMes(TADOConnection& conn, int codfun, const QString& mes)
{
    TotaisMes t;
    const auto func = funcionario(conn, codfun);
    for (const auto& row : linhas(conn, QStringLiteral("select * from controledehorario where codfun = :f and dataupdate = :m"),
                                  {{QStringLiteral("f"), codfun}, {QStringLiteral("m"), mes}})) {
        const QString total = textoHora(row.value(QStringLiteral("TOTAL")));
        t.extra.soma(textoHora(row.value(QStringLiteral("ADICIONAL"))));
        t.total.soma(total);
        t.falta.soma(textoHora(row.value(QStringLiteral("FALTA"))));
        // The 100% totals sum the day's whole TOTAL, not its ADICIONAL or FALTA, which
        // `calculaDia` clears for flagged days anyway.
        if (row.value(QStringLiteral("ADICIONALCOMPLETA")).toString() == QLatin1String("S"))
            t.extra100.soma(total);
        if (row.value(QStringLiteral("FALTACOMPLETA")).toString() == QLatin1String("S"))
            t.falta100.soma(total);
    }
    const double valorHora = func.value(QStringLiteral("VALORHORA")).toDouble();
    const double percentual = func.value(QStringLiteral("PERCENTUALHORA")).toDouble();
    const double salario = func.value(QStringLiteral("SALFUN")).toDouble();
    // Hourly rate plus a percentage of the salary. Example: VALORHORA 10, PERCENTUALHORA 1 and
    // SALFUN 2000 give 10 + 20 = 30 per hour, so 2 h 30 min of extra gives 75.00. Both overtime
    // values use this same rate.
    const double porHora = valorHora + percentual / 100.0 * salario;
    t.valorExtra = Arredonda(porHora * t.extra.emHoras(), 2);
    t.valorExtra100 = Arredonda(porHora * t.extra100.emHoras(), 2);
    executa(conn,
            QStringLiteral("update funcionario set HORATOTALEX2 = :e2, HORATOTALEX = :e, HORATOTAL = :t, HORATOTALVLR = :v,"
                           " HORATOTALVLR2 = :v2, HORATOTALFAL2 = :f2, HORATOTALFAL = :f where codfun = :c"),
            {{QStringLiteral("e2"), t.extra100.texto()},
             {QStringLiteral("e"), t.extra.texto()},
             {QStringLiteral("t"), t.total.texto()},
             {QStringLiteral("v"), t.valorExtra},
             {QStringLiteral("v2"), t.valorExtra100},
             {QStringLiteral("f2"), t.falta100.texto()},
             {QStringLiteral("f"), t.falta.texto()},
             {QStringLiteral("c"), codfun}});
    return t;
}

QString mensagemLeitura(Leitura leitura)
{
    switch (leitura) {
    case Leitura::NaoEncontrado: return QStringLiteral("Código não encontrado. Aguarde...");
    case Leitura::Entrada: return QStringLiteral("Entrada registrada com sucesso.");
    case Leitura::InicioIntervalo: return QStringLiteral("Inicío de intervalo registrado com sucesso.");
    case Leitura::FimIntervalo: return QStringLiteral("Fim de Intervalo registrado com sucesso.");
    case Leitura::Saida: return QStringLiteral("Saída registrada com sucesso.");
    case Leitura::JaRegistrada: return QStringLiteral("Atenção: Sua saída já foi registrada.");
    }
    return {};
}

ResultadoLeitura registraLeitura(TADOConnection& conn, const QString& cpf, const QDateTime& agora)
{
    ResultadoLeitura res;
    // When more than one employee shares the CPF, the lowest code wins. With no match, the result
    // keeps `NaoEncontrado` and an empty name, and nothing is written.
    const auto achados = linhas(conn, QStringLiteral("select codfun, nomfun from funcionario where cpffun = :cpf order by codfun limit 1"),
                                {{QStringLiteral("cpf"), cpf}});
    if (achados.isEmpty())
        return res;
    const int codfun = achados.first().value(QStringLiteral("CODFUN")).toInt();
    res.nome = achados.first().value(QStringLiteral("NOMFUN")).toString();

    TransactionGuard guard(conn);
    const auto func = funcionario(conn, codfun, true);
    const QDate hoje = agora.date();
    const QDate ontem = hoje.addDays(-1);
    QDate dia = hoje;
    const auto anterior = linhaDoDia(conn, codfun, ontem, false);
    if (!anterior.isEmpty()) {
        const QVariant saida = anterior.value(QStringLiteral("SAIDA"));
        const QString entrada = textoHora(anterior.value(QStringLiteral("ENTRADA")));
        // SAIDA is read raw, not through `textoHora`, because that would turn "00:00:00" into
        // empty and hide the exit this test looks for.
        const QString saidaTexto = saida.isNull()                       ? QString()
                                   : saida.typeId() == QMetaType::QTime ? saida.toTime().toString(QStringLiteral("hh:mm:ss"))
                                                                        : saida.toString();
        // Times are fixed-width "hh:mm:ss", so text comparison orders them. A night shift that
        // began after 17:00 with no exit yet, or one whose exit is literally "00:00:00", keeps the
        // reading on yesterday's row.
        if ((entrada > QLatin1String("17:00:00") && saida.isNull()) || saidaTexto == QLatin1String("00:00:00"))
            dia = ontem;
    }
    auto row = linhaDoDia(conn, codfun, dia, true);
    if (row.isEmpty()) {
        // The window may have stayed open into a month nobody built yet: build it now.
        if (!mesExiste(conn, codfun, dia))
            insereMes(conn, codfun, dia);
        else
            criaDia(conn, codfun, dia);
        // Read again with the lock, so `CODCON` of the row just inserted is available for the
        // update.
        row = linhaDoDia(conn, codfun, dia, true);
    }
    res.dia = dia;
    static const char* const ordem[] = {"ENTRADA", "INTERVALOINICIO", "INTERVALOFIM", "SAIDA"};
    static const Leitura leituras[] = {Leitura::Entrada, Leitura::InicioIntervalo, Leitura::FimIntervalo, Leitura::Saida};
    res.leitura = Leitura::JaRegistrada;
    // Writes the reading into the first empty time of the four. When all four are set, nothing is
    // written and the result stays `JaRegistrada`.
    for (int i = 0; i < 4; ++i) {
        if (!textoHora(row.value(QLatin1String(ordem[i]))).isEmpty())
            continue;
        executa(conn, QStringLiteral("update controledehorario set %1 = :h where codcon = :c").arg(QLatin1String(ordem[i])),
                {{QStringLiteral("h"), agora.time().toString(QStringLiteral("hh:mm:ss"))}, {QStringLiteral("c"), row.value(QStringLiteral("CODCON"))}});
        res.leitura = leituras[i];
        if (i == 3) {
            // The hash still holds the old empty exit, so the new time is put in before
            // `gravaCalculo` calculates the day from it.
            row.insert(QStringLiteral("SAIDA"), agora.time().toString(QStringLiteral("hh:mm:ss")));
            gravaCalculo(conn, row, func);
        }
        break;
    }
    guard.commit();
    return res;
}

} // namespace zedmar::horario
