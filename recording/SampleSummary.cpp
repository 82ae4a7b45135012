// Block extremes of a data file; see SampleSummary.h.
#include "recording/SampleSummary.h"

#include "recording/BlockExtremes.h"
#include "recording/ColumnExtremes.h"
#include "recording/FileCalls.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// Extremes reads this at the start of each call, so a change takes effect at the next query. It is
// atomic because that query may run on another thread than the one that sets it.
std::atomic<bool> g_useSummaries{true};

// The stored file: this header, then blocks x columns pairs of floats (least, greatest) in the
// machine's own byte order; the magic tells another byte order or layout apart.
struct StoredHeader
{
    // The fields add up to 40 bytes without padding, a multiple of four, so the float tables that
    // follow the header are aligned in the mapping.
    char magic[8];
    std::int32_t blockRows;
    std::int32_t columns;
    std::int64_t blocks;
    std::int64_t dataSize;
    std::int64_t dataModified; // nanoseconds since 1970
};
// The second version leaves infinities out of the extremes; summaries made before are made
// again.
constexpr char kMagic[8] = {'S', 'Y', 'S', 'U', 'M', '0', '0', '2'};
// Searches start with least = kNone and greatest = -kNone: the first value found replaces both,
// and least > greatest afterwards means that there was none.
constexpr float kNone = std::numeric_limits<float>::infinity();
// A file system keeps modification times in coarse steps: a data file changed within this long
// before its summary was written could have changed after the summary was made and still show
// the same time. Such a summary is made again.
constexpr std::int64_t kTimeStampSteps = 2'000'000'000;
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

std::int64_t Nanoseconds(const struct timespec& t)
{
    return std::int64_t(t.tv_sec) * kNanosecondsPerSecond + t.tv_nsec;
}

QString StoredPath(const QString& dataPath)
{
    // The data file's extension stays in the name: "/data/a.bin" gives
    // "/data/Summaries/a.bin.sum", so files that differ only in extension keep separate summaries.
    const QFileInfo data(dataPath);
    return data.absolutePath() + QStringLiteral("/Summaries/") + data.fileName() +
           QStringLiteral(".sum");
}

// Whether the summary file `fd` was written clearly after the data file's last change.
bool FileWrittenWellAfter(int fd, std::int64_t dataModified)
{
    struct stat info = {};
    return ::fstat(fd, &info) == 0 && WrittenWellAfter(Nanoseconds(info.st_mtim), dataModified);
}

// Copies `count` floats of the mapped rows into `out`: the rows lie at any byte offset and in
// little-endian order.
void CopySamples(MappedSamples from, std::size_t count, float* out)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, from.Bytes(), count * sizeof(float));
    } else {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = from[i];
    }
}

} // namespace

// Size and time come from one stat call, so they describe the same moment. On failure both outputs
// are left as they were.
bool DataFileStamp(const QString& path, std::int64_t& size, std::int64_t& modified)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    size = std::int64_t(info.st_size);
    modified = Nanoseconds(info.st_mtim);
    return true;
}

// The process id keeps two programs apart and the counter two calls within one: the first call in
// process 412 for "a.sum" gives "a.sum.412-0.tmp". The name stays in the target's folder, so the
// later rename does not cross file systems.
QByteArray TemporaryNameFor(const QString& path)
{
    static std::atomic<unsigned> written{0};
    return QFile::encodeName(path) + '.' + QByteArray::number(qint64(::getpid())) + '-' +
           QByteArray::number(written++) + ".tmp";
}

// The comparison is strict: for a data file changed at 10 s, a summary written at exactly 12 s is
// refused and one written a nanosecond later is accepted.
bool WrittenWellAfter(std::int64_t written, std::int64_t modified)
{
    return written > modified + kTimeStampSteps;
}

// The real-time clock, because the result is compared with file modification times; a monotonic
// clock counts from another origin.
std::int64_t FileClockNow()
{
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

void UseSampleSummaries(bool on)
{
    g_useSummaries = on;
}

bool SampleSummariesInUse()
{
    return g_useSummaries;
}

// Rows begin .. end - 1 are read, each `stride` floats long: with stride 3, column 1 of row 2 is
// float 7. When no value is found, or the range is empty, the result is false and min and max keep
// what the caller put there; Agrees relies on that.
bool ScanExtremes(MappedSamples rows, int stride, int column, std::int64_t begin, std::int64_t end,
                  float& min, float& max)
{
    float low = kNone;
    float high = -kNone;
    for (std::int64_t r = begin; r < end; ++r) {
        const float v = rows[std::size_t(r) * std::size_t(stride) + std::size_t(column)];
        low = std::min(low, ForLeast(v));
        high = std::max(high, ForGreatest(v));
    }
    if (low > high)
        return false;
    min = low;
    max = high;
    return true;
}

CSampleSummary::~CSampleSummary()
{
    Release();
}

// Forgets the summary but keeps the path, rows and counts, so Build can start again from block 0
// on the same data. The level pointers may point into the mapping that Release takes away, so they
// are cleared with it.
void CSampleSummary::Reset()
{
    Release();
    m_attached = false;
    m_blocks = 0;
    m_groups = 0;
    m_level0.clear();
    m_level1.clear();
    m_own0.clear();
    m_own1.clear();
    m_whole.clear();
}

// Reads no rows. A file that only grew keeps its finished blocks, and the next long query in
// Extremes adds the new ones. The row pointer is replaced in either case, as the tables hold
// copies of the extremes and no pointers into the rows.
void CSampleSummary::SetRows(const QString& dataPath, MappedSamples rows, int columns,
                             std::int64_t rowCount, bool kept)
{
    m_kept = kept;
    // Another file, or one that shrank: nothing summarised so far can be trusted.
    if (dataPath != m_dataPath || columns != m_columns || rowCount < m_rowCount)
        Reset();
    m_dataPath = dataPath;
    m_rows = rows;
    m_columns = columns;
    m_rowCount = rowCount;
}

// Pair i lies at table[2 * i] and table[2 * i + 1]. The result is folded into what low and high
// already hold, so calls can be chained. An empty range changes nothing, and neither does the pair
// of a block without values (+infinity, -infinity).
void CSampleSummary::Fold(const float* table, std::int64_t first, std::int64_t last, float& low,
                          float& high)
{
    for (std::int64_t i = first; i < last; ++i) {
        low = std::min(low, table[2 * i]);
        high = std::max(high, table[2 * i + 1]);
    }
}

// Splits the range into loose rows at the head, whole blocks, and loose rows at the tail. With B
// for BlockRows, rows B/2 .. 3B+1 scan B/2 .. B, take blocks 1 and 2 from the tables and scan the
// row at 3B.
bool CSampleSummary::Extremes(int column, std::int64_t begin, std::int64_t end, float& min,
                              float& max)
{
    // A range shorter than two blocks holds at most one whole block, so the tables would save
    // little over reading the rows.
    if (!SampleSummariesInUse() || end - begin < 2 * BlockRows || column < 0 || column >= m_columns)
        return ScanExtremes(m_rows, m_columns, column, begin, end, min, max);
    // The summary is loaded or built by the first long query, not by SetRows. Blocks added later
    // by growth stay in memory, since only Attach stores.
    if (!m_attached)
        Attach();
    else if (m_rowCount / BlockRows > m_blocks)
        Build(); // the file grew since
    // The start is rounded up and the end down to block borders. The end is also capped at the
    // blocks that have pairs; rows beyond them fall to the tail scan.
    const std::int64_t firstBlock = (begin + BlockRows - 1) / BlockRows;
    const std::int64_t endBlock = std::min(end / BlockRows, m_blocks);
    if (firstBlock >= endBlock)
        return ScanExtremes(m_rows, m_columns, column, begin, end, min, max);

    float low = kNone;
    float high = -kNone;
    float a = 0;
    float b = 0;
    // The scan leaves a and b alone when the head is empty or holds no value, so they count only
    // when it returns true.
    if (ScanExtremes(m_rows, m_columns, column, begin, firstBlock * BlockRows, a, b)) {
        low = a;
        high = b;
    }
    // All blocks are wanted: the column's pair in m_whole is read as a table of one entry, which
    // spares folding every group.
    if (firstBlock == 0 && endBlock == m_blocks)
        Fold(m_whole.data() + 2 * column, 0, 1, low, high);
    else
        FoldLevels(column, firstBlock, endBlock, low, high);
    if (ScanExtremes(m_rows, m_columns, column, endBlock * BlockRows, end, a, b)) {
        low = std::min(low, a);
        high = std::max(high, b);
    }
    if (low > high)
        return false;
    min = low;
    max = high;
    return true;
}

bool CSampleSummary::WholeFile(WholeFileExtremes& whole)
{
    // The stamp and the time are taken before the extremes are worked out. If the file changes
    // meanwhile, its later stamp no longer matches this entry and CRecordingSummary::Find drops
    // it.
    if (!DataFileStamp(m_dataPath, whole.size, whole.modified))
        return false;
    whole.made = FileClockNow();
    whole.rows = m_rowCount;
    whole.columns = m_columns;
    whole.values.assign(std::size_t(3 * m_columns), 0.0f);
    for (int c = 0; c < m_columns; ++c) {
        float* value = &whole.values[std::size_t(3 * c)];
        value[0] = kNone;
        value[1] = -kNone;
        // A column without values keeps +infinity, -infinity and a last value of 0, which
        // CRecordingSummary::Parse accepts as an empty column.
        if (!Extremes(c, 0, m_rowCount, value[0], value[1]))
            continue;
        // The extremes do not tell which value came last, so the rows are searched backwards up to
        // the first that holds one.
        for (std::int64_t r = m_rowCount - 1; r >= 0; --r) {
            const float v = m_rows[std::size_t(r) * std::size_t(m_columns) + std::size_t(c)];
            if (HoldsValue(v)) {
                value[2] = v;
                break;
            }
        }
    }
    return true;
}

// Takes whole groups from the second level and the blocks at either side from the first. With G
// for GroupBlocks, blocks 1 .. 3G+1 fold blocks 1 .. G, groups 1 and 2, then block 3G.
void CSampleSummary::FoldLevels(int column, std::int64_t firstBlock, std::int64_t endBlock,
                                float& low, float& high) const
{
    const float* blocks = m_level0[std::size_t(column)];
    const std::int64_t firstGroup = (firstBlock + GroupBlocks - 1) / GroupBlocks;
    const std::int64_t endGroup = std::min(endBlock / GroupBlocks, m_groups);
    // A range within one group has no whole group. Blocks 1 .. 3 would give firstGroup 1 and
    // endGroup 0, and the split would then fold blocks outside the range.
    if (firstGroup < endGroup) {
        Fold(blocks, firstBlock, firstGroup * GroupBlocks, low, high);
        Fold(m_level1[std::size_t(column)], firstGroup, endGroup, low, high);
        Fold(blocks, endGroup * GroupBlocks, endBlock, low, high);
    } else {
        Fold(blocks, firstBlock, endBlock, low, high);
    }
}

// Needs the level pointers and both counts in place, so Build and LoadStored call it last. It
// covers whole blocks only; rows after the last one are left to the tail scan in Extremes.
void CSampleSummary::SumUpWholeFile()
{
    m_whole.assign(std::size_t(2 * m_columns), 0.0f);
    for (int c = 0; c < m_columns; ++c) {
        float low = kNone;
        float high = -kNone;
        FoldLevels(c, 0, m_blocks, low, high);
        m_whole[std::size_t(2 * c)] = low;
        m_whole[std::size_t(2 * c + 1)] = high;
    }
}

void CSampleSummary::Attach()
{
    m_attached = true;
    if (m_kept && LoadStored())
        return;
    Build();
    if (m_kept)
        Store();
}

// Folds only blocks and groups not yet counted: growing from 5 to 7 blocks reads blocks 5 and 6.
// An unfinished block at the end of the file is left out until its rows are complete.
void CSampleSummary::Build()
{
    const std::int64_t blocks = m_rowCount / BlockRows;
    const std::int64_t groups = blocks / GroupBlocks;
    if (m_mapping != nullptr) {
        // Growing past a stored summary: carry on in memory.
        m_own0.assign(std::size_t(m_columns), {});
        m_own1.assign(std::size_t(m_columns), {});
        // The mapping is read-only and sized for the old counts, so its pairs are copied out, and
        // this must happen before Release unmaps them.
        for (int c = 0; c < m_columns; ++c) {
            m_own0[std::size_t(c)].assign(m_level0[std::size_t(c)],
                                          m_level0[std::size_t(c)] + 2 * m_blocks);
            m_own1[std::size_t(c)].assign(m_level1[std::size_t(c)],
                                          m_level1[std::size_t(c)] + 2 * m_groups);
        }
        Release();
    }
    m_own0.resize(std::size_t(m_columns));
    m_own1.resize(std::size_t(m_columns));
    for (int c = 0; c < m_columns; ++c) {
        m_own0[std::size_t(c)].resize(std::size_t(2 * blocks));
        m_own1[std::size_t(c)].resize(std::size_t(2 * groups));
    }
    // Block by block, all columns at once: the rows are read once and in order, each block
    // copied out of the mapping (where the floats lie at any byte offset) and folded.
    static_assert((BlockRows & (BlockRows - 1)) == 0, "blocks are folded in halves");
    const std::size_t blockValues = std::size_t(BlockRows) * std::size_t(m_columns);
    std::vector<float> samples(blockValues);
    std::vector<float> low(blockValues);
    std::vector<float> high(blockValues);
    for (std::int64_t block = m_blocks; block < blocks; ++block) {
        CopySamples(m_rows + std::size_t(block) * blockValues, blockValues, samples.data());
        BlockExtremes(samples.data(), BlockRows, m_columns, low.data(), high.data());
        for (int c = 0; c < m_columns; ++c) {
            m_own0[std::size_t(c)][std::size_t(2 * block)] = low[std::size_t(c)];
            m_own0[std::size_t(c)][std::size_t(2 * block + 1)] = high[std::size_t(c)];
        }
    }
    // Groups are folded from the block pairs, not from the rows, so the block loop must have run
    // first.
    for (std::int64_t group = m_groups; group < groups; ++group) {
        for (int c = 0; c < m_columns; ++c) {
            float low = kNone;
            float high = -kNone;
            Fold(m_own0[std::size_t(c)].data(), group * GroupBlocks, (group + 1) * GroupBlocks, low,
                 high);
            m_own1[std::size_t(c)][std::size_t(2 * group)] = low;
            m_own1[std::size_t(c)][std::size_t(2 * group + 1)] = high;
        }
    }
    // The counts change only now, because both loops above start at the old ones.
    m_blocks = blocks;
    m_groups = groups;
    m_level0.resize(std::size_t(m_columns));
    m_level1.resize(std::size_t(m_columns));
    // Resizing may have moved the tables, so the level pointers are set again after every build.
    for (int c = 0; c < m_columns; ++c) {
        m_level0[std::size_t(c)] = m_own0[std::size_t(c)].data();
        m_level1[std::size_t(c)] = m_own1[std::size_t(c)].data();
    }
    SumUpWholeFile();
}

// Checks one block against the rows, then one group against its stored block pairs; a negative
// group skips the second check.
bool CSampleSummary::Agrees(std::int64_t block, std::int64_t group) const
{
    for (int c = 0; c < m_columns; ++c) {
        float low = kNone;
        float high = -kNone;
        // The result is not needed: a block without values leaves +infinity and -infinity, the
        // same pair the table holds for it.
        ScanExtremes(m_rows, m_columns, c, block * BlockRows, (block + 1) * BlockRows, low, high);
        const float* stored = m_level0[std::size_t(c)] + 2 * block;
        if (low != stored[0] || high != stored[1])
            return false;
        if (group < 0)
            continue;
        low = kNone;
        high = -kNone;
        Fold(m_level0[std::size_t(c)], group * GroupBlocks, (group + 1) * GroupBlocks, low, high);
        stored = m_level1[std::size_t(c)] + 2 * group;
        if (low != stored[0] || high != stored[1])
            return false;
    }
    return true;
}

bool CSampleSummary::LoadStored()
{
    std::int64_t size = 0;
    std::int64_t modified = 0;
    const std::int64_t blocks = m_rowCount / BlockRows;
    const std::int64_t groups = blocks / GroupBlocks;
    if (blocks == 0 || !DataFileStamp(m_dataPath, size, modified))
        return false;
    const QByteArray path = QFile::encodeName(StoredPath(m_dataPath));
    const int fd = FileCalls().Open(path.constData(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    StoredHeader header = {};
    // Ten blocks, one group and three columns make 40 + 11 * 3 * 2 * 4 = 304 bytes. The file must
    // have exactly this size, as reading a mapping past the end of its file kills the program.
    const std::int64_t expected = std::int64_t(sizeof header) +
                                  (blocks + groups) * m_columns * 2 * std::int64_t(sizeof(float));
    const bool fits =
        FileCalls().PRead(fd, &header, sizeof header, 0) == ssize_t(sizeof header) &&
        std::memcmp(header.magic, kMagic, sizeof kMagic) == 0 && header.blockRows == BlockRows &&
        header.columns == m_columns && header.blocks == blocks && header.dataSize == size &&
        header.dataModified == modified && FileCalls().FileSize(fd) == off_t(expected) &&
        FileWrittenWellAfter(fd, modified);
    void* mapping = fits ? FileCalls().Map(std::size_t(expected), PROT_READ, fd) : MAP_FAILED;
    // A mapping stays valid after its descriptor is closed.
    FileCalls().Close(fd);
    if (mapping == MAP_FAILED || mapping == nullptr)
        return false;
    m_mapping = mapping;
    m_mappingSize = std::size_t(expected);
    const auto* table =
        reinterpret_cast<const float*>(static_cast<const char*>(mapping) + sizeof header);
    m_level0.resize(std::size_t(m_columns));
    m_level1.resize(std::size_t(m_columns));
    // First the block pairs of every column, then the group pairs, in the order Store writes them.
    // With ten blocks, one group and three columns, column 2 has its blocks at float 40 and its
    // group at float 64.
    for (int c = 0; c < m_columns; ++c) {
        m_level0[std::size_t(c)] = table + 2 * blocks * c;
        m_level1[std::size_t(c)] = table + 2 * blocks * m_columns + 2 * groups * c;
    }
    m_blocks = blocks;
    m_groups = groups;
    // The first and the last block and group must still say what the rows say.
    if (Agrees(0, groups > 0 ? 0 : -1) && Agrees(blocks - 1, groups - 1)) {
        SumUpWholeFile();
        return true;
    }
    // Unmaps the file and sets the counts to 0, so that the Build that follows in Attach starts
    // from the first block. Reset also clears m_attached, which must be set again or the next
    // query would attach once more.
    Reset();
    m_attached = true;
    return false;
}

void CSampleSummary::Store() const
{
    std::int64_t size = 0;
    std::int64_t modified = 0;
    if (m_blocks == 0 || !DataFileStamp(m_dataPath, size, modified))
        return;
    // A cache: when it cannot be written (a read-only folder, a full disk) the summary simply
    // lives in memory for this run.
    const QString path = StoredPath(m_dataPath);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    StoredHeader header = {};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.blockRows = BlockRows;
    header.columns = m_columns;
    header.blocks = m_blocks;
    header.dataSize = size;
    header.dataModified = modified;
    const QByteArray temporary = TemporaryNameFor(path);
    const int fd =
        FileCalls().Open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    bool written = WriteFully(fd, &header, sizeof header, 0) == 0;
    off_t at = off_t(sizeof header);
    // Blocks of all columns, then groups, as LoadStored expects. After a failed write the inner
    // loop writes nothing more.
    for (const auto* level : {&m_level0, &m_level1}) {
        const std::int64_t count = level == &m_level0 ? m_blocks : m_groups;
        for (int c = 0; c < m_columns && written; ++c) {
            const std::size_t bytes = std::size_t(2 * count) * sizeof(float);
            written = WriteFully(fd, (*level)[std::size_t(c)], bytes, at) == 0;
            at += off_t(bytes);
        }
    }
    FileCalls().Close(fd);
    // The rename puts the complete file in place in one step, so a reader meets the old summary or
    // the new one. If the write or the rename failed, the temporary file is removed.
    if (!written ||
        FileCalls().Rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        FileCalls().Unlink(temporary.constData());
}

void CSampleSummary::Release()
{
    if (m_mapping != nullptr)
        FileCalls().Unmap(m_mapping, m_mappingSize);
    // Cleared so that a second Release does nothing, and because Build takes a mapping that is set
    // as the sign of a stored summary.
    m_mapping = nullptr;
    m_mappingSize = 0;
}
