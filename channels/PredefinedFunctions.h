// Predefined functions of channels: wind chill, dew point, the ambient pressure and the
// humidity functions that read the psychrometric state. One dispatch table, indexed by
// PredefinedFunctionId, with each function's name, argument labels and argument count.
#pragma once

#include "channels/ChannelRecord.h"
#include "channels/Psychrometrics.h"

#include <QString>
#include <QStringList>

// What a function may read besides its arguments.
struct FunctionContext
{
    const PsychroState& psychro;
    int ambientPressure; // Pa
};

struct PredefinedFunction
{
    unsigned nameId;
    int argumentCount;
    unsigned labelIds[2];
    // Arguments in the base units of their channels; the result in the base unit of the
    // function's channel.
    double (*call)(const FunctionContext& context, const double* arguments);
};

// The entry of a function id, nullptr outside 0..18.
const PredefinedFunction* FindPredefinedFunction(PredefinedFunctionId id);

// Calls function id with argc arguments; 0 for an unknown id, too few arguments or a numeric
// fault inside the function.
double CallPredefinedFunction(PredefinedFunctionId id, const FunctionContext& context, int argc,
                              const double* arguments);

// Name, argument count and argument labels for the channel editor; false for an unknown id.
bool GetFunctionInfo(PredefinedFunctionId id, QString* name, int* argumentCount,
                     QStringList* labels);

// The humidity functions (2..17) read the psychrometric state instead of their arguments.
bool IsHumidityFunction(PredefinedFunctionId id);
