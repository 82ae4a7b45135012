// The device model table: one row per supported instrument (device type 0..14) with its line
// settings, request, framing and the pure decoder that turns a frame group into raw input
// values. Generic code (serial driver, proxy) reads traits from the row, never from the type.
//
// Threads: the table is read by the main thread and, through the reader's own copy of the
// framing columns, by nothing else. Only start-up (BindDescribedDevice) changes row 14,
// before any port is opened.
#pragma once

#include "channels/ChannelRecord.h" // NoValue

#include <cstdint>
#include <string_view>

class QString;

inline constexpr int DeviceTypeCount = 15;
// The device type whose decoding is described by a file.
inline constexpr int DescribedDeviceType = 14;

// Decodes frame text `s` (all frames of the group, separated by their terminators, without the
// last one) into values[0..count-1], which the caller has set to NoValue. Pure: no I/O except
// the logs of the described device. Never allocates for the fixed device types.
using DecodeFunction = void (*)(std::string_view s, double* values, int count);
// Builds one frame group of the program's internal simulator into buffer (at most size bytes)
// and returns its length.
using SimulateFunction = int (*)(char* buffer, int size);

struct DeviceModel
{
    int typeIndex;
    unsigned nameTextId;
    std::uint8_t hasStandaloneMemory;
    std::uint8_t channelsEditable;
    int inputs;
    int maxInputs;
    int minRecordingInterval; // seconds
    int maxRecordingInterval;
    int defaultRecordingInterval;
    int minUpdateInterval; // seconds, current data bar
    int maxUpdateInterval;
    int maxDataAge; // seconds: an older frame group is not decoded
    int baudRate;
    std::uint8_t dataBits;
    std::uint8_t parity;   // 0 = none, 1 = odd
    std::uint8_t stopBits; // 0 = one, 2 = two
    int dtrControl;        // 0 = off, 1 = on
    int rtsControl;
    std::uint8_t requestEnabled;
    char request[100];   // zero-terminated
    int requestRepeat;   // seconds without a received byte before the request is sent again
    int byteDelay;       // milliseconds after each request byte
    int framesPerGroup;  // 0 counts every frame as a whole group
    char terminator[50]; // zero-terminated
    std::uint8_t usesAmbientPressure;
    // Read through the instrument maker's library instead of the serial framing.
    bool viaInstrumentLibrary;
    DecodeFunction decode;
    SimulateFunction simulate; // nullptr: the internal simulator delivers empty frames

    std::string_view Terminator() const;
    std::string_view Request() const;
    // The device's name as the user sees it.
    QString Name() const;
};

// The row of device type `type`; a type outside 0..14 gives row 0.
const DeviceModel& GetDeviceModel(int type);

// Start-up binding of the described device (row 14): inputs, maximum inputs, maximum data age
// and terminator (at most 49 bytes are kept) come from its description file.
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
