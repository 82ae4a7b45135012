// What the copy wizard asks for and decides: the period (proposed where the last copy ended),
// the channels offered first, the size of the result and when it is too large for
// spreadsheets. The wizard's pages only show and edit it.
#pragma once

#include "recording/CopyText.h"

// The recording's period and interval, the document's channels, and what the user chose.
struct CopyChoice
{
    int interval = 1;
    ProgramTime start = 0;
    ProgramTime end = 0;
    const CChannelConfig* config = nullptr;
    ProgramTime from = 0;
    ProgramTime to = 0;
    CopyColumns columns;
};

// The choice a copy of `doc` starts with: from where the last copy ended when that lies
// strictly inside the recording (else its start) to its end, with the values of the channels
// in `initiallyChecked`.
CopyChoice MakeCopyChoice(const CLoggerDoc& doc, const bool (&initiallyChecked)[ChannelCount]);
// The channels whose values a copy of `doc` offers first: those of the current data bar for
// the recording, every channel for a data file opened on its own.
void InitialCopyChannels(const CLoggerDoc& doc, bool (&checked)[ChannelCount]);

// The number of rows a copy of [from, to] makes at the interval (to raised to from when it
// lies earlier).
std::int64_t CopyPointCount(const CopyChoice& choice);
// The number of value and limit columns chosen.
int CopyColumnCount(const CopyChoice& choice);
// The row count from which spreadsheets cannot hold the copy.
inline constexpr std::int64_t ManyCopyPoints = 65534;
