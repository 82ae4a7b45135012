// Frame layouts of the emulated instruments; see InstrumentFrames.h.
#include "InstrumentFrames.h"

#include <cmath>
#include <cstdio>

namespace {

// The buffer holds 127 characters plus the terminator, and snprintf cuts off anything longer. A
// format with one conversion may be passed alone: the default b is then an extra argument, which
// printf ignores.
std::string Format(const char* format, double a, double b = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The mask keeps the low 16 bits, so the result is four digits even for a negative word: 2150
// gives 0866, -500 gives FE0C.
std::string Hex4(long word)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04lX", word & 0xFFFF);
    return text;
}

// The multimeter's number field: seven characters, as many decimals as fit.
std::string Field7(double value)
{
    // The width in the format is only a minimum, so decimals are dropped until the text fits:
    // 1.234 gives " 1.2340" at once, 12340 gets down to "12340.0".
    for (int decimals = 4; decimals >= 0; --decimals) {
        char text[64];
        std::snprintf(text, sizeof text, "%7.*f", decimals, value);
        if (std::string(text).size() <= 7)
            return text;
    }
    // Reached when even the whole number needs more than seven characters, such as 12345678. The
    // text is itself seven wide, so the line keeps its length.
    return "  ERROR";
}

// With a two-letter mode the line is 14 bytes: mode, seven for the number, the unit right-aligned
// in four, and a carriage return.
std::string MultimeterLine(const char* mode, double value, const char* unit)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s%s%4s\r", mode, Field7(value).c_str(), unit);
    return text;
}

std::string Rs2Frame(double temperature, double humidity)
{
    const long t = std::lround(temperature * 100);
    // Negative temperatures occupy the words from 8000 up: -0.01 becomes 32768 (8000) and -5.00
    // becomes 33267 (81F3).
    const long tw = t >= 0 ? t : 32767 - t;
    // One count is 0.005, so 55.0 is sent as 11000, or 2AF8.
    const long hw = std::lround(humidity / 0.005);
    // 66 characters: the two identification lines and data lines, closed by a status line.
    return "@\rI0110E0223C000000B1\rV01" + Hex4(tw) + "41\rI0210E0223C000000B1\rV02" + Hex4(hw) +
           "41\r#00\r$\r";
}

std::string TempLogGroup(const std::vector<double>& values)
{
    std::string group = "@\r";
    // The group has 16 channels, numbered 00 to 0F, however many values are given; values past the
    // sixteenth are ignored.
    for (int k = 0; k < 16; ++k) {
        char id[4];
        std::snprintf(id, sizeof id, "%02X", k);
        // A channel without a value becomes NAN and is sent as 3FFF below, just like a NAN passed
        // in by the caller.
        const double v = k < static_cast<int>(values.size()) ? values[k] : NAN;
        group += std::string("I") + id + "0110E0223C000000B1\rV" + id +
                 (std::isnan(v) ? std::string("3FFF") : Hex4(std::lround(v * 100))) + "41\r";
    }
    return group + "$\r";
}

} // namespace

// The result is written only when true is returned, and the pointer must not be null. An entry has
// either a request and period 0, or no request and a nonzero period.
bool VoiceOf(int type, InstrumentVoice* voice)
{
    switch (type) {
    case 0:
        *voice = {1200, 7, "", 1000};
        return true;
    case 1:
    case 2:
        *voice = {2400, 8, "", 1000};
        return true;
    case 3:
        *voice = {2400, 8, "\r@01m", 0};
        return true;
    case 4:
        *voice = {2400, 8, "", 5000};
        return true;
    case 5:
        *voice = {4800, 8, "", 3000};
        return true;
    case 6:
        *voice = {9600, 7, "D", 0};
        return true;
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
        *voice = {2400, 8, "\xFC", 0};
        return true;
    case 13:
        *voice = {4800, 8, "", 1000};
        return true;
    case 14:
        *voice = {38400, 8, "", 1000};
        return true;
    default:
        return false; // type 7 is reached through its maker's library, not a line
    }
}

// The order must match the indexes NextFrame reads. Type 12, for example, stores temperature first
// although its frame prints humidity first.
std::vector<double> DefaultValues(int type)
{
    switch (type) {
    case 0:
    case 3:
    case 13:
        return {21.5, 55.0};
    case 1:
        return {21.5, 3.4};
    case 2:
        return {65.3};
    case 4:
    case 5: {
        std::vector<double> values;
        for (int k = 0; k < 16; ++k)
            values.push_back(20.0 + 0.25 * k);
        return values;
    }
    case 6:
        // Volts, amperes, ohms, hertz, farads and decibels, unscaled: NextFrame converts them for
        // each line, so 4.7e-8 is shown as 47.0000 nF.
        return {1.234, 0.025, 12340, 1000, 4.7e-8, -12.5};
    case 8:
        return {21.5};
    case 9:
    case 10:
    case 11:
        return {21.5, 22.5};
    case 12:
        return {21.5, 55.0};
    case 14:
        return {21.5, 40.0, 1013.0};
    default:
        return {};
    }
}

std::string NextFrame(int type, const std::vector<double>& v, long turn, const std::string& comment)
{
    // Missing values read as 0.0, so a short vector is accepted.
    const auto at = [&](std::size_t i) { return i < v.size() ? v[i] : 0.0; };
    switch (type) {
    case 0:
        return Format("T%.1fC:H%.1f%%\r\n", at(0), at(1));
    case 1:
        return Format("T%.1fC:S%.1fM/S\r\n", at(0), at(1));
    case 2:
        return Format(" %.1f dB\n\r", at(0));
    case 3:
        return Format("T:%.1f H:%.1f C:", at(0), at(1));
    case 4:
    case 5:
        return TempLogGroup(v);
    case 6: {
        // Ten lines come from six values, some shown twice in different units: value 0 is 1.2340 V
        // on turn 0 and 1234.00 mV on turn 6.
        switch (turn % 10) {
        case 0:
            return MultimeterLine("DC", at(0), "V");
        case 1:
            return MultimeterLine("DC", at(1) * 1000, "mA");
        case 2:
            return MultimeterLine("OH", at(2) / 1000, "kOhm");
        case 3:
            return MultimeterLine("FR", at(3) / 1000, "kHz");
        case 4:
            return MultimeterLine("CA", at(4) * 1e9, "nF");
        case 5:
            return MultimeterLine("dB", at(5), "dB");
        case 6:
            return MultimeterLine("AC", at(0) * 1000, "mV");
        case 7:
            return MultimeterLine("DC", at(1), "A");
        case 8:
            return MultimeterLine("OH", at(2), "Ohm");
        default:
            return MultimeterLine("FR", at(3) / 1e6, "MHz");
        }
    }
    case 8:
        // The literal is split after \xB0 because C is a hex digit and would otherwise be taken
        // into the escape.
        return Format("%.1f\xB0"
                      "C\n\r",
                      at(0));
    case 9:
    case 10:
    case 11:
        return Format("%.1f\xB0"
                      "C  %.1f\xB0"
                      "C\n\r",
                      at(0), at(1));
    case 12:
        return Format("%.1f%%rH  %.1f\xB0"
                      "C\n\r",
                      at(1), at(0));
    case 13:
        return Rs2Frame(at(0), at(1));
    case 14: {
        std::string frame = comment.empty() ? std::string() : "\xA7" + comment + "\xA7";
        // This loop follows the vector's size instead of using at(), so there is one tab-separated
        // field per value: the defaults give 21.5, 40 and 1013.
        for (std::size_t i = 0; i < v.size(); ++i)
            frame += (i ? "\t" : "") + Format("%g", v[i]);
        return frame + "\r\n";
    }
    // Types that VoiceOf refuses, 7 among them, give an empty frame.
    default:
        return {};
    }
}
