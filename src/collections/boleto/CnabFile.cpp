#include "collections/boleto/CnabFile.h"

#include "collections/boleto/CnabField.h"

#include <QIODevice>

#include <algorithm>

namespace zedmar {

namespace {

// Written in pieces of this size; a return is read in pieces of it too.
constexpr qsizetype ChunkSize = 64 * 1024;

} // namespace

// --- remittance ---------------------------------------------------------------------------

TZERuRemessa::TZERuRemessa(QIODevice& device, int fileNumber, const QDateTime& now, bool foldAccents)
    : FileNumber(fileNumber), Now(now), device_(device), fold_(foldAccents), encoder_("windows-1252")
{
    buffer_.reserve(ChunkSize + 1024);
}

TZERuRemessa::~TZERuRemessa() = default;

void TZERuRemessa::Add(const QString& record)
{
    // An entry may hold several records; CR, LF and CR LF each end one, and what follows the
    // last break is a line of its own, even when empty.
    const QStringView text(record);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        addLine(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    addLine(text.mid(start));
}

void TZERuRemessa::addLine(QStringView line)
{
    ++lines_;
    // Records are plain ASCII almost always: copied byte for byte. Anything else goes through
    // the folding (when asked) and the charset's encoder.
    bool plain = true;
    for (QChar c : line) {
        const char16_t u = c.unicode();
        const bool kept = fold_ ? (u >= 32 && u <= 126) || u == 8 || u == 10 || u == 13 : u < 0x80;
        if (!kept) {
            plain = false;
            break;
        }
    }
    const qsizetype at = buffer_.size();
    if (plain) {
        buffer_.resize(at + line.size());
        char* out = buffer_.data() + at;
        for (QChar c : line)
            *out++ = char(c.unicode());
    } else {
        const QString folded = fold_ ? cnab::foldAccents(line.toString()) : QString();
        const QStringView text = fold_ ? QStringView(folded) : line;
        buffer_.resize(at + encoder_.requiredSpace(text.size()));
        char* end = encoder_.appendToBuffer(buffer_.data() + at, text);
        buffer_.resize(end - buffer_.constData());
    }
    buffer_.append("\r\n", 2);
    if (buffer_.size() >= ChunkSize)
        Flush();
}

bool TZERuRemessa::Flush()
{
    if (!buffer_.isEmpty() && !failed_)
        failed_ = device_.write(buffer_) != buffer_.size();
    buffer_.clear();
    return !failed_;
}

// --- return -------------------------------------------------------------------------------

TZERuArquivoRetorno::TZERuArquivoRetorno(QIODevice& device) : device_(device), decoder_("windows-1252")
{
    hasHeader_ = readLine(header_);
}

bool TZERuArquivoRetorno::readLine(QString& line)
{
    QByteArray pieces; // only for a line that crosses a chunk
    while (true) {
        if (pos_ >= chunk_.size()) {
            if (atEnd_)
                break;
            chunk_ = device_.read(ChunkSize);
            pos_ = 0;
            if (chunk_.isEmpty()) {
                atEnd_ = true;
                break;
            }
        }
        if (pendingCr_) {
            pendingCr_ = false;
            if (chunk_[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        const char* begin = chunk_.constData() + pos_;
        const char* end = chunk_.constData() + chunk_.size();
        const char* stop = begin;
        while (stop < end && *stop != '\r' && *stop != '\n')
            ++stop;
        if (stop == end) {
            pieces.append(begin, end - begin);
            pos_ = chunk_.size();
            continue;
        }
        pendingCr_ = *stop == '\r';
        pos_ = stop - chunk_.constData() + 1;
        QByteArrayView bytes(begin, stop - begin);
        if (!pieces.isEmpty()) {
            pieces.append(bytes);
            bytes = pieces;
        }
        // Windows-1252 differs from Latin-1 only in 0x80-0x9F.
        const bool latin1 = std::none_of(bytes.begin(), bytes.end(), [](char c) {
            return uchar(c) >= 0x80 && uchar(c) <= 0x9F;
        });
        line = latin1 ? QString::fromLatin1(bytes) : decoder_.decode(bytes);
        return true;
    }
    // What follows the last line break is a line when it holds anything.
    if (pieces.isEmpty())
        return false;
    const bool latin1 = std::none_of(pieces.begin(), pieces.end(), [](char c) {
        return uchar(c) >= 0x80 && uchar(c) <= 0x9F;
    });
    line = latin1 ? QString::fromLatin1(pieces) : decoder_.decode(pieces);
    return true;
}

bool TZERuArquivoRetorno::fillAhead()
{
    if (!hasAhead_)
        hasAhead_ = readLine(ahead_);
    return hasAhead_;
}

const QString* TZERuArquivoRetorno::SecondLine() { return fillAhead() ? &ahead_ : nullptr; }

bool TZERuArquivoRetorno::NextDetail(QString& line)
{
    if (!fillAhead())
        return false;
    QString after;
    if (!readLine(after))
        return false; // what is ahead is the last line
    line = std::move(ahead_);
    ahead_ = std::move(after);
    return true;
}

} // namespace zedmar
