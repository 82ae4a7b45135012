// Quantities and display units: the built-in unit table, the conversion between a channel's
// base unit (in which every value is computed and stored) and the unit it is shown in, and
// the automatic choice of a display unit for a quantity and resolution.
#pragma once

#include "channels/ChannelRecord.h"

#include <QString>
#include <span>

enum class UnitSystem
{
    Metric = 0,
    Imperial = 1,
    Other = 2,
};

struct UnitInfo
{
    UnitId id;
    Quantity quantity;
    UnitSystem system;
    unsigned longNameId;
    unsigned symbolId;
    ConversionKind conversion;
    double factor; // display = base x factor + offset (linear units)
    double offset;
    int decimals; // -1: derived from the display resolution
    DisplayFormat format;
    int spacing; // blanks between value and unit text, -1: no unit text
};

// The 68 units in table order (the order of the Units page and of the automatic choice).
std::span<const UnitInfo> UnitTable();
// The row of a unit id, nullptr for an unknown id.
const UnitInfo* FindUnit(UnitId id);

// Number of units of a quantity and its k-th unit in table order (nullptr past the end).
int UnitCountOfQuantity(Quantity quantity);
const UnitInfo* UnitOfQuantity(Quantity quantity, int k);

// The automatic unit: the unit whose converted resolution lies closest to 1, preferring the
// user's measuring system (imperial/US when the user's language is English).
UnitId ChooseUnit(Quantity quantity, double resolution);

// Makes `unit` the record's display unit and derives the display range, resolution and
// decimal places. An unknown unit leaves the record unchanged.
void SetUnit(ChannelRecord& record, UnitId unit);

double ToDisplayUnit(const ChannelRecord& record, double value);
double FromDisplayUnit(const ChannelRecord& record, double value);

// The Beaufort scale: both directions are step functions.
double KmhToBeaufort(double kmh);
double BeaufortToKmh(double beaufort);

// The quantity's name text id; *standardSymbolId receives the symbol of its first unit
// without conversion (0 for the user-defined quantity). An unknown quantity gives the name
// of the user-defined one.
unsigned GetQuantityName(Quantity quantity, unsigned* standardSymbolId);
// The long name of a unit, empty for an unknown id.
QString GetUnitLongName(UnitId unit);
