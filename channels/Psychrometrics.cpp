/*
 * Derives the properties of moist air from temperature, relative humidity and pressure, with
 * interpolated tables for saturation pressure and enhancement factor. PsychroState::Set does all
 * the calculation and stores the results; Result only picks one, scales it and replaces a
 * non-finite number by 0. Set must therefore run again after any input changes. Inside Set the
 * order is fixed: the dew point gives the actual vapour pressure, on which the wet bulb, densities
 * and mixing ratios rest.
 */
#include "channels/Psychrometrics.h"

#include <cmath>

// Entry i belongs to the temperature SvpTableFirstTemperature + i. The values must keep rising,
// because SaturationTemperature searches this same table as keys.
const float SvpTable[SvpTableSize] = {
    1.08167f, 1.23757f, 1.41417f, 1.614f,   1.83983f, 2.09476f, 2.38221f, 2.70596f, 3.07019f,
    3.4795f,  3.93899f, 4.45424f, 5.03142f, 5.67729f, 6.3993f,  7.20559f, 8.10509f, 9.1076f,
    10.2238f, 11.4654f, 12.8452f, 14.3772f, 16.0764f, 17.9595f, 20.0445f, 22.3509f, 24.9001f,
    27.715f,  30.8208f, 34.2445f, 38.0157f, 42.166f,  46.7298f, 51.7444f, 57.2497f, 63.2891f,
    69.9092f, 77.1603f, 85.0963f, 93.7755f, 103.26f,  113.618f, 124.921f, 137.246f, 150.676f,
    165.3f,   181.214f, 198.518f, 217.323f, 237.743f, 259.903f, 283.936f, 309.983f, 338.194f,
    368.731f, 401.764f, 437.475f, 476.057f, 517.717f, 562.672f, 611.154f, 657.072f, 705.954f,
    758.031f, 813.48f,  872.487f, 935.246f, 1001.96f, 1072.84f, 1148.11f, 1228.0f,  1312.74f,
    1402.59f, 1497.81f, 1598.67f, 1705.45f, 1818.44f, 1937.95f, 2064.29f, 2197.8f,  2338.8f,
    2487.67f, 2644.75f, 2810.44f, 2985.13f, 3169.22f, 3363.13f, 3567.31f, 3782.21f, 4008.29f,
    4246.03f, 4495.94f, 4758.53f, 5034.34f, 5323.91f, 5627.82f, 5946.64f, 6280.99f, 6631.47f,
    6998.74f, 7383.46f, 7786.3f,  8207.97f, 8649.18f, 9110.67f, 9593.22f, 10097.6f, 10624.6f,
    11175.1f, 11749.9f, 12349.9f, 12975.9f, 13629.0f, 14310.0f, 15019.9f, 15759.7f, 16530.4f,
    17333.1f, 18168.8f, 19038.7f, 19943.8f, 20885.2f, 21864.2f, 22882.0f, 23939.7f, 25038.7f,
    26180.2f, 27365.5f, 28596.0f, 29873.0f, 31197.9f, 32572.2f, 33997.3f, 35474.6f, 37005.8f,
    38592.4f, 40235.8f, 41937.8f, 43700.0f, 45524.0f, 47411.6f, 49364.5f, 51384.4f, 53473.1f,
    55632.6f, 57864.5f, 60170.9f, 62553.7f, 65014.8f, 67556.2f, 70180.0f, 72873.7f, 75654.8f,
    78525.4f, 81488.0f, 84544.8f, 87698.1f, 90950.3f, 94303.9f, 97761.3f, 101325.0f};

// Row keys of EnhancementTable. The steps are uneven, so a row is found by search and not by
// division; the order must stay ascending and match the rows.
const float EnhancementPressures[EnhancementPressureCount] = {
    0.0f,       3000.0f,     5000.0f,     7000.0f,     10000.0f,   20000.0f,   30000.0f,
    40000.0f,   50000.0f,    60000.0f,    80000.0f,    100000.0f,  120000.0f,  150000.0f,
    200000.0f,  300000.0f,   500000.0f,   1000000.0f,  2000000.0f, 3000000.0f, 5000000.0f,
    7000000.0f, 10000000.0f, 20000000.0f, 100000000.0f};

const float EnhancementTemperatures[EnhancementTemperatureCount] = {-60.0f, -20.0f, 0.0f,  20.0f,
                                                                    40.0f,  60.0f,  80.0f, 100.0f};

// Rows follow the pressures and columns the temperatures: 100000 Pa and 20 degrees is row 11,
// column 3, which holds 1.003952.
const float EnhancementTable[EnhancementPressureCount][EnhancementTemperatureCount] = {
    {1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f, 1.000000f},
    {1.000000f, 1.000066f, 1.000372f, 1.000265f, 1.000000f, 1.000000f, 1.000000f, 1.000000f},
    {1.000000f, 1.000151f, 1.000473f, 1.000671f, 1.000000f, 1.000000f, 1.000000f, 1.000000f},
    {1.000000f, 1.000235f, 1.000556f, 1.000878f, 1.000000f, 1.000000f, 1.000000f, 1.000000f},
    {1.000060f, 1.000363f, 1.000672f, 1.001078f, 1.000719f, 1.000000f, 1.000000f, 1.000000f},
    {1.000712f, 1.000789f, 1.001038f, 1.001501f, 1.001892f, 1.000018f, 1.000000f, 1.000000f},
    {1.001365f, 1.001216f, 1.001396f, 1.001837f, 1.002451f, 1.001868f, 1.000000f, 1.000000f},
    {1.002018f, 1.001643f, 1.001753f, 1.002152f, 1.002856f, 1.002904f, 1.000000f, 1.000000f},
    {1.002672f, 1.002070f, 1.002109f, 1.002458f, 1.003200f, 1.003613f, 1.000511f, 1.000000f},
    {1.003326f, 1.002497f, 1.002465f, 1.002760f, 1.003514f, 1.004160f, 1.002090f, 1.000000f},
    {1.004635f, 1.003352f, 1.003177f, 1.003358f, 1.004094f, 1.005008f, 1.004212f, 1.000000f},
    {1.005946f, 1.004208f, 1.003889f, 1.003952f, 1.004645f, 1.005693f, 1.005644f, 1.000000f},
    {1.007259f, 1.005064f, 1.004601f, 1.004543f, 1.005180f, 1.006296f, 1.006728f, 1.002583f},
    {1.009232f, 1.006350f, 1.005670f, 1.005430f, 1.005968f, 1.007120f, 1.008009f, 1.005564f},
    {1.012528f, 1.008497f, 1.007454f, 1.006906f, 1.007262f, 1.008384f, 1.009681f, 1.008907f},
    {1.019152f, 1.012805f, 1.011031f, 1.009859f, 1.009824f, 1.010753f, 1.012332f, 1.013147f},
    {1.032531f, 1.021476f, 1.018223f, 1.015788f, 1.014930f, 1.015309f, 1.016811f, 1.018687f},
    {1.066753f, 1.043480f, 1.036426f, 1.030756f, 1.027764f, 1.026554f, 1.027099f, 1.029142f},
    {1.143026f, 1.091247f, 1.072547f, 1.059957f, 1.052776f, 1.048852f, 1.047134f, 1.047017f},
    {1.225501f, 1.140630f, 1.112746f, 1.092488f, 1.080131f, 1.072482f, 1.067955f, 1.065650f},
    {1.416348f, 1.248108f, 1.197722f, 1.160576f, 1.136992f, 1.121349f, 1.110849f, 1.103915f},
    {1.645368f, 1.367493f, 1.289188f, 1.232908f, 1.196847f, 1.172443f, 1.155466f, 1.143555f},
    {2.071022f, 1.569670f, 1.439647f, 1.349945f, 1.292589f, 1.253483f, 1.225773f, 1.205699f},
    {3.662951f, 2.286305f, 1.975351f, 1.757766f, 1.624884f, 1.533804f, 1.467482f, 1.417031f},
    {16.398621f, 8.040557f, 6.245896f, 5.021570f, 4.278342f, 3.769228f, 3.398661f, 3.116861f},
};

namespace {

// Temperatures of the saturation table's nodes.
struct SvpKeys
{
    float values[SvpTableSize];
    // Being constexpr, the node temperatures are ready before any dynamic initialisation, so a
    // lookup from another static object's constructor finds them filled.
    constexpr SvpKeys() : values()
    {
        for (int i = 0; i < SvpTableSize; ++i)
            values[i] = SvpTableFirstTemperature + float(i);
    }
};
constexpr SvpKeys SvpTemperatures;

// Indices of the two adjacent nodes around key.
void Bracket(const float* keys, int count, float key, int& low, int& high)
{
    // The direction is taken from the two end keys, so rising and falling tables both work. A key
    // beyond either end leaves the outermost pair, never a single node. Needs at least two keys,
    // which TableLookup checks.
    const bool ascending = keys[count - 1] > keys[0];
    low = 0;
    high = count - 1;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        if ((key >= keys[middle]) == ascending)
            low = middle;
        else
            high = middle;
    }
}

// Does not clamp: a key outside k0..k1 continues the straight line. Equal keys return v0 to avoid
// dividing by zero.
float Interpolate(float k0, float v0, float k1, float v1, float key)
{
    if (k0 == k1)
        return v0;
    return v0 + (v1 - v0) * (key - k0) / (k1 - k0);
}

// The secant method shared by the dew point and wet bulb iterations: at most 11
// steps, ending early when two successive residuals are exactly equal.
template <typename Residual> float Secant(float x0, float r0, float x1, Residual residual)
{
    // r0 must be the residual at x0, so that each step evaluates only the newer point. With
    // residual 2x - 4, x0 = 0, r0 = -4 and x1 = 1, the first step gives r1 = -2 and moves to 2,
    // where the residual is 0.
    for (int step = 0; step < 11; ++step) {
        const float r1 = residual(x1);
        // Equal residuals would also make the divisor below zero, so this test has to come before
        // the division.
        if (r1 == r0)
            break;
        const float x2 = x1 - r1 * (x1 - x0) / (r1 - r0);
        x0 = x1;
        r0 = r1;
        x1 = x2;
    }
    // Nothing reports a failure to converge: after the last step the newest guess is returned as
    // it is, and a NaN is passed on.
    return x1;
}

double Finite(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

float TableLookup(const float* keys, const float* values, int count, float key)
{
    // An empty table gives 0 and a single entry gives its value for every key. From two entries
    // on, keys outside the table are extrapolated from the end pair.
    if (count < 2)
        return count == 1 ? values[0] : 0.0f;
    int low = 0;
    int high = 0;
    Bracket(keys, count, key, low, high);
    return Interpolate(keys[low], values[low], keys[high], values[high], key);
}

float SaturationVapourPressure(float celsius)
{
    return TableLookup(SvpTemperatures.values, SvpTable, SvpTableSize, celsius);
}

// Inverse of SaturationVapourPressure: the same two arrays with keys and values exchanged, so both
// directions follow the same straight segments.
float SaturationTemperature(float pascal)
{
    return TableLookup(SvpTable, SvpTemperatures.values, SvpTableSize, pascal);
}

float EnhancementFactor(float pascal, float celsius)
{
    int low = 0;
    int high = 0;
    // Interpolates in temperature within the two neighbouring pressure rows, then between those
    // results in pressure. For 90000 Pa and 20 degrees the rows give 1.003358 and 1.003952, and
    // the midpoint is 1.003655.
    Bracket(EnhancementPressures, EnhancementPressureCount, pascal, low, high);
    const float lowRow = TableLookup(EnhancementTemperatures, EnhancementTable[low],
                                     EnhancementTemperatureCount, celsius);
    const float highRow = TableLookup(EnhancementTemperatures, EnhancementTable[high],
                                      EnhancementTemperatureCount, celsius);
    return Interpolate(EnhancementPressures[low], lowRow, EnhancementPressures[high], highRow,
                       pascal);
}

// The humidity rh is a fraction, 1 meaning saturation, unlike the percent that DewPoint takes.
// Temperature is in degrees Celsius and pressure in Pa.
void PsychroState::Set(float ta, float rh, float pa)
{
    const float tk = ta + 273.15f;
    m_fa = EnhancementFactor(pa, ta);
    m_esa = SaturationVapourPressure(ta);

    // Dew/frost point: where the saturated vapour pressure (with its enhancement) equals the
    // actual one.
    const float esaFa = m_esa * m_fa;
    // At x = ta the pressure ratio is 1, so the starting residual is 1 - rh without a table
    // lookup. The second guess ignores the enhancement factor, which is close to 1 at ordinary
    // pressures, so it already lies near the root.
    m_tdf = Secant(ta, 1.0f - rh, SaturationTemperature(rh * m_esa), [&](float x) {
        return SaturationVapourPressure(x) * EnhancementFactor(pa, x) / esaFa - rh;
    });
    m_esTdf = SaturationVapourPressure(m_tdf);
    m_fTdf = EnhancementFactor(pa, m_tdf);
    // The actual vapour pressure is taken from the dew point just found, not from rh, so an error
    // in the iteration carries over into the quantities below.
    const float e = m_esTdf * m_fTdf;

    // Wet bulb: the psychrometer equation.
    const auto wetBulb = [&](float x) {
        // Zero where the saturation pressure at x equals the dew point's pressure plus the term
        // for cooling from ta to x. The enhancement factor is left out on both sides.
        return SaturationVapourPressure(x) -
               ((ta - x) * (1.0f - 0.00115f * x) * pa * 0.00066f + m_esTdf);
    };
    // At x = ta the cooling term vanishes, which leaves m_esa - m_esTdf as the first residual. The
    // second guess is halfway to the dew point, since the wet bulb lies between the two
    // temperatures.
    m_tw = Secant(ta, m_esa - m_esTdf, (m_tdf + ta) * 0.5f, wetBulb);
    m_esTw = SaturationVapourPressure(m_tw);

    m_ah = e * 18.02f / (tk * 8.31432f);
    // Relates the vapour to the dry air alone, whereas m_pv below relates it to the total: 2000 Pa
    // of vapour in 100000 Pa gives about 0.0204 here and 0.02 there. If e equals pa this is
    // infinite, and so are the two values built on it.
    m_mrv = e / (pa - e);
    // The factor is 18.02 / 28.9645, the two weights used in the lines below, so they have to
    // change together.
    m_mrw = m_mrv * 0.6221409f;
    m_h = ta * 1.005f + (ta * 1.805f + 2500.9f) * m_mrw;
    // Vapour mass over total mass, which is the same as m_ah divided by m_moistDensity.
    m_sh = e * 18.02f / ((pa - e) * 28.9645f + e * 18.02f);
    m_dryDensity = (pa - e) * 28.9645f / (tk * 8.31432f);
    m_moistDensity = (e * 18.02f + (pa - e) * 28.9645f) / (tk * 8.31432f);
    m_pv = e / pa;
}

double PsychroState::Result(PredefinedFunctionId function) const
{
    // The formulas give vapour pressures in Pa and densities in g/m³; the channels of these
    // functions show hPa and µg/m³, so the numbers are scaled to match the unit shown.
    constexpr double PascalToHectopascal = 0.01;
    constexpr double GramToMicrogram = 1e6;
    using F = PredefinedFunctionId;
    // Ids that are not humidity functions, such as WindChill or AmbientPressure, fall to the
    // default and give 0. The scaling is done only here; the members stay in the formulas' units,
    // so 101325 Pa leaves as 1013.25.
    switch (function) {
    case F::DewFrostPoint:
        return Finite(m_tdf);
    case F::WetBulbTemperature:
        return Finite(m_tw);
    case F::AbsoluteHumidity:
        return Finite(m_ah * GramToMicrogram);
    case F::SpecificHumidity:
        return Finite(m_sh);
    case F::Enthalpy:
        return Finite(m_h);
    case F::MixingRatioByVolume:
        return Finite(m_mrv);
    case F::MixingRatioByWeight:
        return Finite(m_mrw);
    case F::SaturationVaporPressureAtTa:
        return Finite(m_esa * PascalToHectopascal);
    case F::SaturationVaporPressureAtTdf:
        return Finite(m_esTdf * PascalToHectopascal);
    case F::SaturationVaporPressureAtTw:
        return Finite(m_esTw * PascalToHectopascal);
    case F::DryAirDensity:
        return Finite(m_dryDensity * GramToMicrogram);
    case F::MoistAirDensity:
        return Finite(m_moistDensity * GramToMicrogram);
    case F::PercentByVolume:
        return Finite(m_pv);
    case F::PercentByWeight:
        // Shares m_sh with SpecificHumidity, because both are the vapour's share of the total
        // mass.
        return Finite(m_sh);
    case F::EnhancementFactorAtTa:
        return Finite(m_fa);
    case F::EnhancementFactorAtTdf:
        return Finite(m_fTdf);
    default:
        return 0.0;
    }
}
