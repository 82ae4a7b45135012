// The moment this program was built, read from the compiler-style date and time texts of the
// build stamp ("Dec 16 2026" and "12:27:03"), as the About box shows it.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Reads a date text of a three-letter month name (any case; an unknown name counts as
// January), the day and the four-digit year, and a time text "hh:mm:ss".
QDateTime ParseBuildTime(const QString& dateText, const QString& timeText);

// The build stamp's moment: the first eleven characters of BuildTimeStamp() are the date
// text, the rest the time text.
QDateTime BuildDateTime();

// The date in the locale's short date format and the time in its time format, separated by a
// blank.
QString FormatBuildTime(const QDateTime& moment, const QLocale& locale);
