// How each emulated instrument talks: its line speed, whether it waits for a request, and the
// frames it sends for a set of current values (in the units the instrument shows).
#pragma once

#include <string>
#include <vector>

struct InstrumentVoice
{
    int baud;
    int dataBits;
    std::string request; // empty: the instrument sends on its own
    int periodMs;        // cadence of a continuous sender
};

// The voice of device type `type`; false for a type the emulator cannot play on a line.
bool VoiceOf(int type, InstrumentVoice* voice);
// The values the instrument shows when none are given.
std::vector<double> DefaultValues(int type);
// The bytes the instrument sends next. `turn` counts the frames sent so far (the multimeter
// answers each request with the next line of its ten-line group); `comment` goes between
// section signs in front of the fields of the test protocol device.
std::string NextFrame(int type, const std::vector<double>& values, long turn,
                      const std::string& comment);
