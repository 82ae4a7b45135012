// What the channel editor decides without a window: the texts of its sensor list, the quantity
// a type/sensor/function choice brings, the unit symbols it offers, and the dependency check
// of predefined-function channels that must pass before an edited configuration is taken over.
#pragma once

#include "channels/ChannelRecord.h"

#include <QString>
#include <QStringList>

class CChannelConfig;

// "Temperature (Hygro-Thermometer TH-1)": the quantity the sensor measures and the instrument
// it belongs to.
QString SensorTypeText(SensorType sensor);

// The quantity of the sensor description a channel with these settings gets on the device
// type; UserDefined when no built-in description applies.
Quantity DescribedQuantity(ChannelType type, SensorType sensor, PredefinedFunctionId function,
                           int deviceType);

// The symbols of the quantity's units, the one chosen automatically for `resolution` first.
// Empty for the user-defined quantity.
QStringList UnitSymbolsOfQuantity(Quantity quantity, double resolution);

// A channel written for messages: "3 (Dew Point)".
QString ChannelLabel(const CChannelConfig& config, int ch);

// A reason not to take over a configuration: an active function channel whose argument channel
// is off (message 6212), or a circular dependency among function channels (message 6213).
struct DependencyProblem
{
    unsigned messageId = 0; // 0: none
    int channel = -1;
    int other = -1;
};

// The first problem among the active function channels, in index order.
DependencyProblem FindDependencyProblem(const CChannelConfig& config);
// The message that names the two channels of `problem`.
QString DependencyMessage(const CChannelConfig& config, const DependencyProblem& problem);
