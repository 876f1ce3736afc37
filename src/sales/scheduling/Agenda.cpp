/*
 * Database routines for the appointment book, exposed as plain functions that take a connection.
 * constroiMes lays out a whole month in controlesala under a server lock and one transaction.
 * titulosGrupos turns the active employees' names into the five group captions, and
 * condicaoConsulta builds a WHERE clause whose values go into named parameters. geraRelatorioSala
 * fills relatoriosala with one row per matching group under a fresh run number, and
 * descartaRelatorioSala later deletes those rows by the same number. Every SQL value is bound by
 * name through executa or ParamByName.
 */
#include "sales/scheduling/Agenda.h"

#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/NextNumber.h"
#include "platform/data/Parameters.h"

namespace zedmar::agenda {
namespace {

// Each map key becomes a parameter of that name, so the keys must match the :names in `sql`,
// without the colon.
void executa(TADOConnection& conn, const QString& sql, const QVariantMap& params)
{
    TParameters p;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        p.CreateParameter(it.key()).setValue(it.value());
    conn.Execute(sql, p);
}

// Gives the caption for a group without its own employee; group 3 gives "Func.-3".
QString placeholder(int grupo) { return QStringLiteral("Func.-%1").arg(grupo); }

} // namespace

const QStringList& horarios()
{
    // Built once, on the first call. Minutes run from 360 to 1290 in steps of 30, which is 32
    // values; the two in hour 12 (720 and 750) are dropped, leaving 30. Each is formatted with two
    // digits, so 360 gives "06:00" and 1290 gives "21:30".
    static const QStringList h = [] {
        QStringList out;
        for (int m = 6 * 60; m <= 21 * 60 + 30; m += 30)
            if (m / 60 != 12)
                out << QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
        return out;
    }();
    return h;
}

int constroiMes(TADOConnection& conn, const QDate& dia)
{
    const QDate primeiro(dia.year(), dia.month(), 1);
    const QDate ultimo(dia.year(), dia.month(), dia.daysInMonth());
    TransactionGuard guard(conn);
    // Two workstations answering Yes for one month at once: the second waits for the first and
    // then finds the month built. The lock is the server's, named by the month.
    TADOQuery lock(nullptr, &conn);
    // Waits up to 60 seconds for a server lock named with the yyyyMM of the month's first day, so
    // only workstations building the same month wait for each other.
    lock.SQL.Add(QStringLiteral("select get_lock(:nome, 60) as L"));
    lock.ParamByName(QStringLiteral("nome")).setValue(QStringLiteral("zedmar.controlesala.") + primeiro.toString(QStringLiteral("yyyyMM")));
    lock.Open();
    // Libera is declared after the guard, so on every exit, including the early return and an
    // exception, the lock is released before the guard is destroyed.
    struct Libera {
        TADOConnection& c;
        QString nome;
        ~Libera()
        {
            // Errors while releasing are swallowed so the destructor never throws, not even while
            // an exception is unwinding.
            try {
                TParameters p;
                p.CreateParameter(QStringLiteral("nome")).setValue(nome);
                c.Execute(QStringLiteral("do release_lock(:nome)"), p);
            } catch (...) {
            }
        }
    } libera{conn, QStringLiteral("zedmar.controlesala.") + primeiro.toString(QStringLiteral("yyyyMM"))};

    TADOQuery existe(nullptr, &conn);
    existe.SQL.Add(QStringLiteral("select count(*) as N from controlesala where data between :de and :ate"));
    existe.ParamByName(QStringLiteral("de")).setValue(primeiro);
    existe.ParamByName(QStringLiteral("ate")).setValue(ultimo);
    existe.Open();
    // Any row in the month, even a single one, counts as already built, and nothing is added.
    if (existe.FieldByName(QStringLiteral("N"))->AsInteger() > 0)
        return 0;

    // One statement per day keeps the rows in the book's order (CODCON) at a fraction of the
    // round trips of one insert per row.
    QString sql = QStringLiteral("insert into controlesala (DATA, HORARIO) values ");
    // The statement has :d plus 90 slot placeholders, :h0 to :h89 (30 times three rows), and is
    // built once and reused for every day.
    for (int i = 0; i < horarios().size() * LinhasPorHorario; ++i)
        sql += (i ? QStringLiteral(", ") : QString()) + QStringLiteral("(:d, :h%1)").arg(i);
    int linhas = 0;
    for (QDate d = primeiro; d <= ultimo; d = d.addDays(1)) {
        QVariantMap p{{QStringLiteral("d"), d}};
        int i = 0;
        for (const QString& h : horarios())
            for (int r = 0; r < LinhasPorHorario; ++r, ++i)
                p.insert(QStringLiteral("h%1").arg(i), r == 0 ? h : QString(QLatin1String("")));
        executa(conn, sql, p);
        // Each day adds 90 rows, so a 31-day month returns 2790 and a 28-day month returns 2520.
        linhas += i;
    }
    guard.commit();
    return linhas;
}

QStringList titulosGrupos(const QStringList& nomesAtivos)
{
    // With fewer names than groups, the index is clamped to the last name, so that name repeats;
    // an empty list gives empty names.
    auto nome = [&](int i) { return nomesAtivos.isEmpty() ? QString() : nomesAtivos.value(std::min(i, int(nomesAtivos.size()) - 1)).left(75).trimmed(); };
    QStringList t{nome(0)};
    for (int g = 2; g <= Grupos; ++g) {
        const QString n = nome(g - 1);
        const QString anterior = t.last();
        // A name repeating the previous caption becomes a placeholder. From group 3 on, a
        // placeholder before forces one now, so once any group is a placeholder all later groups
        // are too. Names Ana and Bia give Ana, Bia, Func.-3, Func.-4, Func.-5; an empty list gives
        // an empty first caption, then Func.-2 to Func.-5.
        const bool proprio = n != anterior && (g < 3 || anterior != placeholder(g - 1));
        t << (proprio ? n : placeholder(g));
    }
    return t;
}

QString condicaoConsulta(const Consulta& c, QVariantMap& params)
{
    QStringList partes;
    // With only one date valid, both bounds take that date, so the range shrinks to that single
    // day.
    if (c.de.isValid() || c.ate.isValid()) {
        partes << QStringLiteral("data between :de and :ate");
        params.insert(QStringLiteral("de"), c.de.isValid() ? c.de : c.ate);
        params.insert(QStringLiteral("ate"), c.ate.isValid() ? c.ate : c.de);
    }
    if (!c.cliente.isNull())
        params.insert(QStringLiteral("cli"), c.cliente);
    if (!c.situacao.isNull())
        params.insert(QStringLiteral("tip"), c.situacao);
    auto grupo = [&](int g, bool exigeCliente) {
        QStringList g1;
        if (exigeCliente)
            g1 << QStringLiteral("codcli%1 is not null").arg(g);
        if (!c.cliente.isNull())
            g1 << QStringLiteral("codcli%1 = :cli").arg(g);
        if (!c.situacao.isNull())
            g1 << QStringLiteral("codtip%1 = :tip").arg(g);
        return g1.join(QStringLiteral(" and "));
    };
    // A chosen group always requires a client in that group. Otherwise any group may match, and a
    // group needs a client only when neither client nor situation narrows the search. With no
    // criteria at all, the clause is (codcli1 is not null) or ... or (codcli5 is not null); a
    // group number outside 1..5 counts as none.
    if (c.grupo >= 1 && c.grupo <= Grupos) {
        partes << grupo(c.grupo, true);
    } else {
        QStringList ou;
        for (int g = 1; g <= Grupos; ++g)
            ou << QLatin1Char('(') + grupo(g, c.cliente.isNull() && c.situacao.isNull()) + QLatin1Char(')');
        partes << QLatin1Char('(') + ou.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    return partes.join(QStringLiteral(" and "));
}

qint64 geraRelatorioSala(TADOConnection& conn, const QVariant& situacao, const QDate& de, const QDate& ate, const QStringList& titulos)
{
    TransactionGuard guard(conn);
    // Takes the next EXECUCAO of relatoriosala, inside the transaction, as this run's number.
    const qint64 execucao = data::nextKey(conn, QStringLiteral("relatoriosala"), QStringLiteral("EXECUCAO"));
    QString sql = QStringLiteral("select s.DATA, s.HORARIO");
    QStringList filtro;
    for (int g = 1; g <= Grupos; ++g) {
        sql += QStringLiteral(", s.CODTIP%1 as T%1, s.OBS%1 as O%1, c%1.NOMCLI as C%1, p%1.DESPRO as P%1, left(t%1.DESTIP, 1) as S%1").arg(g);
        // The WHERE keeps rows where at least one group has a client with this situation. The loop
        // below still checks each group's situation, since other groups in the same row may
        // differ.
        filtro << QStringLiteral("(s.codcli%1 is not null and s.codtip%1 = :tip)").arg(g);
    }
    sql += QStringLiteral(" from controlesala s");
    for (int g = 1; g <= Grupos; ++g)
        sql += QStringLiteral(" left join cliente c%1 on c%1.codcli = s.codcli%1 left join produto p%1 on p%1.codpro = s.codpro%1"
                              " left join controlesalatipo t%1 on t%1.codtip = s.codtip%1")
                   .arg(g);
    sql += QStringLiteral(" where (") + filtro.join(QStringLiteral(" or ")) + QLatin1Char(')');
    const bool periodo = de.isValid() || ate.isValid();
    if (periodo)
        sql += QStringLiteral(" and s.data between :de and :ate");
    sql += QStringLiteral(" order by s.data, s.horario, s.codcon");
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(sql);
    q.ParamByName(QStringLiteral("tip")).setValue(situacao);
    if (periodo) {
        q.ParamByName(QStringLiteral("de")).setValue(de.isValid() ? de : ate);
        q.ParamByName(QStringLiteral("ate")).setValue(ate.isValid() ? ate : de);
    }
    q.Open();
    // Situations are compared as text, so a QVariant holding 2 matches a field that reads "2".
    const QString tipo = situacao.toString();
    for (q.First(); !q.Eof(); q.Next()) {
        for (int g = 1; g <= Grupos; ++g) {
            TField* t = q.FieldByName(QStringLiteral("T%1").arg(g));
            if (t->IsNull() || t->AsString() != tipo)
                continue;
            QString funcionario = titulos.value(g - 1);
            // Every comma in the group caption and in the note is turned into a dot before the
            // insert.
            executa(conn,
                    QStringLiteral("insert into relatoriosala (EXECUCAO, FUNCIONARIO, CLIENTE, PROCEDIMENTO, SITUACAO, DATA, HORA, OBS)"
                                   " values (:e, :f, :c, :p, :s, :d, :h, :o)"),
                    {{QStringLiteral("e"), execucao},
                     {QStringLiteral("f"), funcionario.replace(QLatin1Char(','), QLatin1Char('.'))},
                     {QStringLiteral("c"), q.FieldByName(QStringLiteral("C%1").arg(g))->Value()},
                     {QStringLiteral("p"), q.FieldByName(QStringLiteral("P%1").arg(g))->Value()},
                     {QStringLiteral("s"), q.FieldByName(QStringLiteral("S%1").arg(g))->Value()},
                     {QStringLiteral("d"), q.FieldByName(QStringLiteral("DATA"))->Value()},
                     {QStringLiteral("h"), q.FieldByName(QStringLiteral("HORARIO"))->Value()},
                     {QStringLiteral("o"), q.FieldByName(QStringLiteral("O%1").arg(g))->AsString().replace(QLatin1Char(','), QLatin1Char('.'))}});
        }
    }
    guard.commit();
    return execucao;
}

void descartaRelatorioSala(TADOConnection& conn, qint64 execucao)
{
    // Deletes every work row of run `execucao`; rows of other runs stay.
    executa(conn, QStringLiteral("delete from relatoriosala where execucao = :e"), {{QStringLiteral("e"), execucao}});
}

} // namespace zedmar::agenda
