/*
 * Computes channel functions either from argument values or from an already calculated
 * psychrometric state, through one constant table of function pointers. CallPredefinedFunction
 * finds the entry by id, checks the argument count, runs the function and replaces a non-finite
 * result by 0. Wind chill and dew point work from their arguments alone. The humidity entries only
 * fetch a stored result, so the state in the context must have been set for the current inputs
 * before the call.
 */
#include "channels/PredefinedFunctions.h"

#include "ResourceIds.h"
#include "shell/Messages.h"

#include <algorithm>
#include <cmath>

namespace {

// Takes the temperature in a[0] and the wind speed in a[1]. At 0 degrees, speed 9 gives about
// -2.25, while speed 4 gives about 3.49, which the final minimum cuts to 0 so that wind never
// warms.
double WindChill(const FunctionContext&, const double* a)
{
    const double t = a[0];
    const double v = a[1];
    // Near-calm air returns the temperature itself; this also keeps negative speeds away from the
    // square root.
    if (v <= 0.1)
        return t;
    const double w = 33.0 + (t - 33.0) * 0.045 * (10.45 + 5.27 * std::sqrt(v) - 0.28 * v);
    return std::min(w, t);
}

// Dew point by the power laws of the saturation vapour pressure over water and over ice.
double DewPoint(const FunctionContext&, const double* a)
{
    const double t = a[0];
    const double es = t >= 0.0 ? 288.68 * std::pow(1.098 + t / 100.0, 8.02)
                               : 4.689 * std::pow(1.486 + t / 100.0, 12.3);
    // Humidity is in percent, so 50 halves the saturation pressure.
    const double e = a[1] / 100.0 * es;
    // Inverts the law over water first; a result below zero means that law does not apply, and the
    // law over ice is inverted instead. Zero humidity gives -148.6. A negative one gives NaN,
    // which CallPredefinedFunction turns into 0.
    double td = 100.0 * (std::pow(e / 288.68, 1.0 / 8.02) - 1.098);
    if (td < 0.0)
        td = 100.0 * (std::pow(e / 4.689, 1.0 / 12.3) - 1.486);
    return td;
}

double AmbientPressure(const FunctionContext& context, const double*)
{
    // The division is done in integers before the conversion, so 101325 gives 1013.
    return double(context.ambientPressure / 100);
}

// The id is a template parameter so that each humidity function has its own plain function address
// for the table.
template <PredefinedFunctionId Id> double Humidity(const FunctionContext& context, const double*)
{
    return context.psychro.Result(Id);
}

using F = PredefinedFunctionId;

// A humidity function: its two arguments are a temperature channel and a humidity channel.
constexpr PredefinedFunction
OfTemperatureAndHumidity(unsigned nameId, double (*call)(const FunctionContext&, const double*))
{
    return {nameId, 2, {IdsTemperatureChannel, IdsHumidityChannel}, call};
}

// Entries must stand in the order of PredefinedFunctionId: the id is the index, and an entry holds
// no id to check against. Ambient pressure ignores its argument but still demands one from the
// caller.
constexpr PredefinedFunction Functions[PredefinedFunctionCount] = {
    {IdsWindChill, 2, {IdsWindChillTemperatureChannel, IdsWindSpeedChannel}, WindChill},
    {IdsDewPoint, 2, {IdsDewPointTemperatureChannel, IdsDewPointHumidityChannel}, DewPoint},
    OfTemperatureAndHumidity(IdsDewFrostPoint, Humidity<F::DewFrostPoint>),
    OfTemperatureAndHumidity(IdsWetBulbTemperature, Humidity<F::WetBulbTemperature>),
    OfTemperatureAndHumidity(IdsAbsoluteHumidity, Humidity<F::AbsoluteHumidity>),
    OfTemperatureAndHumidity(IdsSpecificHumidity, Humidity<F::SpecificHumidity>),
    OfTemperatureAndHumidity(IdsEnthalpy, Humidity<F::Enthalpy>),
    OfTemperatureAndHumidity(IdsMixingRatioVolume, Humidity<F::MixingRatioByVolume>),
    OfTemperatureAndHumidity(IdsMixingRatioWeight, Humidity<F::MixingRatioByWeight>),
    OfTemperatureAndHumidity(IdsSaturationVaporPressure, Humidity<F::SaturationVaporPressureAtTa>),
    OfTemperatureAndHumidity(IdsSaturationVaporPressureTdf,
                             Humidity<F::SaturationVaporPressureAtTdf>),
    OfTemperatureAndHumidity(IdsSaturationVaporPressureTw,
                             Humidity<F::SaturationVaporPressureAtTw>),
    OfTemperatureAndHumidity(IdsDryAirDensity, Humidity<F::DryAirDensity>),
    OfTemperatureAndHumidity(IdsMoistAirDensity, Humidity<F::MoistAirDensity>),
    OfTemperatureAndHumidity(IdsPercentVolume, Humidity<F::PercentByVolume>),
    OfTemperatureAndHumidity(IdsPercentWeight, Humidity<F::PercentByWeight>),
    OfTemperatureAndHumidity(IdsEnhancementFactorTa, Humidity<F::EnhancementFactorAtTa>),
    OfTemperatureAndHumidity(IdsEnhancementFactorTdf, Humidity<F::EnhancementFactorAtTdf>),
    {IdsAmbientPressure, 1, {IdsTemperatureChannel, 0}, AmbientPressure},
};

} // namespace

const PredefinedFunction* FindPredefinedFunction(PredefinedFunctionId id)
{
    const int index = int(id);
    return index >= 0 && index < PredefinedFunctionCount ? &Functions[index] : nullptr;
}

double CallPredefinedFunction(PredefinedFunctionId id, const FunctionContext& context, int argc,
                              const double* arguments)
{
    const PredefinedFunction* function = FindPredefinedFunction(id);
    // Tested before the call because the functions index their arguments unchecked. Surplus
    // arguments are accepted.
    if (!function || argc < function->argumentCount)
        return 0.0;
    const double result = function->call(context, arguments);
    return std::isfinite(result) ? result : 0.0;
}

// Each output pointer may be null, and an unknown id leaves all outputs untouched.
bool GetFunctionInfo(PredefinedFunctionId id, QString* name, int* argumentCount,
                     QStringList* labels)
{
    const PredefinedFunction* function = FindPredefinedFunction(id);
    if (!function)
        return false;
    if (name)
        *name = LoadString(function->nameId);
    if (argumentCount)
        *argumentCount = function->argumentCount;
    if (labels) {
        labels->clear();
        // Stops at the argument count, so the unused label id 0 of a one-argument function is not
        // loaded.
        for (int i = 0; i < function->argumentCount; ++i)
            labels->append(LoadString(function->labelIds[i]));
    }
    return true;
}

bool IsHumidityFunction(PredefinedFunctionId id)
{
    // A range test, so the humidity ids must stay contiguous in the enumeration. DewPoint lies
    // outside it because it computes from its arguments.
    return id >= PredefinedFunctionId::DewFrostPoint &&
           id <= PredefinedFunctionId::EnhancementFactorAtTdf;
}
