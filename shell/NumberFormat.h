// The user's number format: what every text of numbers for other programs (clipboard, export)
// is written in.
#pragma once

#include <QString>

// The user's number format, read from the regional settings.
struct NumberFormat
{
    int fractionDigits = 2;
    bool leadingZero = true;
    int grouping = 3;
    int negativeOrder = 1; // "-1.1"
    QString decimalSeparator = QStringLiteral(".");
    QString thousandsSeparator = QStringLiteral(",");
    QString listSeparator = QStringLiteral(",");
};
