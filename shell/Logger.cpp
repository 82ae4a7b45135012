// The application object's start-up and shutdown; see Logger.h.
#include "shell/Logger.h"

#include "ResourceIds.h"
#include "channels/ChanConf.h"
#include "channels/ProxyInputSource.h"
#include "device/DeviceDescription.h"
#include "device/DeviceModel.h"
#include "device/MeasuringDeviceProxy.h"
#include "graph/ColourSettings.h"
#include "mainwnd/AmbientPressure.h"
#include "shell/ExceptionTools.h"
#include "shell/Messages.h"
#include "shell/Profile.h"
#include "shell/ProgramTime.h"
#include "shell/SettingsLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>
#include <clocale>

namespace {

// Carries one program instance from its command line to its shutdown. InitInstance wraps
// RunStartup in the exception guard, and RunStartup calls the other steps in an order that
// matters, since later steps read members that earlier ones set. The device type and station come
// first, because they name the instance guard, the settings file and the default data folder.
// Windows and messages go through the IStartupHost passed in, and ExitInstance writes the desktop
// values back to the settings selected at start-up.
CLoggerApp* g_app = nullptr;

const QString kDesktop = QStringLiteral("Desktop");

// Reads a decimal number the way the command line has always been read: leading digits
// with an optional sign, 0 when there are none.
int CommandLineNumber(const QString& text)
{
    return CProfile::ParseProfileInt(text, 0);
}

} // namespace

// The pressure setting is made here because AmbientPressure() dereferences it unchecked; the proxy
// and the channel configuration stay null until CreateChannelConfiguration.
CLoggerApp::CLoggerApp(const QString& programFile)
    : m_pressure(std::make_unique<CAmbientPressureSetting>())
{
    const QFileInfo info(programFile);
    m_programDirectory = info.absolutePath();
    // completeBaseName drops the last suffix only: "Sylmo.exe" gives "Sylmo", but "Sylmo.1.exe"
    // gives "Sylmo.1".
    m_baseName = info.completeBaseName();
    g_app = this;
}

CLoggerApp::~CLoggerApp()
{
    // A later object may have taken the pointer over, so it is cleared only by its current holder.
    if (g_app == this)
        g_app = nullptr;
    // The registered rule points at the member m_daylightSaving and must be withdrawn before that
    // member is destroyed.
    SetDaylightSavingRule(nullptr);
}

CLoggerApp* CLoggerApp::Instance()
{
    return g_app;
}

// Meaningful once ParseCommandLine has set the device type and station. Type 3 at station 2 gives
// "Sylmo_3_2_Class", so instances for different stations do not block each other.
QString CLoggerApp::InstanceName() const
{
    return QStringLiteral("%1_%2_%3_Class").arg(m_baseName).arg(m_deviceType).arg(m_station);
}

QString CLoggerApp::DeviceName() const
{
    return LoadString(GetDeviceModel(m_deviceType).nameTextId);
}

int CLoggerApp::SerialPort() const
{
    return m_proxy ? m_proxy->GetSerialPort() : 1;
}

void CLoggerApp::ParseCommandLine(const QStringList& arguments)
{
    int device = -1;
    // Kept apart from the value, so that a -device option with an unusable number still keeps
    // Device.ini from being consulted.
    bool deviceGiven = false;
    m_station = 0;
    m_filesToOpen.clear();
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool isStation =
            argument.compare(QLatin1String("-station"), Qt::CaseInsensitive) == 0;
        const bool isDevice = argument.compare(QLatin1String("-device"), Qt::CaseInsensitive) == 0;
        if (isStation || isDevice) {
            if (i + 1 >= arguments.size())
                continue; // an option without a value is ignored
            // Advancing i here keeps the value from being taken for a file name. Text without
            // leading digits counts as 0.
            const int value = CommandLineNumber(arguments[++i]);
            if (isStation)
                m_station = value < 0 ? 0 : value;
            else {
                device = value;
                deviceGiven = true;
            }
            continue;
        }
        // Whatever is not one of the two options counts as a file, unknown switches included.
        m_filesToOpen.append(argument);
    }
    if (!deviceGiven) {
        const CProfile deviceIni(FixedFilePath(m_programDirectory, QStringLiteral("Device.ini")));
        device = deviceIni.GetInt(QStringLiteral("Device"), QStringLiteral("Device"), -1);
    }
    // Whether the number came from the option or from Device.ini, one that IsDeviceType rejects
    // becomes type 0.
    m_deviceType = IsDeviceType(device) ? device : 0;
}

void CLoggerApp::ReadVendorCustomisation()
{
    // Starting from defaults means that a missing Oem.ini leaves no branding, even on a repeated
    // call.
    m_vendor = VendorCustomisation();
    const QString path = FixedFilePath(m_programDirectory, QStringLiteral("Oem.ini"));
    if (!QFileInfo::exists(path))
        return;
    const CProfile oem(path);
    auto text = [&oem](const char* section, const char* key) {
        // The limit of 199 characters applies to the text as written in the file, before
        // ExpandEscapes shortens or changes it.
        return oem.GetString(QLatin1String(section), QLatin1String(key)).left(199);
    };
    auto programFile = [this](const QString& name) {
        // An absent name stays empty instead of becoming a path, because ShowSplash takes an empty
        // text to mean the built-in picture.
        return name.isEmpty() ? QString() : FixedFilePath(m_programDirectory, name);
    };
    m_vendor.idleMessage = text("StatusbarIdleMessage", "MessageText");
    m_vendor.hasIdleMessage = !m_vendor.idleMessage.isEmpty();
    m_vendor.splashFile = programFile(text("SplashDialog", "File"));
    m_vendor.suppressSplash =
        oem.GetInt(QStringLiteral("SplashDialog"), QStringLiteral("Suppress"), 0) != 0;
    m_vendor.companyText = text("AboutDialog", "CompanyText");
    m_vendor.addressText = text("AboutDialog", "AddressText");
    m_vendor.phoneText = text("AboutDialog", "PhoneText");
    ExpandEscapes(m_vendor.companyText);
    ExpandEscapes(m_vendor.addressText);
    ExpandEscapes(m_vendor.phoneText);
    m_vendor.aboutPicture = programFile(text("AboutDialog", "File"));
}

void CLoggerApp::SelectSettingsFile()
{
    const QString directory = SettingsDirectory();
    // mkpath also succeeds for a folder that already exists, so write access is tested separately.
    // The exception ends start-up through the guard in InitInstance.
    if (!QDir().mkpath(directory) || !QFileInfo(directory).isWritable()) {
        // Without a settings file the recording state could not be kept across a restart.
        throw CFlowException(QStringLiteral("Logger"), __LINE__,
                             QStringLiteral("The settings folder %1 cannot be created or written.")
                                 .arg(QDir::toNativeSeparators(directory)));
    }
    ::SelectSettingsFile(InstanceSettingsPath(m_deviceType, m_station));
    // Set after the selection has succeeded. ExitInstance saves nothing while this is false, since
    // Settings() would then be a profile in memory only.
    m_settingsSelected = true;
}

void CLoggerApp::ReadNumberFormat()
{
    const QLocale locale = QLocale::system();
    // The fields not read from the locale below, such as fractionDigits and grouping, keep the
    // defaults of NumberFormat.
    m_numbers = NumberFormat();
    m_numbers.decimalSeparator = locale.decimalPoint().left(9);
    m_numbers.thousandsSeparator = locale.groupSeparator();
    // The regional settings have no list separator of their own here; a decimal comma
    // makes the semicolon the list separator, as people expect in such regions.
    m_numbers.listSeparator = m_numbers.decimalSeparator == QLatin1String(",")
                                  ? QStringLiteral(";")
                                  : QStringLiteral(",");
    // Found by trial: 0.5 formatted as "0.5" or "0,5" begins with the locale's zero digit, while
    // ".5" would not.
    m_numbers.leadingZero = locale.toString(0.5, 'f', 1).startsWith(locale.zeroDigit());
}

// Needs the settings file selected, and the device type and station for the default folder name.
void CLoggerApp::LoadDesktopSettings()
{
    const CProfile& settings = Settings();
    auto read = [&settings](const char* key, int defaultValue) {
        return settings.GetInt(kDesktop, QLatin1String(key), defaultValue);
    };
    m_placement.flags = read("PlcmntFlags", -1);
    m_placement.showCommand = read("PlcmntShowCmd", 1);
    m_placement.minX = read("PlcmntMinX", 0);
    m_placement.minY = read("PlcmntMinY", 0);
    m_placement.maxX = read("PlcmntMaxX", 0);
    m_placement.maxY = read("PlcmntMaxY", 0);
    m_placement.normalLeft = read("PlcmntNormLeft", INT_MIN);
    m_placement.normalTop = read("PlcmntNormTop", INT_MIN);
    m_placement.normalRight = read("PlcmntNormRight", INT_MIN);
    m_placement.normalBottom = read("PlcmntNormBottom", INT_MIN);
    // A missing entry reads as INT_MIN, which is not 0, so daylight saving is shown unless a 0 was
    // stored.
    m_daylightSaving.SetShowDaylightSaving(read("ShowDST", INT_MIN) != 0);

    m_dataPath = settings.GetString(kDesktop, QStringLiteral("DataPath"));
    // Must be noted before the default is filled in, because afterwards an unset path looks like a
    // stored one. CopyVendorConfiguration depends on it.
    m_dataPathNew = m_dataPath.isEmpty();
    // Not below the start directory: a program started from a desktop launcher starts in the
    // home folder or in /.
    if (m_dataPathNew)
        m_dataPath = QDir(UserDataDirectory())
                         .filePath(QStringLiteral("Data_%1_%2").arg(m_deviceType).arg(m_station));
    // A directory that cannot be created is reported by the file operations that need it.
    QDir().mkpath(m_dataPath);
}

void CLoggerApp::CopyVendorConfiguration()
{
    if (!m_dataPathNew)
        return;
    const QFileInfo source(FixedFilePath(m_programDirectory, QStringLiteral("Oem.fwc")));
    // A file of 100 bytes or less is treated like a missing one.
    if (!source.isFile() || source.size() <= 100)
        return;
    const QString target = QDir(m_dataPath).filePath(QStringLiteral("Config.fwc"));
    if (!QFileInfo::exists(target))
        QFile::copy(source.filePath(), target);
    // Written also when Config.fwc was already there: the existing file is kept and becomes the
    // current configuration.
    Settings().WriteString(QStringLiteral("CurConfig"), QStringLiteral("Name"), target);
}

void CLoggerApp::BuildDaylightSavingTable()
{
    m_daylightSaving.BuildFromZone(QTimeZone::systemTimeZone());
    // The marker is a text of the resource library, so the library has to be loaded before this
    // step.
    m_daylightSaving.SetMarker(LoadString(IdsDaylightSavingMarker));
    SetDaylightSavingRule(&m_daylightSaving);
}

void CLoggerApp::CreateChannelConfiguration(IStartupHost& host)
{
    m_pressure->Load();
    // The type may change here, so the proxy and the context below are built from the updated
    // value.
    m_deviceType = PrepareDeviceType(m_deviceType, m_programDirectory);
    m_proxy = std::make_unique<CMeasuringDeviceProxy>(m_deviceType, m_programDirectory);
    m_proxyInputs = std::make_unique<CProxyInputSource>(*m_proxy);
    ChannelConfigContext context;
    context.deviceType = m_deviceType;
    context.programDirectory = m_programDirectory;
    context.dataDirectory = m_dataPath;
    // The context holds plain pointers to objects this class owns. m_config is declared after them
    // and is therefore destroyed first.
    context.inputs = m_proxyInputs.get();
    context.pressure = m_pressure.get();
    // The host is captured by reference and must outlive any use the configuration makes of this
    // callback.
    context.showInformation = [&host](const QString& text) { host.ShowInformation(text); };
    m_config = std::make_unique<CChannelConfig>(std::move(context));
    // A configured file that cannot be read has been reported; the defaults serve then.
    m_config->LoadAtStartUp();
}

void CLoggerApp::RunStartup(const QStringList& arguments, IStartupHost& host, bool& proceed)
{
    // Stays false until the last step, so that an early return or an exception ends the program.
    proceed = false;
    InstallFaultTranslator();
    ParseCommandLine(arguments);
    // Comes before the settings file and data folder are touched, so a second instance for the
    // same device and station leaves both alone.
    if (!host.AcquireInstance(InstanceName()))
        return;

    const unsigned language = CResourceLibrary::ConfiguredLanguageId();
    switch (m_resources.Load(m_programDirectory, language)) {
    case CResourceLibrary::Result::Missing:
        // The text is built in, because without a library there is no string table to read it
        // from.
        host.ShowStartupMessage(QLatin1String(CResourceLibrary::kMissingMessage));
        return;
    case CResourceLibrary::Result::WrongVersion:
        host.ShowStartupMessage(QLatin1String(CResourceLibrary::kWrongVersionMessage));
        return;
    case CResourceLibrary::Result::Loaded:
        break;
    }

    // Number conversions of the standard library follow the user's regional settings.
    std::setlocale(LC_NUMERIC, "");
    BuildDaylightSavingTable();
    ReadVendorCustomisation();
    if (!m_vendor.suppressSplash)
        host.ShowSplash(m_vendor.splashFile);
    host.PauseStartup(1000);
    SelectSettingsFile();
    ReadNumberFormat();
    LoadDesktopSettings();
    GetColourSettings().LoadColours(Settings());
    CopyVendorConfiguration();
    CreateChannelConfiguration(host);

    if (!host.CreateMainWindow())
        return;
    // Files are opened once the main window exists; the first failure leaves proceed false and
    // ends start-up.
    for (const QString& file : m_filesToOpen)
        if (!host.OpenDocumentFile(file))
            return;
    proceed = true;
}

bool CLoggerApp::InitInstance(const QStringList& arguments, IStartupHost& host)
{
    bool proceed = false;
    const bool completed =
        GUARDED("Logger", IdsProgramCannotStart, [&] { RunStartup(arguments, host, proceed); });
    // Both are needed: completed is false after an exception, while proceed is false after an
    // orderly refusal such as a second running instance.
    return completed && proceed;
}

void CLoggerApp::ExitInstance()
{
    if (!m_settingsSelected)
        return;
    try {
        CProfile& settings = Settings();
        auto write = [&settings](const char* key, int value) {
            settings.WriteInt(kDesktop, QLatin1String(key), value);
        };
        write("PlcmntFlags", m_placement.flags);
        write("PlcmntShowCmd", m_placement.showCommand);
        write("PlcmntMinX", m_placement.minX);
        write("PlcmntMinY", m_placement.minY);
        write("PlcmntMaxX", m_placement.maxX);
        write("PlcmntMaxY", m_placement.maxY);
        write("PlcmntNormLeft", m_placement.normalLeft);
        write("PlcmntNormTop", m_placement.normalTop);
        write("PlcmntNormRight", m_placement.normalRight);
        write("PlcmntNormBottom", m_placement.normalBottom);
        write("ShowDST", m_daylightSaving.ShowDaylightSaving() ? 1 : 0);
        // Once stored, the path no longer counts as new at the next start, and the vendor
        // configuration is not copied again.
        settings.WriteString(kDesktop, QStringLiteral("DataPath"), m_dataPath);
        GetColourSettings().SaveColours(settings);
        if (m_proxy)
            m_proxy->SaveHardwareSettings();
        // Destroyed while the proxy and its inputs still exist, and before the flush, so that
        // settings written during its destruction would still reach the file.
        m_config.reset();
        settings.Flush();
    } catch (...) {
        // Shutdown goes on whatever fails here.
    }
}
