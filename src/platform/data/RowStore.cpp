/*
 * Stores fetched rows as variable-length cells packed into large byte blocks, and keeps replaced
 * or inserted rows as separate RowValues in overlay_. Each refs_ entry is either a block
 * reference, with the block index in the upper 32 bits and the byte offset in the lower 32, or an
 * overlay index with the top bit set. ids_ runs parallel to refs_ and gives each row a lasting id.
 * reset must set the column count before rows are appended, and it also releases the blocks.
 * Blocks of exactly kBlock bytes are recycled through a mutex-guarded, process-wide pool.
 */
#include "platform/data/RowStore.h"

#include <cstring>
#include <mutex>

namespace zedmar::data {

namespace {

// Seven bits per byte, low bits first, with the high bit marking that more bytes follow. For
// example, 300 is written as 0xAC 0x02. A 64-bit value takes at most 10 bytes.
inline unsigned char* putVarint(unsigned char* p, std::uint64_t v)
{
    while (v >= 0x80) {
        *p++ = static_cast<unsigned char>(v | 0x80);
        v >>= 7;
    }
    *p++ = static_cast<unsigned char>(v);
    return p;
}

// Reads until the first byte without its high bit set. The bytes must have been written by
// putVarint.
inline const unsigned char* getVarint(const unsigned char* p, std::uint64_t& v)
{
    v = 0;
    int shift = 0;
    while (*p & 0x80) {
        v |= std::uint64_t(*p++ & 0x7f) << shift;
        shift += 7;
    }
    v |= std::uint64_t(*p++) << shift;
    return p;
}

class BlockPool {
public:
    static constexpr std::size_t kMaxBlocks = 128; // at most 128 MiB kept for reuse

    unsigned char* take()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (free_.empty())
            return nullptr;
        unsigned char* b = free_.back();
        free_.pop_back();
        return b;
    }
    // Past kMaxBlocks, the block is freed outside the lock.
    void give(unsigned char* block)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (free_.size() < kMaxBlocks) {
                free_.push_back(block);
                return;
            }
        }
        delete[] block;
    }

private:
    std::mutex mutex_;
    std::vector<unsigned char*> free_;
};

BlockPool& pool()
{
    static BlockPool* p = new BlockPool; // never destroyed: blocks may be returned at exit
    return *p;
}

} // namespace

RowStore::~RowStore()
{
    reset(0);
}

void RowStore::reset(int columns)
{
    columns_ = columns;
    // Only blocks of exactly kBlock go to the pool; larger blocks made for one oversized row are
    // deleted.
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        if (blockSizes_[i] == kBlock)
            pool().give(blocks_[i]);
        else
            delete[] blocks_[i];
    }
    blocks_.clear();
    blockSizes_.clear();
    used_ = 0;
    refs_.clear();
    overlay_.clear();
    ids_.clear();
    // For example, 40 columns give (40-1)/16 = 2 offsets, for columns 16 and 32, and 17 columns
    // give one offset. At most 16 columns give none.
    checkpoints_ = columns > kCheckpointEvery ? (columns - 1) / kCheckpointEvery : 0;
    // Ids keep counting across resets, so indexOf returns -1 for any id from an earlier fetch.
    firstId_ = nextId_;
    moved_ = false;
    positions_.clear();
    positionsValid_ = false;
}

// Until a row is inserted or removed, id - firstId_ is the position itself. After that, the
// id-to-position table is rebuilt once on the next lookup and reused until rows move again. Ids of
// removed rows stay -1.
int RowStore::indexOf(std::uint32_t id) const
{
    if (id < firstId_ || id >= nextId_)
        return -1;
    const std::size_t slot = id - firstId_;
    if (!moved_)
        return slot < ids_.size() ? int(slot) : -1;
    if (!positionsValid_) {
        positions_.assign(std::size_t(nextId_ - firstId_), -1);
        for (std::size_t i = 0; i < ids_.size(); ++i)
            positions_[ids_[i] - firstId_] = int(i);
        positionsValid_ = true;
    }
    return positions_[slot];
}

void RowStore::appendFetched(char** row, const unsigned long* lengths)
{
    // Worst case: 10 bytes of length per cell, and the offsets.
    std::size_t need = std::size_t(checkpoints_) * sizeof(std::uint32_t);
    for (int c = 0; c < columns_; ++c)
        need += (row[c] ? lengths[c] : 0) + 10;
    // A row that does not fit starts a new block, and the old block's tail stays unused. A row
    // larger than kBlock gets a block of exactly its own size.
    if (blocks_.empty() || used_ + need > blockSizes_.back()) {
        const std::size_t size = need > kBlock ? need : kBlock;
        unsigned char* block = size == kBlock ? pool().take() : nullptr;
        blocks_.push_back(block ? block : new unsigned char[size]);
        blockSizes_.push_back(size);
        used_ = 0;
    }
    unsigned char* start = blocks_.back() + used_;
    unsigned char* table = start;
    unsigned char* cells = start + std::size_t(checkpoints_) * sizeof(std::uint32_t);
    unsigned char* p = cells;
    for (int c = 0; c < columns_; ++c) {
        // Offsets are counted from the first cell and written before the cell itself. Column 16
        // goes in slot 0 and column 32 in slot 1.
        if (c > 0 && c % kCheckpointEvery == 0) {
            const std::uint32_t offset = std::uint32_t(p - cells);
            std::memcpy(table + std::size_t(c / kCheckpointEvery - 1) * sizeof(std::uint32_t), &offset, sizeof offset);
        }
        if (!row[c]) {
            *p++ = 0;
            continue;
        }
        const unsigned long len = lengths[c];
        // Lengths are stored plus one, so 0 means null and an empty value is stored as 1.
        p = putVarint(p, std::uint64_t(len) + 1);
        std::memcpy(p, row[c], len);
        p += len;
    }
    refs_.push_back((std::uint64_t(blocks_.size() - 1) << 32) | std::uint64_t(used_));
    ids_.push_back(nextId_++);
    // Advances by the bytes actually written, not by the worst-case estimate.
    used_ += std::size_t(p - start);
}

const unsigned char* RowStore::rowStart(std::uint64_t ref) const
{
    return blocks_[std::size_t(ref >> 32)] + (ref & 0xffffffffu);
}

const unsigned char* RowStore::cellsStart(std::uint64_t ref) const
{
    return rowStart(ref) + std::size_t(checkpoints_) * sizeof(std::uint32_t);
}

void RowStore::row(int index, std::vector<Cell>& out) const
{
    out.resize(std::size_t(columns_));
    const std::uint64_t ref = refs_[std::size_t(index)];
    // Cells of an overlay row point into its QByteArrays and stay valid only until that row is
    // replaced.
    if (ref & kOverlay) {
        const RowValues& v = overlay_[std::size_t(ref & ~kOverlay)];
        for (int c = 0; c < columns_; ++c) {
            const auto& cell = v[std::size_t(c)];
            out[std::size_t(c)] = cell ? Cell{cell->constData(), int(cell->size()), false} : Cell{};
        }
        return;
    }
    const unsigned char* p = cellsStart(ref);
    for (int c = 0; c < columns_; ++c) {
        std::uint64_t len;
        p = getVarint(p, len);
        if (len == 0) {
            out[std::size_t(c)] = Cell{};
            continue;
        }
        out[std::size_t(c)] = Cell{reinterpret_cast<const char*>(p), int(len - 1), false};
        p += len - 1;
    }
}

Cell RowStore::cell(int index, int column) const
{
    const std::uint64_t ref = refs_[std::size_t(index)];
    if (ref & kOverlay) {
        const auto& cell = overlay_[std::size_t(ref & ~kOverlay)][std::size_t(column)];
        return cell ? Cell{cell->constData(), int(cell->size()), false} : Cell{};
    }
    // From the nearest offset at or before the column: at most fifteen cells to step over.
    const unsigned char* p = cellsStart(ref);
    int c = 0;
    // For example, column 37 jumps to the offset of column 32 and then steps over five cells. The
    // column must be below columns_, or the loop walks past the row.
    if (const int checkpoint = column / kCheckpointEvery; checkpoint > 0 && checkpoint <= checkpoints_) {
        std::uint32_t offset;
        std::memcpy(&offset, rowStart(ref) + std::size_t(checkpoint - 1) * sizeof(std::uint32_t), sizeof offset);
        p += offset;
        c = checkpoint * kCheckpointEvery;
    }
    for (;; ++c) {
        std::uint64_t len;
        p = getVarint(p, len);
        if (c == column)
            return len == 0 ? Cell{} : Cell{reinterpret_cast<const char*>(p), int(len - 1), false};
        if (len > 0)
            p += len - 1;
    }
}

void RowStore::prefetchCell(int index, int column) const
{
    const int checkpoint = column / kCheckpointEvery;
    // Nothing to do for columns 0 to 15, for rows past the end, or for overlay rows, which have no
    // offsets.
    if (index >= int(refs_.size()) || checkpoint == 0 || checkpoint > checkpoints_)
        return;
    const std::uint64_t ref = refs_[std::size_t(index)];
    if (ref & kOverlay)
        return;
    std::uint32_t offset;
    std::memcpy(&offset, rowStart(ref) + std::size_t(checkpoint - 1) * sizeof(std::uint32_t), sizeof offset);
    __builtin_prefetch(cellsStart(ref) + offset);
}

RowValues RowStore::copy(int index) const
{
    std::vector<Cell> cells;
    row(index, cells);
    RowValues v(static_cast<std::size_t>(columns_));
    for (int c = 0; c < columns_; ++c)
        if (!cells[std::size_t(c)].null)
            v[std::size_t(c)] = QByteArray(cells[std::size_t(c)].data, cells[std::size_t(c)].size);
    return v;
}

// The first replace of a fetched row moves it to the overlay, and later replaces overwrite that
// same slot. The row keeps its id, and its old block bytes stay until reset.
void RowStore::replace(int index, RowValues values)
{
    std::uint64_t& ref = refs_[std::size_t(index)];
    if (ref & kOverlay) {
        overlay_[std::size_t(ref & ~kOverlay)] = std::move(values);
        return;
    }
    overlay_.push_back(std::move(values));
    ref = kOverlay | std::uint64_t(overlay_.size() - 1);
}

// The inserted row gets a new id, and the position table must be rebuilt.
void RowStore::insert(int index, RowValues values)
{
    overlay_.push_back(std::move(values));
    refs_.insert(refs_.begin() + index, kOverlay | std::uint64_t(overlay_.size() - 1));
    ids_.insert(ids_.begin() + index, nextId_++);
    moved_ = true;
    positionsValid_ = false;
}

// The row's overlay entry or block bytes are not reclaimed until reset.
void RowStore::remove(int index)
{
    refs_.erase(refs_.begin() + index);
    ids_.erase(ids_.begin() + index);
    moved_ = true;
    positionsValid_ = false;
}

// Counts whole blocks and vector capacities rather than only the bytes in use.
std::size_t RowStore::memoryBytes() const
{
    std::size_t total = refs_.capacity() * sizeof(std::uint64_t) + ids_.capacity() * sizeof(std::uint32_t)
                        + positions_.capacity() * sizeof(int);
    for (std::size_t s : blockSizes_)
        total += s;
    for (const RowValues& v : overlay_) {
        total += v.capacity() * sizeof(std::optional<QByteArray>);
        for (const auto& c : v)
            if (c)
                total += std::size_t(c->capacity());
    }
    return total;
}

} // namespace zedmar::data
