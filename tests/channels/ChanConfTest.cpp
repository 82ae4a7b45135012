// Computing a poll, repairing a configuration, limits, relays and calibration.
#include "channels/ChanConf.h"
#include "channels/ChannelDefaults.h"
#include "channels/PredefinedFunctions.h"
#include "channels/Psychrometrics.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr int Multimeter = 6; // six inputs, no humidity functions by default

// ReadCurrentInputs fills the array before it returns ok, so a failing read still delivers
// numbers. The tests that set ok to false show that the caller goes by the return value and not by
// what it finds in the array.
class CFixedInputs : public IRawInputSource
{
public:
    bool ReadCurrentInputs(double* values, int count) override
    {
        // Inputs past the end of raw read as missing: with raw = {1, 42} and six inputs, inputs 2
        // to 5 become NoValue.
        for (int i = 0; i < count; ++i)
            values[i] = i < int(raw.size()) ? raw[std::size_t(i)] : NoValue;
        ++reads;
        return ok;
    }
    std::vector<double> raw;
    bool ok = true;
    int reads = 0;
};

// The configuration holds a pointer to this object, so a test can change pascal between two
// computations. The preset is the standard atmosphere in Pa.
class CFixedPressure : public IAmbientPressure
{
public:
    int GetAmbientPressure() const override { return pascal; }
    int pascal = 101325;
};

// A configuration of the multimeter with every channel off, to set channels up one by one.
class ChannelsFixture : public testing::Test
{
protected:
    ChannelsFixture() : config(Context())
    {
        config.ResetToDefaults();
        // A channel that is off computes to NoValue, so a test sees results only from the channels
        // it sets up itself.
        for (int ch = 0; ch < ChannelCount; ++ch)
            config.SetChannelOn(ch, false);
    }

    // Called while config is being constructed, so it may touch only members declared before
    // config. Both directories are the same temporary one, which is where a test puts its
    // Sensors.ini.
    ChannelConfigContext Context()
    {
        ChannelConfigContext context;
        context.deviceType = Multimeter;
        context.programDirectory = programDir.path();
        context.dataDirectory = programDir.path();
        context.inputs = &inputs;
        context.pressure = &pressure;
        return context;
    }

    // The default range is so wide that the clamp leaves the test inputs alone. Tests about
    // clamping pass a narrow range instead.
    void Immediate(int ch, int input, double rangeMin = -1e9, double rangeMax = 1e9)
    {
        config.SetChannelOn(ch, true);
        config.SetChannelType(ch, ChannelType::ImmediateValue);
        config.SetInputIndex(ch, input);
        config.SetMeasuringRange(ch, rangeMin, rangeMax, 0.1);
    }

    void Function(int ch, PredefinedFunctionId function, std::vector<int> arguments)
    {
        config.SetChannelOn(ch, true);
        config.SetChannelType(ch, ChannelType::PredefinedFunction);
        config.SetFunction(ch, function, arguments);
        config.SetMeasuringRange(ch, -1e12, 1e12, 0.01);
    }

    // ComputeChannelValues takes bare pointers without lengths, so the input array must be brought
    // to InputCount and the result array must have ChannelCount places. Short input lists are
    // padded with NoValue, which lets a test name only the inputs it cares about.
    std::vector<double> Compute(std::vector<double> raw)
    {
        raw.resize(std::size_t(config.InputCount()), NoValue);
        std::vector<double> values(ChannelCount);
        config.ComputeChannelValues(raw.data(), values.data());
        return values;
    }

    // These three must stay above config. Members are built in the order of declaration, and
    // config's constructor gets the directory path and the addresses of inputs and pressure.
    // Destruction runs the other way, so config also goes before the objects it points to.
    QTemporaryDir programDir;
    CFixedInputs inputs;
    CFixedPressure pressure;
    CChannelConfig config;
};

TEST_F(ChannelsFixture, ChannelTypesComputeFromTheirInputs)
{
    Immediate(0, 2);
    config.SetChannelOn(1, true);
    config.SetChannelType(1, ChannelType::LinearInterpolation);
    config.SetInputIndex(1, 1);
    // Maps 4..20 to 0..100, so the 12 on input 1 becomes (12 - 4) / 16 * 100 = 50.
    config.SetLinearScaling(1, 4, 20, 0, 100);
    config.SetMeasuringRange(1, -1000, 1000, 0.1);
    config.SetChannelOn(2, true);
    config.SetChannelType(2, ChannelType::LinearInterpolation);
    // The input range 5..5 has no width, so the usual interpolation would divide by zero. Channel
    // 2 keeps the input it got from the defaults.
    config.SetLinearScaling(2, 5, 5, 7, 100);
    config.SetMeasuringRange(2, -1000, 1000, 0.1);
    config.SetChannelOn(3, true);
    config.SetChannelType(3, ChannelType::Formula);
    ASSERT_TRUE(config.SetFormula(3, QStringLiteral("INPUT(0)*2+INPUT(5)")).ok);
    config.SetMeasuringRange(3, -1000, 1000, 0.1);
    Immediate(4, 6); // beyond the device's inputs: reads input 0
    config.SetChannelOn(5, true);
    config.SetChannelType(5, ChannelType::Formula); // without a formula: 0
    // A blank formula text is accepted and reads back as "0", so an emptied edit field gives a
    // channel that can still be computed.
    config.SetChannelOn(8, true);
    config.SetChannelType(8, ChannelType::Formula);
    ASSERT_TRUE(config.SetFormula(8, QStringLiteral("  ")).ok);
    EXPECT_EQ(config.GetFormula(8)->GetText(true), QStringLiteral("0")) << "an empty field";
    config.SetMeasuringRange(5, -1000, 1000, 0.1);
    Immediate(6, 0, 0, 10); // clamped to the range

    // Channel 3 gives INPUT(0) * 2 + INPUT(5) = 3 * 2 + 1 = 7. Channel 4 asks for input 6 but the
    // device has 0 to 5, so it falls back to input 0 and gives 3.
    std::vector<double> v = Compute({3, 12, 7.5, 0, 0, 1});
    EXPECT_EQ(v[0], 7.5);
    EXPECT_DOUBLE_EQ(v[1], 50);
    EXPECT_EQ(v[2], 7) << "an empty input range gives the first output";
    EXPECT_EQ(v[3], 7);
    EXPECT_EQ(v[4], 3);
    EXPECT_EQ(v[5], 0);
    EXPECT_EQ(v[6], 3);
    EXPECT_EQ(v[7], NoValue) << "switched off";

    // Only input 0 has a value this time. Channels 0 and 1 read inputs 2 and 1 and stay missing,
    // while channel 6 reads -5 and is raised to its range minimum of 0.
    v = Compute({-5, NoValue, NoValue});
    EXPECT_EQ(v[0], NoValue);
    EXPECT_EQ(v[1], NoValue);
    EXPECT_EQ(v[2], NoValue) << "NoValue passes even an empty input range";
    EXPECT_EQ(v[6], 0);
}

TEST_F(ChannelsFixture, FormulaWithoutItsInputHasNoValueAfterTheClamp)
{
    // NoValue * 2 would be clamped to the range maximum and recorded as a believable 100.
    config.SetChannelOn(0, true);
    config.SetChannelType(0, ChannelType::Formula);
    ASSERT_TRUE(config.SetFormula(0, QStringLiteral("INPUT(0)*2")).ok);
    config.SetMeasuringRange(0, 0, 100, 0.1);
    config.SetChannelOn(1, true);
    config.SetChannelType(1, ChannelType::Formula);
    // The subtraction sends a missing value to the other end: computed blindly, it would be
    // clamped to 0, as believable as the 100 of channel 0.
    ASSERT_TRUE(config.SetFormula(1, QStringLiteral("2-INPUT(1)")).ok);
    config.SetMeasuringRange(1, 0, 100, 0.1);
    // Maps 0 to 10 and 100 to 110, which is gain 1 and offset 10. With input 1 at -5 the formula
    // gives 2 + 5 = 7, and calibration makes it 17. A missing value has to pass through this step
    // unchanged too.
    const double plusTen[4] = {0, 100, 10, 110};
    config.SetCalibration(1, plusTen);

    std::vector<double> v = Compute({NoValue, NoValue});
    EXPECT_EQ(v[0], NoValue);
    EXPECT_EQ(v[1], NoValue) << "calibrated";
    v = Compute({30, -5});
    EXPECT_EQ(v[0], 60);
    EXPECT_EQ(v[1], 17);
}

TEST_F(ChannelsFixture, CalibrationAppliesBeforeTheRangeClamp)
{
    Immediate(0, 0, 0, 100);
    // Gain is (88 - 12) / (90 - 10) = 0.95 and offset is 12 - 0.95 * 10 = 2.5. The order shows at
    // a raw 200: calibrated first it is 192.5 and is clamped to 100, whereas clamping first would
    // give 100 * 0.95 + 2.5 = 97.5.
    const double points[4] = {10, 90, 12, 88};
    config.SetCalibration(0, points);
    EXPECT_EQ(config.GetChannelType(0), ChannelType::ImmediateValue);
    std::vector<double> v = Compute({50});
    EXPECT_DOUBLE_EQ(v[0], 50 * 0.95 + 2.5);
    v = Compute({200});
    EXPECT_EQ(v[0], 100) << "calibrated values above the range show the range maximum";
    EXPECT_DOUBLE_EQ(config.RemoveCalibration(0, 50 * 0.95 + 2.5), 50);
}

// points goes into SetCalibration and stored is what GetCalibration must hand back. They differ
// only where the two points arrive in falling order. The gain and offset are the line that the
// points lead to.
struct CalibrationCase
{
    const char* what;
    double points[4]; // measured low, measured high, corrected low, corrected high
    double gain;
    double offset;
    double stored[4];
};

class CalibrationTest : public ChannelsFixture, public testing::WithParamInterface<CalibrationCase>
{
};

TEST_P(CalibrationTest, Line)
{
    const CalibrationCase& c = GetParam();
    Immediate(0, 0);
    config.SetCalibration(0, c.points);
    EXPECT_NEAR(config.Record(0)->calGain, c.gain, 1e-12);
    EXPECT_NEAR(config.Record(0)->calOffset, c.offset, 1e-12);
    double stored[4];
    config.GetCalibration(0, stored);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(stored[i], c.stored[i]) << i;
}

// Sorting moves whole pairs: 90 to 88 and 10 to 12 become 10 to 12 and 90 to 88, with the same
// line. Two equal measured values have no slope, so the gain is 1 and the offset comes from the
// second point, 25 - 20 = 5. The steep case would need a gain of 1 / 1e-9 = 1e9 and is held at
// 100000, yet its points are stored as entered.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalibrationTest,
    testing::Values(
        CalibrationCase{"two_points", {10, 90, 12, 88}, 0.95, 2.5, {10, 90, 12, 88}},
        CalibrationCase{"reverse_order_is_sorted", {90, 10, 88, 12}, 0.95, 2.5, {10, 90, 12, 88}},
        CalibrationCase{"equal_measured_values", {20, 20, 21, 25}, 1, 5, {20, 20, 21, 25}},
        CalibrationCase{"equal_differences", {10, 90, 15, 95}, 1, 5, {10, 90, 15, 95}},
        CalibrationCase{"steep_gain_is_capped", {0, 1e-9, 0, 1}, 100000, 0, {0, 1e-9, 0, 1}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ChannelsFixture, SensorsIniCorrectsStandardSensorsOnly)
{
    QFile file(QDir(programDir.path()).filePath(QStringLiteral("Sensors.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Section 0 has blanks around its offset that must not disturb the number. Sections 1 and 2
    // have a good offset but an unusable gain, and then the whole correction is refused, not just
    // the gain.
    file.write("[Sensor0]\nOffset = 0.5 \nGain=2\n[Sensor1]\nOffset=1\nGain=\n"
               "[Sensor2]\nOffset=1\nGain=0\n");
    file.close();
    for (int ch = 0; ch < 3; ++ch) {
        config.SetChannelOn(ch, true);
        config.SetChannelType(ch, ChannelType::StandardSensor);
        config.SetInputIndex(ch, ch);
        const double points[4] = {0, 70, 0, 70};
        config.SetCalibration(ch, points); // untouched default points: y = x
    }
    Immediate(3, 0);
    double offset = 0;
    double gain = 0;
    EXPECT_TRUE(config.ReadSensorCorrection(0, &offset, &gain));
    EXPECT_EQ(offset, 0.5);
    EXPECT_EQ(gain, 2);
    EXPECT_FALSE(config.ReadSensorCorrection(1, &offset, &gain)) << "empty gain";
    EXPECT_FALSE(config.ReadSensorCorrection(2, &offset, &gain)) << "a gain of 0";
    EXPECT_FALSE(config.ReadSensorCorrection(3, &offset, &gain)) << "not a standard sensor";
    // The file gain is applied before the offset: 10 * 2 + 0.5 = 20.5, while the other order would
    // give 21. Channel 1 stays at 10 because its offset of 1 is dropped together with the empty
    // gain.
    config.RecomputeAllCalibrations();
    const std::vector<double> v = Compute({10, 10, 10});
    EXPECT_DOUBLE_EQ(v[0], 20.5);
    EXPECT_DOUBLE_EQ(v[1], 10);
}

TEST_F(ChannelsFixture, FunctionArgumentsAreComputedOnDemand)
{
    // Channel 0 needs channels 5 and 6, which a plain pass in index order would not have reached
    // yet. They must be computed when they are asked for.
    Function(0, PredefinedFunctionId::WindChill, {5, 6}); // arguments later in index order
    Immediate(5, 0);
    config.SetChannelOn(6, true);
    config.SetChannelType(6, ChannelType::Formula);
    // Input 1 is 10, so channel 6 delivers 36 as the wind speed for channel 0.
    config.SetFormula(6, QStringLiteral("INPUT(1)*3.6"));
    config.SetMeasuringRange(6, 0, 500, 0.1);
    Function(1, PredefinedFunctionId::WindChill, {1, 5}); // itself
    Function(2, PredefinedFunctionId::DewPoint, {3, 5});  // argument 3 is a later function
    Function(3, PredefinedFunctionId::AmbientPressure, {0});
    Function(7, PredefinedFunctionId::WindChill, {8, 9}); // 7 -> 8 -> 7: a cycle
    Function(8, PredefinedFunctionId::WindChill, {7, 5});
    Immediate(9, 2);

    // Channel 3 turns 99999 Pa into 999 and not 1000: the fraction of a hectopascal is cut off,
    // not rounded.
    pressure.pascal = 99999;
    const std::vector<double> v = Compute({-5, 10, 1});
    // With -5 and 36 the bracket is 10.45 + 31.62 - 10.08 = 31.99, and the result is 33 - 38 *
    // 0.045 * 31.99, about -21.7.
    const double expected = 33 + (-5 - 33) * 0.045 * (10.45 + 5.27 * std::sqrt(36.0) - 0.28 * 36);
    EXPECT_NEAR(v[0], expected, 1e-9);
    EXPECT_EQ(v[1], NoValue) << "an argument that is the channel itself";
    EXPECT_EQ(v[3], 999);
    // The arguments 999 and -5 describe no real air, so no particular number is expected. A value
    // of some kind proves that channel 3, a function with a higher index, was ready in time.
    EXPECT_NE(v[2], NoValue);
    EXPECT_EQ(v[7], NoValue) << "a cycle gives no value instead of endless recursion";
    EXPECT_EQ(v[8], NoValue);

    // The missing input 0 travels through channel 5 into channel 0, so NoValue passes along a
    // chain of channels.
    const std::vector<double> missing = Compute({NoValue, 10, 1});
    EXPECT_EQ(missing[0], NoValue);
}

TEST_F(ChannelsFixture, HumidityChannelsShareTheStateOfTheFirstOne)
{
    Immediate(0, 0); // temperature 1
    Immediate(1, 1); // humidity
    Immediate(2, 2); // temperature 2
    // Channel 10 is the first humidity function, and its arguments, 20 °C and 100 %, set the state
    // that channels 11 and 12 also use. Those two name the 30 °C channel, but it has no effect: at
    // saturation the dew point equals the air temperature, 20, and the vapour pressure is the one
    // for 20 °C. At 30 °C it would be about 42 hPa.
    Function(10, PredefinedFunctionId::DewFrostPoint, {0, 1});
    Function(11, PredefinedFunctionId::DewFrostPoint, {2, 1});
    Function(12, PredefinedFunctionId::SaturationVaporPressureAtTa, {2, 1});
    const std::vector<double> v = Compute({20, 100, 30});
    EXPECT_NEAR(v[10], 20, 0.01);
    EXPECT_EQ(v[11], v[10]);
    EXPECT_NEAR(v[12], 23.388, 1e-3) << "es(20 °C) in hPa";

    const std::vector<double> noHumidity = Compute({20, NoValue, 30});
    EXPECT_EQ(noHumidity[10], NoValue);
    EXPECT_EQ(noHumidity[12], NoValue) << "no state without the first channel's humidity";
}

TEST_F(ChannelsFixture, UsedInputsAndWidestTexts)
{
    Immediate(0, 4);
    config.SetChannelName(0, QStringLiteral("A rather long channel name"));
    config.SetChannelOn(1, true);
    config.SetChannelType(1, ChannelType::Formula);
    // The formula adds inputs 1 and 4, and input 4 is already used by channel 0. An input counts
    // once however many channels read it, hence 2.
    config.SetFormula(1, QStringLiteral("INPUT(1)+INPUT(4)"));
    config.SetMeasuringRange(1, 0, 20, 0.1);
    config.SetChannelType(2, ChannelType::StandardSensor); // off: not counted
    config.SetInputIndex(2, 5);
    bool used[6];
    EXPECT_EQ(config.GetUsedInputCount(used), 2);
    EXPECT_TRUE(used[1]);
    EXPECT_TRUE(used[4]);
    EXPECT_FALSE(used[5]);

    // The width is measured by a function the caller supplies. Counting characters stands in for
    // font metrics, so the outcome doesn't depend on the fonts installed.
    const auto length = [](const QString& text) { return int(text.size()); };
    EXPECT_EQ(config.WidestChannelName(length), QStringLiteral("A rather long channel name"));
    EXPECT_EQ(config.WidestValueText(length), QStringLiteral("1000.0 V")) << "of the width samples";
}

TEST_F(ChannelsFixture, ReadingNowUsesNeitherCalibrationNorClamp)
{
    Immediate(0, 1, 0, 10);
    // The points add 5. Reading now gives the plain 42, while UpdateCurrentValues goes through 42
    // + 5 = 47 and the range 0..10, and so caches 10.
    const double points[4] = {0, 10, 5, 15};
    config.SetCalibration(0, points);
    inputs.raw = {1, 42};
    double value = 0;
    ASSERT_TRUE(config.ReadChannelNow(0, &value));
    EXPECT_EQ(value, 42);
    // The first argument is a channel, not an input: channel 0 is set to input 1 and gives 42,
    // where input 0 itself holds 1.
    ASSERT_TRUE(config.ReadInputNow(0, &value));
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(config.ReadChannelNow(1, &value)) << "switched off";

    EXPECT_TRUE(config.UpdateCurrentValues());
    EXPECT_EQ(config.GetCachedValue(0), 10);
    EXPECT_EQ(config.GetCachedValue(100), NoValue);
    inputs.ok = false;
    EXPECT_FALSE(config.ReadChannelNow(0, &value));
    EXPECT_FALSE(config.UpdateCurrentValues());
}

TEST_F(ChannelsFixture, LimitsCompareInTheDisplayUnit)
{
    Immediate(0, 0, -20, 100);
    config.SetQuantity(0, Quantity::Temperature);
    config.SetUnit(0, UnitId::DegreeFahrenheit);
    // Limits are set in °C but compared with a value in °F: 30 * 9 / 5 + 32 = 86 and -10 * 9 / 5 +
    // 32 = 14. A value equal to the limit is still within it. NoValue sets off neither limit, so a
    // missing reading raises no alarm.
    config.SetUpperLimit(0, 30);  // 86 °F
    config.SetLowerLimit(0, -10); // 14 °F
    EXPECT_FALSE(config.IsAboveUpperLimit(0, 86));
    EXPECT_TRUE(config.IsAboveUpperLimit(0, 86.01));
    EXPECT_FALSE(config.IsBelowLowerLimit(0, 14));
    EXPECT_TRUE(config.IsBelowLowerLimit(0, 13.9));
    EXPECT_FALSE(config.IsAboveUpperLimit(0, NoValue));
    EXPECT_FALSE(config.IsBelowLowerLimit(0, NoValue));
    EXPECT_DOUBLE_EQ(config.FromDisplayUnit(0, 212), 100) << "limits typed in °F are stored in °C";
    EXPECT_FALSE(config.IsAboveUpperLimit(-1, 1e9));
}

TEST_F(ChannelsFixture, RelayStatesAndInvalidIndices)
{
    // SetRelayState returns the state before the change, so the first call gives 0 and the second
    // gives the 1 just set.
    EXPECT_EQ(config.SetRelayState(3, 1), 0);
    EXPECT_EQ(config.SetRelayState(3, 0), 1);
    config.SetRelayState(1, 1);
    EXPECT_EQ(config.GetRelayState(9), 1) << "an invalid relay reads relay 1";
    // Writing does not fall back to relay 1 as reading does: relay 1 is on at this point, so its
    // earlier state would have been 1, not 0.
    EXPECT_EQ(config.SetRelayState(9, 1), 0);
    // A channel's relay state is that of the relay assigned to it, here relay 1, which was
    // switched on above.
    config.SetRelay(4, 1);
    EXPECT_EQ(config.GetChannelRelayState(4), 1);
    EXPECT_EQ(config.GetChannelRelayState(5), 0);

    // Getters for a channel that doesn't exist answer with fixed fallbacks, and FormatValue leaves
    // the caller's text as it was.
    EXPECT_EQ(config.GetRangeMax(100), 100);
    EXPECT_EQ(config.GetDisplayResolution(-1), 1);
    EXPECT_EQ(config.GetInputIndex(100), 0);
    QString text = QStringLiteral("kept");
    config.FormatValue(100, 1.0, &text);
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_EQ(config.ParseValue(100, QStringLiteral("5")), 0);
    config.SetUpperLimit(100, 5); // ignored, no crash
}

TEST_F(ChannelsFixture, ValidateRepairsWhatCannotBeComputed)
{
    Immediate(0, 0);
    Immediate(1, 9); // input beyond the device
    config.SetChannelOn(2, true);
    config.SetChannelType(2, ChannelType::RawScaled);
    Function(3, PredefinedFunctionId::WindChill, {4, 0}); // 3 <-> 4
    Function(4, PredefinedFunctionId::WindChill, {3, 0});
    Function(5, PredefinedFunctionId::WindChill, {6, 6}); // one channel used twice: no cycle
    Immediate(6, 1);
    Function(7, PredefinedFunctionId::WindChill, {0, 50}); // argument switched off
    // The lower channel keeps a relay that two channels claim, and the other ends with 0, no
    // relay. Number 11 is refused in the same way.
    config.SetRelay(0, 2);
    config.SetRelay(1, 2); // taken by channel 0
    config.SetRelay(6, 11);
    config.SetUpperLimit(0, 50);
    // An upper relay may not switch on below its limit, so 40 is raised to 50. Switching off at 45
    // is below the limit and stays. The lower side mirrors this: 5 lies above the limit 0 and is
    // brought down to 0.
    config.SetUpperRelayOn(0, 40);  // below the limit
    config.SetUpperRelayOff(0, 45); // on the right side
    config.SetLowerLimit(0, 0);
    config.SetLowerRelayOn(0, 5);
    config.SetChannelOn(9, true);
    config.SetChannelType(9, ChannelType::LinearInterpolation);
    config.SetLinearScaling(9, 20, 4, 0, 100);

    // FindCycle notes the place of each channel it visits in order, so the array has to start at
    // -1. From 3 the walk goes to 4, which gets place 1, and then back to 3, the channel returned.
    int order[ChannelCount];
    std::fill(std::begin(order), std::end(order), -1);
    EXPECT_EQ(config.FindCycle(3, order), 3);
    EXPECT_EQ(order[4], 1);
    // Cleared so that the marks of the first search can't affect the second. Channel 5 reaches
    // channel 6 twice, but no path leads back, so the answer is -1.
    std::fill(std::begin(order), std::end(order), -1);
    EXPECT_EQ(config.FindCycle(5, order), -1);

    // Validate returns false when it had to change something. The second call at the end must
    // return true, which shows that one repair doesn't create the need for another.
    EXPECT_FALSE(config.Validate());
    EXPECT_EQ(config.Record(1)->input, 0);
    EXPECT_EQ(config.GetChannelType(2), ChannelType::ImmediateValue);
    EXPECT_FALSE(config.IsChannelOn(3));
    EXPECT_EQ(config.GetChannelType(3), ChannelType::ImmediateValue);
    EXPECT_FALSE(config.IsChannelOn(4));
    EXPECT_TRUE(config.IsChannelOn(5));
    EXPECT_FALSE(config.IsChannelOn(7));
    EXPECT_EQ(config.GetRelay(0), 2);
    EXPECT_EQ(config.GetRelay(1), 0);
    EXPECT_EQ(config.GetRelay(6), 0);
    EXPECT_EQ(config.GetUpperRelayOn(0), 50);
    EXPECT_EQ(config.GetUpperRelayOff(0), 45);
    EXPECT_EQ(config.GetLowerRelayOn(0), 0);
    EXPECT_EQ(config.Record(9)->inputMin, 4);
    EXPECT_EQ(config.Record(9)->inputMax, 20);

    EXPECT_TRUE(config.Validate()) << "a repaired configuration needs no more repair";
}

TEST_F(ChannelsFixture, ValidateRepairsSettingsAndSwitchesChannelZeroOn)
{
    config.SetRecordingInterval(0);
    config.SetDataBarUpdateInterval(61);
    // Channel 150 doesn't exist, and 1 and 2 are off in this fixture, so none of these entries can
    // stay. The bar ends up with channel 0 alone, which Validate has just switched on.
    const int bar[3] = {1, 150, 2};
    config.SetDataBarChannels(3, bar);
    EXPECT_FALSE(config.Validate());
    EXPECT_TRUE(config.IsChannelOn(0)) << "no channel was on";
    EXPECT_EQ(config.GetChannelType(0), ChannelType::ImmediateValue);
    EXPECT_EQ(config.GetRecordingInterval(), 60);
    EXPECT_EQ(config.GetDataBarUpdateInterval(), 10);
    EXPECT_EQ(config.GetDataBarCount(), 1);
    EXPECT_EQ(config.GetDataBarChannel(0), 0);
}

TEST(ChannelConfig, QuantityOutsideTheTableIsReported)
{
    // The callback captures this vector by reference, so it is declared before config and outlives
    // it.
    std::vector<QString> messages;
    ChannelConfigContext context;
    context.showInformation = [&](const QString& text) { messages.push_back(text); };
    CChannelConfig config(context);
    config.ResetToDefaults();
    // The cast makes a value that no enumerator has, as a damaged file could. Validate replaces it
    // with UserDefined and names both numbers, 40 and 22, in a single message.
    config.SetQuantity(4, Quantity(40));
    EXPECT_FALSE(config.Validate());
    EXPECT_EQ(config.GetQuantity(4), Quantity::UserDefined);
    // Stops the test here if no message came, since the next line would read past the end of an
    // empty vector.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("nOutputUnitType 40;  UnitType_User 22"));
}

TEST(ChannelConfig, AssignmentClonesFormulasAndComparisonFindsChanges)
{
    ChannelConfigContext context;
    context.deviceType = Multimeter;
    CChannelConfig original(context);
    original.ResetToDefaults();
    original.SetChannelType(2, ChannelType::Formula);
    original.SetFormula(2, QStringLiteral("input(0)*2"));
    original.SetRecordingInterval(10);

    CChannelConfig edited(context);
    edited = original;
    EXPECT_EQ(edited.GetRecordingInterval(), 60) << "assignment copies records and paths only";
    ASSERT_NE(edited.GetFormula(2), nullptr);
    // Different pointers mean that each configuration owns its formula. Otherwise the later
    // SetFormula on edited would change original as well, and the comparison would find nothing.
    EXPECT_NE(edited.GetFormula(2), original.GetFormula(2));
    EXPECT_EQ(edited.GetFormula(2)->GetText(true), QStringLiteral("INPUT(0)*2"));

    bool changed[ChannelCount];
    // Formulas are compared by content: the two objects are distinct and still count as equal.
    EXPECT_FALSE(original.CompareBasicSettings(edited, changed));
    edited.SetFormula(2, QStringLiteral("INPUT(0)*3"));
    edited.SetInputIndex(0, 3);
    edited.SetUpperLimit(1, 5); // not a basic setting
    EXPECT_TRUE(original.CompareBasicSettings(edited, changed));
    EXPECT_TRUE(changed[0]);
    EXPECT_FALSE(changed[1]);
    EXPECT_TRUE(changed[2]);
    EXPECT_EQ(std::count(changed, changed + ChannelCount, true), 2);
}

TEST(ChannelConfig, DataBarList)
{
    CChannelConfig config;
    config.ResetToDefaults(); // 19 channels on
    EXPECT_EQ(config.GetDataBarCount(), 19);
    config.SetChannelOn(3, false);
    EXPECT_TRUE(config.RemoveInactiveFromDataBar());
    EXPECT_EQ(config.GetDataBarCount(), 18);
    // The list closes up when an entry goes: with channel 3 removed, channel 4 moves into slot 3.
    // A second call finds nothing to remove and returns false.
    EXPECT_EQ(config.FindDataBarSlot(4), 3);
    EXPECT_EQ(config.FindDataBarSlot(3), -1);
    EXPECT_FALSE(config.RemoveInactiveFromDataBar());
    std::vector<int> many(60, 7);
    // Of 60 entries only DataBarCapacity are kept. Each of them is 7, so the 0 read from slot 45
    // shows that it lies past the list.
    config.SetDataBarChannels(60, many.data());
    EXPECT_EQ(config.GetDataBarCount(), DataBarCapacity);
    EXPECT_EQ(config.GetDataBarChannel(45), 0);
    config.SetDataBarMode(3);
    EXPECT_EQ(config.GetDataBarMode(), 2);
}

} // namespace

namespace {

// The channels of the predefined functions take ranges that hold every value
// the functions give for the inputs the instruments measure, so no computed value is cut by the
// range clamp. The hygro-thermometers' default functions, plus a dew point by power law and a
// wind chill (with the humidity channel as its wind), over the temperature and humidity sensors'
// whole ranges, at three ambient pressures. Left out is air near the boiling point of water at
// its pressure (vapour pressure above 90 % of the ambient pressure): there the mixing ratios and
// the enthalpy grow without bound, and their rows' maxima (a million, 100000 kJ/kg) stay.
class FunctionRanges : public testing::TestWithParam<int>
{
};

// Computes the expected values apart from the configuration, without a clamp, and compares them
// with the channel values. A range that is too narrow shows up as a difference.
TEST_P(FunctionRanges, NoComputedValueIsCutByItsRange)
{
    CFixedInputs inputs;
    CFixedPressure pressure;
    ChannelConfigContext context;
    context.deviceType = GetParam();
    context.inputs = &inputs;
    context.pressure = &pressure;
    CChannelConfig config(context);
    config.ResetToDefaults();
    const int extra[2] = {60, 61};
    const int arguments[2] = {0, 1};
    config.SetChannelType(extra[0], ChannelType::PredefinedFunction);
    config.SetFunction(extra[0], PredefinedFunctionId::DewPoint, arguments);
    config.SetChannelType(extra[1], ChannelType::PredefinedFunction);
    config.SetFunction(extra[1], PredefinedFunctionId::WindChill, arguments);
    for (const int ch : extra) {
        config.SetChannelOn(ch, true);
        // Follows SetFunction because the description belongs to the function chosen. No range is
        // set by hand in this test, since the ranges are what it examines.
        config.ApplyDescription(ch);
    }
    ASSERT_EQ(config.GetChannelType(0), ChannelType::StandardSensor);
    const double low = config.GetRangeMin(0);
    const double high = config.GetRangeMax(0);
    int checked = 0;
    for (const int pascal : {101325, 70000, 110000}) {
        pressure.pascal = pascal;
        // Steps 0 and 24 land exactly on the ends of the sensor range, where a clamp is most
        // likely to cut.
        for (int step = 0; step <= 24; ++step) {
            const double ta = low + (high - low) * step / 24;
            for (const double rh : {0.0, 0.1, 1.0, 10.0, 50.0, 100.0}) {
                std::vector<double> raw(std::size_t(config.InputCount()), NoValue);
                raw[0] = ta;
                raw[1] = rh;
                std::vector<double> values(ChannelCount);
                config.ComputeChannelValues(raw.data(), values.data());
                PsychroState state;
                // The state takes humidity as a fraction and pressure in Pa, so 50 % goes in as
                // 0.5.
                state.Set(float(ta), float(rh / 100), float(pascal));
                if (state.Result(PredefinedFunctionId::PercentByVolume) > 0.9)
                    continue;
                // Channels 0 and 1 are the measured temperature and humidity that feed the
                // functions, so the check begins after them.
                for (int ch = 2; ch < ChannelCount; ++ch) {
                    if (!config.IsChannelOn(ch) ||
                        config.GetChannelType(ch) != ChannelType::PredefinedFunction)
                        continue;
                    const PredefinedFunctionId f = config.Record(ch)->function;
                    const double pair[2] = {ta, rh};
                    // Functions numbered 2 to 17 are read from the humidity state; the others are
                    // called directly with temperature and humidity as their two arguments.
                    const double expected =
                        int(f) >= 2 && int(f) <= 17
                            ? state.Result(f)
                            : CallPredefinedFunction(f, FunctionContext{state, pascal}, 2, pair);
                    // The larger of two margins applies. At a resolution of 0.1 it is 0.001 up to
                    // a value of 1000, and beyond that a millionth of the value, for example 0.1
                    // at 100000.
                    const double tolerance =
                        std::max(config.GetResolution(ch) * 0.01, std::abs(expected) * 1e-6);
                    EXPECT_NEAR(values[std::size_t(ch)], expected, tolerance)
                        << config.GetChannelName(ch).toStdString() << " (channel " << ch << ") at "
                        << ta << " °C, " << rh << " %, " << pascal << " Pa; range "
                        << config.GetRangeMin(ch) << " to " << config.GetRangeMax(ch);
                    ++checked;
                }
            }
        }
    }
    // Guards against a loop that skips its way to success. One channel gives at most 3 * 25 * 6 =
    // 450 checks, so at least three function channels must have taken part.
    EXPECT_GT(checked, 1000);

    // The review's example: -10 °C and 10 % at standard pressure.
    if (GetParam() == 0) {
        // The loop above ended at 110000 Pa, so the pressure has to be put back before the fixed
        // expectations below hold.
        pressure.pascal = 101325;
        std::vector<double> raw(std::size_t(config.InputCount()), NoValue);
        raw[0] = -10;
        raw[1] = 10;
        std::vector<double> values(ChannelCount);
        config.ComputeChannelValues(raw.data(), values.data());
        EXPECT_NEAR(values[3], -33.6, 0.1) << "dew/frost point";
        EXPECT_NEAR(values[7], -9.7, 0.1) << "enthalpy";
        // A measured input keeps its sensor's range.
        EXPECT_EQ(config.GetRangeMin(0), -20);
        EXPECT_EQ(config.GetRangeMin(1), 0);
    }
}

// The parameters are device types, and the whole sweep runs once for each of the four.
INSTANTIATE_TEST_SUITE_P(HygroThermometers, FunctionRanges, testing::Values(0, 3, 12, 13),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Device" + std::to_string(info.param);
                         });

} // namespace
