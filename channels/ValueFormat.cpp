#include "channels/ValueFormat.h"

#include "ResourceIds.h"
#include "channels/Units.h"
#include "channels/Windows1252.h"
#include "shell/Messages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// The compass points by sector, each sector including its upper bound; index 0 is north.
constexpr unsigned CompassPoints[16] = {IdsCompassN, IdsCompassNNE, IdsCompassNE, IdsCompassENE,
                                        IdsCompassE, IdsCompassESE, IdsCompassSE, IdsCompassSSE,
                                        IdsCompassS, IdsCompassSSW, IdsCompassSW, IdsCompassWSW,
                                        IdsCompassW, IdsCompassWNW, IdsCompassNW, IdsCompassNNW};

// Stored decimal places come from files; keep a damaged value from asking for a text of
// millions of digits.
constexpr int MaxDecimals = 100;

unsigned CompassPoint(double degrees)
{
    if (degrees <= 11.25 || degrees > 348.75)
        return CompassPoints[0];
    for (int sector = 1; sector < 16; ++sector)
        if (degrees <= 11.25 + 22.5 * sector)
            return CompassPoints[sector];
    return CompassPoints[0];
}

// Truncates towards zero like a cast, but saturates instead of overflowing.
std::int32_t TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return std::int32_t(value);
}

QString BinaryText(std::int32_t n, int width)
{
    QString digits;
    for (; n > 0; n /= 2)
        digits.prepend(QLatin1Char(n % 2 ? '1' : '0'));
    if (digits.size() > width)
        digits = digits.right(width);
    return digits.rightJustified(width, QLatin1Char('0')) + QLatin1Char('B');
}

} // namespace

QString NotAvailableText()
{
    return LoadString(IdsNotAvailable);
}

QString FormatValue(const ChannelRecord& record, double value)
{
    if (value == NoValue)
        return NotAvailableText();
    switch (record.displayFormat) {
    case DisplayFormat::Number:
        return QString::asprintf("%.*f", std::clamp(record.decimals, 0, MaxDecimals), value);
    case DisplayFormat::Compass:
        return QString::asprintf("%.0f", value) + QChar(0xB0) + QLatin1String(" - ") +
               LoadString(CompassPoint(value));
    case DisplayFormat::Hexadecimal:
        return QString::asprintf("%.4XH", std::uint32_t(TruncateToInt(value)));
    case DisplayFormat::Binary16:
        return BinaryText(TruncateToInt(value), 16);
    case DisplayFormat::Binary8:
        return BinaryText(TruncateToInt(value), 8);
    }
    return QStringLiteral("0.0");
}

QString FormatValueWithUnit(const ChannelRecord& record, double value)
{
    QString text = FormatValue(record, value);
    if (record.unitSpacing >= 0 && value != NoValue) {
        text += QString(std::min(record.unitSpacing, 100), QLatin1Char(' '));
        text += FromWindows1252(record.unitSymbol);
    }
    return text;
}

QString FormatWidthSample(const ChannelRecord& record)
{
    return FormatValue(record, ToDisplayUnit(record, record.widthSample));
}

double ParseValue(const QString& text, bool* ok)
{
    const QByteArray bytes = text.trimmed().toLower().toLatin1();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    if (first != last && *first == '+')
        ++first;
    double value = 0.0;
    const auto result = std::from_chars(first, last, value);
    bool parsed = result.ec == std::errc() && std::isfinite(value);
    if (result.ec == std::errc::result_out_of_range && result.ptr != first) {
        // A number too small for a double reads as 0; one too large is refused rather than
        // stored as infinity. The wider type tells the two apart.
        long double wide = 0;
        parsed = std::from_chars(first, result.ptr, wide).ec == std::errc() && std::fabs(wide) < 1;
    }
    if (ok)
        *ok = parsed;
    return parsed && result.ec == std::errc() ? value : 0.0;
}
