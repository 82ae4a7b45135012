// The extremes of one channel per pixel column of the graph, read from a data file's segment.
// When the graph shows two or more samples per pixel it draws one bar per column, and it reads
// the samples of such a view only through ReadColumnExtremes: that is the one place where a
// summary of block minima and maxima can take over from scanning every sample, without the
// drawing code noticing.
#pragma once

#include "recording/BlockExtremes.h"
#include "recording/LoggerDoc.h"

#include <span>

// One column: the samples g * samplesPerColumn ... (g + 1) * samplesPerColumn - 1 of a segment.
// Samples without a value (HoldsValue) are left out; `present` says whether any value was
// there, and min, max and last are meaningful only then.
struct ColumnExtremes
{
    float min;
    float max;
    float last; // the value of the column's last sample that has one
    bool present;
};

// The extremes of stored column `column` over the rows [begin, end) of `segment`, through the
// file's block extremes when the segment has them, or the whole file's extremes for a segment
// given whole (which is read whole, whatever the range); false when no row there holds a value.
bool SegmentExtremes(const DataSegment& segment, int column, std::int64_t begin, std::int64_t end,
                     float& min, float& max);

// The number of columns a segment of `rows` samples gives.
int CountColumns(int rows, int samplesPerColumn);

// Fills columns[0 ...] with the extremes of channel `channel` for the columns firstColumn,
// firstColumn + 1, ... of `segment` (samplesPerColumn >= 1), as many as `columns` holds and the
// segment has; returns how many were filled. A segment given whole fills each column with the
// whole file's extremes (it lies in one column). A segment without a column for the channel gives
// columns with no value. Allocates nothing.
int ReadColumnExtremes(const DataSegment& segment, int channel, int samplesPerColumn,
                       int firstColumn, std::span<ColumnExtremes> columns);
