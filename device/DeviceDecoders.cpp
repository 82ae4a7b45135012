// Wire formats of the supported instruments, one decoder per format. Frame text `s` holds the
// frames of one group without the last terminator; positions count from 0.
#include "device/DeviceDecoders.h"

#include "device/DeviceDescription.h"
#include "device/DeviceModel.h"

#include <charconv>
#include <cstdint>
#include <random>

namespace device_decoders {
namespace {

constexpr std::size_t None = std::string_view::npos;
constexpr double FeetPerMinuteToKmh = 0.018288;
constexpr double MetresPerSecondToKmh = 3.6;
constexpr char DegreeSign = '\xB0';

double FromFahrenheit(double v)
{
    return (v - 32) * 0.5555555555555556;
}

// The first number from `start` on, converted from Fahrenheit when an 'F' follows it directly.
double TemperatureWithUnitLetter(std::string_view s, std::size_t* end)
{
    *end = None;
    const double a = ReadNumber(s, 0, end);
    if (*end != None && *end + 1 < s.size() && s[*end + 1] == 'F')
        return FromFahrenheit(a);
    return a;
}

// The number from `start` on; Fahrenheit when a degree sign after it is followed by 'F'.
double NumberWithDegreeRule(std::string_view s, std::size_t start, std::size_t* end)
{
    *end = None;
    const double n = ReadNumber(s, start, end);
    const std::size_t from = *end == None ? start : *end;
    const std::size_t degree = s.find(DegreeSign, from);
    if (degree != None && degree + 1 < s.size() && s[degree + 1] == 'F')
        return FromFahrenheit(n);
    return n;
}

// Hexadecimal number of the `length` characters from `start` (0 when none is there).
std::int64_t HexField(std::string_view s, std::size_t start, std::size_t length)
{
    if (start >= s.size())
        return 0;
    std::size_t end = 0;
    return ReadHex(s.substr(start, length), 0, &end);
}

std::string_view TrimLeadingBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == None ? std::string_view() : text.substr(first);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

void DecodeMultimeterLine(std::string_view line, double* v)
{
    if (line.size() < 2)
        return;
    const std::string_view mode = line.substr(0, 2);
    std::size_t end = None;
    const double n = ReadNumber(line, 2, &end);
    const std::string_view unit =
        TrimLeadingBlanks(line.size() > 9 ? line.substr(9, 4) : std::string_view());
    if (mode == "DC" || mode == "AC") {
        if (unit == "V")
            v[0] = n;
        else if (unit == "mV")
            v[0] = n * 0.001;
        else if (unit == "A")
            v[1] = n;
        else if (unit == "mA")
            v[1] = n * 0.001;
    } else if (mode == "OH") {
        v[2] = unit == "Ohm" ? n : unit == "kOhm" ? n * 1000 : unit == "MOhm" ? n * 1000000 : 0;
    } else if (mode == "FR") {
        v[3] = unit == "kHz" ? n * 1000 : unit == "MHz" ? n * 1000000 : 0;
    } else if (mode == "CA") {
        v[4] = unit == "nF" ? n * 0.000000001 : unit == "uF" ? n * 0.000001 : 0;
    } else if (mode == "dB") {
        v[5] = n;
    }
}

// Writes `value` with one decimal and '.' as the decimal point, whatever the user's locale.
char* AppendFixed1(char* out, char* last, double value)
{
    return std::to_chars(out, last, value, std::chars_format::fixed, 1).ptr;
}

double Random01()
{
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

int Append(char* buffer, int size, int length, std::string_view text)
{
    for (char c : text)
        if (length < size)
            buffer[length++] = c;
    return length;
}

int AppendHex(char* buffer, int size, int length, unsigned value, int digits)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        if (length < size)
            buffer[length++] = hex[(value >> shift) & 0xF];
    return length;
}

} // namespace

void DecodeTh1(std::string_view s, double* v, int)
{
    std::size_t end;
    v[0] = TemperatureWithUnitLetter(s, &end);
    const std::size_t colon = s.find(':');
    if (colon != None)
        v[1] = ReadNumber(s, colon, &end);
}

void DecodeAn1(std::string_view s, double* v, int)
{
    std::size_t end;
    v[0] = TemperatureWithUnitLetter(s, &end);
    const std::size_t colon = s.find(':');
    if (colon == None)
        return;
    const double w = ReadNumber(s, colon, &end);
    v[1] = s.find("FTM") != None ? w * FeetPerMinuteToKmh : w * MetresPerSecondToKmh;
}

void DecodeSl1(std::string_view s, double* v, int)
{
    std::size_t end;
    v[0] = ReadNumber(s, 0, &end);
}

void DecodeTh2(std::string_view s, double* v, int)
{
    std::size_t end = 0;
    const std::size_t t = s.find("T:");
    if (t != None)
        v[0] = ReadNumber(s, t, &end);
    const std::size_t h = s.find("H:", end);
    if (h != None)
        v[1] = ReadNumber(s, h, &end);
}

void DecodeTempLog(std::string_view s, double* v, int)
{
    std::size_t p = 0;
    for (int i = 0; i < 16; ++i) {
        const std::size_t at = s.find('V', p);
        if (at == None)
            return;
        const std::int64_t channel = HexField(s, at + 1, 2);
        if (channel < 0 || channel > 15)
            return;
        std::int64_t r = HexField(s, at + 3, 4);
        p = at + 3;
        if (r == 0x3FFF) {
            v[channel] = NoValue;
            continue;
        }
        if (r >= 32768)
            r -= 65536;
        v[channel] = static_cast<double>(r) * 0.01;
    }
}

void DecodeMultimeter(std::string_view s, double* v, int)
{
    std::size_t start = 0;
    while (start <= s.size()) {
        std::size_t stop = s.find('\r', start);
        if (stop == None)
            stop = s.size();
        DecodeMultimeterLine(s.substr(start, stop - start), v);
        start = stop + 1;
    }
}

void DecodeHandheldPressure(std::string_view s, double* v, int)
{
    std::size_t end = None;
    const double n = ReadNumber(s, 0, &end);
    const std::string_view unit = TrimLeadingBlanks(end == None ? s : s.substr(end + 1));
    v[0] = EqualsIgnoringCase(unit, "mbar") ? n : 0;
}

void DecodeOneThermometer(std::string_view s, double* v, int)
{
    std::size_t end;
    v[0] = NumberWithDegreeRule(s, 0, &end);
}

void DecodeTwoThermometers(std::string_view s, double* v, int)
{
    std::size_t end;
    v[0] = NumberWithDegreeRule(s, 0, &end);
    v[1] = NumberWithDegreeRule(s, end == None ? s.size() : end + 1, &end);
}

void DecodeThermoHygrometer(std::string_view s, double* v, int)
{
    std::size_t end = None;
    v[1] = ReadNumber(s, 0, &end);
    v[0] = NumberWithDegreeRule(s, end == None ? s.size() : end + 1, &end);
}

void DecodeRs2Sensor(std::string_view s, double* v, int)
{
    if (s.size() != 66)
        return;
    std::size_t from = 0;
    for (int k = 0; k < 2; ++k) {
        const std::size_t at = s.find('V', from);
        if (at == None)
            return;
        const std::string_view id = s.substr(at + 1, 2);
        const bool humidity = id == "02";
        if (!humidity && id != "01")
            return;
        const std::int64_t r = HexField(s, at + 3, 4);
        if (humidity)
            v[k] = static_cast<double>(r) * 0.005;
        else
            v[k] = static_cast<double>(r < 32768 ? r : 32767 - r) * 0.01;
        from = at + 3;
    }
}

void DecodeDescribed(std::string_view s, double* v, int count)
{
    if (CDeviceDescription* description = DeviceDescription())
        description->DecodeFrame(s, v, count);
}

int SimulateTh1(char* buffer, int size)
{
    char text[64];
    char* const last = text + sizeof text;
    char* out = text;
    *out++ = 'T';
    out = AppendFixed1(out, last, 15 + 10 * Random01());
    *out++ = 'C';
    *out++ = ':';
    *out++ = 'H';
    out = AppendFixed1(out, last, 60 + 30 * Random01());
    for (char c : std::string_view("%\r\n"))
        *out++ = c;
    return Append(buffer, size, 0, std::string_view(text, out - text));
}

int SimulateTempLog(char* buffer, int size)
{
    int length = Append(buffer, size, 0, "@\r");
    for (unsigned k = 0; k < 16; ++k) {
        length = Append(buffer, size, length, "I");
        length = AppendHex(buffer, size, length, k, 2);
        length = Append(buffer, size, length, "0110E0223C000000B1\rV");
        length = AppendHex(buffer, size, length, k, 2);
        if (k < 10)
            length = AppendHex(buffer, size, length,
                               static_cast<unsigned>((15 + 10 * Random01()) * 100), 4);
        else
            length = Append(buffer, size, length, k < 14 ? "FE46" : "3FFF");
        length = Append(buffer, size, length, "41\r");
    }
    return Append(buffer, size, length, "$\r");
}

} // namespace device_decoders
