// The clipboard text of recorded data; see CopyText.h.
#include "recording/CopyText.h"

#include "ResourceIds.h"
#include "channels/Units.h"
#include "channels/ValueFormat.h"
#include "channels/Windows1252.h"
#include "shell/DaylightSaving.h"
#include "shell/ExceptionTools.h"
#include "shell/Messages.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Turns a period of recorded data into tab-separated Windows-1252 text: a title line, a unit line,
// then one line per sample time. BuildCopyText limits the period to the recording, walks through
// its segments and fetches each row with GetPointData; each number passes through
// RegionalNumberText, which rewrites it in the user's number format. Progress calls let events in
// during a long copy, and the cancel flag in the document's CopyState is checked right after them.
// When the copy is cancelled or fails with one of the exceptions handled here, the text is left
// empty.
constexpr const char* kSource = "LoggerDoc";
constexpr qsizetype kInitialBuffer = 100000;
constexpr int kRegionalTextMax = 100;

QByteArray Bytes(const QString& text)
{
    QByteArray bytes(text.size() + 1, '\0');
    ToWindows1252(text, bytes.data(), std::size_t(bytes.size()));
    bytes.chop(1);
    return bytes;
}

QByteArray Field(const char* field, std::size_t size)
{
    // A field filled to its full size may have no terminating zero, so the length is bounded by
    // the field's size.
    return QByteArray(field, qsizetype(::strnlen(field, size)));
}

// Whether `text` is a number as the value formatting writes it: an optional minus, digits, and
// optionally a point and more digits. Checked by hand: a copy checks a million cells.
bool IsPlainNumber(const QString& text)
{
    // Accepts "-12.50" but not "-", ".5" or "5.", since digits are required on both sides of a
    // point.
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    const auto digits = [&] {
        const qsizetype first = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i > first;
    };
    if (!digits())
        return false;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        if (!digits())
            return false;
    }
    return i == text.size();
}

bool HasNonZeroDigit(const QString& text)
{
    for (const QChar c : text)
        if (c >= u'1' && c <= u'9')
            return true;
    return false;
}

} // namespace

QString RegionalNumberText(const QString& text, const NumberFormat& numbers)
{
    // Text that is not a plain number comes back unchanged. The length test also keeps the digits
    // within the ascii array below.
    if (!IsPlainNumber(text) || text.size() > kRegionalTextMax)
        return text;
    // The text is plain ASCII digits here: read it without the locale-aware conversion, which
    // costs more than all the rest of a cell.
    char ascii[kRegionalTextMax];
    for (qsizetype i = 0; i < text.size(); ++i)
        ascii[i] = char(text[i].unicode());
    double value = 0;
    std::from_chars(ascii, ascii + text.size(), value);
    const bool negative = value < 0;
    // Formatted without its sign, so that grouping sees digits only; the sign is put back at the
    // end.
    const QString fixed = QString::number(std::fabs(value), 'f', numbers.fractionDigits);
    const qsizetype point = fixed.indexOf(u'.');
    QString whole = point < 0 ? fixed : fixed.left(point);
    const QString fraction = point < 0 ? QString() : fixed.mid(point + 1);
    // Works from the right, so an inserted separator does not move the places still to come: with
    // groups of 3, 1234567 is split at 4 and then at 1, giving 1,234,567.
    if (numbers.grouping > 0)
        for (qsizetype at = whole.size() - numbers.grouping; at > 0; at -= numbers.grouping)
            whole.insert(at, numbers.thousandsSeparator);
    // Without a leading zero 0.5 becomes .5; a 0 with no fraction stays, or the cell would be
    // empty.
    if (whole == QLatin1String("0") && !numbers.leadingZero && !fraction.isEmpty())
        whole.clear();
    QString body = whole;
    if (!fraction.isEmpty())
        body += numbers.decimalSeparator + fraction;
    // A value that rounds to zero loses its minus: -0.004 with two digits is shown as 0.00.
    const bool shownNegative = negative && HasNonZeroDigit(body);
    QString result = body;
    if (shownNegative) {
        switch (numbers.negativeOrder) {
        case 0:
            result = u'(' + body + u')';
            break;
        case 2:
            result = QStringLiteral("- ") + body;
            break;
        case 3:
            result = body + u'-';
            break;
        case 4:
            result = body + QStringLiteral(" -");
            break;
        // Takes order 1 and any value not listed: minus directly before the number.
        default:
            result = u'-' + body;
            break;
        }
    }
    return result.left(kRegionalTextMax);
}

bool BuildCopyText(CLoggerDoc& doc, ProgramTime from, ProgramTime to, const CopyColumns& columns,
                   const NumberFormat& numbers, ICopyProgress& progress, QByteArray& text)
{
    try {
        from = std::max(from, doc.GetStartTime());
        to = std::min(to, doc.GetEndTime());
        // A period that ends before it starts shrinks to the single moment from.
        to = std::max(to, from);
        const int interval = std::max(doc.GetMinInterval(), 1);
        const std::int64_t count = (std::int64_t(to) - from) / interval;
        const std::int64_t next = std::int64_t(to) + interval;
        // The addition is made in 64 bits. With to = 1000 and interval 10 the next copy starts at
        // 1010; if the recording ends at 1005 it is 0, the beginning again.
        doc.CopyState().SetNextStart(next > doc.GetEndTime() ? 0 : ProgramTime(next));

        text.clear();
        text.reserve(kInitialBuffer);
        const unsigned dateTitles[] = {IdsDay, IdsMonth, IdsYear, IdsHour, IdsMinute, IdsSecond};
        for (unsigned id : dateTitles)
            text += (id == dateTitles[0] ? QByteArray() : QByteArray("\t")) + Bytes(LoadString(id));
        // Five tabs leave the six date and time columns without a unit; each later column brings
        // its own leading tab.
        QByteArray units("\t\t\t\t\t");
        for (int ch = 0; ch < ChannelCount; ++ch) {
            const ChannelRecord& r = doc.GetRecord(ch);
            if (r.on == 0)
                continue;
            const QString name = FromWindows1252(r.name);
            const QByteArray unit = '\t' + Field(r.unitSymbol, sizeof r.unitSymbol);
            // Value, upper, lower: the row loop below must keep this order and the same test for
            // channels that are on, or cells end up under the wrong titles.
            if (columns.value[ch]) {
                text += '\t' + Field(r.name, sizeof r.name);
                units += unit;
            }
            if (columns.upper[ch]) {
                text += '\t' + Bytes(FormatString(IdsUpperLimit, name));
                units += unit;
            }
            if (columns.lower[ch]) {
                text += '\t' + Bytes(FormatString(IdsLowerLimit, name));
                units += unit;
            }
        }
        if (columns.comments) {
            text += '\t' + Bytes(LoadString(IdsComment));
            units += '\t';
        }
        text += '\n' + units + '\n';

        const bool showProgress = count > 100;
        // Clears a cancel left from an earlier run, which would stop this copy at its first check.
        doc.CopyState().SetCancel(false);
        std::vector<DataSegment> segments;
        // A failed read counts only when the period starts within the recording; a start after its
        // end is no error.
        if (!doc.GetSegments(from, to, segments) && from <= doc.GetEndTime())
            ThrowFlow(kSource, __LINE__);
        // A copy holds the whole period or nothing: a file of it that cannot be read fails the
        // copy rather than leaving its rows out unseen.
        if (const QStringList unreadable = doc.GetUnreadableFiles(from, to); !unreadable.isEmpty())
            ThrowFlow(kSource, __LINE__, unreadable.front());
        const CDaylightSaving& rule = DaylightSavingRule();
        auto point = std::make_unique<PointData>();
        int rows = 0;
        // Consecutive files share a sample time (the last row of one is the first of the
        // next): each time is one line of the copy.
        std::int64_t previous = std::numeric_limits<std::int64_t>::min();
        for (const DataSegment& s : segments) {
            for (int r = 0; r < s.rows; ++r) {
                const ProgramTime t = s.time + r * s.interval;
                // Ends only this segment's loop; a later segment is still entered and stops at its
                // first row past the end.
                if (t > to)
                    break;
                if (t <= previous)
                    continue;
                previous = t;
                // Only the calendar fields have the daylight saving bias taken off; t itself stays
                // unchanged for the lookup and the comparisons.
                const CalendarRecord c = ToCalendarRecord(
                    rule.IsDaylightSaving(t) ? ProgramTime(std::int64_t(t) - rule.Bias()) : t);
                QByteArray line = QByteArray::number(c.day) + '\t' + QByteArray::number(c.month) +
                                  '\t' + QByteArray::number(c.year) + '\t' +
                                  QByteArray::number(c.hour) + '\t' + QByteArray::number(c.minute) +
                                  '\t' + QByteArray::number(c.second);
                doc.GetPointData(t, *point);
                for (int ch = 0; ch < ChannelCount; ++ch) {
                    const ChannelRecord& record = doc.GetRecord(ch);
                    if (record.on == 0)
                        continue;
                    const auto cell = [&](bool chosen, double value) {
                        if (!chosen)
                            return;
                        line += '\t';
                        // Without a valid point the tab is still written, so the cell is empty and
                        // the following columns stay in place.
                        if (point->valid)
                            line += Bytes(RegionalNumberText(
                                FormatValue(record, ToDisplayUnit(record, value)), numbers));
                    };
                    cell(columns.value[ch], point->value[ch]);
                    cell(columns.upper[ch], point->upper[ch]);
                    cell(columns.lower[ch], point->lower[ch]);
                }
                if (columns.comments) {
                    line += '\t';
                    // The comment belongs to one sample time; other rows get an empty cell.
                    if (point->comment.time == t)
                        line += Field(point->comment.text, sizeof point->comment.text);
                }
                text += line + '\n';
                if (showProgress && ++rows % 20 == 0) {
                    // From 0 to 2000 at interval 10, the 20th row is t = 190, and 9.5 percent is
                    // shown as 10. The divisor is not zero, because progress is shown only for
                    // more than 100 intervals.
                    progress.ShowProgress(int(
                        std::lround(std::ceil(100.0 * (double(t) - from) / (double(to) - from)))));
                    // Must come before the check below: handling events is what gives Escape the
                    // chance to set the cancel.
                    progress.ProcessEvents();
                    if (doc.CopyState().IsCancelled()) {
                        text.clear();
                        return false;
                    }
                }
            }
        }
        if (showProgress)
            progress.ShowProgress(100);
        return true;
    } catch (const CException& e) {
        LogException(e, BuildTimeStamp(), kSource, __LINE__);
        text.clear();
        throw;
    } catch (const std::bad_alloc&) {
        // Running out of memory reaches the caller as the program's own exception type, logged
        // like the other failures.
        const CMemoryException memory;
        LogException(memory, BuildTimeStamp(), kSource, __LINE__);
        text.clear();
        throw memory;
    }
}
