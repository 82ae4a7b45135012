// Values on the command line, in and out: every command writes a missing value as "NoValue",
// and the commands that take raw values accept it the same way.
#include "cli/CliCommand.h"

#include "channels/ChannelRecord.h"

bool ParseCliValues(const QString& text, std::vector<double>* values)
{
    for (const QString& item : text.split(QLatin1Char(','))) {
        const QString trimmed = item.trimmed();
        if (trimmed.compare(QLatin1String("NoValue"), Qt::CaseInsensitive) == 0) {
            values->push_back(NoValue);
            continue;
        }
        bool ok = false;
        values->push_back(trimmed.toDouble(&ok));
        if (!ok)
            return false;
    }
    return true;
}

QString CliValueText(double value, int digits)
{
    return value == NoValue ? QStringLiteral("NoValue") : QString::asprintf("%.*g", digits, value);
}
