#pragma once
// The two files of a collection exchange as the bank classes see them: a remittance being
// written (records go straight to the file's encoder, with the state of this one file) and a
// return being read line by line. Neither holds the whole file in memory.

#include "platform/core/Currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

class QIODevice;

namespace zedmar {

/// One remittance file in the making. Everything that belongs to this file and not to the
/// bank (its number, the moment it is made, the lot counters) lives here, so a bank class
/// keeps nothing between files and two files never share a count.
class TZERuRemessa {
public:
    /// Records go to `device` in Windows-1252, each line ended by CR LF; with `foldAccents`
    /// accented letters become plain ones (the component's RemoveAcentosArqRemessa).
    TZERuRemessa(QIODevice& device, int fileNumber, const QDateTime& now, bool foldAccents);
    ~TZERuRemessa();
    TZERuRemessa(const TZERuRemessa&) = delete;
    TZERuRemessa& operator=(const TZERuRemessa&) = delete;

    const int FileNumber;
    /// The clock's "now", read once for the whole file (header date and time, "today").
    const QDateTime Now;

    // CNAB 240 lot: its number, the records written in it (segments), the titles and their
    // total. Detail writers that need exact trailer counts keep them.
    int LotNumber = 1;
    int LotRecordCount = 0;
    int LotTitleCount = 0;
    Currency LotTotalAmount;
    /// Titles and their total by group, for a lot trailer that counts groups of titles apart
    /// (Banestes: by carteira).
    struct LotGroup {
        int titles = 0;
        Currency amount;
    };
    std::array<LotGroup, 3> LotGroups{};

    /// Writes a record; a text holding line breaks writes one line per part (an empty text
    /// is an empty line).
    void Add(const QString& record);
    /// Lines written so far: CNAB 400 records are numbered by it.
    int LineCount() const { return lines_; }
    /// Titles the frame has handed to the detail writer so far.
    int TitleCount() const { return titles_; }
    void CountTitle() { ++titles_; }
    /// Writes what is still buffered; false when the device refused it.
    bool Flush();

private:
    void addLine(QStringView line);

    QIODevice& device_;
    bool fold_;
    int lines_ = 0;
    int titles_ = 0;
    bool failed_ = false;
    QByteArray buffer_;
    QStringEncoder encoder_;
};

/// A return file read line by line. The last line (the trailer) is never handed out as a
/// detail, as the readers expect; lines end at CR, LF or CR LF.
class TZERuArquivoRetorno {
public:
    explicit TZERuArquivoRetorno(QIODevice& device);

    /// False for a file without a single line.
    bool IsEmpty() const { return !hasHeader_; }
    const QString& Header() const { return header_; }
    /// The line after the header (the trailer, when there is no detail); null when the file
    /// has no second line.
    const QString* SecondLine();
    /// The next line that is not the last one of the file; false when only the last is left.
    bool NextDetail(QString& line);

private:
    bool readLine(QString& line);
    bool fillAhead();

    QIODevice& device_;
    QByteArray chunk_;
    qsizetype pos_ = 0;
    bool atEnd_ = false;
    bool pendingCr_ = false;
    QString header_;
    bool hasHeader_ = false;
    QString ahead_;
    bool hasAhead_ = false;
    QStringDecoder decoder_;
};

} // namespace zedmar
