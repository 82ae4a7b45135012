// Repairing, comparing and analysing a configuration: the rules that keep every stored
// configuration computable (Validate), the search for circular function dependencies, and the
// comparison that tells whether channel settings changed.
#include "channels/ChanConf.h"

#include "channels/PredefinedFunctions.h"
#include "channels/Windows1252.h"
#include "device/DeviceModel.h"

#include <algorithm>
#include <cstring>

namespace {

// Longest symbol file path, in QString characters, that Validate() keeps; a longer one is cut to
// this length and counts as a repair.
constexpr int MaxSymbolPath = 259;

// Capped at MaxFunctionArguments so that loops over r.arguments stay inside the array. An unknown
// function id gives 0, so none of its arguments are followed.
int ArgumentCount(const ChannelRecord& r)
{
    const PredefinedFunction* function = FindPredefinedFunction(r.function);
    return function ? std::min(function->argumentCount, MaxFunctionArguments) : 0;
}

// Returns true when it had to change the value, so callers negate the result. The flag means
// "wrong side of the limit": ValidateChannels() passes too-high tests here as well.
bool RepairDouble(double& value, bool tooLow, double limit)
{
    if (!tooLow)
        return false;
    value = limit;
    return true;
}

} // namespace

// Counts the distinct inputs read by channels that are on. The caller's array must hold
// InputCount() entries; its earlier contents are overwritten.
int CChannelConfig::GetUsedInputCount(bool* used) const
{
    const int count = InputCount();
    std::fill_n(used, count, false);
    int marked = 0;
    for (int ch = 0; ch < ChannelCount; ++ch) {
        const ChannelRecord& r = m_records[ch];
        if (!r.on)
            continue;
        if (r.type == ChannelType::Formula) {
            if (m_formulas[ch])
                marked += m_formulas[ch]->CountUsedInputs(count, used);
        } else if (GetInputIndex(ch) >= 0) {
            // The input the computation reads: one outside the device's range reads input 0.
            const int input = r.input >= 0 && r.input < count ? r.input : 0;
            if (!used[input]) {
                used[input] = true;
                ++marked;
            }
        }
    }
    return marked;
}

// Depth-first search from ch along the function arguments. The caller fills order with -1; an
// entry then holds a channel's position on the path, from 0. Returns the channel where the path
// closes, or -1. With 3 reading 5 and 5 reading 3, order[3] becomes 0, order[5] becomes 1, and the
// second visit to 3 returns 3.
int CChannelConfig::FindCycle(int ch, int order[ChannelCount]) const
{
    // The range test matters because ValidateChannels() repairs arguments channel by channel, so a
    // later channel may still hold an invalid one when the search reaches it.
    if (ch < 0 || ch >= ChannelCount || m_records[ch].type != ChannelType::PredefinedFunction)
        return -1;
    if (order[ch] >= 0)
        return ch;
    order[ch] = 1 + *std::max_element(order, order + ChannelCount);
    const ChannelRecord& r = m_records[ch];
    for (int j = 0; j < ArgumentCount(r); ++j) {
        // Each argument is followed on its own copy, so a channel reached by two separate
        // paths is no cycle; only a path that comes back to itself is.
        int branch[ChannelCount];
        std::copy(order, order + ChannelCount, branch);
        const int found = FindCycle(r.arguments[j], branch);
        if (found >= 0) {
            std::copy(branch, branch + ChannelCount, order);
            return found;
        }
    }
    return -1;
}

// Returns false when a repair was reported or a formula failed its check; the repairs are then
// already in place.
bool CChannelConfig::Validate()
{
    bool settingsOk = true;
    for (QString* path : {&m_smallSymbolFile, &m_largeSymbolFile})
        if (path->size() > MaxSymbolPath) {
            *path = path->left(MaxSymbolPath);
            settingsOk = false;
        }
    SetSmallSymbolFile(m_smallSymbolFile);
    SetLargeSymbolFile(m_largeSymbolFile);

    const bool channelsOk = ValidateChannels();
    // The call stands left of && so that it runs even when settingsOk is already false.
    settingsOk = ValidateSettings() && settingsOk;
    return channelsOk && settingsOk;
}

bool CChannelConfig::ValidateChannels()
{
    bool ok = true;
    const int count = InputCount();
    const int maxInputs = GetDeviceModel(DeviceType()).maxInputs;
    // GetUsedInputCount() writes InputCount() entries, so a device may have at most 256 inputs
    // here.
    bool used[256];
    // Switches channels off from the highest down until the used inputs fit. With a maximum of 2
    // and just channels 0 to 3 on, reading inputs 0, 1, 2 and 0, channel 3 goes first although it
    // frees nothing, then channel 2, and two inputs remain.
    for (int ch = ChannelCount - 1; ch >= 0 && GetUsedInputCount(used) > maxInputs; --ch)
        if (m_records[ch].on) {
            m_records[ch].on = 0;
            ok = false;
        }

    // Indexed by relay number 1 to RelayCount, hence the extra entry; -1 marks a relay no channel
    // has claimed yet.
    int relayOwner[RelayCount + 1];
    std::fill(std::begin(relayOwner), std::end(relayOwner), -1);
    for (int ch = 0; ch < ChannelCount; ++ch) {
        ChannelRecord& r = m_records[ch];
        if (!std::memchr(r.name, '\0', sizeof r.name)) {
            r.name[sizeof r.name - 1] = '\0';
            ok = false;
        }
        if (r.type != ChannelType::ImmediateValue && r.type != ChannelType::LinearInterpolation &&
            r.type != ChannelType::Formula && r.type != ChannelType::StandardSensor &&
            r.type != ChannelType::PredefinedFunction) {
            r.type = ChannelType::ImmediateValue;
            ok = false;
        }
        if (r.input < 0 || r.input >= count) {
            r.input = 0;
            ok = false;
        }
        if (r.type == ChannelType::LinearInterpolation && r.inputMax <= r.inputMin) {
            // Silent: an empty or reversed input range is put in order.
            std::swap(r.inputMin, r.inputMax);
            // Equal ends are set 1 apart: 0 and 0 become 0 and 1, 5 and 5 become 4 and 5.
            if (r.inputMin == r.inputMax) {
                if (r.inputMin <= 0)
                    r.inputMax = r.inputMin + 1;
                else
                    r.inputMin = r.inputMax - 1;
            }
        }
        if (!FindPredefinedFunction(r.function)) {
            r.function = PredefinedFunctionId::WindChill;
            ok = false;
        }
        // Must come before the test below that uses the arguments as indexes into m_records.
        for (int& argument : r.arguments)
            if (argument < 0 || argument >= ChannelCount) {
                argument = 0;
                ok = false;
            }
        if (r.on && r.type == ChannelType::PredefinedFunction) {
            bool argumentOff = false;
            for (int j = 0; j < ArgumentCount(r); ++j)
                argumentOff = argumentOff || !m_records[r.arguments[j]].on;
            int order[ChannelCount];
            std::fill(std::begin(order), std::end(order), -1);
            // A cycle reachable from ch counts even if ch is not part of it. With 1 reading 3, and
            // 3 and 5 reading each other, channels 1 and 3 are reset; 5 then finds 3 off and is
            // merely switched off, keeping its type.
            if (FindCycle(ch, order) >= 0) {
                r.type = ChannelType::ImmediateValue;
                r.function = PredefinedFunctionId::WindChill;
                r.on = 0;
                ok = false;
            } else if (argumentOff) {
                r.on = 0;
                ok = false;
            }
        }
        if (r.type != ChannelType::Formula)
            m_formulas[ch].reset();
        else if (m_formulas[ch] && !m_formulas[ch]->Check())
            ok = false;
        if (r.symbolIndex < 0 || r.symbolIndex > 3000) {
            r.symbolIndex = 0;
            ok = false;
        }
        // Either value out of range resets both: pen style 3 with width 12 becomes pen style 0
        // with width 2. The colour is kept.
        for (LineStyle& style : r.lineStyles)
            if (style.penStyle < 0 || style.penStyle > 4 || style.width < 0 || style.width > 10) {
                style.penStyle = 0;
                style.width = 2;
                ok = false;
            }
        if (r.relay < 0 || r.relay > RelayCount) {
            r.relay = 0;
            ok = false;
        } else if (r.relay > 0) {
            // The lowest-numbered channel keeps a relay claimed twice, even if that channel is
            // off.
            if (relayOwner[r.relay] >= 0) {
                r.relay = 0;
                ok = false;
            } else {
                relayOwner[r.relay] = ch;
            }
        }
        // Each hysteresis threshold lies on its own side of its limit.
        bool thresholdsOk = true;
        // The order kept is upperRelayOff <= upperLimit <= upperRelayOn and lowerRelayOn <=
        // lowerLimit <= lowerRelayOff: with an upper limit of 80, an upperRelayOn of 75 becomes
        // 80. The &= does not short-circuit, so all four repairs run.
        thresholdsOk &= !RepairDouble(r.upperRelayOn, r.upperRelayOn < r.upperLimit, r.upperLimit);
        thresholdsOk &=
            !RepairDouble(r.upperRelayOff, r.upperRelayOff > r.upperLimit, r.upperLimit);
        thresholdsOk &=
            !RepairDouble(r.lowerRelayOff, r.lowerRelayOff < r.lowerLimit, r.lowerLimit);
        thresholdsOk &= !RepairDouble(r.lowerRelayOn, r.lowerRelayOn > r.lowerLimit, r.lowerLimit);
        ok = ok && thresholdsOk;
        if (r.auxMode < 1 || r.auxMode > 3) {
            r.auxMode = 1;
            ok = false;
        }
        if (int(r.quantity) < 0 || int(r.quantity) >= QuantityCount) {
            if (m_context.showInformation)
                m_context.showInformation(QStringLiteral("nOutputUnitType %1;  UnitType_User %2")
                                              .arg(int(r.quantity))
                                              .arg(int(Quantity::UserDefined)));
            r.quantity = Quantity::UserDefined;
            ok = false;
        }
    }
    // Tested after the loop, which may have switched off the last active channel. The input of
    // channel 0 is already in range by now.
    if (GetActiveChannelCount() == 0) {
        m_records[0].on = 1;
        m_records[0].type = ChannelType::ImmediateValue;
        ok = false;
    }
    return ok;
}

bool CChannelConfig::ValidateSettings()
{
    bool ok = true;
    const DeviceModel& model = GetDeviceModel(DeviceType());
    // An interval outside the device's range becomes the device's default, not the nearest bound.
    if (m_recordingInterval < model.minRecordingInterval ||
        m_recordingInterval > model.maxRecordingInterval) {
        m_recordingInterval = model.defaultRecordingInterval;
        ok = false;
    }
    bool rebuild = false;
    if (m_dataBarCount > DataBarCapacity) {
        m_dataBarCount = DataBarCapacity;
        rebuild = true;
    } else if (m_dataBarCount < 1) {
        m_dataBarCount = 1;
        m_dataBarChannels[0] = 0;
        rebuild = true;
    }
    // The count was brought within 1 to DataBarCapacity above, so this loop stays inside the
    // slots.
    for (int slot = 0; slot < m_dataBarCount; ++slot)
        rebuild = rebuild || m_dataBarChannels[slot] < 0 || m_dataBarChannels[slot] >= ChannelCount;
    if (RemoveInactiveFromDataBar())
        ok = false;
    if (rebuild) {
        FillDataBarWithActive();
        ok = false;
    }
    if (m_dataBarUpdateInterval < 1 || m_dataBarUpdateInterval > model.maxUpdateInterval) {
        m_dataBarUpdateInterval = 10;
        ok = false;
    }
    if (m_dataBarMode < 0 || m_dataBarMode > 2) {
        m_dataBarMode = 0;
        ok = false;
    }
    return ok;
}

// Fills changed for each channel and returns whether any differs. Beyond on and type, a channel is
// compared just by the fields its type's case lists, so a new outputMax on an ImmediateValue
// channel is no change, and names, limits and line styles do not count.
bool CChannelConfig::CompareBasicSettings(const CChannelConfig& other,
                                          bool changed[ChannelCount]) const
{
    bool any = false;
    for (int ch = 0; ch < ChannelCount; ++ch) {
        const ChannelRecord& a = m_records[ch];
        const ChannelRecord& b = other.m_records[ch];
        const bool userUnitDiffers =
            a.quantity == Quantity::UserDefined &&
            std::strncmp(a.unitSymbol, b.unitSymbol, sizeof a.unitSymbol) != 0;
        bool differs = a.on != b.on || a.type != b.type;
        if (!differs) {
            switch (a.type) {
            case ChannelType::ImmediateValue:
            case ChannelType::RawScaled:
                differs = a.input != b.input;
                break;
            case ChannelType::LinearInterpolation:
                differs = a.input != b.input || a.inputMin != b.inputMin ||
                          a.inputMax != b.inputMax || a.outputMin != b.outputMin ||
                          a.outputMax != b.outputMax || a.quantity != b.quantity || userUnitDiffers;
                break;
            case ChannelType::Formula: {
                // A channel without a formula object counts as having empty text, so two such
                // channels compare equal.
                const QString textA = m_formulas[ch] ? m_formulas[ch]->GetText(true) : QString();
                const QString textB =
                    other.m_formulas[ch] ? other.m_formulas[ch]->GetText(true) : QString();
                differs = a.quantity != b.quantity || userUnitDiffers || textA != textB ||
                          a.rangeMax != b.rangeMax || a.rangeMin != b.rangeMin ||
                          a.resolution != b.resolution;
                break;
            }
            case ChannelType::StandardSensor:
                differs = a.input != b.input || a.sensorType != b.sensorType;
                break;
            case ChannelType::PredefinedFunction:
                differs = a.function != b.function ||
                          !std::equal(std::begin(a.arguments), std::end(a.arguments),
                                      std::begin(b.arguments));
                break;
            }
        }
        changed[ch] = differs;
        any = any || differs;
    }
    return any;
}
