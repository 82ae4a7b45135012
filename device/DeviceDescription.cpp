// The device described by a file: reading the description, decoding its tab-separated frames
// with comments between section signs, and the comments and data logs below Logs/.
#include "device/DeviceDescription.h"

#include "ResourceIds.h"
#include "device/DeviceModel.h"
#include "shell/Messages.h"
#include "shell/Profile.h"
#include "shell/SettingsLocation.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <charconv>
#include <cmath>
#include <ctime>

namespace {

// Turns an ini file into a list of channels and then uses that list to convert tab-separated
// frames into input values. Loading comes first: it fills the channels, terminator and timeout,
// and passes these to the device model when the file exists. Each frame then goes through
// DecodeFrame, which drops start-up frames, strips comments, scales the fields and appends to the
// logs if asked. One description is held in g_description, and loading again replaces it together
// with its skip counters and open logs.
constexpr char SectionSign = '\xA7';
constexpr int QuantityTemperature = 0;
constexpr int QuantityHumidity = 1;
constexpr int QuantityPressure = 2;
constexpr int QuantityNumber = 19;
constexpr int QuantityUserDefined = 22;

// The `unit` keywords in the order of the channel model's quantities; "user" is the
// user-defined quantity.
constexpr std::array<const char*, 21> QuantityKeywords = {
    "temperature",     "humidity",       "pressure",      "direction", "speed",
    "light_intensity", "precipitation",  "concentration", "radiation", "time_period",
    "wattage_density", "energy_density", "sound_level",   "current",   "resistance",
    "frequency",       "capacitance",    "ratio",         "voltage",   "number",
    "enthalpy"};

int QuantityFromKeyword(const QString& keyword)
{
    // The index found is itself the quantity number, so the order of the keyword table must not
    // change: "pressure" at index 2 has to equal QuantityPressure.
    for (std::size_t i = 0; i < QuantityKeywords.size(); ++i)
        if (keyword.compare(QLatin1String(QuantityKeywords[i]), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    if (keyword.compare(QLatin1String("user"), Qt::CaseInsensitive) == 0)
        return QuantityUserDefined;
    // An unknown or misspelt unit is accepted as a plain number, so the channel still works.
    return QuantityNumber;
}

// A decimal number with '.' as the decimal point; its leading part counts, no number gives 0.
// "nan", "inf" and numbers too large for a double are no numbers either: they would reach
// the channel values and the data file.
double ParseDecimal(std::string_view text)
{
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return 0;
    // std::from_chars takes a minus sign but rejects a plus, so "+21.5" would otherwise read as 0.
    if (text[first] == '+')
        ++first;
    double value = 0;
    // from_chars accepts "inf" and "nan" without an error, hence the separate finite test.
    if (std::from_chars(text.data() + first, text.data() + text.size(), value).ec != std::errc() ||
        !std::isfinite(value))
        return 0;
    return value;
}

double GetDouble(const CProfile& file, const QString& section, const char* key, double fallback)
{
    const QString key16 = QLatin1String(key);
    // The fallback covers a missing key only. A key that is present but unreadable gives 0, so a
    // gain of "abc" becomes 0 and not 1.
    if (!file.HasKey(section, key16))
        return fallback;
    // The byte array needs a name of its own because the view passed on points into it.
    const QByteArray text = file.GetString(section, key16).toLatin1();
    return ParseDecimal(std::string_view(text.constData(), text.size()));
}

bool IsYes(const CProfile& file, const char* section, const char* key)
{
    return file.GetString(QLatin1String(section), QLatin1String(key))
               .compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<CDeviceDescription> g_description;

} // namespace

// One log file series: Logs/<year>/<month>/<name>_<day>.log by universal date, kept open
// between appends and reopened when the date changes.
class CDeviceDescription::CLog
{
public:
    CLog(QString directory, QString name) : m_directory(std::move(directory)), m_name(name) {}

    void Append(const QByteArray& timeText, std::string_view line)
    {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        // tm_year counts from 1900 and tm_mon from 0. Month and day get no leading zero: day 7 of
        // month 3 goes to folder 3, in a file ending in _7.log.
        const QString folder = QStringLiteral("%1/Logs/%2/%3")
                                   .arg(m_directory)
                                   .arg(utc.tm_year + 1900)
                                   .arg(utc.tm_mon + 1);
        const QString path = QStringLiteral("%1/%2_%3.log").arg(folder, m_name).arg(utc.tm_mday);
        // A failed open leaves the file closed, so the next append tries again even when the path
        // is unchanged.
        if (path != m_file.fileName() || !m_file.isOpen()) {
            // QFile must be closed before it is given another name.
            m_file.close();
            QDir().mkpath(folder);
            m_file.setFileName(path);
            if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
                return; // logs that cannot be written are not reported
        }
        m_file.write(timeText);
        m_file.write("\t", 1);
        m_file.write(line.data(), static_cast<qint64>(line.size()));
        m_file.write("\r\n", 2);
        // Flushing after each line hands it to the system at once, so a later crash of the program
        // does not lose it.
        m_file.flush();
    }

private:
    QString m_directory;
    QString m_name;
    QFile m_file;
};

CDeviceDescription::CDeviceDescription(const QString& programDirectory)
{
    Load(programDirectory);
}

// Defined after CLog, so that the logs are destroyed where their type is complete.
CDeviceDescription::~CDeviceDescription() = default;

void CDeviceDescription::Load(const QString& programDirectory)
{
    // Two files are involved: the selector names the description, and the description holds the
    // channels. If the second is missing, the object stays without channels and is not marked
    // available.
    const CProfile selector(FixedFilePath(programDirectory, QStringLiteral("QuellmarkUP.ini")));
    // The key names a file of the program directory; a path in it must not lead elsewhere.
    m_fileName = QFileInfo(selector.GetString(QStringLiteral("config"), QStringLiteral("Device"),
                                              QStringLiteral("QuellTest.ini")))
                     .fileName();
    const QString path = FixedFilePath(programDirectory, m_fileName);
    if (m_fileName.isEmpty() || !QFileInfo(path).isFile())
        return;
    m_available = true;
    const CProfile file(path);
    const QString device = QStringLiteral("Device");
    const QString save = QStringLiteral("Save");
    m_extended = IsYes(file, "Device", "useHX");
    m_baseName = file.GetString(save, QStringLiteral("Basename"));
    m_saveComments = IsYes(file, "Save", "SaveComments");
    m_saveData = IsYes(file, "Save", "SaveDatalog");
    // Without this key the terminator keeps its initial value; a longer sequence is cut to
    // MaxTerminatorLength bytes.
    if (file.HasKey(device, QStringLiteral("sync_sequence")))
        m_terminator = file.GetString(device, QStringLiteral("sync_sequence"))
                           .toLatin1()
                           .left(MaxTerminatorLength);
    m_timeout = file.GetInt(device, QStringLiteral("timeout"), 30);

    bool hasTemperature = false;
    bool hasHumidity = false;
    for (int n = 1; n <= 255; ++n) {
        const QString section = QStringLiteral("Channel%1").arg(n);
        // The name key decides whether a channel exists, and gaps in the numbering are allowed.
        // The list stays in ascending section order, which DecodeFrame relies on.
        if (!file.HasKey(section, QStringLiteral("name")))
            continue;
        ChannelDescription channel;
        channel.section = n;
        channel.name = file.GetString(section, QStringLiteral("name"));
        channel.quantity = QuantityFromKeyword(
            file.GetString(section, QStringLiteral("unit"), QStringLiteral("number")));
        channel.gain = GetDouble(file, section, "gain", 1);
        channel.offsetPre = GetDouble(file, section, "offset_pre", 0);
        channel.offsetPost = GetDouble(file, section, "offset_post", 0);
        channel.minValue = GetDouble(file, section, "min_val", -65536);
        channel.maxValue = GetDouble(file, section, "max_val", 65535);
        channel.resolution = GetDouble(file, section, "resolution", 0.1);
        const auto colourPart = [&](const char* key) {
            const int value = file.GetInt(section, QLatin1String(key), -1);
            // Any negative or absent colour part becomes -1, and larger ones are capped: 300 gives
            // 255.
            return value < 0 ? -1 : std::min(value, 255);
        };
        channel.red = colourPart("R");
        channel.green = colourPart("G");
        channel.blue = colourPart("B");
        channel.symbol = file.GetInt(section, QStringLiteral("symbol"), -1);
        hasTemperature = hasTemperature || channel.quantity == QuantityTemperature;
        hasHumidity = hasHumidity || channel.quantity == QuantityHumidity;
        m_channels.push_back(channel);
    }
    // Extended mode needs both a temperature and a humidity channel, so it can be settled only
    // after all sections are read.
    m_extended = m_extended && hasTemperature && hasHumidity;
}

const ChannelDescription* CDeviceDescription::GetChannelDescription(int n) const
{
    // n is the position in the list, counted from 1, not the section number: with Channel1 and
    // Channel3 defined, n = 2 gives Channel3.
    if (n < 1 || n > GetChannelCount())
        return nullptr;
    return &m_channels[static_cast<std::size_t>(n - 1)];
}

QString CDeviceDescription::DefaultChannelName(int n) const
{
    const ChannelDescription* channel = GetChannelDescription(n);
    // An n outside the list is treated as a plain number and so gets the numbered channel name.
    const int quantity = channel ? channel->quantity : QuantityNumber;
    if (quantity == QuantityTemperature)
        return LoadString(IdsTemperature);
    if (quantity == QuantityHumidity)
        return LoadString(IdsHumidity);
    if (quantity == QuantityPressure)
        return LoadString(IdsPressure);
    return FormatString(IdsChannel, QString::number(n));
}

// Returns false for skipped frames only, and those leave values and logs untouched. A true result
// can still leave inputs unchanged, when their fields are absent or their scaled value is not
// finite.
bool CDeviceDescription::DecodeFrame(std::string_view text, double* values, int count)
{
    // The first frames after start-up may have been cut anywhere.
    if (m_firstFrame) {
        m_firstFrame = false;
        return false;
    }
    if (m_framesToSkip > 0) {
        --m_framesToSkip;
        return false;
    }
    const bool logging = !m_baseName.isEmpty() && (m_saveComments || m_saveData);
    QByteArray timeText;
    // The time is taken once, so all log lines of a frame carry the same stamp. It is local time,
    // while the log's file name follows universal time, so the two can differ in day around
    // midnight.
    if (logging) {
        char buffer[80];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        timeText = QByteArray(buffer, static_cast<int>(std::strftime(buffer, sizeof buffer,
                                                                     "%B %d, %H:%M:%S ", &local)));
    }

    while (true) {
        const std::size_t open = text.find(SectionSign);
        if (open == std::string_view::npos)
            break;
        // Anything before the opening sign is discarded with it. With S as the section sign,
        // "SokS21.5" logs "ok" and leaves "21.5" to decode. If the closing sign is absent, the
        // text after the opening one is decoded as fields.
        text.remove_prefix(open + 1);
        const std::size_t close = text.find(SectionSign);
        if (close == std::string_view::npos)
            break;
        const std::string_view comment = text.substr(0, close);
        text.remove_prefix(close + 1);
        // Two adjacent signs end the search; both are already removed and the rest is decoded.
        if (comment.empty())
            break;
        if (logging && m_saveComments) {
            if (!m_commentsLog)
                m_commentsLog = std::make_unique<CLog>(UserDataDirectory(), m_baseName + "Comm");
            m_commentsLog->Append(timeText, comment);
        }
    }

    // A frame that held only comments, or nothing at all, carries no reading: an empty field
    // would read as 0 and record a false value.
    int next = 0;
    // field counts the tab-separated columns from 1 and is matched with section numbers, while
    // next counts the inputs filled. With Channel1 and Channel3, "21.5", "7", "55" puts 21.5 in
    // values[0] and 55 in values[1]; column 2 is ignored.
    int field = 1;
    for (std::size_t start = 0; !text.empty() && start <= text.size(); ++field) {
        std::size_t stop = text.find('\t', start);
        if (stop == std::string_view::npos)
            stop = text.size();
        for (const ChannelDescription& channel : m_channels) {
            if (channel.section != field)
                continue;
            const double number = ParseDecimal(text.substr(start, stop - start));
            // With offset_pre -400, gain 0.1 and offset_post 0, a field of 615 becomes (615 - 400)
            // * 0.1 = 21.5.
            const double value = (number + channel.offsetPre) * channel.gain + channel.offsetPost;
            // Scaling beyond the range of a double leaves the input without a value.
            if (next < count && std::isfinite(value))
                values[next] = value;
            // Advances even when nothing was stored, so that later channels keep their own inputs.
            ++next;
            break;
        }
        // After the last field this passes the end of the text and stops the loop. A trailing tab
        // gives start equal to the size, so one more, empty field is read as 0.
        start = stop + 1;
    }

    if (logging && m_saveData) {
        if (!m_dataLog)
            m_dataLog = std::make_unique<CLog>(UserDataDirectory(), m_baseName + "Data");
        // The log receives the fields as sent, before offsets and gain, and with the comments
        // removed.
        m_dataLog->Append(timeText, text);
    }
    return true;
}

CDeviceDescription* DeviceDescription()
{
    // Null until LoadDeviceDescription has run for the first time.
    return g_description.get();
}

int PrepareDeviceType(int type, const QString& programDirectory)
{
    // The description is read only for the described type; other types pass through and leave a
    // loaded one in place. If its file is missing, type 0 is chosen instead.
    if (type == DescribedDeviceType && !LoadDeviceDescription(programDirectory).IsAvailable())
        return 0;
    return type;
}

CDeviceDescription& LoadDeviceDescription(const QString& programDirectory)
{
    // This destroys the previous description, so pointers and references obtained earlier must not
    // be used afterwards.
    g_description = std::make_unique<CDeviceDescription>(programDirectory);
    if (g_description->IsAvailable()) {
        const QByteArray& terminator = g_description->GetTerminator();
        // The terminator view points into the description just stored. An unavailable description
        // skips the binding.
        BindDescribedDevice(g_description->GetChannelCount(), g_description->GetTimeout(),
                            std::string_view(terminator.constData(), terminator.size()));
    }
    return *g_description;
}
