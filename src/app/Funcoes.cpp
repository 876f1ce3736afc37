/*
 * Gathers the helper functions the program's windows share: character swaps and stripping on
 * strings, rounding, clock-time arithmetic, amounts in Portuguese words, a delimited-text
 * splitter, file and folder copying, bilinear image resizing, mail sending and CPF/CNPJ checks.
 * File helpers first pass system-style paths such as "c:\..." through local(), so they resolve
 * below the program's home before any file is touched. Bad numeric text raises EConversaoNumero. A
 * failed CPF/CNPJ check shows a message, returns focus to the edit and calls Abort().
 */
#include "app/Funcoes.h"

#include "platform/core/CheckDigits.h"
#include "platform/core/ProgramHome.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/FormCatalog.h"
#include "platform/os/SystemServices.h"
#include "platform/services/Session.h"

#include <QDir>
#include <QPixmap>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cmath>

// The message quotes the offending text, so a failure on "1a" reads "'1a' não é um número inteiro
// válido".
EConversaoNumero::EConversaoNumero(const QString& text)
    : std::runtime_error(QStringLiteral("'%1' não é um número inteiro válido").arg(text).toStdString())
{
}

namespace {

// Returns a copy with every `from` swapped for `to`, so the length never changes.
QString replaced(const QString& text, QChar from, QChar to)
{
    QString out = text;
    out.replace(from, to);
    return out;
}

// Keeps the order of the remaining characters. Example: without("12.345-6", "-.") gives "123456".
QString without(const QString& text, const QString& chars)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!chars.contains(c))
            out += c;
    return out;
}

/// Replaces `mark` and the one character after it by `by` (a pair such as "; " or CR LF).
QString replacePair(const QString& text, QChar mark, const QString& by)
{
    // A mark as the last character still yields `by`, and the skipped index then falls past the
    // end. Example: "x; y" with ';' and CR LF gives "x\r\ny".
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == mark) {
            out += by;
            ++i; // the character that follows goes with it
        } else {
            out += text[i];
        }
    }
    return out;
}

// Surrounding blanks are ignored. An empty string, any other non-digit or a value outside int
// throws EConversaoNumero. Example: " 07" gives 7.
int toInteger(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConversaoNumero(text);
    return value;
}

// Codes 1 to 32 count as blanks, which takes in space, tab, CR and LF. Code 0 does not count.
bool isBlankOrControl(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

QString copyText(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

// This function and the one-for-one swaps below keep the text's length. TiraPontos, TiraPontuacao
// and TiraEspacos remove characters instead.
QString VirgulaParaPonto(const QString& texto) { return replaced(texto, u',', u'.'); }
QString TiraAspas(const QString& texto)
{
    // Both double and single quotes become spaces rather than being removed.
    QString out = replaced(texto, u'"', u' ');
    return out.replace(u'\'', u' ');
}
QString BarraParaDireita(const QString& texto) { return replaced(texto, u'\\', u'/'); }
QString PontoParaVirgula(const QString& texto) { return replaced(texto, u'.', u','); }
QString TiraPontos(const QString& texto) { return without(texto, QStringLiteral(".")); }
QString PontoVirgulaParaEspaco(const QString& texto) { return replaced(texto, u';', u' '); }
QString VirgulaParaPontoVirgula(const QString& texto) { return replaced(texto, u',', u';'); }
// Each ';' and the character after it, normally a space, become CR LF. Example: "a; b" gives
// "a\r\nb".
QString PontoVirgulaParaQuebra(const QString& texto) { return replacePair(texto, u';', QStringLiteral("\r\n")); }
// Each CR and the character after it, normally LF, become a single space.
QString QuebraParaEspaco(const QString& texto) { return replacePair(texto, u'\r', QStringLiteral(" ")); }
// Example: "12.345.678/0001-90" gives "12345678000190".
QString TiraPontuacao(const QString& texto) { return without(texto, QStringLiteral("-./,()")); }
QString TiraEspacos(const QString& texto) { return without(texto, QStringLiteral(" ")); }

// Maps each listed accented letter to the plain letter at the same position, so the two tables
// must keep equal length and order. Letters not listed, such as 'è' or 'ñ', pass unchanged.
QString RemoveAcentos(const QString& texto)
{
    static const QString accented = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
    static const QString plain = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU");
    QString out = texto;
    for (QChar& c : out) {
        const qsizetype at = accented.indexOf(c);
        if (at >= 0)
            c = plain.at(at);
    }
    return out;
}

// Empty text returns true. Signs, spaces and decimal separators return false.
bool SoNumeros(const QString& texto)
{
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Gives the 1-based position of the last occurrence, or 0 when absent. An empty subtexto gives
// size + 1. Example: "ab" in "abcab" gives 4.
int PosicaoFinal(const QString& subtexto, const QString& texto)
{
    if (subtexto.isEmpty())
        return int(texto.size()) + 1;
    if (subtexto.size() > texto.size())
        return 0;
    return int(texto.lastIndexOf(subtexto, -1, Qt::CaseSensitive)) + 1;
}

double Arredonda(double valor, int casas)
{
    // The product is taken in extended precision and rounded to nearest, halves to even,
    // so a value stored a hair below a half (2.675) rounds down and 0.125 goes to 0.12.
    long double fator = 1.0L;
    // A negative casas rounds to tens, hundreds and so on. Arredonda(1234, -2) uses fator 0.01 and
    // gives 1200.
    for (int i = 0; i < std::abs(casas); ++i)
        fator *= 10.0L;
    if (casas < 0)
        fator = 1.0L / fator;
    const long double inteiro = std::nearbyint(static_cast<long double>(valor) * fator);
    return static_cast<double>(inteiro / fator);
}

int UltimoDiaDoMes(const QDate& data)
{
    return data.daysInMonth();
}

// Reads "HH:MM" by position: characters 0–1 are hours and 3–4 are minutes, whatever separator sits
// between them. "08:30" gives 510. A non-numeric field throws.
int HoraParaMinutos(const QString& hora)
{
    return toInteger(hora.mid(0, 2)) * 60 + toInteger(hora.mid(3, 2));
}

QString MinutosParaHora(int minutos)
{
    // Hours are not wrapped, so 510 gives "08:30" and 1500 gives "25:00".
    return QString::asprintf("%.2d:%.2d", minutos / 60, minutos % 60);
}

QString DiferencaHoras(const QString& inicio, const QString& fim)
{
    const int s = HoraParaMinutos(inicio);
    int e = HoraParaMinutos(fim);
    // The strings are compared as text, which matches time order only for zero-padded "HH:MM". A
    // start after the end means the span crosses midnight. Example: "22:00" to "01:30" gives 1530
    // − 1320 = 210, which is "03:30:00".
    if (inicio > fim)
        e += 1440;
    return MinutosParaHora(e - s) + QStringLiteral(":00");
}

// Writes one three-digit group in words joined by " E ". Shorter input is left-padded with zeros,
// and longer input keeps its first three characters. Examples: "215" gives "DUZENTOS E QUINZE",
// "101" gives "CENTO E UM" and "000" gives an empty string.
QString CentenaPorExtenso(const QString& tresDigitos)
{
    static const char* const centenas[] = {"", "CENTO", "DUZENTOS", "TREZENTOS", "QUATROCENTOS", "QUINHENTOS",
                                           "SEISCENTOS", "SETECENTOS", "OITOCENTOS", "NOVECENTOS"};
    static const char* const dezenas[] = {"", "", "VINTE", "TRINTA", "QUARENTA", "CINQUENTA",
                                          "SESSENTA", "SETENTA", "OITENTA", "NOVENTA"};
    static const char* const dez[] = {"DEZ", "ONZE", "DOZE", "TREZE", "QUATORZE", "QUINZE",
                                      "DEZESSEIS", "DEZESSETE", "DEZOITO", "DEZENOVE"};
    static const char* const unidades[] = {"", "UM", "DOIS", "TRES", "QUATRO", "CINCO",
                                           "SEIS", "SETE", "OITO", "NOVE"};
    const QString g = tresDigitos.rightJustified(3, u'0').left(3);
    const int d1 = g.at(0).digitValue();
    const int d2 = g.at(1).digitValue();
    const int d3 = g.at(2).digitValue();
    // A blank or any non-digit has digitValue −1 and rejects the group.
    if (d1 < 0 || d2 < 0 || d3 < 0)
        throw EConversaoNumero(tresDigitos);
    QString words;
    if (d1 > 0)
        words = (d1 == 1 && g == QLatin1String("100")) ? QStringLiteral("CEM") : copyText(centenas[d1]);
    // A tens digit of 1 takes its word from the 10–19 table indexed by the units digit, so no
    // separate units word follows.
    if (d2 == 1) {
        if (!words.isEmpty())
            words += QStringLiteral(" E ");
        words += copyText(dez[d3]);
    } else {
        if (!words.isEmpty() && d2 > 0)
            words += QStringLiteral(" E ");
        if (d2 > 1)
            words += copyText(dezenas[d2]);
        if (d3 > 0) {
            if (!words.isEmpty())
                words += QStringLiteral(" E ");
            words += copyText(unidades[d3]);
        }
    }
    return words;
}

QString ValorPorExtenso(double valor)
{
    if (valor == 0.0)
        return QStringLiteral("ZERO");
    // Two decimals, a half cent up, no thousands separators, 15 characters.
    const long double absoluto = std::fabs(static_cast<long double>(valor));
    const long double centavosTotal = std::floor(absoluto * 100.0L + 0.5L);
    const long double inteiros = std::floor(centavosTotal / 100.0L);
    const int centavos = int(centavosTotal - inteiros * 100.0L);
    // texto holds the integer part, a comma and two cent digits, left-padded with zeros to 15
    // characters. Positions 0–2 are billions, 3–5 millions, 6–8 thousands, 9–11 units and 13–14
    // cents. Example: 1234.5 gives "000000001234,50". The sign is dropped.
    QString texto = QString::number(double(inteiros), 'f', 0) + u',' + QString::asprintf("%02d", centavos);
    if (texto.size() < 15)
        texto = texto.rightJustified(15, u'0');
    else
        texto = texto.right(15);

    const double parteInteira = std::trunc(valor);
    // With cents, the units group is joined by ", " instead of " E ". 1001 gives "UM MIL E UM
    // REAIS", while 1234.5 gives "UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA CENTAVOS".
    const bool temFracao = valor != parteInteira;
    QString result;

    const QString bilhoes = CentenaPorExtenso(texto.mid(0, 3));
    // Only a billions group of exactly 1 takes the singular.
    if (texto.mid(0, 3).toInt() == 1)
        result = bilhoes + QStringLiteral(" BILHAO");
    else if (!bilhoes.isEmpty())
        result = bilhoes + QStringLiteral(" BILHOES");

    const QString milhoes = CentenaPorExtenso(texto.mid(3, 3));
    if (!milhoes.isEmpty()) {
        if (!result.isEmpty())
            result += QStringLiteral(", ");
        result += milhoes + (texto.mid(3, 3).toInt() == 1 ? QStringLiteral(" MILHAO") : QStringLiteral(" MILHOES"));
    }

    const QString milhares = CentenaPorExtenso(texto.mid(6, 3));
    if (!milhares.isEmpty()) {
        if (!result.isEmpty())
            result += QStringLiteral(", ");
        result += milhares + QStringLiteral(" MIL");
    }

    const QString unidades = CentenaPorExtenso(texto.mid(9, 3));
    if (!unidades.isEmpty()) {
        if (!result.isEmpty())
            result += temFracao ? QStringLiteral(", ") : QStringLiteral(" E ");
        result += unidades;
    }

    // When the thousands and units groups are all zero, the currency reads "DE REAIS". Example:
    // 2000000 gives "DOIS MILHOES DE REAIS".
    if (texto.mid(6, 6) == QLatin1String("000000"))
        result += QStringLiteral(" DE REAIS");
    else
        result += parteInteira == 1.0 ? QStringLiteral(" REAL") : QStringLiteral(" REAIS");
    // The test uses the unrounded value. An amount below one real keeps only the cents words, so
    // 0.5 gives "CINQUENTA CENTAVOS".
    if (parteInteira == 0.0)
        result.clear();

    // The cents go through the three-digit writer with a leading zero. Only a single cent matches
    // "UM" and takes the singular.
    const QString cents = CentenaPorExtenso(QStringLiteral("0") + texto.mid(13, 2));
    if (!cents.isEmpty()) {
        if (!result.isEmpty())
            result += QStringLiteral(" E ");
        result += cents + (cents == QLatin1String("UM") ? QStringLiteral(" CENTAVO") : QStringLiteral(" CENTAVOS"));
    }
    return result;
}

// Splits a line CSV-style into partes, and ultimo receives the last index (−1 for blank text). A
// quoted field runs to its closing quote and may hold the delimiter. An unquoted field also ends
// at any blank, so "a b" yields two fields. Example: `a, "b,c" ,d` with ',' gives "a", "b,c", "d"
// and ultimo 2.
void SeparaTexto(const QString& texto, QChar delimitador, aStrings& partes, int& ultimo)
{
    partes.clear();
    const qsizetype n = texto.size();
    qsizetype p = 0;
    auto skipBlanks = [&] {
        while (p < n && isBlankOrControl(texto[p]))
            ++p;
    };
    skipBlanks();
    while (p < n) {
        QString part;
        if (texto[p] == u'"') {
            // Quoted: up to the closing quote; a doubled quote stands for one.
            ++p;
            while (p < n) {
                if (texto[p] == u'"') {
                    if (p + 1 < n && texto[p + 1] == u'"') {
                        part += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                part += texto[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && texto[p].unicode() > 32 && texto[p] != delimitador)
                ++p;
            part = texto.mid(start, p - start);
        }
        partes << part;
        skipBlanks();
        if (p < n && texto[p] == delimitador) {
            // A delimiter as the very last character adds an empty final field, so "a," gives "a"
            // and "". If blanks follow that delimiter, no empty field is added.
            if (p + 1 == n)
                partes << QString();
            ++p;
            skipBlanks();
        }
    }
    ultimo = int(partes.size()) - 1;
}

// An empty answer from Qt throws. Otherwise the path is cut to at most 260 characters.
QString PastaMeusDocumentos()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        throw std::runtime_error("Não foi possível obter o local dos  Meus Documentos.");
    return path.left(260);
}

QString PastaWindows()
{
    // What the system puts into the Windows folder stays below the program's home.
    return zedmar::ProgramHome::resolve(QStringLiteral("c:\\Windows")) + u'/';
}

namespace {
/// The system's paths (c:\Zedmar\...) name files below the program's home.
QString local(const QString& path)
{
    // An empty path is returned as is instead of being resolved.
    return path.isEmpty() ? path : zedmar::ProgramHome::resolve(path);
}
} // namespace

// Copies in 64 KiB chunks, truncating any existing destination. Failing to open, read or write
// throws runtime_error naming the resolved path.
void CopiaArquivo(const QString& origemSistema, const QString& destinoSistema)
{
    const QString origem = local(origemSistema);
    const QString destino = local(destinoSistema);
    QFile in(origem);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                                     .arg(origem, in.errorString())
                                     .toStdString());
    QFile out(destino);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2")
                                     .arg(destino, out.errorString())
                                     .toStdString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw std::runtime_error(QStringLiteral("Erro ao ler \"%1\"").arg(origem).toStdString());
        if (out.write(chunk) != chunk.size())
            throw std::runtime_error(QStringLiteral("Erro ao gravar \"%1\"").arg(destino).toStdString());
    }
}

namespace {
/// Copies a file, or a folder with everything below it, into `destino`: a folder is copied
/// into an existing destination folder under its own name, else as `destino`.
bool copyTree(const QString& origem, const QString& destino, bool filesOnly)
{
    QString source = origem;
    // Trailing separators are trimmed so QFileInfo sees the last name. A size of 1 keeps a lone
    // root separator.
    while (source.size() > 1 && (source.endsWith(u'/') || source.endsWith(u'\\')))
        source.chop(1);
    QString pattern = QFileInfo(source).fileName();
    if (pattern.contains(u'*') || pattern.contains(u'?')) {
        // "folder\*.*": what matches goes into the destination folder ("*.*" is every name).
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        QDir::Filters filters = QDir::Files | QDir::Hidden;
        if (!filesOnly)
            filters |= QDir::Dirs | QDir::NoDotAndDotDot;
        const QFileInfoList matches = QDir(QFileInfo(source).path()).entryInfoList({pattern}, filters);
        // A pattern matching nothing returns false before the destination folder is made.
        if (matches.isEmpty() || !QDir().mkpath(destino))
            return false;
        bool ok = true;
        for (const QFileInfo& m : matches)
            ok = copyTree(m.filePath(), destino + u'/', filesOnly) && ok;
        return ok;
    }
    const QFileInfo from(source);
    if (!from.exists())
        return false;
    QString target = destino;
    while (target.size() > 1 && (target.endsWith(u'/') || target.endsWith(u'\\')))
        target.chop(1);
    if (from.isFile()) {
        if (QFileInfo(target).isDir())
            target += u'/' + from.fileName();
        // The old target is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(target);
        return QFile::copy(source, target);
    }
    // A folder goes inside target under its own name only when target already exists, destino
    // ended with a separator and filesOnly is false. Otherwise target itself becomes the copy.
    // Example: "x/fotos" to an existing "y/" gives y/fotos, while "y" receives fotos' contents.
    if (QFileInfo(target).isDir() && !filesOnly && QFileInfo(destino).fileName().isEmpty())
        target += u'/' + from.fileName();
    bool ok = QDir().mkpath(target);
    QDirIterator it(source, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir base(source);
    while (it.hasNext()) {
        const QString path = it.next();
        // Relative paths rebuild the source tree under target, with each file's parent folder made
        // first.
        const QString rel = base.relativeFilePath(path);
        const QString to = target + u'/' + rel;
        if (it.fileInfo().isDir()) {
            ok = QDir().mkpath(to) && ok;
        } else {
            QDir().mkpath(QFileInfo(to).path());
            QFile::remove(to);
            ok = QFile::copy(path, to) && ok;
        }
    }
    return ok;
}
} // namespace

void CopiaArquivoSilencioso(const QString& origem, const QString& destino)
{
    // The result is ignored. A trailing separator on destino is appended again after resolution,
    // which is what lets a folder land under its own name.
    copyTree(local(origem), local(destino) + (destino.endsWith(u'\\') || destino.endsWith(u'/') ? "/" : ""), false);
}

bool CopiaPasta(const QString& origem, const QString& destino)
{
    // filesOnly limits wildcard matches to files and makes a folder source copy straight into
    // destino.
    return copyTree(local(origem), local(destino), true);
}

void MoveArquivo(const QString& pastaOrigem, const QString& pastaDestino, const QString& nome)
{
    const QString from = local(pastaOrigem) + u'/' + nome;
    const QString to = local(pastaDestino) + u'/' + nome;
    if (QFileInfo::exists(to))
        return; // as the platform's move, an existing destination is not replaced
    // If the rename fails, the file is copied instead. The source is removed only when the copy
    // succeeds.
    if (!QFile::rename(from, to) && QFile::copy(from, to))
        QFile::remove(from);
}

namespace {
/// The platform's multiply-divide: 64-bit product, rounded to nearest.
int mulDiv(qint64 a, qint64 b, qint64 c)
{
    // Halves round away from zero: mulDiv(3, 1, 2) is 2 and mulDiv(−3, 1, 2) is −2.
    const qint64 p = a * b;
    return int(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}
} // namespace

// Resamples origem into the size destino already has, by bilinear interpolation in 16.16 fixed
// point. Both images end up as RGB888, and equal sizes copy the source as is.
void RedimensionaBitmap(const QImage& origem, QImage& destino)
{
    const QImage fonte = origem.convertToFormat(QImage::Format_RGB888);
    destino = destino.convertToFormat(QImage::Format_RGB888);
    const int sw = fonte.width();
    const int sh = fonte.height();
    const int tw = destino.width();
    const int th = destino.height();
    if (sw == tw && sh == th) {
        destino = fonte;
        return;
    }
    // The step spreads the source span sw − 1 over the target width. Example: 101 pixels to 50
    // gives mulDiv(100, 65536, 50) = 131072, two source pixels per step.
    const int passoX = mulDiv(sw - 1, 65536, tw);
    const int passoY = mulDiv(sh - 1, 65536, th);
    int y = 0;
    for (int ty = 0; ty < th; ++ty, y += passoY) {
        // The high bits pick the row and the low 16 bits the fraction. r2 is clamped so the last
        // row blends with itself.
        const int r1 = std::min(y >> 16, sh - 1);
        const int r2 = std::min(r1 + 1, sh - 1);
        const int fy = y & 0xFFFF;
        const uchar* l1 = fonte.constScanLine(r1);
        const uchar* l2 = fonte.constScanLine(r2);
        uchar* out = destino.scanLine(ty);
        int x = 0;
        for (int tx = 0; tx < tw; ++tx, x += passoX) {
            const int c1 = std::min(x >> 16, sw - 1);
            const int c2 = std::min(c1 + 1, sw - 1);
            const int fx = x & 0xFFFF;
            // w1 and w2 weight the right column on rows r1 and r2, and p11 and p21 weight the left
            // column. The clamp keeps each weighted sum within a byte.
            const qint64 w1 = mulDiv(fx, 65536 - fy, 65536);
            const qint64 w2 = mulDiv(fx, fy + 1, 65536);
            const qint64 p11 = 65536 - fy - w1;
            const qint64 p21 = fy + 1 - w2;
            for (int k = 0; k < 3; ++k) {
                const qint64 v = (l1[c1 * 3 + k] * p11 + l1[c2 * 3 + k] * w1 + l2[c1 * 3 + k] * p21 + l2[c2 * 3 + k] * w2) >> 16;
                out[tx * 3 + k] = uchar(std::clamp<qint64>(v, 0, 255));
            }
        }
    }
}

// Resizes to `largura` pixels wide, keeping the aspect with a height of at least 1. The result is
// written as JPEG over the original name, whatever its extension. Example: 1600×1200 to 800 gives
// 800×600.
bool RedimensionaFoto(const QString& arquivo, int largura)
{
    const QString caminho = local(arquivo);
    QImage foto(caminho);
    if (foto.isNull() || foto.width() <= 0 || largura <= 0)
        return false;
    QImage menor(largura, std::max(1, mulDiv(largura, foto.height(), foto.width())), QImage::Format_RGB888);
    RedimensionaBitmap(foto, menor);
    const QFileInfo info(caminho);
    // The original is renamed to a ".$$$" backup before saving. A failed save deletes the partial
    // file and renames the backup back.
    const QString copia = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".$$$");
    QFile::remove(copia);
    if (!QFile::rename(caminho, copia))
        return false;
    QDir().mkpath(info.path());
    if (menor.save(caminho, "JPEG", 2 * largura)) {
        QFile::remove(copia);
        return true;
    }
    QFile::remove(caminho);
    QFile::rename(copia, caminho);
    return false;
}

QString EnderecoVideos()
{
    return QStringLiteral("https://ajuda.zedmar.com.br/videos/");
}

void AbreVideo(const QString& pagina)
{
    // The page name is appended directly to the base address, which ends with a slash.
    zedmar::SystemServices::instance().openUrl(QUrl(EnderecoVideos() + pagina));
}

void PersonalizaRelatorio(const QString& templateName)
{
    using namespace zedmar;
    // The question comes before the rights check, and only an administrator session reaches the
    // report designer.
    if (MessageBox(QStringLiteral("Gostaria de personalizar este relatório agora ?"), QStringLiteral("Aviso"),
                   mb::YesNo + mb::IconQuestion)
        != MsgResult::Yes)
        return;
    if (!Session::current().administrator()) {
        ShowMessage(QStringLiteral("Somente o Administrador tem acesso a este recurso."));
        return;
    }
    // The seed templates ship in the program's folder, not in a zip.
    ShowMessage(QStringLiteral("Após as alterações é necessário \"Salvar\" o relatório para que obtenha êxito, em caso "
                               "de erro é possível adquirir os relatórios padrões do sistema que encontram-se dentro da "
                               "pasta ")
                + QDir::toNativeSeparators(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Relatorios_Padrao"))));
    FormCatalog::instance().editReport(templateName);
}

namespace {
// An empty recipient adds none, and empty attachment names are skipped. Any exception from the
// mail service becomes mail::NoClient, so callers get a result code rather than an exception.
int sendMail(const QString& remetente, const QString& destinatario, const QString& assunto, bool html,
             bool mostraDialogo, const QStringList& anexos, const QString& corpo)
{
    zedmar::MailMessage m;
    m.sender = remetente;
    if (!destinatario.isEmpty())
        m.recipients << destinatario;
    m.subject = assunto;
    m.body = corpo;
    m.html = html;
    for (const QString& a : anexos)
        if (!a.isEmpty())
            m.attachments << local(a);
    m.showDialog = mostraDialogo;
    try {
        return zedmar::SystemServices::instance().sendMail(m);
    } catch (...) {
        return zedmar::mail::NoClient;
    }
}
} // namespace

int EnviaEmail(const QString& remetente, const QString& destinatario, const QString& assunto, QWidget* janela,
               bool mostraDialogo, const QString& anexo, const QString& corpo)
{
    Q_UNUSED(janela);
    return sendMail(remetente, destinatario, assunto, false, mostraDialogo, QStringList{anexo}, corpo);
}

int EnviaEmailHtml(const QString& remetente, const QString& destinatario, const QString& assunto,
                   const QString& semCorpo, QWidget* janela, bool mostraDialogo, const QString& anexo,
                   const QString& corpo)
{
    Q_UNUSED(janela);
    // "S" sends an HTML mail with an empty body. Any other value sends corpo.
    const QString body = semCorpo == QLatin1String("S") ? QString() : corpo;
    return sendMail(remetente, destinatario, assunto, true, mostraDialogo, QStringList{anexo}, body);
}

int EnviaEmailAnexos(const QString& remetente, const QString& destinatario, const QString& assunto,
                     QWidget* janela, bool mostraDialogo, const QStringList& anexos, const QString& corpo)
{
    Q_UNUSED(janela);
    return sendMail(remetente, destinatario, assunto, false, mostraDialogo, anexos, corpo);
}

// ---- CPF and CNPJ

namespace {
/// The checks the registers run on leaving a CPF or CNPJ edit and again when the row is
/// saved. The check digits are the modulus-11 rule of the core library, which also refuses a
/// number made of one repeated digit (no such number is ever issued).
void validate(const QString& texto, QWidget* edit, int count, bool (*valid)(QStringView), const char* message)
{
    // Empty text or a leading space, as from an unfilled mask, is accepted without any check.
    if (texto.isEmpty() || texto.at(0) == u' ')
        return;
    // A character that is not a digit is a conversion error; a number cut short is simply
    // not a valid number.
    for (int i = 0; i < count && i < texto.size(); ++i)
        if (texto.at(i) < u'0' || texto.at(i) > u'9')
            throw EConversaoNumero(QString(texto.at(i)));
    if (valid(texto))
        return;
    // The message is shown and focus returns to the edit before Abort(), so the user can see and
    // correct the field.
    zedmar::ShowMessage(QString::fromUtf8(message));
    if (edit)
        edit->setFocus(Qt::OtherFocusReason);
    zedmar::Abort();
}
} // namespace

bool CPFValido(const QString& digitos)
{
    return zedmar::isValidCpf(digitos);
}

bool CNPJValido(const QString& digitos)
{
    return zedmar::isValidCnpj(digitos);
}

void ValidaCPF(const QString& texto, QWidget* edit)
{
    // 11 and 14 are the digit counts of a CPF and a CNPJ, and they bound the non-digit scan.
    validate(texto, edit, 11, zedmar::isValidCpf, "CPF Inválido");
}

void ValidaCNPJ(const QString& texto, QWidget* edit)
{
    validate(texto, edit, 14, zedmar::isValidCnpj, "CNPJ Inválido");
}

QIcon GlifoDaAjuda(const QString& nome)
{
    // Loads the glyph from the help folder below the program's home. A missing or unreadable image
    // gives a null icon.
    const QPixmap figura(zedmar::ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Ajuda\\Colorido\\") + nome));
    return figura.isNull() ? QIcon() : QIcon(figura);
}
