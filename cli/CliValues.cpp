// Values on the command line, in and out: every command writes a missing value as "NoValue",
// and the commands that take raw values accept it the same way.
#include "cli/CliCommand.h"

#include "channels/ChannelRecord.h"

#include <cmath>

bool CliNumber(const QString& text, double* value)
{
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(*value);
}

bool ParseCliValues(const QString& text, std::vector<double>* values)
{
    for (const QString& item : text.split(QLatin1Char(','))) {
        const QString trimmed = item.trimmed();
        if (trimmed.compare(QLatin1String("NoValue"), Qt::CaseInsensitive) == 0) {
            values->push_back(NoValue);
            continue;
        }
        double value = 0;
        if (!CliNumber(trimmed, &value))
            return false;
        values->push_back(value);
    }
    return true;
}

QString CliValueText(double value, int digits)
{
    return value == NoValue ? QStringLiteral("NoValue") : QString::asprintf("%.*g", digits, value);
}
