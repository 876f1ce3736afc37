/*
 * Path and text rules for the product register's photos, attachments and change log, with one
 * database write. The photo helpers read a chosen photo's extension, decide whether it counts as
 * JPEG or gets a thumbnail, and say where a stored copy may be written back. CopiaAnexoLivre finds
 * a free name for an attachment copy. LinhaLog builds the text that GravaLog inserts into
 * logproduto.
 */
#include "products/register/ProdutoArquivos.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/services/Session.h"

#include <QFileInfo>

namespace zedmar::produto {

QString ExtensaoFoto(const QString& arquivo)
{
    // Example: "foto.jpeg" has a point fifth from the end and gives ".jpeg"; "foto.jpg" gives
    // ".jpg"; a name shorter than four characters comes back whole.
    if (arquivo.size() >= 5 && arquivo.at(arquivo.size() - 5) == u'.')
        return arquivo.right(5);
    return arquivo.right(4);
}

bool ExtensaoJpeg(const QString& extensao)
{
    return extensao.compare(QLatin1String(".jpg"), Qt::CaseInsensitive) == 0 || extensao.compare(QLatin1String(".jpeg"), Qt::CaseInsensitive) == 0;
}

bool GeraMiniatura(const QString& fotpro)
{
    // Only these four exact spellings count, so ".Jpg" passes ExtensaoJpeg but makes no thumbnail
    // here.
    for (const char* e : {".jpeg", ".jpg", ".JPEG", ".JPG"})
        if (fotpro.endsWith(QLatin1String(e)))
            return true;
    return false;
}

QString CaminhoFoto(int codpro, const QString& extensao)
{
    // No separator is added, so PastaFotos must end in one; code 42 with ".jpg" gives the photo
    // folder plus "42.jpg".
    return QLatin1String(PastaFotos) + QString::number(codpro) + extensao;
}

QString DestinoRestauracao(int codpro, const QString& fotpro)
{
    if (codpro <= 0)
        return {};
    // The stored path is trimmed before its extension is read, and a code of zero or below never
    // yields a path.
    const QString extensao = ExtensaoFoto(fotpro.trimmed());
    if (!ExtensaoJpeg(extensao))
        return {};
    return CaminhoFoto(codpro, extensao);
}

QString EtiquetaFoto(int codpro, const QDateTime& momento)
{
    // Example: code 7 gives "7_" followed by twelve digits, year down to minute.
    return QString::number(codpro) + u'_' + momento.toString(QStringLiteral("yyyyMMddhhmm"));
}

QString NomeArquivo(const QString& caminho)
{
    // lastIndexOf gives -1 when a separator is absent, so a bare name comes back whole;
    // "a\b/c.txt" gives "c.txt".
    const qsizetype barra = std::max(caminho.lastIndexOf(u'\\'), caminho.lastIndexOf(u'/'));
    return caminho.mid(barra + 1);
}

QString CopiaAnexoLivre(const QString& nome, int codpro)
{
    const QString pasta = QLatin1String(PastaAnexos);
    // Existence is tested on the resolved path, but what is returned is the unresolved path in the
    // attachments folder.
    auto livre = [&](const QString& n) { return !QFileInfo::exists(ProgramHome::resolve(pasta + n)); };
    if (livre(nome))
        return pasta + nome;
    const qsizetype ponto = nome.lastIndexOf(u'.');
    // Example for code 12: when "nota.pdf" is taken, the names tried are "nota_12.pdf", then
    // "nota_12_2.pdf", "nota_12_3.pdf" and so on until one is free. A name without a point, or
    // whose last point is its first character, gets no extension split: ".cfg" becomes ".cfg_12".
    const QString base = ponto > 0 ? nome.left(ponto) : nome;
    const QString extensao = ponto > 0 ? nome.mid(ponto) : QString();
    QString candidato = base + u'_' + QString::number(codpro) + extensao;
    for (int n = 2; !livre(candidato); ++n)
        candidato = base + u'_' + QString::number(codpro) + u'_' + QString::number(n) + extensao;
    return pasta + candidato;
}

QString LinhaLog(const QString& tag, const QDateTime& momento, const QString& login, const QString& idepro,
                 const QString& codigo, const QString& despro)
{
    auto limpa = [](const QString& t) { return BarraParaDireita(VirgulaParaPonto(TiraAspas(t))); };
    const QString sep = QStringLiteral(" | ");
    const QString linha = tag + momento.toString(QStringLiteral("dd/MM/yy hh:mm")) + sep + limpa(login) + sep + limpa(idepro) + sep + limpa(codigo) + sep + limpa(despro);
    // The tag and date are not cleaned. The whole line is cut to 254 characters, so a long
    // description loses its end.
    return linha.left(254);
}

void GravaLog(int codpro, const QString& tag, const QString& idepro, const QString& codigo, const QString& despro,
              double quantidade)
{
    TADOQuery cmd(nullptr, DM()->Connect);
    // codlog is given as null, leaving the key to the database; every value is a bound parameter.
    cmd.SQL.Add(QStringLiteral("insert into logproduto (codlog, codpro, log, qtdpro) values (null, :codpro, :log, :qtdpro)"));
    cmd.ParamByName(QStringLiteral("codpro")).setValue(codpro);
    cmd.ParamByName(QStringLiteral("log"))
        .setValue(LinhaLog(tag, Clock::now(), Session::current().value(QStringLiteral("LOGUSU")), idepro, codigo, despro));
    cmd.ParamByName(QStringLiteral("qtdpro")).setValue(quantidade);
    cmd.ExecSQL();
}

} // namespace zedmar::produto
