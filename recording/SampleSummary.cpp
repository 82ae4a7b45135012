// Block extremes of a data file; see SampleSummary.h.
#include "recording/SampleSummary.h"

#include "recording/ColumnExtremes.h"
#include "recording/FileCalls.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>

namespace {

std::atomic<bool> g_useSummaries{true};

// The stored file: this header, then blocks x columns pairs of floats (least, greatest) in the
// machine's own byte order; the magic tells another byte order or layout apart.
struct StoredHeader
{
    char magic[8];
    std::int32_t blockRows;
    std::int32_t columns;
    std::int64_t blocks;
    std::int64_t dataSize;
    std::int64_t dataModified; // nanoseconds since 1970
};
constexpr char kMagic[8] = {'S', 'Y', 'S', 'U', 'M', '0', '0', '1'};
constexpr float kNone = std::numeric_limits<float>::infinity();
// A file system keeps modification times in coarse steps: a data file changed within this long
// before its summary was written could have changed after the summary was made and still show
// the same time. Such a summary is made again.
constexpr std::int64_t kTimeStampSteps = 2'000'000'000;

std::int64_t Nanoseconds(const struct timespec& t)
{
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The size and modification time the summary was made from.
bool DataFileStamp(const QString& path, std::int64_t& size, std::int64_t& modified)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    size = std::int64_t(info.st_size);
    modified = Nanoseconds(info.st_mtim);
    return true;
}

QString StoredPath(const QString& dataPath)
{
    const QFileInfo data(dataPath);
    return data.absolutePath() + QStringLiteral("/Summaries/") + data.fileName() +
           QStringLiteral(".sum");
}

// Whether the summary file `fd` was written clearly after the data file's last change.
bool WrittenWellAfter(int fd, std::int64_t dataModified)
{
    struct stat info = {};
    return ::fstat(fd, &info) == 0 && Nanoseconds(info.st_mtim) > dataModified + kTimeStampSteps;
}

} // namespace

void UseSampleSummaries(bool on)
{
    g_useSummaries = on;
}

bool SampleSummariesInUse()
{
    return g_useSummaries;
}

bool ScanExtremes(MappedSamples rows, int stride, int column, std::int64_t begin, std::int64_t end,
                  float& min, float& max)
{
    bool present = false;
    for (std::int64_t r = begin; r < end; ++r) {
        const float v = rows[std::size_t(r) * std::size_t(stride) + std::size_t(column)];
        if (!HoldsValue(v))
            continue;
        if (!present) {
            min = max = v;
            present = true;
            continue;
        }
        min = std::min(min, v);
        max = std::max(max, v);
    }
    return present;
}

CSampleSummary::~CSampleSummary()
{
    Release();
}

void CSampleSummary::SetRows(const QString& dataPath, MappedSamples rows, int columns,
                             std::int64_t rowCount)
{
    if (dataPath != m_dataPath || columns != m_columns || rowCount < m_rowCount) {
        // Another file, or one that shrank: nothing summarised so far can be trusted.
        Release();
        m_attached = false;
        m_blocks = 0;
        m_own.clear();
        m_table = nullptr;
    }
    m_dataPath = dataPath;
    m_rows = rows;
    m_columns = columns;
    m_rowCount = rowCount;
}

bool CSampleSummary::Extremes(int column, std::int64_t begin, std::int64_t end, float& min,
                              float& max)
{
    if (!SampleSummariesInUse() || end - begin < 2 * BlockRows || column < 0 || column >= m_columns)
        return ScanExtremes(m_rows, m_columns, column, begin, end, min, max);
    if (!m_attached)
        Attach();
    else if (m_rowCount / BlockRows > m_blocks)
        Build(m_blocks); // the file grew since
    const std::int64_t firstBlock = (begin + BlockRows - 1) / BlockRows;
    const std::int64_t endBlock = std::min(end / BlockRows, m_blocks);
    if (firstBlock >= endBlock)
        return ScanExtremes(m_rows, m_columns, column, begin, end, min, max);

    float low = kNone;
    float high = -kNone;
    float a = 0;
    float b = 0;
    if (ScanExtremes(m_rows, m_columns, column, begin, firstBlock * BlockRows, a, b)) {
        low = std::min(low, a);
        high = std::max(high, b);
    }
    for (std::int64_t block = firstBlock; block < endBlock; ++block) {
        low = std::min(low, BlockMin(block, column));
        high = std::max(high, BlockMax(block, column));
    }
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

void CSampleSummary::Attach()
{
    m_attached = true;
    if (LoadStored())
        return;
    Build(0);
    Store();
}

void CSampleSummary::Build(std::int64_t fromBlock)
{
    const std::int64_t blocks = m_rowCount / BlockRows;
    if (m_table != nullptr && m_table != m_own.data()) {
        // Growing past a stored summary: carry on in memory.
        m_own.assign(m_table, m_table + m_blocks * m_columns * 2);
        Release();
    }
    m_own.resize(std::size_t(blocks * m_columns * 2));
    for (std::int64_t block = fromBlock; block < blocks; ++block) {
        for (int c = 0; c < m_columns; ++c) {
            float low = kNone;
            float high = -kNone;
            ScanExtremes(m_rows, m_columns, c, block * BlockRows, (block + 1) * BlockRows, low,
                         high);
            m_own[std::size_t((block * m_columns + c) * 2)] = low;
            m_own[std::size_t((block * m_columns + c) * 2 + 1)] = high;
        }
    }
    m_blocks = blocks;
    m_table = m_own.data();
}

bool CSampleSummary::LoadStored()
{
    std::int64_t size = 0;
    std::int64_t modified = 0;
    const std::int64_t blocks = m_rowCount / BlockRows;
    if (blocks == 0 || !DataFileStamp(m_dataPath, size, modified))
        return false;
    const QByteArray path = QFile::encodeName(StoredPath(m_dataPath));
    const int fd = FileCalls().Open(path.constData(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    StoredHeader header = {};
    const std::int64_t expected =
        std::int64_t(sizeof header) + blocks * m_columns * 2 * std::int64_t(sizeof(float));
    const bool fits =
        FileCalls().PRead(fd, &header, sizeof header, 0) == ssize_t(sizeof header) &&
        std::memcmp(header.magic, kMagic, sizeof kMagic) == 0 && header.blockRows == BlockRows &&
        header.columns == m_columns && header.blocks == blocks && header.dataSize == size &&
        header.dataModified == modified && FileCalls().FileSize(fd) == off_t(expected) &&
        WrittenWellAfter(fd, modified);
    void* mapping = fits ? FileCalls().Map(std::size_t(expected), PROT_READ, fd) : MAP_FAILED;
    FileCalls().Close(fd);
    if (mapping == MAP_FAILED || mapping == nullptr)
        return false;
    m_mapping = mapping;
    m_mappingSize = std::size_t(expected);
    m_table = reinterpret_cast<const float*>(static_cast<const char*>(mapping) + sizeof header);
    m_blocks = blocks;
    // The first and the last block must still say what the rows say.
    for (const std::int64_t block : {std::int64_t(0), blocks - 1}) {
        for (int c = 0; c < m_columns; ++c) {
            float low = kNone;
            float high = -kNone;
            ScanExtremes(m_rows, m_columns, c, block * BlockRows, (block + 1) * BlockRows, low,
                         high);
            if (low != BlockMin(block, c) || high != BlockMax(block, c)) {
                Release();
                m_table = nullptr;
                m_blocks = 0;
                return false;
            }
        }
    }
    return true;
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
    const QByteArray temporary = QFile::encodeName(path + QStringLiteral(".tmp"));
    const int fd =
        FileCalls().Open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const bool written =
        WriteFully(fd, &header, sizeof header, 0) == 0 &&
        WriteFully(fd, m_table, std::size_t(m_blocks * m_columns * 2) * sizeof(float),
                   off_t(sizeof header)) == 0;
    FileCalls().Close(fd);
    if (!written ||
        FileCalls().Rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        FileCalls().Unlink(temporary.constData());
}

void CSampleSummary::Release()
{
    if (m_mapping != nullptr)
        FileCalls().Unmap(m_mapping, m_mappingSize);
    m_mapping = nullptr;
    m_mappingSize = 0;
}
