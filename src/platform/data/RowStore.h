#pragma once
// The rows of an open data set, kept compactly: rows read from the server are copied into
// large blocks as length-prefixed cells (one byte of length for short values), so a
// 100,000-row table costs little more than its data. A wide row starts with the offsets of
// every sixteenth cell, so one cell is reached without walking the whole row. Rows changed
// or inserted here are kept apart as separate values; the row order is a list of
// references to either kind.

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zedmar::data {

struct Cell {
    const char* data = nullptr;
    int size = 0;
    bool null = true;
};

using RowValues = std::vector<std::optional<QByteArray>>;

class RowStore {
public:
    RowStore() = default;
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    void reset(int columns);
    int columns() const { return columns_; }
    int size() const { return int(refs_.size()); }

    /// Appends a row as the client library hands it (cells and their lengths; null pointers
    /// are null cells).
    void appendFetched(char** row, const unsigned long* lengths);

    /// Decodes all cells of a row.
    void row(int index, std::vector<Cell>& out) const;
    Cell cell(int index, int column) const;
    /// Asks the processor to bring a row into its cache ahead of a scan that will read it.
    void prefetch(int index) const
    {
        if (index < int(refs_.size()) && !(refs_[std::size_t(index)] & kOverlay))
            __builtin_prefetch(rowStart(refs_[std::size_t(index)]));
    }
    /// The same for the part of a row where a column's cell is, once the row's start (with
    /// its offsets) has been brought in by prefetch().
    void prefetchCell(int index, int column) const;
    RowValues copy(int index) const;

    void replace(int index, RowValues values);
    void insert(int index, RowValues values);
    void remove(int index);

    /// A number that stays with the row while other rows come and go (bookmarks).
    std::uint32_t id(int index) const { return ids_[std::size_t(index)]; }
    /// The row's position (-1 when it is gone), in constant time: positions are counted
    /// again only after rows were inserted or removed.
    int indexOf(std::uint32_t id) const;

    /// Bytes held: blocks, references and changed rows.
    std::size_t memoryBytes() const;

private:
    const unsigned char* rowStart(std::uint64_t ref) const;
    /// The first cell of a fetched row (after its offsets).
    const unsigned char* cellsStart(std::uint64_t ref) const;
    static constexpr std::uint64_t kOverlay = std::uint64_t(1) << 63;
    static constexpr std::size_t kBlock = 1 << 20;
    static constexpr int kCheckpointEvery = 16;
    int checkpoints_ = 0; // offsets at the start of each fetched row

    int columns_ = 0;
    // Blocks of kBlock bytes go back to a small process-wide pool when the rows are
    // dropped: forms close and reopen queries all the time, and reusing memory that is
    // already mapped spares the cost of mapping it again.
    std::vector<unsigned char*> blocks_;
    std::vector<std::size_t> blockSizes_;
    std::size_t used_ = 0; // bytes used in the last block
    std::vector<std::uint64_t> refs_;
    std::vector<RowValues> overlay_;
    std::vector<std::uint32_t> ids_;
    std::uint32_t nextId_ = 1;
    std::uint32_t firstId_ = 1;          // id of the first row fetched since reset
    bool moved_ = false;                 // rows inserted or removed since the fetch
    mutable std::vector<int> positions_; // id - firstId_ → position, when moved_
    mutable bool positionsValid_ = false;
};

} // namespace zedmar::data
