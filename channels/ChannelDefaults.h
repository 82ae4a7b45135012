// Channel defaults: the built-in sensor descriptions (quantity, range, resolution, limits and
// calibration points of each kind of channel), the rule that picks a channel's description,
// the default line styles, and the default channel tables of the device types.
#pragma once

#include "channels/ChannelRecord.h"

#include <QString>
#include <vector>

struct SensorDescription
{
    Quantity quantity;
    double rangeMin;
    double rangeMax;
    double resolution;
    double widthSample;
    double lowPoint; // calibration points: measured = corrected
    double highPoint;
    double calRangeMin;
    double calRangeMax;
    double upperLimit;
};

inline constexpr int SensorDescriptionCount = 33;
// "No built-in row": the description is built from the channel's own record.
inline constexpr int OwnDescription = 10000;

// Row `code` of the built-in table, nullptr for an unknown code.
const SensorDescription* FindSensorDescription(int code);

// The description code of a channel on a device type.
int DescriptionCode(ChannelType type, SensorType sensor, PredefinedFunctionId function,
                    int deviceType);

// The description of a predefined function's result: `row` (the row its description code names,
// or the one built from the record) with its range widened to hold every value the function
// gives for inputs within the instruments' ranges. The dew/frost point and the wet bulb take the
// row of the air temperature's sensor, whose minimum the dew point of dry air lies far below;
// the enthalpy of air below 0 °C is negative; the dew point by power law and the wind chill have
// no row of their own (0 to 100). Other functions keep their row.
SensorDescription FunctionResultDescription(const SensorDescription& row,
                                            PredefinedFunctionId function);

// The built-in line style of channel ch for kind 0..4 (by ch mod 6): curves solid and 2
// pixels wide, limit lines grey and 1 pixel wide.
LineStyle GetDefaultChannelLineStyle(int ch, int kind);

// One row of a device type's default channel table; row k becomes channel k.
struct DeviceDefaultChannel
{
    QString name;
    ChannelType type = ChannelType::StandardSensor;
    int input = 0;
    double inputMin = 0;
    double inputMax = 65535;
    double outputMin = 0;
    double outputMax = 100;
    SensorType sensor = SensorType::HygroTemperature;
    PredefinedFunctionId function = PredefinedFunctionId::WindChill;
    int arguments[2] = {0, 0}; // rows of the same table
    int symbol = 0;
    Quantity quantity = Quantity::Number;
    double rangeMax = 100;
    double rangeMin = 0;
    double resolution = 1;
    int colour = -1; // colour of the value curve, -1: the built-in line styles
};

// The default channels of a device type (an unknown type counts as type 0; the described
// device's table comes from its description file).
std::vector<DeviceDefaultChannel> DeviceDefaultChannels(int deviceType);

// The default line style of channel ch for kind 0..4 on a device whose default channel table
// is `rows`: the row's curve colour where the channel has a row that sets one, the built-in
// scheme otherwise.
LineStyle GetDefaultChannelLineStyle(const std::vector<DeviceDefaultChannel>& rows, int ch,
                                     int kind);
