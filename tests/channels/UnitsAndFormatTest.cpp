// Units, conversions and value texts of channels.
#include "channels/Units.h"
#include "channels/ValueFormat.h"
#include "channels/Windows1252.h"

#include <QLocale>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// A channel record with a range and resolution, its unit set as the program sets it.
ChannelRecord Channel(Quantity quantity, UnitId unit, double rangeMin, double rangeMax,
                      double resolution)
{
    ChannelRecord r{};
    r.quantity = quantity;
    r.rangeMin = rangeMin;
    r.rangeMax = rangeMax;
    r.resolution = resolution;
    r.widthSample = rangeMax;
    // The unit comes last, because SetUnit derives the display fields from the quantity, range and
    // resolution set above.
    SetUnit(r, unit);
    return r;
}

// Sets the default locale for one scope and puts the earlier one back at its end, also when a
// failed assertion leaves the test early.
class ScopedLocale
{
public:
    explicit ScopedLocale(QLocale::Language language) { QLocale::setDefault(QLocale(language)); }
    ~ScopedLocale() { QLocale::setDefault(m_saved); }

private:
    // Built by the default constructor, which copies the current default locale. Members are
    // initialised before the constructor body runs, so this still holds the old locale when the
    // new one is set.
    QLocale m_saved;
};

TEST(UnitTable, HoldsEveryUnitOnceAndQuantitiesInOrder)
{
    // The right size, ids within range and no id seen twice together prove that each id from 0 to
    // UnitCount - 1 occurs exactly once. The range checks are ASSERTs because the id is then used
    // as an index.
    ASSERT_EQ(UnitTable().size(), std::size_t(UnitCount));
    bool seen[UnitCount] = {};
    for (const UnitInfo& unit : UnitTable()) {
        ASSERT_GE(int(unit.id), 0);
        ASSERT_LT(int(unit.id), UnitCount);
        EXPECT_FALSE(seen[int(unit.id)]) << int(unit.id);
        seen[int(unit.id)] = true;
    }
    EXPECT_EQ(UnitCountOfQuantity(Quantity::Pressure), 17);
    EXPECT_EQ(UnitOfQuantity(Quantity::Pressure, 2)->id, UnitId::NewtonPerSquareMeter);
    EXPECT_EQ(UnitOfQuantity(Quantity::Speed, 7), nullptr);
    unsigned symbol = 1;
    EXPECT_EQ(GetQuantityName(Quantity::Speed, &symbol), 6095u);
    EXPECT_EQ(symbol, 6029u);
    // An unknown quantity must also overwrite the symbol with 0, not leave the 6029 of the call
    // before.
    EXPECT_EQ(GetQuantityName(Quantity(99), &symbol), 6098u);
    EXPECT_EQ(symbol, 0u);
    EXPECT_EQ(GetUnitLongName(UnitId::Kelvin), QStringLiteral("Kelvin"));
    EXPECT_TRUE(GetUnitLongName(UnitId(500)).isEmpty());
}

struct ChoiceCase
{
    const char* what;
    Quantity quantity;
    double resolution;
    UnitId metric;
    UnitId english;
};

class ChooseUnitTest : public testing::TestWithParam<ChoiceCase>
{
};

TEST_P(ChooseUnitTest, PrefersTheUsersSystem)
{
    const ChoiceCase& c = GetParam();
    {
        // The block ends the German locale before the English one is set, so each choice starts
        // from the program's own default.
        ScopedLocale german(QLocale::German);
        EXPECT_EQ(ChooseUnit(c.quantity, c.resolution), c.metric);
    }
    ScopedLocale english(QLocale::English);
    EXPECT_EQ(ChooseUnit(c.quantity, c.resolution), c.english);
}

// The two rows for a pressure resolution of 0 and 1 expect the same units. Number and
// concentration expect one unit in both systems.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseUnitTest,
    testing::Values(
        ChoiceCase{"temperature", Quantity::Temperature, 0.1, UnitId::DegreeCelsius,
                   UnitId::DegreeFahrenheit},
        ChoiceCase{"wind", Quantity::Speed, 0.1, UnitId::KilometersPerHour, UnitId::FootPerMinute},
        ChoiceCase{"pressure", Quantity::Pressure, 1, UnitId::Hectopascal,
                   UnitId::PoundPerSquareFoot},
        ChoiceCase{"number", Quantity::Number, 0.1, UnitId::FloatingPoint, UnitId::FloatingPoint},
        ChoiceCase{"zero resolution counts as 1", Quantity::Pressure, 0, UnitId::Hectopascal,
                   UnitId::PoundPerSquareFoot},
        ChoiceCase{"absolute humidity", Quantity::Concentration, 10000,
                   UnitId::MilligramPerCubicMeter, UnitId::MilligramPerCubicMeter}),
    [](const auto& info) {
        // GoogleTest allows no spaces in test names, so "absolute humidity" becomes
        // "absolute_humidity". The cast is needed because isalnum is undefined for negative char
        // values.
        std::string name = info.param.what;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(SetUnit, DerivesDisplayRangeResolutionAndDecimals)
{
    const ChannelRecord f = Channel(Quantity::Temperature, UnitId::DegreeFahrenheit, -20, 100, 0.1);
    EXPECT_DOUBLE_EQ(f.displayMin, -4);
    EXPECT_DOUBLE_EQ(f.displayMax, 212);
    // A resolution is a difference, so only the factor applies and not the offset of 32: 0.1 * 1.8
    // = 0.18. The range ends take both, as in -20 * 1.8 + 32 = -4.
    EXPECT_NEAR(f.displayResolution, 0.18, 1e-12);
    EXPECT_EQ(f.decimals, 1);
    // The literal is split because F is a hex digit and would otherwise become part of the escape.
    EXPECT_STREQ(f.unitSymbol, "\xB0"
                               "F");
    EXPECT_DOUBLE_EQ(ToDisplayUnit(f, 0), 32);
    EXPECT_DOUBLE_EQ(FromDisplayUnit(f, 212), 100);
    EXPECT_EQ(ToDisplayUnit(f, NoValue), NoValue);

    const ChannelRecord k = Channel(Quantity::Temperature, UnitId::Kelvin, -20, 100, 0.1);
    EXPECT_DOUBLE_EQ(ToDisplayUnit(k, 0), 273.15);

    const ChannelRecord pa = Channel(Quantity::Pressure, UnitId::Pascal, 0, 1300, 1);
    EXPECT_DOUBLE_EQ(pa.displayResolution, 100);
    EXPECT_EQ(pa.decimals, 0);

    // The decimals reach to the first significant digit of the resolution: 0.02 needs 2 and 0.005
    // needs 3. Resolutions of 1 and more need none, and neither does 0.
    const struct
    {
        double resolution;
        int decimals;
    } decimals[] = {{0.1, 1}, {0.02, 2}, {0.005, 3}, {1, 0}, {25, 0}, {0, 0}};
    for (const auto& d : decimals)
        EXPECT_EQ(Channel(Quantity::Humidity, UnitId::Percent, 0, 100, d.resolution).decimals,
                  d.decimals)
            << d.resolution;
}

TEST(SetUnit, UnknownUnitChangesNothingAndUserUnitKeepsItsText)
{
    ChannelRecord r = Channel(Quantity::Temperature, UnitId::DegreeCelsius, 0, 50, 0.1);
    const ChannelRecord before = r;
    SetUnit(r, UnitId(99));
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);

    ChannelRecord user{};
    user.quantity = Quantity::UserDefined;
    user.rangeMin = -100;
    user.rangeMax = 500;
    user.resolution = 0.01;
    // The text must be in place before SetUnit, which keeps it for a user-defined unit and
    // converts nothing.
    ToWindows1252(QStringLiteral("Umdr/min"), user.unitSymbol);
    SetUnit(user, UnitId::UserDefinedUnit);
    EXPECT_STREQ(user.unitSymbol, "Umdr/min");
    EXPECT_EQ(user.convKind, ConversionKind::None);
    EXPECT_EQ(user.decimals, 2);
    EXPECT_DOUBLE_EQ(ToDisplayUnit(user, 123.4), 123.4);
    EXPECT_DOUBLE_EQ(user.displayMax, 500);
}

TEST(Beaufort, StepsBothWays)
{
    // The upper bound of a force still belongs to it: 1 km/h is force 0 and 1.01 is force 1.
    // Everything over 117 is force 12.
    const struct
    {
        double kmh;
        double bft;
    } up[] = {{0, 0}, {1, 0}, {1.01, 1}, {25, 4}, {117.0, 11}, {117.1, 12}, {300, 12}};
    for (const auto& c : up)
        EXPECT_EQ(KmhToBeaufort(c.kmh), c.bft) << c.kmh;
    // The way back gives a fixed speed for each force, so a round trip does not restore the value:
    // 25 km/h becomes 4, and 4 becomes 29.
    const struct
    {
        double bft;
        double kmh;
    } down[] = {{0, 0}, {0.5, 5}, {4, 29}, {11, 117}, {11.5, 150}};
    for (const auto& c : down)
        EXPECT_EQ(BeaufortToKmh(c.bft), c.kmh) << c.bft;

    const ChannelRecord wind = Channel(Quantity::Speed, UnitId::Beaufort, 0, 100, 0.1);
    // Wind forces show no decimals although the display resolution is 0.01, so here the decimals
    // do not follow from the resolution.
    EXPECT_EQ(wind.decimals, 0);
    EXPECT_EQ(wind.displayMax, 10);
    EXPECT_DOUBLE_EQ(wind.displayResolution, 0.01);
    EXPECT_EQ(ToDisplayUnit(wind, 25), 4);
    EXPECT_EQ(FromDisplayUnit(wind, 4), 29);
}

// The value is already in the display unit: 4 with the unit Beaufort is printed as 4 and not
// converted from km/h.
struct FormatCase
{
    const char* what;
    UnitId unit;
    Quantity quantity;
    double resolution;
    double value;
    const char* text; // UTF-8
};

class FormatValueTest : public testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatValueTest, Text)
{
    const FormatCase& c = GetParam();
    const ChannelRecord r = Channel(c.quantity, c.unit, 0, 1000, c.resolution);
    EXPECT_EQ(FormatValueWithUnit(r, c.value), QString::fromUtf8(c.text));
}

// Compass sectors are 22.5° wide and are chosen before rounding, so 11.25 and 11.26 both print 11°
// but fall into N and NNE. Hexadecimal values are held to 32 bits: -1 prints as FFFFFFFF and 1e300
// stops at 7FFFFFFF. Binary keeps the low bits, so 70000, which is 11170 in hex, prints its last
// byte 70. Binary cuts the fraction, 5.9 to 5, while decimal rounds 12.7 to 13.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatValueTest,
    testing::Values(
        FormatCase{"celsius", UnitId::DegreeCelsius, Quantity::Temperature, 0.1, 21.456, "21.5 °C"},
        FormatCase{"novalue", UnitId::DegreeCelsius, Quantity::Temperature, 0.1, NoValue, "n.a."},
        FormatCase{"negative", UnitId::Percent, Quantity::Humidity, 0.01, -0.125, "-0.13 %"},
        FormatCase{"north_bound", UnitId::Degree, Quantity::Direction, 1, 11.25, "11° - N"},
        FormatCase{"nne", UnitId::Degree, Quantity::Direction, 1, 11.26, "11° - NNE"},
        FormatCase{"full_circle", UnitId::Degree, Quantity::Direction, 1, 360, "360° - N"},
        FormatCase{"southwest", UnitId::Degree, Quantity::Direction, 1, 225, "225° - SW"},
        FormatCase{"nnw", UnitId::Degree, Quantity::Direction, 1, 348.75, "349° - NNW"},
        FormatCase{"negative_direction", UnitId::Degree, Quantity::Direction, 1, -90, "-90° - N"},
        FormatCase{"hex", UnitId::Hexadecimal, Quantity::Number, 1, 255, "00FFH"},
        FormatCase{"hex_negative", UnitId::Hexadecimal, Quantity::Number, 1, -1, "FFFFFFFFH"},
        FormatCase{"hex_huge", UnitId::Hexadecimal, Quantity::Number, 1, 1e300, "7FFFFFFFH"},
        FormatCase{"binary8_cut", UnitId::Binary8, Quantity::Number, 1, 70000, "01110000B"},
        FormatCase{"binary8_five", UnitId::Binary8, Quantity::Number, 1, 5, "00000101B"},
        FormatCase{"binary8_zero", UnitId::Binary8, Quantity::Number, 1, 0, "00000000B"},
        FormatCase{"binary16", UnitId::Binary16, Quantity::Number, 1, 5.9, "0000000000000101B"},
        FormatCase{"decimal", UnitId::Decimal, Quantity::Number, 0.1, 12.7, "13"},
        FormatCase{"beaufort", UnitId::Beaufort, Quantity::Speed, 0.1, 4, "4 Bft"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(FormatValue, DamagedFieldsStayHarmless)
{
    ChannelRecord r = Channel(Quantity::Temperature, UnitId::DegreeCelsius, 0, 100, 0.1);
    // A damaged count of decimals must not produce a text of that length.
    r.decimals = 2000000000;
    EXPECT_LT(FormatValue(r, 1.5).size(), 200);
    r.displayFormat = DisplayFormat(17);
    EXPECT_EQ(FormatValue(r, 1.5), QStringLiteral("0.0"));
    // The width sample is formatted like a value, so 99.94 with one decimal gives 99.9.
    r.widthSample = 99.94;
    r.displayFormat = DisplayFormat::Number;
    r.decimals = 1;
    EXPECT_EQ(FormatWidthSample(r), QStringLiteral("99.9"));
}

TEST(ParseValue, ReadsTheLeadingNumber)
{
    // Reading stops at the first character that cannot continue the number, so "1,5" gives 1 and
    // "2.5e-1x" gives 0.25. Words for infinity and not-a-number are refused, as is an overflow
    // such as 1e999, but an underflow counts as a valid 0.
    const struct
    {
        const char* text;
        double value;
        bool ok;
    } cases[] = {{"  21.5", 21.5, true}, {"1E3", 1000, true},     {"-4.25 °C", -4.25, true},
                 {"+7", 7, true},        {"abc", 0, false},       {"", 0, false},
                 {"1,5", 1, true},       {"2.5e-1x", 0.25, true}, {"nan", 0, false},
                 {"NaN", 0, false},      {"inf", 0, false},       {"-inf", 0, false},
                 {"infinity", 0, false}, {"1e999", 0, false},     {"1e-999", 0, true},
                 {"12.5", 12.5, true}};
    for (const auto& c : cases) {
        // Starts as the opposite of the expected flag, so a call that never writes it fails the
        // test.
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(ParseValue(QString::fromUtf8(c.text), &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(Windows1252, UnitSymbolsSurviveTheFieldAndTextIsCut)
{
    char field[20];
    const QString symbols = QString::fromUtf8("µg/m³ °C €‰");
    ToWindows1252(symbols, field);
    EXPECT_EQ(QByteArray(field), QByteArray("\xB5g/m\xB3 \xB0"
                                            "C \x80\x89"));
    EXPECT_EQ(FromWindows1252(field), symbols);

    // The field of 20 holds 19 characters and the terminator, so the text is cut after the i.
    ToWindows1252(QString::fromUtf8("0123456789abcdefghijKLMN 中"), field);
    EXPECT_EQ(field[19], '\0');
    EXPECT_EQ(FromWindows1252(field), QStringLiteral("0123456789abcdefghi"));
    // A character that the code page lacks becomes a question mark.
    ToWindows1252(QString::fromUtf8("中"), field);
    EXPECT_EQ(QByteArray(field), QByteArray("?"));

    // A field filled to its last byte has no terminator; reading must stop at the size of the
    // array.
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(FromWindows1252(unterminated), QStringLiteral("abcd"));
}

} // namespace
