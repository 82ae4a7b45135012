// Per-column extremes straight from the mapped rows of a data file.
#include "recording/ColumnExtremes.h"

#include <algorithm>

// Reduces the rows of a data segment to a minimum, maximum and last value per graph column.
// ReadColumnExtremes clips the request to the columns CountColumns allows, turns each into a row
// range and gets its extremes from SegmentExtremes, which picks the cheapest source the segment
// offers.
int CountColumns(int rows, int samplesPerColumn)
{
    if (rows <= 0 || samplesPerColumn <= 0)
        return 0;
    // Rounds up: 10 rows at 4 per column give 9 / 4 + 1 = 3, the last column holding 2 rows.
    return (rows - 1) / samplesPerColumn + 1;
}

int ReadColumnExtremes(const DataSegment& segment, int channel, int samplesPerColumn,
                       int firstColumn, std::span<ColumnExtremes> columns)
{
    const int total = CountColumns(segment.rows, samplesPerColumn);
    if (firstColumn < 0 || firstColumn >= total)
        return 0;
    const int count = int(std::min<std::size_t>(columns.size(), std::size_t(total - firstColumn)));
    const int c = channel >= 0 && channel < ChannelCount ? segment.channelMap[channel] : -1;
    const bool held = c >= 0 && c < segment.stride;
    const std::size_t stride = std::size_t(segment.stride);
    for (int i = 0; i < count; ++i) {
        ColumnExtremes& column = columns[std::size_t(i)];
        // Reset first, so that a reused span keeps no values from an earlier call.
        column = {0.0f, 0.0f, 0.0f, false};
        if (!held)
            continue;
        if (segment.whole != nullptr) {
            const float* whole = segment.whole + 3 * c;
            // Three floats per stored column: minimum, maximum, last. A minimum above the maximum
            // means no value.
            column = {whole[0], whole[1], whole[2], whole[0] <= whole[1]};
            continue;
        }
        // With firstColumn 2, i = 1 and 4 samples per column the range is 12 to 16; a segment of
        // 14 rows cuts it to 14.
        const int begin = (firstColumn + i) * samplesPerColumn;
        const int end = std::min(segment.rows, begin + samplesPerColumn);
        column.present = SegmentExtremes(segment, c, begin, end, column.min, column.max);
        // The bar of the next column starts at this column's last value: the last row that
        // holds one, which is nearly always the very last row.
        for (int r = end - 1; column.present && r >= begin; --r) {
            const float v = segment.first[std::size_t(r) * stride + std::size_t(c)];
            if (HoldsValue(v)) {
                column.last = v;
                break;
            }
        }
    }
    return count;
}

bool SegmentExtremes(const DataSegment& segment, int column, std::int64_t begin, std::int64_t end,
                     float& min, float& max)
{
    if (segment.whole != nullptr) {
        // A whole file is only ever read whole.
        const float* whole = segment.whole + 3 * column;
        min = whole[0];
        max = whole[1];
        return whole[0] <= whole[1];
    }
    // The summary counts rows from the start of the file, hence firstRow; the scan below counts
    // from the segment's first row.
    if (segment.summary != nullptr)
        return segment.summary->Extremes(column, segment.firstRow + begin, segment.firstRow + end,
                                         min, max);
    return ScanExtremes(segment.first, segment.stride, column, begin, end, min, max);
}
