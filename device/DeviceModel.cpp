// The device model table and the number readers shared by the decoders.
#include "device/DeviceModel.h"

#include "ResourceIds.h"
#include "device/DeviceDecoders.h"
#include "shell/Messages.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

using namespace device_decoders;

// One row per device type, in type order.
DeviceModel g_models[DeviceTypeCount] = {
    {
        .typeIndex = 0,
        .nameTextId = IdsHygroThermometerTH1,
        .channelsEditable = 0,
        .inputs = 2,
        .maxInputs = 2,
        .maxDataAge = 10,
        .baudRate = 1200,
        .dataBits = 7,
        .parity = 0,
        .stopBits = 0,
        .dtrControl = 1,
        .rtsControl = 1,
        .requestEnabled = 0,
        .request = "",
        .requestRepeat = 5,
        .byteDelay = 0,
        .framesPerGroup = 1,
        .terminator = "\r\n",
        .usesAmbientPressure = 1,
        .viaInstrumentLibrary = false,
        .inputSensor = SensorType::HygroTemperature,
        .defaultChannels = DefaultChannels::HygroThermometer,
        .namedInputs = false,
        .immediateValueUsesSensorDescription = false,
        .decode = DecodeTh1,
        .simulate = SimulateTh1,
    },
    {
        .typeIndex = 1,
        .nameTextId = IdsAnemometerAN1,
        .channelsEditable = 0,
        .inputs = 2,
        .maxInputs = 2,
        .maxDataAge = 10,
        .baudRate = 2400,
        .dataBits = 8,
        .parity = 0,
        .stopBits = 0,
        .dtrControl = 1,
        .rtsControl = 1,
        .requestEnabled = 0,
        .request = "",
        .requestRepeat = 5,
        .byteDelay = 0,
        .framesPerGroup = 1,
        .terminator = "\r\n",
        .usesAmbientPressure = 0,
        .viaInstrumentLibrary = false,
        .inputSensor = SensorType::HygroTemperature,
        .defaultChannels = DefaultChannels::TemperatureAndWindSpeed,
        .namedInputs = false,
        .immediateValueUsesSensorDescription = false,
        .decode = DecodeAn1,
        .simulate = nullptr,
    },
    {
        .typeIndex = 2,
        .nameTextId = IdsSoundLevelMeter,
        .channelsEditable = 0,
        .inputs = 1,
        .maxInputs = 1,
        .maxDataAge = 10,
        .baudRate = 2400,
        .dataBits = 8,
        .parity = 0,
        .stopBits = 0,
        .dtrControl = 1,
        .rtsControl = 1,
        .requestEnabled = 0,
        .request = "",
        .requestRepeat = 5,
        .byteDelay = 0,
        .framesPerGroup = 1,
        .terminator = "\n\r",
        .usesAmbientPressure = 0,
        .viaInstrumentLibrary = false,
        .inputSensor = SensorType::SoundLevel,
        .defaultChannels = DefaultChannels::SoundLevel,
        .namedInputs = false,
        .immediateValueUsesSensorDescription = false,
        .decode = DecodeSl1,
        .simulate = nullptr,
    },
    {
        .typeIndex = 3,
        .nameTextId = IdsHygroThermometerTH2,
        .channelsEditable = 0,
        .inputs = 2,
        .maxInputs = 2,
        .maxDataAge = 10,
        .baudRate = 2400,
        .dataBits = 8,
        .parity = 0,
        .stopBits = 0,
        .dtrControl = 1,
        .rtsControl = 1,
        .requestEnabled = 1,
        .request = "\r@01m",
        .requestRepeat = 5,
        .byteDelay = 200,
        .framesPerGroup = 1,
        .terminator = "C:",
        .usesAmbientPressure = 1,
        .viaInstrumentLibrary = false,
        .inputSensor = SensorType::Th2Temperature,
        .defaultChannels = DefaultChannels::HygroThermometer,
        .namedInputs = false,
        .immediateValueUsesSensorDescription = false,
        .decode = DecodeTh2,
        .simulate = nullptr,
    },
    {
        .typeIndex = 4,
        .nameTextId = IdsQuellmarkTempLog,
        .channelsEditable = 1,
        .inputs = 16,
        .maxInputs = 16,
        .maxDataAge = 20,
        .baudRate = 2400,
        .dataBits = 8,
        .parity = 0,
        .stopBits = 0,
        .dtrControl = 1,
        .rtsControl = 1,
        .requestEnabled = 0,
        .request = "",
        .requestRepeat = 5,
        .byteDelay = 0,
        .framesPerGroup = 1,
        .terminator = "\r$\r",
        .usesAmbientPressure = 0,
        .viaInstrumentLibrary = false,
        .inputSensor = SensorType::LoggerTemperature,
        .defaultChannels = DefaultChannels::Temperatures,
        .namedInputs = true,
        .immediateValueUsesSensorDescription = false,
        .decode = DecodeTempLog,
        .simulate = SimulateTempLog,
    },
    {
        .typeIndex = 5,
        .nameTextId = IdsQuellmarkTempLog,
        .channelsEditable = 1,
        .inputs = 16,
        .maxInputs = 16,
        .maxDataAge = 15,
        .baudRate = 4800,
        .dataBits = 8,
        .parity = 0,
        .stopBits = 0,
        .dtrControl = 1,
        .rtsControl = 1,
        .requestEnabled = 0,
        .request = "",
        .requestRepeat = 5,
        .byteDelay = 0,
        .framesPerGroup = 1,
        .terminator = "\r$\r",
        .usesAmbientPressure = 0,
        .viaInstrumentLibrary = false,
        .inputSensor = SensorType::LoggerTemperature,
        .defaultChannels = DefaultChannels::Temperatures,
        .namedInputs = true,
        .immediateValueUsesSensorDescription = false,
        .decode = DecodeTempLog,
        .simulate = SimulateTempLog,
    },
    {
        .typeIndex = 6,
        .nameTextId = IdsMetexM4640,
        .channelsEditable = 1,
        .inputs = 6,
        .maxInputs = 6,
        .maxDataAge = 10,
        .baudRate = 9600,
        .dataBits = 7,
        .parity = 0,
        .stopBits = 2,
        .dtrControl = 1,
        .rtsControl = 0,
        .requestEnabled = 1,
        .request = "D",
        .requestRepeat = 5,
        .byteDelay = 0,
        .framesPerGroup = 10,
        .terminator = "\r",
        .usesAmbientPressure = 0,
        .viaInstrumentLibrary = false,
        .inputSensor = SensorType::Voltage,
        .defaultChannels = DefaultChannels::Multimeter,
        .namedInputs = true,
        .immediateValueUsesSensorDescription = false,
        .decode = DecodeMultimeter,
        .simulate = nullptr,
    },
    {
        .typeIndex = 7,
        .nameTextId = IdsGreisingerGMH3160,
        .channelsEditable = 0,
        .inputs = 1,
        .maxInputs = 1,
        .maxDataAge = 10,
        .baudRate = 2400,
        .dataBits = 8,
        .parity = 0,
        .stopBits = 0,
        .dtrControl = 1,
        .rtsControl = 1,
        .requestEnabled = 0,
        .request = "",
        .requestRepeat = 5,
        .byteDelay = 0,
        .framesPerGroup = 1,
        .terminator = "",
        .usesAmbientPressure = 0,
        .viaInstrumentLibrary = true,
        .inputSensor = SensorType::Pressure,
        .defaultChannels = DefaultChannels::Pressure,
        .namedInputs = false,
        .immediateValueUsesSensorDescription = false,
        .decode = DecodeHandheldPressure,
        .simulate = nullptr,
    },
    {
        .typeIndex = 8,
        .nameTextId = IdsDostmannP310,
        .channelsEditable = 0,
        .inputs = 1,
        .maxInputs = 1,
        .maxDataAge = 10,
        .baudRate = 2400,
        .dataBits = 8,
        .parity = 0,
        .stopBits = 2,
        .dtrControl = 0,
        .rtsControl = 1,
        .requestEnabled = 1,
        .request = "\xFC",
        .requestRepeat = 5,
        .byteDelay = 0,
        .framesPerGroup = 1,
        .terminator = "\n\r",
        .usesAmbientPressure = 0,
        .viaInstrumentLibrary = false,
        .inputSensor = SensorType::P310Temperature,
        .defaultChannels = DefaultChannels::Temperatures,
        .namedInputs = false,
        .immediateValueUsesSensorDescription = false,
        .decode = DecodeOneThermometer,
        .simulate = nullptr,
    },
    {
        .typeIndex = 9,
        .nameTextId = IdsDostmannP500,
        .channelsEditable = 0,
        .inputs = 2,
        .maxInputs = 2,
        .maxDataAge = 10,
        .baudRate = 2400,
        .dataBits = 8,
        .parity = 0,
        .stopBits = 2,
        .dtrControl = 0,
        .rtsControl = 1,
        .requestEnabled = 1,
        .request = "\xFC",
        .requestRepeat = 5,
        .byteDelay = 0,
        .framesPerGroup = 1,
        .terminator = "\n\r",
        .usesAmbientPressure = 0,
        .viaInstrumentLibrary = false,
        .inputSensor = SensorType::P500Temperature,
        .defaultChannels = DefaultChannels::Temperatures,
        .namedInputs = false,
        .immediateValueUsesSensorDescription = false,
        .decode = DecodeTwoThermometers,
        .simulate = nullptr,
    },
    {
        .typeIndex = 10,
        .nameTextId = IdsDostmannP510,
        .channelsEditable = 0,
        .inputs = 2,
        .maxInputs = 2,
        .maxDataAge = 10,
        .baudRate = 2400,
        .dataBits = 8,
        .parity = 0,
        .stopBits = 2,
        .dtrControl = 0,
        .rtsControl = 1,
        .requestEnabled = 1,
        .request = "\xFC",
        .requestRepeat = 5,
        .byteDelay = 0,
        .framesPerGroup = 1,
        .terminator = "\n\r",
        .usesAmbientPressure = 0,
        .viaInstrumentLibrary = false,
        .inputSensor = SensorType::P510Temperature,
        .defaultChannels = DefaultChannels::Temperatures,
        .namedInputs = false,
        .immediateValueUsesSensorDescription = false,
        .decode = DecodeTwoThermometers,
        .simulate = nullptr,
    },
    {
        .typeIndex = 11,
        .nameTextId = IdsDostmannP550,
        .channelsEditable = 0,
        .inputs = 2,
        .maxInputs = 2,
        .maxDataAge = 10,
        .baudRate = 2400,
        .dataBits = 8,
        .parity = 0,
        .stopBits = 2,
        .dtrControl = 0,
        .rtsControl = 1,
        .requestEnabled = 1,
        .request = "\xFC",
        .requestRepeat = 5,
        .byteDelay = 0,
        .framesPerGroup = 1,
        .terminator = "\n\r",
        .usesAmbientPressure = 0,
        .viaInstrumentLibrary = false,
        .inputSensor = SensorType::P550Temperature,
        .defaultChannels = DefaultChannels::Temperatures,
        .namedInputs = false,
        .immediateValueUsesSensorDescription = false,
        .decode = DecodeTwoThermometers,
        .simulate = nullptr,
    },
    {
        .typeIndex = 12,
        .nameTextId = IdsDostmannP570,
        .channelsEditable = 0,
        .inputs = 3,
        .maxInputs = 3,
        .maxDataAge = 10,
        .baudRate = 2400,
        .dataBits = 8,
        .parity = 0,
        .stopBits = 2,
        .dtrControl = 0,
        .rtsControl = 1,
        .requestEnabled = 1,
        .request = "\xFC",
        .requestRepeat = 5,
        .byteDelay = 0,
        .framesPerGroup = 1,
        .terminator = "\n\r",
        .usesAmbientPressure = 1,
        .viaInstrumentLibrary = false,
        .inputSensor = SensorType::P570Temperature,
        .defaultChannels = DefaultChannels::HygroThermometer,
        .namedInputs = false,
        .immediateValueUsesSensorDescription = false,
        .decode = DecodeThermoHygrometer,
        .simulate = nullptr,
    },
    {
        .typeIndex = 13,
        .nameTextId = IdsVorsandRS2,
        .channelsEditable = 1,
        .inputs = 2,
        .maxInputs = 2,
        .maxDataAge = 10,
        .baudRate = 4800,
        .dataBits = 8,
        .parity = 0,
        .stopBits = 0,
        .dtrControl = 0,
        .rtsControl = 0,
        .requestEnabled = 0,
        .request = "",
        .requestRepeat = 0,
        .byteDelay = 0,
        .framesPerGroup = 0,
        .terminator = "$\r",
        .usesAmbientPressure = 1,
        .viaInstrumentLibrary = false,
        .inputSensor = SensorType::Rs2Temperature,
        .defaultChannels = DefaultChannels::ScaledHygroThermometer,
        .namedInputs = true,
        .immediateValueUsesSensorDescription = true,
        .decode = DecodeRs2Sensor,
        .simulate = nullptr,
    },
    {
        .typeIndex = 14,
        .nameTextId = IdsQuellmarkTestProtocol,
        .channelsEditable = 1,
        .inputs = 1,
        .maxInputs = 1,
        .maxDataAge = 30,
        .baudRate = 38400,
        .dataBits = 8,
        .parity = 1,
        .stopBits = 0,
        .dtrControl = 0,
        .rtsControl = 0,
        .requestEnabled = 0,
        .request = "",
        .requestRepeat = 0,
        .byteDelay = 0,
        .framesPerGroup = 0,
        .terminator = "\r\n",
        .usesAmbientPressure = 1,
        .viaInstrumentLibrary = false,
        .inputSensor = SensorType::DescribedInput,
        .defaultChannels = DefaultChannels::Described,
        .namedInputs = true,
        .immediateValueUsesSensorDescription = true,
        .decode = DecodeDescribed,
        .simulate = nullptr,
    },
};

// Plain range tests work for every char value: a frame byte above 127 may be a negative char,
// which the C library's isxdigit must not be given, and the current locale has no say here.
// ReadHex finds both the start and the end of a run with this test, so a letter from a to f in the
// text around a number counts as a digit too.
bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The character must be one that IsHexDigit accepts; for others the result has no meaning.
int HexValue(char c)
{
    // Digits lie below the letters in ASCII, so one comparison tells them apart. Setting bit 0x20
    // turns a capital into its small letter and leaves small letters as they are: 'B' (66) becomes
    // 'b' (98), and 98 - 97 + 10 = 11.
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

} // namespace

// The view points into this row and copies nothing, so it must not outlive the row, and for row 14
// BindDescribedDevice rewrites the bytes under it. An empty view means that groups are not cut at
// all; see DecodeFrameGroup.
std::string_view DeviceModel::Terminator() const
{
    // The length ends at the first zero byte or at the end of the array, whichever comes first. A
    // terminator therefore cannot contain a zero byte: that byte and what follows it would be
    // dropped.
    return std::string_view(terminator, strnlen(terminator, sizeof terminator));
}

// A view into the row with the same lifetime and the same zero-byte rule as Terminator(). "\r@01m"
// gives 5 bytes, "\xFC" gives one, and rows with an empty request give an empty view.
std::string_view DeviceModel::Request() const
{
    return std::string_view(request, strnlen(request, sizeof request));
}

QString DeviceModel::Name() const
{
    return LoadString(nameTextId);
}

// The rows stand in type order, so the type serves directly as the index; a new row must keep that
// order. The result is the table row itself, not a copy, so a later BindDescribedDevice shows
// through it. A caller that must tell an unknown type from type 0 has to ask IsDeviceType first.
const DeviceModel& GetDeviceModel(int type)
{
    // The check comes before the indexing because -1 or 15 would read outside the array.
    return g_models[IsDeviceType(type) ? type : 0];
}

// Changes the shared row in place and leaves its other columns as the table sets them.
// `terminator` must not be a view of this row's own terminator, because the array is cleared
// before the bytes are copied. The input count is stored unchecked, and DecodeFrameGroup then
// demands a value array at least that long.
void BindDescribedDevice(int inputs, int maxDataAge, std::string_view terminator)
{
    DeviceModel& row = g_models[DescribedDeviceType];
    row.inputs = inputs;
    row.maxInputs = inputs;
    row.maxDataAge = maxDataAge;
    // One byte stays free for the closing zero: the array has 51 bytes, so a terminator of 60
    // bytes is cut to its first 50, while "\r\n" is kept whole.
    const std::size_t length = std::min(terminator.size(), sizeof row.terminator - 1);
    // Clearing the whole array supplies the closing zero, which memcpy does not add, and removes
    // what is left of a longer earlier terminator. Without it, "$" copied over "\r\n" would read
    // back as "$\n".
    std::memset(row.terminator, 0, sizeof row.terminator);
    std::memcpy(row.terminator, terminator.data(), length);
}

// True only tells that the decoder has run; entries it did not set are still NoValue, so callers
// must test each value as well.
bool DecodeFrameGroup(const DeviceModel& model, std::string_view group, double* values, int count)
{
    // Filling comes before both checks, so a failed call leaves no readings of an earlier group in
    // the array. The max keeps a negative count from putting the end of the range before its
    // start.
    std::fill(values, values + std::max(count, 0), NoValue);
    if (count < model.inputs)
        return false;
    // The last complete terminator ends the newest frame; bytes after it belong to a frame
    // that is still arriving.
    const std::string_view terminator = model.Terminator();
    // With an empty terminator, as in row 7, the whole group goes to the decoder. That row is fed
    // by CInstrumentLibrary, whose texts carry no terminator.
    std::size_t cut = group.size();
    if (!terminator.empty()) {
        // For "A\r\nB\r\nC" and the terminator "\r\n" the last match is at index 4, so the decoder
        // gets "A\r\nB": both complete frames with the terminator between them, but not the
        // unfinished "C".
        cut = group.rfind(terminator);
        if (cut == std::string_view::npos)
            return false;
    }
    // substr on a view copies no text, so the decoder reads straight from the caller's buffer,
    // which must stay unchanged until it returns.
    model.decode(group.substr(0, cut), values, count);
    return true;
}

// A result of 0 can be a real zero, a text without a number or a run that cannot be read. Only the
// second leaves *end alone, so a caller can tell it apart by presetting *end. The pointer is
// written without a check and must be valid. To read several numbers in a row, continue at *end +
// 1.
double ReadNumber(std::string_view text, std::size_t start, std::size_t* end)
{
    std::size_t first = start;
    // A sign or a point counts as the start even when it belongs to other text: in "No. 5" the
    // search stops at the point, and the result is 0 with *end on that point. A `start` beyond the
    // text skips the loop and counts as no number.
    while (first < text.size() && text[first] != '+' && text[first] != '-' && text[first] != '.' &&
           (text[first] < '0' || text[first] > '9'))
        ++first;
    if (first >= text.size())
        return 0;
    // The first character is accepted before the loop, so a sign can only lead the run. "12-5"
    // gives 12 with *end at 1, and a further call from index 2 gives -5. Exponents are not read
    // either: "1e5" gives 1.
    std::size_t last = first + 1;
    // Further points stay in the run although the conversion stops at the second one: "1.2.3"
    // gives 1.2, but *end lies on the '3'.
    while (last < text.size() && (text[last] == '.' || (text[last] >= '0' && text[last] <= '9')))
        ++last;
    *end = last - 1;
    // from_chars accepts a leading '-' but not a '+', so a plus is stepped over; otherwise "+21.5"
    // would fail and give 0.
    const char* begin = text.data() + first + (text[first] == '+' ? 1 : 0);
    double value = 0;
    // from_chars ignores the locale and needs no zero after the text, which a view does not
    // promise. It fails on a lone sign or point and on a number outside the range of a double;
    // *end has already moved by then, so a caller going on behind it still gets past the bad run.
    if (std::from_chars(begin, text.data() + last, value).ec != std::errc())
        return 0;
    return value;
}

// Reads neither a sign nor a prefix: "-1F" gives 31, and "0x1F" gives 0 because the run ends at
// the 'x'. As with ReadNumber, `end` must be valid and stays untouched when no digit is found.
std::int64_t ReadHex(std::string_view text, std::size_t start, std::size_t* end)
{
    std::size_t at = start;
    while (at < text.size() && !IsHexDigit(text[at]))
        ++at;
    if (at >= text.size())
        return 0;
    std::int64_t value = 0;
    // In "T=01F;" the run starts at index 2 and the value goes 0, 1, 1 * 16 + 15 = 31; *end
    // becomes 4.
    for (; at < text.size() && IsHexDigit(text[at]); ++at)
        if (value < (std::int64_t(1) << 56)) // longer runs than any frame field saturate
            value = value * 16 + HexValue(text[at]);
    *end = at - 1;
    return value;
}
