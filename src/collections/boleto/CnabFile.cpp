#include "collections/boleto/CnabFile.h"

#include "collections/boleto/CnabField.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace zedmar {

namespace {

// Written in pieces of this size; a return is read in pieces of it too.
constexpr qsizetype ChunkSize = 64 * 1024;

/// Writes `size` characters as their Latin-1 bytes to `out` and returns true when every one
/// is written by the charset as that byte: below 0x100 and outside 0x80-0x9F, where the
/// charset puts other characters. Eight at a time, since every line of a remittance passes
/// here; on false what was written is to be written again by the charset's encoder.
bool writeAsLatin1(const char16_t* in, qsizetype size, char* out)
{
    using Lanes = char16_t __attribute__((vector_size(16)));
    using Bytes = char __attribute__((vector_size(8)));
    constexpr qsizetype Width = sizeof(Lanes) / sizeof(char16_t);
    Lanes other{};
    qsizetype at = 0;
    for (; at + Width <= size; at += Width) {
        Lanes v;
        std::memcpy(&v, in + at, sizeof v);
        const Lanes beyondLatin1 = v >> 8;
        const Lanes c1 = __builtin_convertvector((v - u'\x80') < u'\x20', Lanes);
        other |= beyondLatin1 | c1;
        const Bytes bytes = __builtin_convertvector(v, Bytes);
        std::memcpy(out + at, &bytes, sizeof bytes);
    }
    char16_t any = 0;
    for (qsizetype k = 0; k < Width; ++k)
        any |= other[k];
    for (; at < size; ++at) {
        any |= char16_t((in[at] & 0xFF00) | (char16_t(in[at] - 0x80) < 0x20 ? 1 : 0));
        out[at] = char(in[at]);
    }
    return any == 0;
}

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
    const QStringView text(record);
    if (!text.contains(u'\r') && !text.contains(u'\n')) {
        addLine(text);
        return;
    }
    // An entry may hold several records; CR, LF and CR LF each end one, and what follows the
    // last break is a line of its own, even when empty.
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
    // Folded text is ASCII, and the charset writes ASCII and Latin-1 (but 0x80-0x9F) as the
    // same bytes: written directly. Anything else goes through the charset's encoder.
    const char16_t* in = line.utf16();
    const qsizetype size = line.size();
    const qsizetype at = buffer_.size();
    buffer_.resize(at + size);
    char* out = buffer_.data() + at;
    if (fold_) {
        for (qsizetype i = 0; i < size; ++i)
            out[i] = char(cnab::foldAccent(in[i]));
    } else if (!writeAsLatin1(in, size, out)) {
        buffer_.resize(at + encoder_.requiredSpace(size));
        char* end = encoder_.appendToBuffer(buffer_.data() + at, line);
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
