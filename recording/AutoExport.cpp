// Automatic export; see AutoExport.h.
#include "recording/AutoExport.h"

#include "ResourceIds.h"
#include "channels/Windows1252.h"
#include "recording/FileCalls.h"
#include "shell/ExceptionTools.h"
#include "shell/Messages.h"

#include <QDateTime>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>

namespace {

// Writes the current channel values as a Windows-1252 text file and handles the settings that go
// with it: interval, path and folder. WriteExportFile builds the text line by line with Line and
// then replaces the file's content; an error is logged and reported as false. The other functions
// translate between stored settings and what the options page shows.
constexpr const char* kSource = "AutoExport";

QByteArray Line(unsigned id, const QString& value)
{
    const QString text = FormatString(id, value);
    // One byte more than the text has UTF-16 units; chop takes it off again, so no zero byte gets
    // between the lines.
    QByteArray bytes(text.size() + 1, '\0');
    ToWindows1252(text, bytes.data(), std::size_t(bytes.size()));
    bytes.chop(1);
    return bytes;
}

} // namespace

bool WriteExportFile(const QString& path, std::time_t now, const CChannelConfig& config,
                     QChar decimalSeparator)
{
    // Values and limits take the same path through the display unit, so they agree with the unit
    // line written above them.
    const auto number = [&](int ch, double value) {
        QString text;
        config.FormatValue(ch, config.ToDisplayUnit(ch, value), &text);
        return text.replace(u'.', decimalSeparator);
    };
    const QDateTime local = QDateTime::fromSecsSinceEpoch(now).toLocalTime();
    const QString time = QString::asprintf(
        "%02d-%02d-%04d %02d:%02d:%02d", local.date().day(), local.date().month(),
        local.date().year(), local.time().hour(), local.time().minute(), local.time().second());
    // The whole text is ready before the file is opened, because opening it already empties it.
    QByteArray text = Line(IdsExportVersionStamp, QString()) + Line(IdsExportTimeLine, time);
    for (int ch = 0; ch < ChannelCount; ++ch) {
        if (!config.IsChannelOn(ch))
            continue;
        text += Line(IdsExportChannelNameLine, config.GetChannelName(ch));
        text += Line(IdsUnit, config.GetUnitSymbol(ch));
        text += Line(IdsExportValueLine, number(ch, config.GetCachedValue(ch)));
        text += Line(IdsExportUpperLimitLine, number(ch, config.GetUpperLimit(ch)));
        text += Line(IdsExportLowerLimitLine, number(ch, config.GetLowerLimit(ch)));
    }
    CFileCalls& calls = FileCalls();
    const int fd = calls.Open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // errno is read right after Open and kept in a variable, so that the later Close cannot change
    // the reported cause.
    const int error =
        fd < 0 ? errno : WriteFully(fd, text.constData(), std::size_t(text.size()), 0);
    if (fd >= 0)
        calls.Close(fd);
    if (error == 0)
        return true;
    // The exception object is only logged, not thrown; the caller learns of the failure from the
    // result.
    LogException(CFileException(CFileException::CauseFromErrno(error), path, error),
                 BuildTimeStamp(), kSource, __LINE__);
    return false;
}

ExportChoice ExportChoiceFor(int interval)
{
    // An interval between two choices goes to the longer one: 7 shows as Seconds10, and
    // ExportIntervalOf then gives 10.
    if (interval < 1)
        return ExportChoice::Off;
    if (interval <= 5)
        return ExportChoice::Seconds5;
    if (interval <= 10)
        return ExportChoice::Seconds10;
    return ExportChoice::Seconds30;
}

int ExportIntervalOf(ExportChoice choice)
{
    switch (choice) {
    case ExportChoice::Seconds5:
        return 5;
    case ExportChoice::Seconds10:
        return 10;
    case ExportChoice::Seconds30:
        return 30;
    case ExportChoice::Off:
        break;
    }
    // -1 is below 1, so ExportChoiceFor turns it back into Off.
    return -1;
}

QString NormaliseExportPath(const QString& path)
{
    // Kept as typed: file names on this system tell upper from lower case, so an upper-cased
    // path would send the export to another file, or into a folder that does not exist.
    QString stored = path.trimmed();
    if (stored.isEmpty())
        return stored;
    // With no separator both searches give -1 and the name starts at 0. Only the name is searched
    // for a dot: "/data.d/log" has its name at 8 and becomes "/data.d/log.TXT".
    const qsizetype name = std::max(stored.lastIndexOf(u'/'), stored.lastIndexOf(u'\\')) + 1;
    if (!stored.mid(name).contains(u'.'))
        stored += QStringLiteral(".TXT");
    return stored;
}

bool IsExportFolderWritable(const QString& path)
{
    // A relative path is resolved against the current working directory.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    return folder.isDir() && folder.isWritable();
}
