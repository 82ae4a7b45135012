#include "channels/PredefinedFunctions.h"

#include "shell/Messages.h"

#include <algorithm>
#include <cmath>

namespace {

double WindChill(const FunctionContext&, const double* a)
{
    const double t = a[0];
    const double v = a[1];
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
    const double e = a[1] / 100.0 * es;
    double td = 100.0 * (std::pow(e / 288.68, 1.0 / 8.02) - 1.098);
    if (td < 0.0)
        td = 100.0 * (std::pow(e / 4.689, 1.0 / 12.3) - 1.486);
    return td;
}

double AmbientPressure(const FunctionContext& context, const double*)
{
    return double(context.ambientPressure / 100);
}

template <PredefinedFunctionId Id> double Humidity(const FunctionContext& context, const double*)
{
    return context.psychro.Result(Id);
}

using F = PredefinedFunctionId;

// A humidity function: its two arguments are a temperature channel and a humidity channel.
constexpr PredefinedFunction
OfTemperatureAndHumidity(unsigned nameId, double (*call)(const FunctionContext&, const double*))
{
    return {nameId, 2, {6210, 6211}, call};
}

constexpr PredefinedFunction Functions[PredefinedFunctionCount] = {
    {6103, 2, {5662, 5663}, WindChill},
    {6102, 2, {5664, 5665}, DewPoint},
    OfTemperatureAndHumidity(6194, Humidity<F::DewFrostPoint>),
    OfTemperatureAndHumidity(6195, Humidity<F::WetBulbTemperature>),
    OfTemperatureAndHumidity(6196, Humidity<F::AbsoluteHumidity>),
    OfTemperatureAndHumidity(6197, Humidity<F::SpecificHumidity>),
    OfTemperatureAndHumidity(6198, Humidity<F::Enthalpy>),
    OfTemperatureAndHumidity(6199, Humidity<F::MixingRatioByVolume>),
    OfTemperatureAndHumidity(6200, Humidity<F::MixingRatioByWeight>),
    OfTemperatureAndHumidity(6201, Humidity<F::SaturationVaporPressureAtTa>),
    OfTemperatureAndHumidity(6202, Humidity<F::SaturationVaporPressureAtTdf>),
    OfTemperatureAndHumidity(6203, Humidity<F::SaturationVaporPressureAtTw>),
    OfTemperatureAndHumidity(6204, Humidity<F::DryAirDensity>),
    OfTemperatureAndHumidity(6205, Humidity<F::MoistAirDensity>),
    OfTemperatureAndHumidity(6206, Humidity<F::PercentByVolume>),
    OfTemperatureAndHumidity(6207, Humidity<F::PercentByWeight>),
    OfTemperatureAndHumidity(6208, Humidity<F::EnhancementFactorAtTa>),
    OfTemperatureAndHumidity(6209, Humidity<F::EnhancementFactorAtTdf>),
    {6215, 1, {6210, 0}, AmbientPressure},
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
    if (!function || argc < function->argumentCount)
        return 0.0;
    const double result = function->call(context, arguments);
    return std::isfinite(result) ? result : 0.0;
}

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
        for (int i = 0; i < function->argumentCount; ++i)
            labels->append(LoadString(function->labelIds[i]));
    }
    return true;
}

bool IsHumidityFunction(PredefinedFunctionId id)
{
    return id >= PredefinedFunctionId::DewFrostPoint &&
           id <= PredefinedFunctionId::EnhancementFactorAtTdf;
}
