// The sensors behind a device's inputs: the device model table names the sensor of each input,
// and a channel that reads a standard sensor keeps the same number in its stored record.
#pragma once

#include <cstdint>

// The sensor a StandardSensor channel reads; it selects the channel's sensor description.
enum class SensorType : std::int32_t
{
    HygroTemperature = 2001, // also the "no particular sensor" value of fresh channels
    HygroHumidity = 2002,
    WindSpeed = 2003,
    SoundLevel = 2004,
    Th2Temperature = 2005,
    Th2Humidity = 2006,
    LoggerTemperature = 2007,
    Voltage = 2008,
    Current = 2009,
    Resistance = 2010,
    Frequency = 2011,
    Capacitance = 2012,
    LogRatio = 2013,
    Pressure = 2014,
    P310Temperature = 2015,
    P500Temperature = 2016,
    P510Temperature = 2017,
    P550Temperature = 2018,
    P570Temperature = 2019,
    P570Humidity = 2020,
    Rs2Temperature = 2021,
    Rs2Humidity = 2022,
    DescribedInput = 2023, // an input of the device described by its INI file
};
