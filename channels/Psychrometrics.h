// The psychrometric state: dew/frost point, wet bulb temperature and the humidity quantities
// derived from air temperature, relative humidity and ambient pressure, computed from the
// saturation vapour pressure table and the enhancement factor table in single precision.
#pragma once

#include "channels/ChannelRecord.h"

// Saturation vapour pressure in Pa at -60..100 °C in steps of 1 K (over ice below 0 °C).
inline constexpr int SvpTableSize = 161;
inline constexpr float SvpTableFirstTemperature = -60.0f;
extern const float SvpTable[SvpTableSize];

// Enhancement factor f by pressure (rows, Pa) and temperature (columns, °C).
inline constexpr int EnhancementPressureCount = 25;
inline constexpr int EnhancementTemperatureCount = 8;
extern const float EnhancementPressures[EnhancementPressureCount];
extern const float EnhancementTemperatures[EnhancementTemperatureCount];
extern const float EnhancementTable[EnhancementPressureCount][EnhancementTemperatureCount];

// The straight line through the two adjacent nodes around `key` (found by bisection; nodes
// ascending or descending); keys beyond the ends are extrapolated from the outermost pair.
float TableLookup(const float* keys, const float* values, int count, float key);

float SaturationVapourPressure(float celsius);
// The inverse of SaturationVapourPressure: the temperature of a vapour pressure.
float SaturationTemperature(float pascal);
float EnhancementFactor(float pascal, float celsius);

class PsychroState
{
public:
    // Computes every result for air temperature ta (°C), relative humidity rh (fraction) and
    // ambient pressure pa (Pa).
    void Set(float ta, float rh, float pa);

    // The result of humidity function 2..17 in its channel's base unit (vapour pressures in
    // hPa, absolute humidity and air densities in µg/m³); 0 for any other id or when the
    // computation broke down (for example at zero pressure).
    double Result(PredefinedFunctionId function) const;

private:
    float m_fa = 0, m_esa = 0, m_tdf = 0, m_esTdf = 0, m_fTdf = 0, m_tw = 0, m_esTw = 0;
    float m_ah = 0, m_mrv = 0, m_mrw = 0, m_h = 0, m_sh = 0, m_dryDensity = 0, m_moistDensity = 0,
          m_pv = 0;
};
