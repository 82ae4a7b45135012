// Decisions of the channel editor; see ChannelEditing.h.
#include "channels/ChannelEditing.h"

#include "ResourceIds.h"
#include "channels/ChanConf.h"
#include "channels/ChannelDefaults.h"
#include "channels/PredefinedFunctions.h"
#include "channels/Units.h"
#include "device/DeviceModel.h"
#include "shell/Messages.h"

#include <algorithm>

namespace {

// The first device type that reads `sensor`: its own input sensor or a row of its default
// table. The described device's table comes from a file, so only its own sensor counts.
int DeviceTypeOfSensor(SensorType sensor)
{
    // A device's own input sensor wins over default table rows, so this loop runs through all the
    // types before the tables are looked at. A sensor that is type 5's own and also a row of type
    // 2 gives 5.
    for (int type = 0; type < DeviceTypeCount; ++type)
        if (GetDeviceModel(type).inputSensor == sensor)
            return type;
    for (int type = 0; type < DeviceTypeCount; ++type) {
        if (type == DescribedDeviceType)
            continue;
        for (const DeviceDefaultChannel& row : DeviceDefaultChannels(type))
            if (row.type == ChannelType::StandardSensor && row.sensor == sensor)
                return type;
    }
    // Also the answer for a sensor that just the described device's table lists.
    return -1;
}

} // namespace

Quantity DescribedQuantity(ChannelType type, SensorType sensor, PredefinedFunctionId function,
                           int deviceType)
{
    // The lookup may find no row, and the null result must be tested before the quantity is read.
    const SensorDescription* row =
        FindSensorDescription(DescriptionCode(type, sensor, function, deviceType));
    return row ? row->quantity : Quantity::UserDefined;
}

QString SensorTypeText(SensorType sensor)
{
    const int deviceType = DeviceTypeOfSensor(sensor);
    const Quantity quantity = DescribedQuantity(ChannelType::StandardSensor, sensor,
                                                PredefinedFunctionId::WindChill, deviceType);
    const QString name = LoadString(GetQuantityName(quantity, nullptr));
    // Without a known instrument the quantity stands alone. The test must come before
    // GetDeviceModel, which would otherwise be asked for type -1.
    if (deviceType < 0)
        return name;
    return QStringLiteral("%1 (%2)").arg(name, LoadString(GetDeviceModel(deviceType).nameTextId));
}

QStringList UnitSymbolsOfQuantity(Quantity quantity, double resolution)
{
    QStringList symbols;
    if (quantity == Quantity::UserDefined)
        return symbols;
    // The automatic choice goes in first, and the loop below then skips it by its symbol. With
    // units A, B, C and B chosen, the list is B, A, C.
    if (const UnitInfo* chosen = FindUnit(ChooseUnit(quantity, resolution)))
        symbols << LoadString(chosen->symbolId);
    for (int k = 0; k < UnitCountOfQuantity(quantity); ++k) {
        // Duplicates are compared by the loaded text, so two units that share a symbol give one
        // entry.
        const QString symbol = LoadString(UnitOfQuantity(quantity, k)->symbolId);
        if (!symbols.contains(symbol))
            symbols << symbol;
    }
    return symbols;
}

QString ChannelLabel(const CChannelConfig& config, int ch)
{
    return QStringLiteral("%1 (%2)").arg(ch).arg(config.GetChannelName(ch));
}

DependencyProblem FindDependencyProblem(const CChannelConfig& config)
{
    for (int ch = 0; ch < ChannelCount; ++ch) {
        const ChannelRecord& r = *config.Record(ch);
        if (!r.on || r.type != ChannelType::PredefinedFunction)
            continue;
        const PredefinedFunction* function = FindPredefinedFunction(r.function);
        // An unknown function id counts as having no arguments, and the minimum keeps j inside the
        // record's argument array.
        const int count = function ? std::min(function->argumentCount, MaxFunctionArguments) : 0;
        // This check comes before the cycle search, so a channel with both faults is reported for
        // the switched-off argument.
        for (int j = 0; j < count; ++j)
            if (!config.IsChannelOn(r.arguments[j]))
                return {IdsChannelSwitchedChannel, ch, r.arguments[j]};
        int order[ChannelCount];
        // The marks start at -1 so that unvisited channels lose against any position on the path.
        // With marks 0, 1, 2 on channels 4, 7, 9 and the path returning to 4, the message names 4
        // and 9.
        std::fill(std::begin(order), std::end(order), -1);
        const int found = config.FindCycle(ch, order);
        if (found >= 0) {
            // The partner is the channel marked last on the path that came back to `found`.
            const int* last = std::max_element(std::begin(order), std::end(order));
            return {IdsChannelTypePredefined, found,
                    *last >= 0 ? int(last - std::begin(order)) : found};
        }
    }
    return {};
}

QString DependencyMessage(const CChannelConfig& config, const DependencyProblem& problem)
{
    return FormatString(problem.messageId, ChannelLabel(config, problem.channel),
                        ChannelLabel(config, problem.other));
}
