// Channel values as text: the same few operations serve the current data bar, the graphs,
// the dialogs, the clipboard and the export file, so a value looks the same everywhere.
// Values passed in are in the display unit; NoValue may be passed as it is.
#pragma once

#include "channels/ChannelRecord.h"

#include <QString>

QString NotAvailableText();

// The value alone, in the record's display format and decimal places.
QString FormatValue(const ChannelRecord& record, double value);
// The value followed by the unit text when the unit wants one ("21.5 °C").
QString FormatValueWithUnit(const ChannelRecord& record, double value);
// The record's width sample, converted to the display unit and formatted.
QString FormatWidthSample(const ChannelRecord& record);
// The number at the start of a typed text ('.' as decimal separator, exponent allowed,
// anything after the number ignored). A text without a number gives 0 and *ok = false, and so
// do "nan", "inf" and numbers too large for a double.
double ParseValue(const QString& text, bool* ok = nullptr);
