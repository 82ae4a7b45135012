// Predefined functions and the psychrometric state, checked against a calculation of our own:
// plain double-precision interpolation of the same published tables and bisection instead of
// the secant iterations, plus a physical formula to check the tables themselves.
#include "channels/PredefinedFunctions.h"
#include "channels/Psychrometrics.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using F = PredefinedFunctionId;

// Each call gets a new PsychroState, so no result carries over from an earlier one. Two arguments
// are passed even to functions that need only one; the pressure is in Pa.
double Call(F id, double a, double b = 0.0, int pressure = 101325)
{
    PsychroState state;
    const double arguments[2] = {a, b};
    return CallPredefinedFunction(id, FunctionContext{state, pressure}, 2, arguments);
}

TEST(PredefinedFunctions, WindChillDewPointAndPressure)
{
    // With almost no wind, or a negative speed, the air temperature comes back unchanged instead
    // of going through the formula, which takes the root of the speed.
    EXPECT_EQ(Call(F::WindChill, -5, 0.1), -5);
    EXPECT_EQ(Call(F::WindChill, -5, -3), -5);
    // The factor -38 is the air temperature minus 33, here -5 - 33. The expected result is about
    // -19.9.
    EXPECT_NEAR(Call(F::WindChill, -5, 30),
                33 + (-38) * 0.045 * (10.45 + 5.27 * std::sqrt(30.0) - 0.28 * 30), 1e-12);
    // At 40 degrees and a wind of 80 the formula alone would give about 44.1. The result is held
    // at the air temperature, since wind chill must not make the air warmer.
    EXPECT_EQ(Call(F::WindChill, 40, 80), 40);
    EXPECT_LE(Call(F::WindChill, 40, 5), 40);
    for (double t : {0.0, 5.0, 20.0, 45.0})
        EXPECT_NEAR(Call(F::DewPoint, t, 100), t, 1e-9) << t;
    EXPECT_LT(Call(F::DewPoint, -10, 50), -10);
    EXPECT_NEAR(Call(F::DewPoint, 20, 50), 9.3, 0.2);
    EXPECT_EQ(Call(F::DewPoint, -200, 50), 0) << "a fault inside the function gives 0";
    // The pressure is divided by 100 and cut to a whole number, not rounded: 101399 gives 1013 and
    // 99 gives 0.
    EXPECT_EQ(Call(F::AmbientPressure, 0, 0, 101399), 1013);
    EXPECT_EQ(Call(F::AmbientPressure, 0, 0, 99), 0);

    PsychroState state;
    const double one = 20;
    EXPECT_EQ(CallPredefinedFunction(F::WindChill, {state, 0}, 1, &one), 0) << "too few";
    EXPECT_EQ(CallPredefinedFunction(F::AmbientPressure, {state, 100000}, 1, &one), 1000);
    // The count says two, but the pointer leads to a single value, so an unknown id has to be
    // turned down before any argument is read.
    EXPECT_EQ(CallPredefinedFunction(F(19), {state, 0}, 2, &one), 0);
    EXPECT_EQ(FindPredefinedFunction(F(-1)), nullptr);

    QString name;
    int count = 0;
    QStringList labels;
    ASSERT_TRUE(GetFunctionInfo(F::AmbientPressure, &name, &count, &labels));
    EXPECT_EQ(name, QStringLiteral("Ambient Pressure"));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(labels, QStringList{QStringLiteral("Temperature channel")});
    ASSERT_TRUE(GetFunctionInfo(F::WindChill, &name, &count, &labels));
    EXPECT_EQ(labels.size(), 2);
}

TEST(TableLookup, InterpolatesExtrapolatesAndToleratesEqualKeys)
{
    const float up[] = {0, 10, 20, 30};
    const float values[] = {0, 100, 400, 900};
    // 15 is halfway between the keys 10 and 20, so the result is halfway between 100 and 400.
    // Outside the table the nearest segment is extended: 40 continues the last slope of 50 per
    // unit to 900 + 500 = 1400, and -5 continues the first slope of 10 to -50.
    EXPECT_FLOAT_EQ(TableLookup(up, values, 4, 15), 250);
    EXPECT_FLOAT_EQ(TableLookup(up, values, 4, 30), 900);
    EXPECT_FLOAT_EQ(TableLookup(up, values, 4, 40), 1400);
    EXPECT_FLOAT_EQ(TableLookup(up, values, 4, -5), -50);
    // Keys may also fall; 25 is halfway between 30 and 20 and gives 50.
    const float down[] = {30, 20, 10, 0};
    EXPECT_FLOAT_EQ(TableLookup(down, values, 4, 25), 50);
    // Equal neighbouring keys would make the interpolation divide by zero; the lookup answers 0
    // instead.
    const float flat[] = {5, 5};
    EXPECT_FLOAT_EQ(TableLookup(flat, values, 2, 7), 0);

    EXPECT_FLOAT_EQ(SaturationVapourPressure(20), 2338.8f);
    EXPECT_FLOAT_EQ(SaturationVapourPressure(20.5f), (2338.8f + 2487.67f) / 2);
    EXPECT_NEAR(SaturationTemperature(2338.8f), 20, 1e-4);
    // 101325 Pa lies between the 100000 and 120000 rows.
    const double w = (101325.0 - 100000.0) / 20000.0;
    // The weight is 1325 / 20000 = 0.06625, which puts the factor at about 1.003991.
    EXPECT_NEAR(EnhancementFactor(101325, 20), 1.003952 + w * (1.004543 - 1.003952), 1e-6);
}

// --- the calculation of our own ---

// Sonntag's formulas for the saturation vapour pressure over water and over ice (Pa).
double Sonntag(double celsius)
{
    const double t = celsius + 273.15;
    if (celsius >= 0)
        return std::exp(-6096.9385 / t + 21.2409642 - 2.711193e-2 * t + 1.673952e-5 * t * t +
                        2.433502 * std::log(t));
    return std::exp(-6024.5282 / t + 29.32707 + 1.0613868e-2 * t - 1.3198825e-5 * t * t -
                    0.49382577 * std::log(t));
}

TEST(Psychrometrics, SaturationTableAgreesWithThePhysicalFormula)
{
    for (int i = 0; i < SvpTableSize; ++i) {
        // Entry i of the table belongs to -60 + i °C. The check uses the ratio, because an
        // absolute tolerance that suits warm air would say nothing about the tiny pressures at -60
        // °C.
        const double t = -60 + i;
        EXPECT_NEAR(SvpTable[i] / Sonntag(t), 1.0, 0.003) << t << " °C";
    }
}

// Interpolates the saturation table in double precision. The index is clamped so that entry i + 1
// exists, but the fraction comes from the unclamped temperature, so values outside the table
// continue the end segment: -70 gives i = 0 and a fraction of -10. The bisection below relies on
// this, as it starts at -100.
double Es(double t)
{
    const double position = std::clamp(t + 60.0, 0.0, double(SvpTableSize - 1));
    const int i = std::min(int(position), SvpTableSize - 2);
    const double fraction = t + 60.0 - i;
    return SvpTable[i] + (SvpTable[i + 1] - SvpTable[i]) * fraction;
}

// Interpolates one pressure row over the temperature. The search stops at the last segment, so j +
// 1 stays inside the table and temperatures beyond either end are extrapolated.
double RowValue(int row, double t)
{
    int j = 0;
    while (j < EnhancementTemperatureCount - 2 && t > EnhancementTemperatures[j + 1])
        ++j;
    const double t0 = EnhancementTemperatures[j];
    const double t1 = EnhancementTemperatures[j + 1];
    return EnhancementTable[row][j] +
           (EnhancementTable[row][j + 1] - EnhancementTable[row][j]) * (t - t0) / (t1 - t0);
}

// Interpolates both neighbouring pressure rows over the temperature first and then between the two
// results over the pressure.
double Enhancement(double p, double t)
{
    int i = 0;
    while (i < EnhancementPressureCount - 2 && p > EnhancementPressures[i + 1])
        ++i;
    const double p0 = EnhancementPressures[i];
    const double p1 = EnhancementPressures[i + 1];
    return RowValue(i, t) + (RowValue(i + 1, t) - RowValue(i, t)) * (p - p0) / (p1 - p0);
}

// Halves the interval and keeps the half in which the sign changes. The caller must supply ends
// with different signs; without a sign change the result simply runs to the upper end. There is no
// tolerance, as 200 halvings take the intervals used here down to the precision of a double.
template <typename Function> double Bisect(double low, double high, Function f)
{
    double fLow = f(low);
    for (int i = 0; i < 200; ++i) {
        const double middle = (low + high) / 2;
        const double fMiddle = f(middle);
        if ((fMiddle < 0) == (fLow < 0)) {
            low = middle;
            fLow = fMiddle;
        } else {
            high = middle;
        }
    }
    return (low + high) / 2;
}

// The index is the function id. Entries 0 and 1 stay zero and are not compared.
struct Expected
{
    double values[18];
};

Expected Independent(double ta, double rhPercent, double pa)
{
    const double rh = rhPercent / 100;
    const double fa = Enhancement(pa, ta);
    const double esa = Es(ta);
    const double e = rh * esa * fa;
    // The dew or frost point is where saturated air has the vapour pressure e. The upper end lies
    // one degree over ta, because at 100 % the root is ta itself and needs a sign change around
    // it.
    const double tdf =
        Bisect(-100, ta + 1, [&](double x) { return Es(x) * Enhancement(pa, x) - e; });
    const double esTdf = Es(tdf);
    // The wet bulb temperature solves the psychrometer equation between the dew point and the air
    // temperature. One degree of margin on both sides keeps the signs different even in saturated
    // air, where all three temperatures meet.
    const double tw = Bisect(tdf - 1, ta + 1, [&](double x) {
        return Es(x) - ((ta - x) * (1 - 0.00115 * x) * pa * 0.00066 + esTdf);
    });
    const double tk = ta + 273.15;
    const double mrv = e / (pa - e);
    // Turns the ratio by volume into one by mass: 0.6221409 is 18.02 / 28.9645, the two factors
    // used in the next line.
    const double mrw = mrv * 0.6221409;
    const double sh = e * 18.02 / ((pa - e) * 28.9645 + e * 18.02);
    Expected x{};
    x.values[2] = tdf;
    x.values[3] = tw;
    x.values[4] = e * 18.02 / (tk * 8.31432) * 1e6;
    x.values[5] = sh;
    x.values[6] = ta * 1.005 + (ta * 1.805 + 2500.9) * mrw;
    x.values[7] = mrv;
    x.values[8] = mrw;
    x.values[9] = esa / 100;
    x.values[10] = esTdf / 100;
    x.values[11] = Es(tw) / 100;
    x.values[12] = (pa - e) * 28.9645 / (tk * 8.31432) * 1e6;
    x.values[13] = (e * 18.02 + (pa - e) * 28.9645) / (tk * 8.31432) * 1e6;
    x.values[14] = e / pa;
    x.values[15] = sh;
    x.values[16] = fa;
    x.values[17] = Enhancement(pa, tdf);
    return x;
}

// The display resolution of each humidity result (from the channel defaults of the
// hygro-thermometers), indexed by function id.
constexpr double Resolution[18] = {0,    0,    0.1,  0.1,   10000, 1e-5, 0.01, 0.01, 0.01,
                                   0.01, 0.01, 0.01, 10000, 10000, 1e-5, 1e-5, 0.01, 0.01};

TEST(Psychrometrics, AgreesWithOurOwnCalculationToTheDisplayResolution)
{
    int checked = 0;
    for (int pressure : {101325, 90000}) {
        for (double ta = -40; ta <= 60; ta += 2.5) {
            for (double rh = 5; rh <= 100; rh += 5) {
                const Expected x = Independent(ta, rh, pressure);
                PsychroState state;
                // The state takes the humidity as a ratio, so 55 % goes in as 0.55, while the
                // calculation above takes percent.
                state.Set(float(ta), float(rh / 100), float(pressure));
                for (int id = 2; id <= 17; ++id) {
                    const double got = state.Result(F(id));
                    // Half the display resolution is the largest difference allowed, so each
                    // quantity is judged by what a user could see.
                    EXPECT_NEAR(got, x.values[id], Resolution[id] / 2)
                        << "function " << id << " at " << ta << " °C, " << rh << " %, " << pressure
                        << " Pa";
                }
                ++checked;
            }
        }
    }
    // From -40 to 60 in steps of 2.5 there are 41 temperatures, with 20 humidities and 2
    // pressures. The step is exact in binary, so 60 is reached; the count fails if a loop loses a
    // case.
    EXPECT_EQ(checked, 2 * 41 * 20);
}

TEST(Psychrometrics, SaturatedAirAndBrokenInputs)
{
    PsychroState state;
    state.Set(20, 1, 101325);
    EXPECT_NEAR(state.Result(F::DewFrostPoint), 20, 1e-3);
    EXPECT_NEAR(state.Result(F::WetBulbTemperature), 20, 1e-3);
    // These two functions are not results of the humidity state, so it answers 0 for them.
    EXPECT_EQ(state.Result(F::WindChill), 0);
    EXPECT_EQ(state.Result(F::AmbientPressure), 0);
    // With zero pressure, and below with NoValue as the temperature, the results need not mean
    // anything but must stay finite.
    state.Set(20, 0.5f, 0);
    for (int id = 2; id <= 17; ++id)
        EXPECT_TRUE(std::isfinite(state.Result(F(id)))) << id;
    state.Set(float(NoValue), 0.5f, 101325);
    for (int id = 2; id <= 17; ++id)
        EXPECT_TRUE(std::isfinite(state.Result(F(id)))) << id;
}

} // namespace
