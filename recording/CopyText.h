// The text that Edit > Copy puts on the clipboard: a period of recorded data as tab-separated
// 8-bit text for spreadsheets, one row per sample with date and time in six columns, the
// chosen values and limits of each channel in the user's regional number format, and an
// optional comment column. The copy wizard and the clipboard belong to the user interface.
#pragma once

#include "recording/LoggerDoc.h"
#include "shell/NumberFormat.h"

#include <QByteArray>

struct CopyColumns
{
    bool value[ChannelCount] = {};
    bool upper[ChannelCount] = {};
    bool lower[ChannelCount] = {};
    bool comments = false;
};

// Progress of a long copy and the chance for ESC to reach the document's cancel flag.
class ICopyProgress
{
public:
    virtual ~ICopyProgress() = default;
    // Shows text 5746 with the percentage in the status bar.
    virtual void ShowProgress(int percent) = 0;
    // Handles pending window messages (the view sets the document's cancel flag on ESC).
    virtual void ProcessEvents() = 0;
};

// Builds the text for [from, to] at the document's minimum interval and remembers where the
// next copy starts. False when the user cancelled; a failure is logged ("LoggerDoc") and
// thrown.
bool BuildCopyText(CLoggerDoc& doc, ProgramTime from, ProgramTime to, const CopyColumns& columns,
                   const NumberFormat& numbers, ICopyProgress& progress, QByteArray& text);

// A number text ("-1234.5") in the regional number format (decimal separator, grouping,
// decimals, negative form); any other text (such as the no-value text) unchanged.
QString RegionalNumberText(const QString& text, const NumberFormat& numbers);
