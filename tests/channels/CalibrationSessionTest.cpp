// The calibration wizard's working state: which channels it offers, the steps of its value
// pages, typed entries, the device reading a point starts from, and what Finish stores.
#include "channels/CalibrationSession.h"

#include "channels/CalibrationSetup.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Checks the calibration session against a small configuration with two active channels and
// scripted inputs. Each test prepares the configuration first and then builds the session from it;
// the working points are changed in the session and reach a configuration through Apply. The scale
// cases run as a parameterised suite, while the other case tables are loops whose failure messages
// carry the case name.
class CalibrationSessionTest : public calibration_testing::CalibrationSetup, public testing::Test
{
};

TEST_F(CalibrationSessionTest, OffersTheActiveChannelsWithTheirPoints)
{
    // The order is measured low, measured high, corrected low, corrected high: a reading of 10
    // becomes 12 and one of 90 becomes 88.
    const double points[4] = {10, 90, 12, 88};
    config.SetCalibration(5, points);
    CCalibrationSession session(config);
    EXPECT_EQ(session.Channels(), (std::vector<int>{2, 5}));
    EXPECT_EQ(session.Channel(), 2);
    EXPECT_FALSE(session.SelectChannel(3)) << "off";
    EXPECT_FALSE(session.SelectChannel(100));
    // Both refused selections must leave the earlier choice in place.
    EXPECT_EQ(session.Channel(), 2);
    ASSERT_TRUE(session.SelectChannel(5));
    EXPECT_EQ(session.Points(), (CalibrationPoints{10, 90, 12, 88}));
    EXPECT_EQ(session.StoredPoints(), session.Points());
    session.Points().correctedLow = 30;
    EXPECT_EQ(session.StoredPoints().correctedLow, 12) << "the working points are a copy";
    // The configuration must not see the edit either; index 2 is the corrected low point.
    double stored[4];
    config.GetCalibration(5, stored);
    EXPECT_EQ(stored[2], 12);
}

struct ScaleCase
{
    const char* name;
    double value;
    int position;      // PositionOf(value)
    double atPosition; // ValueAt(position)
    // Clamp keeps the value within the bounds but does not round it to a step: 10.6 stays 10.6
    // although its position stands for 11.
    double clamped;
};

class CalibrationScaleTest : public CalibrationSessionTest,
                             public testing::WithParamInterface<ScaleCase>
{
};

TEST_P(CalibrationScaleTest, StepsOfTheDisplayResolutionWithinTheCalibrationRange)
{
    const ScaleCase& c = GetParam();
    CCalibrationSession session(config);
    const CalibrationValueScale scale = session.Scale();
    EXPECT_EQ(scale.low, -20);
    EXPECT_EQ(scale.high, 120);
    EXPECT_EQ(scale.step, 1);
    // From -20 to 120 there are 140 steps of 1, so positions run from 0 to 140 with both ends
    // included.
    EXPECT_EQ(scale.positions, 140);
    EXPECT_EQ(scale.PositionOf(c.value), c.position);
    EXPECT_EQ(scale.ValueAt(c.position), c.atPosition);
    EXPECT_EQ(scale.Clamp(c.value), c.clamped);
}

// 10.6 lies 30.6 steps above -20, which rounds to position 31, and 31 steps above -20 is 11. A
// value as large as 1e300 does not fit an int, so it has to be bounded before it becomes a
// position. NoValue is expected at the upper bound, like a number that is too large.
INSTANTIATE_TEST_SUITE_P(
    Scale, CalibrationScaleTest,
    testing::Values(ScaleCase{"LowBound", -20, 0, -20, -20}, ScaleCase{"ExactStep", 10, 30, 10, 10},
                    ScaleCase{"BetweenStepsGoesToTheNearest", 10.6, 31, 11, 10.6},
                    ScaleCase{"HighBound", 120, 140, 120, 120},
                    ScaleCase{"BelowTheRange", -1000, 0, -20, -20},
                    ScaleCase{"AboveTheRange", 1e300, 140, 120, 120},
                    ScaleCase{"NoValue", NoValue, 140, 120, 120}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

TEST_F(CalibrationSessionTest, TypedEntries)
{
    CCalibrationSession session(config);
    const struct
    {
        const char* name;
        const char* text;
        bool isNumber;
        double value;
    } cases[] = {
        {"Number", "12.5", true, 12.5},
        {"Blanks", "  88 ", true, 88},
        {"AboveTheRangeGoesToTheBound", "500", true, 120},
        {"BelowTheRangeGoesToTheBound", "-3e3", true, -20},
        {"Letters", "abc", false, 0},
        {"Empty", "", false, 0},
        {"Infinite", "inf", false, 0},
    };
    for (const auto& c : cases) {
        const CalibrationEntry entry = session.ParseEntry(QString::fromLatin1(c.text));
        EXPECT_EQ(entry.isNumber, c.isNumber) << c.name;
        // The value has no meaning for a refused text, so it is compared for numbers only.
        if (c.isNumber) {
            EXPECT_EQ(entry.value, c.value) << c.name;
        }
    }
}

TEST_F(CalibrationSessionTest, ReadsTheChannelAsShownWithoutCalibration)
{
    // These points mean gain 1 and offset 50, so a reading of 42 would come out as 92 if the
    // correction were applied.
    const double points[4] = {0, 100, 50, 150};
    config.SetCalibration(2, points);
    CCalibrationSession session(config);
    double value = -1;
    inputs.value = 42;
    ASSERT_TRUE(session.ReadMeasuredNow(&value));
    EXPECT_EQ(value, 42) << "the wizard's own correction is not applied";
    inputs.value = 400;
    ASSERT_TRUE(session.ReadMeasuredNow(&value));
    EXPECT_EQ(value, 120) << "kept within the calibration range";

    // The -1 shows that a failed read leaves the caller's variable untouched, both when the input
    // has no value and when the source reports failure.
    value = -1;
    inputs.value = NoValue;
    EXPECT_FALSE(session.ReadMeasuredNow(&value));
    // A usable value again, so that the next failure can come only from the source's result.
    inputs.value = 42;
    inputs.ok = false;
    EXPECT_FALSE(session.ReadMeasuredNow(&value));
    EXPECT_EQ(value, -1);
}

TEST_F(CalibrationSessionTest, AStandardSensorReadsWithItsSensorsIniCorrection)
{
    QFile file(QDir(dir.path()).filePath(QStringLiteral("Sensors.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Sensor1]\nOffset=0.5\nGain=2\n");
    // Closing writes the buffered text to disk before the session needs it.
    file.close();
    config.SetChannelType(2, ChannelType::StandardSensor);
    config.SetInputIndex(2, 1);
    CCalibrationSession session(config);
    inputs.value = 10;
    double value = 0;
    ASSERT_TRUE(session.ReadMeasuredNow(&value));
    // Gain comes before offset: 10 * 2 + 0.5 = 20.5, where the other order would give 21.
    EXPECT_EQ(value, 20.5);
}

TEST_F(CalibrationSessionTest, ApplyStoresTheChosenChannelInTheBaseUnit)
{
    // Gain is (88 - 12) / (90 - 10) = 0.95 and offset is 12 - 0.95 * 10 = 2.5. In the reversed
    // case each measured point moves together with its corrected one. In Fahrenheit, (53.6 - 32) /
    // 1.8 = 12, so the stored points equal those of the first case.
    const struct
    {
        const char* name;
        UnitId unit;
        CalibrationPoints shown; // in the display unit
        double base[4];
        double gain;
        double offset;
    } cases[] = {
        {"TwoPoints", UnitId::DegreeCelsius, {10, 90, 12, 88}, {10, 90, 12, 88}, 0.95, 2.5},
        {"ReverseOrderIsSorted",
         UnitId::DegreeCelsius,
         {90, 10, 88, 12},
         {10, 90, 12, 88},
         0.95,
         2.5},
        {"FahrenheitGoesBackToCelsius",
         UnitId::DegreeFahrenheit,
         {50, 194, 53.6, 190.4},
         {10, 90, 12, 88},
         0.95,
         2.5},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so nothing stored by one case reaches the next.
        CChannelConfig target(config);
        target.SetQuantity(2, Quantity::Temperature);
        target.SetUnit(2, c.unit);
        // Clears any mark left by the preparation, so that the check at the end proves that Apply
        // sets it.
        target.SetModified(false);
        CCalibrationSession session(target);
        ASSERT_TRUE(session.SelectChannel(2));
        session.Points() = c.shown;
        session.Apply(target);
        double stored[4];
        target.GetCalibration(2, stored);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(stored[i], c.base[i], 1e-9) << c.name << " point " << i;
        EXPECT_NEAR(target.Record(2)->calGain, c.gain, 1e-12) << c.name;
        EXPECT_NEAR(target.Record(2)->calOffset, c.offset, 1e-9) << c.name;
        EXPECT_EQ(target.Record(2)->calibrated, 1) << c.name;
        EXPECT_EQ(target.Record(5)->calibrated, 0) << c.name << ": only the chosen channel";
        EXPECT_TRUE(target.IsModified()) << c.name;
    }
}

} // namespace
