// The application object: decides which device type and station this instance serves, loads
// the resource library, chooses the settings file and the data directory, builds the
// daylight-saving table, and at the end saves what must survive the run. The windows are
// created through IStartupHost, which the user interface implements; tests implement it too.
#pragma once

#include "shell/DaylightSaving.h"
#include "shell/NumberFormat.h"
#include "shell/ResourceLibrary.h"

#include <QString>
#include <QStringList>
#include <climits>
#include <cstdint>
#include <memory>

// The program-wide objects the application object creates at start-up and owns for the run.
// Their headers belong to the floors above the shell, so only their names are known here.
class CAmbientPressureSetting;
class CChannelConfig;
class CMeasuringDeviceProxy;
class CProxyInputSource;

// What start-up needs from the user interface.
class IStartupHost
{
public:
    virtual ~IStartupHost() = default;
    // Takes the single-instance guard of this name. False when another instance holds it;
    // that instance's window has then been asked to come to the front.
    virtual bool AcquireInstance(const QString& name) = 0;
    // Shows one of the two texts the program holds itself (no resource library is usable).
    virtual void ShowStartupMessage(const QString& text) = 0;
    // Shows the splash window with the vendor's picture file (empty: the built-in picture).
    virtual void ShowSplash(const QString& file) = 0;
    // Start-up waits here while the windows go on painting (the splash window is seen).
    virtual void PauseStartup(int milliseconds) = 0;
    // Creates and shows the main window; false when it cannot be created.
    virtual bool CreateMainWindow() = 0;
    // Opens a data file given on the command line; false when that fails.
    virtual bool OpenDocumentFile(const QString& path) = 0;
    // An information message box (repairs of a damaged channel configuration report here).
    virtual void ShowInformation(const QString& text) = 0;
};

// The main window's placement as stored in section Desktop.
struct WindowPlacement
{
    int flags = -1; // -1: nothing stored
    int showCommand = 1;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    int normalLeft = INT_MIN, normalTop = INT_MIN, normalRight = INT_MIN, normalBottom = INT_MIN;
};

// A reseller's branding from Oem.ini in the program directory.
struct VendorCustomisation
{
    QString idleMessage;
    bool hasIdleMessage = false;
    QString splashFile; // absolute path, empty when none
    bool suppressSplash = false;
    QString companyText, addressText, phoneText; // escapes expanded
    QString aboutPicture;                        // absolute path, empty when none
};

class CLoggerApp
{
public:
    // `programFile` is the path of the running program: its directory is the program
    // directory where the resource library and the fixed files live.
    explicit CLoggerApp(const QString& programFile);
    ~CLoggerApp();
    CLoggerApp(const CLoggerApp&) = delete;
    CLoggerApp& operator=(const CLoggerApp&) = delete;

    // Runs the whole start-up inside the exception guard; false when the program must end
    // (another instance runs, no usable resource library, or a failure that was logged and
    // shown with message 5857).
    bool InitInstance(const QStringList& arguments, IStartupHost& host);
    // Saves placement, ShowDST and DataPath and flushes the settings file. Never throws.
    void ExitInstance();

    // The running application object, or nullptr.
    static CLoggerApp* Instance();

    // Start-up steps, public so that each can be tested on its own.
    void ParseCommandLine(const QStringList& arguments);
    void ReadVendorCustomisation();
    void SelectSettingsFile();
    void ReadNumberFormat();
    void LoadDesktopSettings();
    void CopyVendorConfiguration();
    void BuildDaylightSavingTable();
    // Creates the device proxy and the channel configuration and loads the configuration.
    void CreateChannelConfiguration(IStartupHost& host);

    const QString& ProgramDirectory() const { return m_programDirectory; }
    int DeviceType() const { return m_deviceType; }
    // The name of the device type this instance serves, as the user knows it.
    QString DeviceName() const;
    // The serial port the device proxy uses (1 before start-up made the proxy).
    int SerialPort() const;
    int Station() const { return m_station; }
    const QStringList& FilesToOpen() const { return m_filesToOpen; }
    // "Sylmo_<device>_<station>_Class": name of the instance guard and the main window class.
    QString InstanceName() const;
    const QString& DataPath() const { return m_dataPath; }
    bool DataPathNew() const { return m_dataPathNew; }
    const NumberFormat& Numbers() const { return m_numbers; }
    WindowPlacement& Placement() { return m_placement; }
    const VendorCustomisation& Vendor() const { return m_vendor; }
    CDaylightSaving& DaylightSaving() { return m_daylightSaving; }
    bool IsDaylightSaving(std::int32_t programTime) const
    {
        return m_daylightSaving.IsDaylightSaving(programTime);
    }
    const CResourceLibrary& Resources() const { return m_resources; }

    // The program-wide objects that live for the whole run (null before start-up made them).
    CChannelConfig* ChannelConfig() const { return m_config.get(); }
    CMeasuringDeviceProxy* Proxy() const { return m_proxy.get(); }
    CAmbientPressureSetting& AmbientPressure() { return *m_pressure; }

private:
    void RunStartup(const QStringList& arguments, IStartupHost& host, bool& proceed);

    QString m_programDirectory;
    QString m_baseName;
    int m_deviceType = 0;
    int m_station = 0;
    QStringList m_filesToOpen;
    QString m_dataPath;
    bool m_dataPathNew = false;
    NumberFormat m_numbers;
    WindowPlacement m_placement;
    VendorCustomisation m_vendor;
    CDaylightSaving m_daylightSaving;
    CResourceLibrary m_resources;
    bool m_settingsSelected = false;
    std::unique_ptr<CAmbientPressureSetting> m_pressure;
    std::unique_ptr<CMeasuringDeviceProxy> m_proxy;
    std::unique_ptr<CProxyInputSource> m_proxyInputs;
    std::unique_ptr<CChannelConfig> m_config;
};
