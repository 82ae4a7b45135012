// The build's date and time; see BuildTime.h.
#include "shell/BuildTime.h"

#include "shell/ExceptionTools.h"

#include <array>

namespace {

int MonthFromName(const QString& name)
{
    static const std::array<const char*, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    for (std::size_t i = 0; i < kMonths.size(); ++i)
        if (name.compare(QLatin1String(kMonths[i]), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i) + 1;
    return 1;
}

} // namespace

QDateTime ParseBuildTime(const QString& dateText, const QString& timeText)
{
    // "Mmm dd yyyy": the compiler pads a one-digit day with a blank, the build stamp with a
    // zero; both read the same.
    const int month = MonthFromName(dateText.left(3));
    const int day = dateText.mid(4, 2).trimmed().toInt();
    const int year = dateText.mid(7, 4).toInt();
    const int hours = timeText.mid(0, 2).toInt();
    const int minutes = timeText.mid(3, 2).toInt();
    const int seconds = timeText.mid(6, 2).toInt();
    return QDateTime(QDate(year, month, day), QTime(hours, minutes, seconds));
}

QDateTime BuildDateTime()
{
    const QString stamp = QString::fromLatin1(BuildTimeStamp());
    return ParseBuildTime(stamp.left(11), stamp.mid(12));
}

QString FormatBuildTime(const QDateTime& moment, const QLocale& locale)
{
    // The long time format carries the seconds; a zone name means nothing for a build time.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(moment.time(), timeFormat.trimmed());
}
