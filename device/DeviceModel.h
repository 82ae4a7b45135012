// The device model table: one row per supported instrument (device type 0..14) with its line
// settings, request, framing and the pure decoder that turns a frame group into raw input
// values. Generic code (serial driver, proxy) reads traits from the row, never from the type.
//
// Threads: the table is read by the main thread and, through the reader's own copy of the
// framing columns, by nothing else. Only start-up (BindDescribedDevice) changes row 14,
// before any port is opened.
#pragma once

#include "device/SensorType.h"
#include "shell/NoValue.h"

#include <cstdint>
#include <string_view>

class QString;

// The number of device types: rows 0 .. DeviceTypeCount - 1 of the table.
inline constexpr int DeviceTypeCount = 15;
// A device type the program supports; settings, arguments and command lines may hold others.
constexpr bool IsDeviceType(int type)
{
    return type >= 0 && type < DeviceTypeCount;
}
// The device type whose decoding is described by a file.
inline constexpr int DescribedDeviceType = 14;
// The longest frame terminator a device row holds (a description file may name one this long).
inline constexpr int MaxTerminatorLength = 50;

// Decodes frame text `s` (all frames of the group, separated by their terminators, without the
// last one) into values[0..count-1], which the caller has set to NoValue. Pure: no I/O except
// the logs of the described device. Never allocates for the fixed device types.
using DecodeFunction = void (*)(std::string_view s, double* values, int count);
// Builds one frame group of the program's internal simulator into buffer (at most size bytes)
// and returns its length.
using SimulateFunction = int (*)(char* buffer, int size);

// The default channel table a device starts with (built by the channel defaults).
enum class DefaultChannels : std::uint8_t
{
    // Temperature and humidity inputs, then the ambient pressure and the humidity functions.
    HygroThermometer,
    // The same with the inputs scaled from 14-bit counts in the channels and fewer functions.
    ScaledHygroThermometer,
    TemperatureAndWindSpeed,
    SoundLevel,
    // One temperature channel per input, numbered when there are several.
    Temperatures,
    // One channel per measuring mode: voltage, current, resistance, frequency, capacitance and
    // logarithmic ratio.
    Multimeter,
    Pressure,
    // One channel per input of the device's description file.
    Described,
};

struct DeviceModel
{
    int typeIndex;
    unsigned nameTextId;
    std::uint8_t hasStandaloneMemory = 0;
    std::uint8_t channelsEditable;
    int inputs;
    int maxInputs;
    // Recording and update intervals are the same for every device.
    int minRecordingInterval = 1; // seconds
    int maxRecordingInterval = 86400;
    int defaultRecordingInterval = 60;
    int minUpdateInterval = 1; // seconds, current data bar
    int maxUpdateInterval = 60;
    int maxDataAge; // seconds: an older frame group is not decoded
    int baudRate;
    std::uint8_t dataBits;
    std::uint8_t parity;   // 0 = none, 1 = odd
    std::uint8_t stopBits; // 0 = one, 2 = two
    int dtrControl;        // 0 = off, 1 = on
    int rtsControl;
    std::uint8_t requestEnabled;
    char request[100];  // zero-terminated
    int requestRepeat;  // seconds without a received byte before the request is sent again
    int byteDelay;      // milliseconds after each request byte
    int framesPerGroup; // 0 counts every frame as a whole group
    char terminator[MaxTerminatorLength + 1]; // zero-terminated
    std::uint8_t usesAmbientPressure;
    // Read through the instrument maker's library instead of the serial framing.
    bool viaInstrumentLibrary;
    // The sensor type of input 0. The humidity input of a hygro-thermometer and the further
    // modes of the multimeter take the sensor types that follow it. Sensor type 2001 is also
    // the blank of a fresh channel, so it has a built-in description only on the devices
    // whose input it is.
    SensorType inputSensor;
    DefaultChannels defaultChannels;
    // Each input is known by the name and sensor type of its default channel; on the other
    // devices inputs have no name.
    bool namedInputs;
    // A channel that takes an input as it is gets the description of input 0's sensor (its
    // range and resolution) instead of the plain number description.
    bool immediateValueUsesSensorDescription;
    DecodeFunction decode;
    SimulateFunction simulate; // nullptr: the internal simulator delivers empty frames

    std::string_view Terminator() const;
    std::string_view Request() const;
    // The device's name as the user sees it.
    QString Name() const;
};

// The row of device type `type`; an unknown type gives row 0.
const DeviceModel& GetDeviceModel(int type);

// Start-up binding of the described device (row 14): inputs, maximum inputs, maximum data age
// and terminator (at most MaxTerminatorLength bytes are kept) come from its description file.
void BindDescribedDevice(int inputs, int maxDataAge, std::string_view terminator);

// Decodes a frame group as the reader thread publishes it (frames with their terminators):
// sets values[0..count-1] to NoValue, cuts the group at the last terminator and applies the
// row's decoder. False when count is below the row's inputs or no terminator is found.
bool DecodeFrameGroup(const DeviceModel& model, std::string_view group, double* values, int count);

// The two number readers of the decoders. Both return 0 when the text holds no number.
// ReadNumber: skips to the first '+', '-', '.' or digit at or after `start`, reads a decimal
// number with '.' as the decimal point whatever the user's locale, and sets *end to the index
// of its last character (unchanged when there is no number).
double ReadNumber(std::string_view text, std::size_t start, std::size_t* end);
// ReadHex: skips to the first hexadecimal digit at or after `start` and reads the run of hex
// digits; *end receives the index of the last digit.
std::int64_t ReadHex(std::string_view text, std::size_t start, std::size_t* end);
