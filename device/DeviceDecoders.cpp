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

// Hygro-thermometer, device type 0. 1200 baud, 7 data bits, no parity, 1 stop bit; the
// instrument sends once a second without being asked, each frame ending in CR LF:
//   "T71.6F:H40.2%\r\n"
//    T71.6F   temperature with its unit letter, C or F (Fahrenheit becomes Celsius)
//    :H40.2%  relative humidity in percent
// Inputs: 0 temperature in °C, 1 relative humidity in %.
void DecodeTh1(std::string_view s, double* v, int)
{
    std::size_t end;
    v[0] = TemperatureWithUnitLetter(s, &end);
    const std::size_t colon = s.find(':');
    if (colon != None)
        v[1] = ReadNumber(s, colon, &end);
}

// Anemometer, device type 1. 2400 baud, 8 data bits, no parity, 1 stop bit; unasked, CR LF:
//   "T21.5C:100.0MS\r\n"
//    T21.5C   air temperature with its unit letter, C or F
//    :100.0MS wind speed in metres per second (MS) or feet per minute (FTM)
// Inputs: 0 temperature in °C, 1 wind speed in km/h.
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

// Sound level meter, device type 2. 2400 baud, 8 data bits, no parity, 1 stop bit; unasked,
// each frame ending in LF CR:
//   " 65.3 dB\n\r"   the sound level in dB, leading blanks allowed
// Input: 0 sound level in dB.
void DecodeSl1(std::string_view s, double* v, int)
{
    std::size_t end;
    v[0] = ReadNumber(s, 0, &end);
}

// Hygro-thermometer with an address, device type 3. 2400 baud, 8 data bits, no parity, 1 stop
// bit; asked with CR "@01m", the answer ends in "C:":
//   "T:21.5 H:55.0 C:"
//    T:21.5   temperature in °C
//    H:55.0   relative humidity in %, read only after the temperature
// Inputs: 0 temperature in °C, 1 relative humidity in %.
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

// 16-input temperature logger, device types 4 (2400 baud) and 5 (4800 baud). 8 data bits, no
// parity, 1 stop bit; unasked, one group of lines between "@" and "$", ending in CR "$" CR:
//   "@\rI000110E0223C000000B1\rV0008FC41\rI0A0110E0223C000000B1\rV0AFE4641\r$\r"
//    I...             a sensor's description line, skipped
//    V 00 08FC 41     V, the input (2 hex digits, 00..0F), the temperature in hundredths of a
//                     degree (4 hex digits, two's complement: FE46 is -4.42 °C; 3FFF: no sensor),
//                     two check characters
// Inputs: 0..15 temperatures in °C; an input number above 0F ends the scan.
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

// Six-input multimeter, device type 6. 9600 baud, 7 data bits, no parity, 2 stop bits; asked
// with "D", it answers one line per function, each ending in CR:
//   "DC  1.234   V\r"  "OH  12.34kOhm\r"  "FR  1.000 kHz\r"
//    DC/AC  voltage (V, mV) or current (A, mA) by the unit;  OH resistance (Ohm, kOhm, MOhm);
//    FR frequency (kHz, MHz);  CA capacitance (nF, uF);  dB level
//    columns 0-1 the function, from column 2 the number, from column 9 the unit
// Inputs: 0 voltage in V, 1 current in A, 2 resistance in Ohm, 3 frequency in Hz,
// 4 capacitance in F, 5 level in dB. A later line of the same function overwrites an earlier
// one; an unknown unit gives 0.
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

// Handheld pressure instrument, device type 7, read through its maker's library instead of
// the serial line (the library opens the port itself). The library's text of one reading:
//   "1013.250000 mbar"   the pressure and its unit; only millibar is taken, any case
// Input: 0 pressure in mbar (0 for any other unit).
void DecodeHandheldPressure(std::string_view s, double* v, int)
{
    std::size_t end = None;
    const double n = ReadNumber(s, 0, &end);
    const std::string_view unit = TrimLeadingBlanks(end == None ? s : s.substr(end + 1));
    v[0] = EqualsIgnoringCase(unit, "mbar") ? n : 0;
}

// Handheld thermometer with one probe, device type 8. 2400 baud, 8 data bits, no parity,
// 2 stop bits; asked with the byte FC, each answer ends in LF CR:
//   "  71.6\xB0F\n\r"   the temperature, the degree sign (B0) and C or F
// Input: 0 temperature in °C.
void DecodeOneThermometer(std::string_view s, double* v, int)
{
    std::size_t end;
    v[0] = NumberWithDegreeRule(s, 0, &end);
}

// Handheld thermometers with two probes, device types 9, 10 and 11. Line settings, request and
// terminator as device type 8:
//   "21.5\xB0C  71.6\xB0F\n\r"   the first probe, then the second, each with its unit
// Inputs: 0 first probe, 1 second probe, in °C.
void DecodeTwoThermometers(std::string_view s, double* v, int)
{
    std::size_t end;
    v[0] = NumberWithDegreeRule(s, 0, &end);
    v[1] = NumberWithDegreeRule(s, end == None ? s.size() : end + 1, &end);
}

// Handheld thermo-hygrometer, device type 12. Line settings, request and terminator as device
// type 8; the humidity comes first:
//   "55.0%rH  71.6\xB0F\n\r"   relative humidity in %, then the temperature with its unit
// Inputs: 0 temperature in °C, 1 relative humidity in %.
void DecodeThermoHygrometer(std::string_view s, double* v, int)
{
    std::size_t end = None;
    v[1] = ReadNumber(s, 0, &end);
    v[0] = NumberWithDegreeRule(s, end == None ? s.size() : end + 1, &end);
}

// Humidity and temperature sensor, device type 13. 4800 baud, 8 data bits, no parity, 1 stop
// bit; unasked, a group of exactly 66 characters ending in "$" CR:
//   "@\rI0110E0223C000000B1\rV01086641\rI0210E0223C000000B1\rV022AF841\r###\r$\r"
//    V 01 0866 41   temperature in hundredths of a degree (0866 is 21.50 °C; a word from 8000
//                   on is negative as 32767 minus the word)
//    V 02 2AF8 41   relative humidity in steps of 0.005 % (2AF8 is 55.0 %)
// Inputs: 0 temperature in °C, 1 relative humidity in %. A group of another length is noise.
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

// The device described by a file of the program directory, device type 14: the description
// gives the line settings, the terminator and where each input stands in a frame.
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
