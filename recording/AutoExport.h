// Automatic export: the current values of all switched-on channels written to a small text
// file at a fixed interval, for other programs to pick up. The file is rewritten completely
// each time. Failures are only logged (source file "AutoExport"); the next export tries again.
#pragma once

#include "channels/ChanConf.h"

#include <QString>
#include <ctime>

// Writes the export file for the moment `now` (seconds since 1970, universal), with every "."
// of the value and limit texts replaced by `decimalSeparator`. False on failure.
bool WriteExportFile(const QString& path, std::time_t now, const CChannelConfig& config,
                     QChar decimalSeparator);

// The choices of the options page: off or one of three intervals.
enum class ExportChoice
{
    Off,
    Seconds5,
    Seconds10,
    Seconds30,
};
// The choice that shows a stored interval: below 1 off, up to 5, up to 10, above.
ExportChoice ExportChoiceFor(int interval);
// The interval stored for a choice: -1 (off), 5, 10 or 30.
int ExportIntervalOf(ExportChoice choice);
// The path as stored: trimmed, ".TXT" added when it has no extension; empty turns the
// export off.
QString NormaliseExportPath(const QString& path);
// Whether the folder of the export file exists and may be written into (the file itself
// need not exist yet).
bool IsExportFolderWritable(const QString& path);
