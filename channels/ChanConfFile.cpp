// The channel configuration file (.fwc), version 200, little-endian:
//   int32 version, int32 record count R (0..100), R records of 528 bytes,
//   int32 formula count F, F x (int32 channel, int32 length L with NUL, L bytes of text),
//   260 bytes small symbol file, 260 bytes large symbol file, int32 recording interval,
//   int32 data bar count, 45 x int32 data bar channels, int32 update interval, int32 mode.
#include "channels/ChanConf.h"

#include "ResourceIds.h"
#include "channels/Windows1252.h"
#include "shell/ExceptionTools.h"
#include "shell/Messages.h"
#include "shell/Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <bit>
#include <cstring>

// Integers and records are copied byte for byte without swapping, so a big-endian build must fail
// here rather than write files that others cannot read.
static_assert(std::endian::native == std::endian::little,
              "records are stored as they lie in memory");

namespace {

// ReadFile accepts exactly this number. Any change to the layout, including that of ChannelRecord,
// needs a new version and a way to read the old one.
constexpr std::int32_t FileVersion = 200;
constexpr int PathFieldSize = 260;

// Does not return, so the checks in ReadFile need no else branch. The line number tells which
// check failed.
[[noreturn]] void FormatError(int line)
{
    ThrowFlow("ChanConf", line, LoadString(IdsDataFileUnknownFormat));
}

// Every read either delivers the full size or throws, so ReadFile can work straight through
// without testing results. LoadFile turns the exception into false.
class CReader
{
public:
    explicit CReader(const QString& path) : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            throw CFileException(CFileException::CauseFromErrno(errno), path, errno);
    }
    qint64 Remaining() const { return m_file.size() - m_file.pos(); }
    void Read(void* buffer, qint64 size)
    {
        if (m_file.read(static_cast<char*>(buffer), size) != size)
            throw CArchiveException(CArchiveException::endOfFile, m_file.fileName());
    }
    std::int32_t Int()
    {
        std::int32_t value;
        Read(&value, sizeof value);
        return value;
    }

private:
    QFile m_file;
};

// Writes through QSaveFile, which collects the data in a temporary file. If an exception destroys
// the writer before Commit, the previous file stays intact.
class CWriter
{
public:
    explicit CWriter(const QString& path) : m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly))
            throw CFileException(CFileException::CauseFromErrno(errno), path, errno);
    }
    void Write(const void* buffer, qint64 size)
    {
        if (m_file.write(static_cast<const char*>(buffer), size) != size)
            throw CFileException(CFileException::diskFull, m_file.fileName());
    }
    void Int(std::int32_t value) { Write(&value, sizeof value); }
    void Commit()
    {
        if (!m_file.commit())
            throw CFileException(CFileException::CauseFromErrno(errno), m_file.fileName(), errno);
    }

private:
    QSaveFile m_file;
};

// The file name of a stored path, whichever separator the system that stored it used.
QString BareFileName(const QString& path)
{
    // lastIndexOf returns -1 when a separator is missing, so a bare name gives cut -1 and comes
    // back whole. In C:\data\small.bmp the cut is 7 and the result is small.bmp.
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString FullSymbolPath(const QString& path)
{
    // An empty path must stay empty, as it stands for the built-in pictures; making it absolute
    // could turn it into a folder.
    if (path.isEmpty())
        return path;
    // A path stored on Windows stays as it is; LoadSymbolBitmaps finds its file by name.
    const bool windowsPath =
        path.contains(QLatin1Char('\\')) || (path.size() > 1 && path[1] == QLatin1Char(':'));
    // Making the path absolute keeps it valid when the current folder changes. On other systems a
    // Windows path would look relative and get the current folder put in front.
    const QString full = windowsPath ? path : QFileInfo(path).absoluteFilePath();
    // At most 259 characters are kept, which leaves room for the closing NUL in the 260-byte field
    // of the file.
    return full.left(PathFieldSize - 1);
}

} // namespace

// Reads directly into the members, so an exception halfway leaves a mixture of old and new values.
// A caller that goes on after a failure has to reset the configuration, as LoadAtStartUp does.
void CChannelConfig::ReadFile(const QString& path)
{
    CReader in(path);
    if (in.Int() != FileVersion)
        FormatError(__LINE__);
    // A file may hold fewer than 100 records. The channels beyond them keep what they had, which
    // is why LoadAtStartUp sets the defaults before loading.
    const std::int32_t records = in.Int();
    if (records < 0 || records > ChannelCount)
        FormatError(__LINE__);
    for (int ch = 0; ch < records; ++ch) {
        m_formulas[ch].reset();
        in.Read(&m_records[ch], sizeof(ChannelRecord));
        // The stored value means nothing in this process. Formulas are attached by the channel
        // number in the section that follows.
        m_records[ch].formulaRef = 0;
    }
    const std::int32_t formulas = in.Int();
    if (formulas < 0)
        FormatError(__LINE__);
    for (std::int32_t i = 0; i < formulas; ++i) {
        const std::int32_t ch = in.Int();
        const std::int32_t length = in.Int();
        // The length counts the closing NUL, so 1 is the least possible. Comparing it with the
        // bytes remaining keeps a damaged length from causing a huge allocation.
        if (ch < 0 || ch >= ChannelCount || length < 1 || length > in.Remaining())
            FormatError(__LINE__);
        QByteArray text(length, '\0');
        in.Read(text.data(), length);
        auto tree = std::make_unique<FormulaTree>();
        // A text that no longer compiles leaves the channel without a formula.
        if (tree->Compile(FromWindows1252(text.constData(), std::size_t(length))).ok)
            m_formulas[ch] = std::move(tree);
        else
            m_formulas[ch].reset();
    }
    char small[PathFieldSize];
    char large[PathFieldSize];
    in.Read(small, sizeof small);
    in.Read(large, sizeof large);
    SetSmallSymbolFile(FromWindows1252(small));
    SetLargeSymbolFile(FromWindows1252(large));
    m_recordingInterval = in.Int();
    m_dataBarCount = in.Int();
    // All 45 slots are stored whatever the count is, so the fields after them sit at a fixed
    // distance.
    in.Read(m_dataBarChannels, sizeof m_dataBarChannels);
    m_dataBarUpdateInterval = in.Int();
    m_dataBarMode = in.Int();
}

void CChannelConfig::WriteFile(const QString& path) const
{
    CWriter out(path);
    out.Int(FileVersion);
    out.Int(ChannelCount);
    out.Write(m_records, sizeof m_records);
    // The count stands before the entries in the file, so it is taken in a pass of its own. Its
    // condition must match the one in the loop below, or a reader loses its place.
    std::int32_t formulas = 0;
    for (const auto& formula : m_formulas)
        formulas += formula && !formula->IsEmpty();
    out.Int(formulas);
    for (int ch = 0; ch < ChannelCount; ++ch) {
        if (!m_formulas[ch] || m_formulas[ch]->IsEmpty())
            continue;
        const QString text = m_formulas[ch]->GetText(true);
        // Windows-1252 uses one byte per character, so a text of 5 characters is stored with
        // length 6, including the NUL.
        QByteArray bytes(text.size() + 1, '\0');
        ToWindows1252(text, bytes.data(), std::size_t(bytes.size()));
        out.Int(ch);
        out.Int(std::int32_t(bytes.size()));
        out.Write(bytes.constData(), bytes.size());
    }
    char symbolFile[PathFieldSize];
    ToWindows1252(m_smallSymbolFile, symbolFile);
    out.Write(symbolFile, sizeof symbolFile);
    ToWindows1252(m_largeSymbolFile, symbolFile);
    out.Write(symbolFile, sizeof symbolFile);
    out.Int(m_recordingInterval);
    out.Int(m_dataBarCount);
    out.Write(m_dataBarChannels, sizeof m_dataBarChannels);
    out.Int(m_dataBarUpdateInterval);
    out.Int(m_dataBarMode);
    // Only this call replaces the file on disk, so it must come after the last write.
    out.Commit();
}

// The file name changes only on success, so a failed load does not redirect a later Save.
bool CChannelConfig::LoadFile(const QString& path)
{
    const bool ok = GUARDED("ChanConf", IdsDataFileUnknownFormat, [&] { ReadFile(path); });
    if (ok)
        m_fileName = path;
    return ok;
}

bool CChannelConfig::SaveFile(const QString& path)
{
    const bool ok =
        GUARDED("ChanConf", IdsChannelConfigurationCannotChange, [&] { WriteFile(path); });
    if (ok)
        m_fileName = path;
    return ok;
}

bool CChannelConfig::LoadAtStartUp()
{
    ResetToDefaults();
    const QString configured =
        Settings().GetString(QStringLiteral("CurConfig"), QStringLiteral("Name"));
    // An empty setting skips the load. That is the normal case of a first start, and the return
    // value below does not count it as a failure.
    const bool loaded = !configured.isEmpty() && LoadFile(configured);
    if (!loaded) {
        // The failed load may have overwritten part of the records, so the defaults are set again.
        ResetToDefaults();
        m_fileName = QDir(m_context.dataDirectory).filePath(QStringLiteral("Config.fwc"));
    }
    // The file name is settled by now, which LoadSymbolBitmaps needs to search the configuration's
    // folder. Calibration lines are computed from the repaired points, and the modified flag is
    // cleared last so that nothing done here counts as a user's change.
    Validate();
    LoadSymbolBitmaps();
    RecomputeAllCalibrations();
    m_modified = false;
    return loaded || configured.isEmpty();
}

bool CChannelConfig::Save()
{
    const QString path = m_fileName.isEmpty()
                             ? QDir(m_context.dataDirectory).filePath(QStringLiteral("Config.fwc"))
                             : m_fileName;
    if (!SaveFile(path))
        return false;
    // The name is remembered only once the file has been written, so the settings do not point to
    // a file that could not be saved.
    Settings().WriteString(QStringLiteral("CurConfig"), QStringLiteral("Name"), path);
    return true;
}

// Changes only the stored path. ResolvedSymbolFile keeps its old answer until LoadSymbolBitmaps
// runs.
void CChannelConfig::SetSmallSymbolFile(const QString& path)
{
    m_smallSymbolFile = FullSymbolPath(path);
}

void CChannelConfig::SetLargeSymbolFile(const QString& path)
{
    m_largeSymbolFile = FullSymbolPath(path);
}

const QString& CChannelConfig::ResolvedSymbolFile(bool large) const
{
    return m_resolvedSymbolFiles[large ? 1 : 0];
}

bool CChannelConfig::LoadSymbolBitmaps()
{
    bool allFound = true;
    QString* stored[2] = {&m_smallSymbolFile, &m_largeSymbolFile};
    for (int i = 0; i < 2; ++i) {
        m_resolvedSymbolFiles[i].clear();
        const QString path = *stored[i];
        // An empty path asks for the built-in picture, so it does not count as a file that was not
        // found.
        if (path.isEmpty())
            continue;
        const QString name = BareFileName(path);
        // The stored path is tried first, the other places by bare name only. This finds a bitmap
        // that moved along with the configuration, or whose path was stored on another system.
        const QString candidates[] = {
            path,
            QFileInfo(m_fileName).dir().filePath(name),
            QDir(m_context.dataDirectory).filePath(name),
            QDir(m_context.programDirectory).filePath(name),
            QFileInfo(name).absoluteFilePath(),
        };
        for (const QString& candidate : candidates)
            if (!name.isEmpty() && QFileInfo(candidate).isFile()) {
                // The path found also replaces the stored one, so the next save writes the new
                // location. If nothing is found, the stored path stays and can be tried again
                // later.
                m_resolvedSymbolFiles[i] = *stored[i] = FullSymbolPath(candidate);
                break;
            }
        allFound = allFound && !m_resolvedSymbolFiles[i].isEmpty();
    }
    return allFound;
}
