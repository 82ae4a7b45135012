// The channel configuration: the program's model of what it measures. 100 channel records
// turn the device's raw inputs into channel values once per poll (immediate, linearly scaled,
// standard sensor, formula or predefined function), and carry everything that is shown or
// stored about each channel. One global instance serves the live display and the recording;
// dialogs edit copies and assign them back; a document opened from a data file builds a
// private one from the records stored there.
//
// Threads: main thread only; no locks.
#pragma once

#include "channels/ChannelRecord.h"
#include "channels/Formula.h"
#include "channels/LimitState.h"
#include "channels/Psychrometrics.h"

#include <QString>
#include <functional>
#include <memory>
#include <span>

// Current raw input values of the device (the measuring-device proxy in the program).
class IRawInputSource
{
public:
    virtual ~IRawInputSource() = default;
    // Fills values[0..count-1]; false (values NoValue) when no fresh reading was had.
    virtual bool ReadCurrentInputs(double* values, int count) = 0;
};

// The ambient pressure setting, owned by the main frame.
class IAmbientPressure
{
public:
    virtual ~IAmbientPressure() = default;
    virtual int GetAmbientPressure() const = 0; // Pa
};

// Where a configuration lives: the device type it computes for, the folders it searches for
// Sensors.ini and symbol bitmaps, and its two sources of live data (either may be null).
struct ChannelConfigContext
{
    int deviceType = 0;
    QString programDirectory;
    QString dataDirectory;
    IRawInputSource* inputs = nullptr;
    const IAmbientPressure* pressure = nullptr;
    // Shows an information message box; repairs of a damaged file report through it.
    std::function<void(const QString&)> showInformation;
};

inline constexpr int DataBarCapacity = 45;
// Standard atmosphere, used when no ambient pressure setting is connected.
inline constexpr int StandardPressure = 101325;

class CChannelConfig
{
public:
    explicit CChannelConfig(ChannelConfigContext context = {});
    // A full copy (records, formulas, settings, context) for a dialog to edit.
    CChannelConfig(const CChannelConfig& other);
    // Takes over the records and symbol file paths of `other`, with fresh copies of its
    // formulas; everything else stays.
    CChannelConfig& operator=(const CChannelConfig& other);
    ~CChannelConfig();

    const ChannelConfigContext& Context() const { return m_context; }
    int DeviceType() const { return m_context.deviceType; }
    // Raw inputs the device type delivers per poll.
    int InputCount() const;

    // --- records (a channel index outside 0..99 reads a neutral value, writes nothing) ---
    // The 100 records as stored in files.
    std::span<const ChannelRecord, ChannelCount> Records() const { return m_records; }
    const ChannelRecord* Record(int ch) const;

    bool IsChannelOn(int ch) const;
    void SetChannelOn(int ch, bool on);
    QString GetChannelName(int ch) const;
    void SetChannelName(int ch, const QString& name);
    ChannelType GetChannelType(int ch) const;
    void SetChannelType(int ch, ChannelType type);
    // The input of an immediate, scaled or standard-sensor channel; -1 for other types.
    int GetInputIndex(int ch) const;
    void SetInputIndex(int ch, int input);
    void SetLinearScaling(int ch, double inputMin, double inputMax, double outputMin,
                          double outputMax);
    void SetSensorType(int ch, SensorType sensor);
    void SetFunction(int ch, PredefinedFunctionId function, std::span<const int> arguments);
    // Compiles `text` as the channel's formula (an empty text as "0"); on an error the
    // channel keeps no formula.
    FormulaCompileResult SetFormula(int ch, const QString& text);
    const FormulaTree* GetFormula(int ch) const;
    int GetSymbolIndex(int ch) const;
    void SetSymbolIndex(int ch, int index);
    bool GetLogScale(int ch) const;
    void SetLogScale(int ch, bool on);
    bool GetHorizontalLines(int ch) const;
    void SetHorizontalLines(int ch, bool on);
    LineStyle GetLineStyle(int ch, int kind) const;
    void SetLineStyle(int ch, int kind, const LineStyle& style);
    // The measuring range in the base unit; the display fields follow the unit (SetUnit).
    void SetMeasuringRange(int ch, double rangeMin, double rangeMax, double resolution);
    void SetQuantity(int ch, Quantity quantity, const QString& userUnitText = QString());

    double GetUpperLimit(int ch) const;
    void SetUpperLimit(int ch, double limit);
    double GetLowerLimit(int ch) const;
    void SetLowerLimit(int ch, double limit);
    int GetRelay(int ch) const;
    void SetRelay(int ch, int relay);
    double GetUpperRelayOn(int ch) const;
    void SetUpperRelayOn(int ch, double value);
    double GetUpperRelayOff(int ch) const;
    void SetUpperRelayOff(int ch, double value);
    double GetLowerRelayOn(int ch) const;
    void SetLowerRelayOn(int ch, double value);
    double GetLowerRelayOff(int ch) const;
    void SetLowerRelayOff(int ch, double value);

    double GetRangeMax(int ch) const;
    double GetRangeMin(int ch) const;
    double GetResolution(int ch) const;
    double GetDisplayMax(int ch) const;
    double GetDisplayMin(int ch) const;
    double GetDisplayResolution(int ch) const;
    Quantity GetQuantity(int ch) const;
    UnitId GetUnit(int ch) const;
    QString GetUnitSymbol(int ch) const;

    // --- units and texts ---
    void SetUnit(int ch, UnitId unit);
    double ToDisplayUnit(int ch, double value) const;
    double FromDisplayUnit(int ch, double value) const;
    // An invalid channel leaves *text unchanged.
    void FormatValue(int ch, double value, QString* text) const;
    void FormatValueWithUnit(int ch, double value, QString* text) const;
    void FormatWidthSample(int ch, QString* text) const;
    double ParseValue(int ch, const QString& text) const;
    // Among the active channels, the widest value text (of each width sample) and the widest
    // name, as measured by `width` (the screen font's text width); the first wins a tie.
    QString WidestValueText(const std::function<int(const QString&)>& width) const;
    QString WidestChannelName(const std::function<int(const QString&)>& width) const;

    // --- computing ---
    int GetActiveChannelCount() const;
    // Marks used[0..InputCount()-1] for every input an active channel reads; returns the
    // number marked.
    int GetUsedInputCount(bool* used) const;
    // One poll: raw holds InputCount() values, values receives 100 channel values in their
    // base units. Allocates nothing.
    void ComputeChannelValues(const double* raw, double* values);
    // Reads the inputs and computes the value cache; false when the device gave no reading.
    bool UpdateCurrentValues();
    double GetCachedValue(int ch) const;
    // For the calibration wizard: the channel computed from fresh inputs without calibration
    // and clamping (other channels count as NoValue), and the raw value of its input.
    bool ReadChannelNow(int ch, double* value);
    bool ReadInputNow(int ch, double* raw);

    // --- limits and relays ---
    // v in the display unit, against the limits converted to it (see LimitState.h).
    bool IsAboveUpperLimit(int ch, double v) const;
    bool IsBelowLowerLimit(int ch, double v) const;
    LimitState GetLimitState(int ch, double v) const;
    // Relays 1..8; an invalid k reads relay 1 and writes nothing.
    int GetRelayState(int k) const;
    int SetRelayState(int k, int state);
    // The state of the channel's relay, 0 when it has none.
    int GetChannelRelayState(int ch) const;
    std::span<const int> RelayStates() const { return m_relayStates; }

    // --- calibration ---
    // Points: measured low, measured high, corrected low, corrected high (base unit).
    void GetCalibration(int ch, double points[4]) const;
    void SetCalibration(int ch, const double points[4]);
    void RecomputeCalibration(int ch);
    void RecomputeAllCalibrations();
    bool ReadSensorCorrection(int ch, double* offset, double* gain) const;
    double RemoveCalibration(int ch, double value) const;

    // --- defaults, repair, comparison ---
    void ResetToDefaults();
    void ApplyDescription(int ch);
    // True when nothing needed repair.
    bool Validate();
    // -1, or a channel reached again on a dependency path of predefined functions starting
    // at ch; order[] (100 entries, -1 initially) receives the visiting marks.
    int FindCycle(int ch, int order[ChannelCount]) const;
    bool CompareBasicSettings(const CChannelConfig& other, bool changed[ChannelCount]) const;
    // column[k]: the channel's column in the file's samples, -1 when not stored. A stored
    // channel keeps its quantity, range, resolution and unit; its description gives limits,
    // relay thresholds and calibration points.
    void BuildFromRecordedChannels(std::span<const ChannelRecord, ChannelCount> records,
                                   int column[ChannelCount]);
    // The 23-channel table of an old data file (4-byte header + 23 x 76 bytes); false when
    // the block is too short.
    bool BuildFromOldRecordedChannels(std::span<const char> block, int column[ChannelCount]);
    // Names and sensor types of the inputs of devices whose inputs are named; returns the
    // number of inputs.
    int GetInputName(int input, QString* text) const;
    int GetInputSensorType(int input, SensorType* sensor, QString* text) const;

    // --- files ---
    bool LoadFile(const QString& path);
    bool SaveFile(const QString& path);
    // The start-up sequence: the file named by the settings (CurConfig/Name) or the defaults,
    // then repair, symbols and calibration lines. False only when a configured file could not
    // be read.
    bool LoadAtStartUp();
    // Saves under the configuration's file name (or Config.fwc in the data folder) and
    // remembers that name in the settings.
    bool Save();
    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& path) { m_fileName = path; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified = true) { m_modified = modified; }

    // Symbol bitmaps: an empty path means the built-in pictures.
    void SetSmallSymbolFile(const QString& path);
    void SetLargeSymbolFile(const QString& path);
    const QString& GetSmallSymbolFile() const { return m_smallSymbolFile; }
    const QString& GetLargeSymbolFile() const { return m_largeSymbolFile; }
    // Looks the two files up (stored path, the configuration's folder, the data folder, the
    // program folder, the current folder); a found path replaces the stored one. False when a
    // file was not found; the built-in pictures serve then (ResolvedSymbolFile is empty).
    bool LoadSymbolBitmaps();
    const QString& ResolvedSymbolFile(bool large) const;

    // --- settings that travel with the channels ---
    int GetRecordingInterval() const { return m_recordingInterval; }
    void SetRecordingInterval(int seconds) { m_recordingInterval = seconds; }
    int GetDataBarUpdateInterval() const { return m_dataBarUpdateInterval; }
    void SetDataBarUpdateInterval(int seconds) { m_dataBarUpdateInterval = seconds; }
    int GetDataBarMode() const { return m_dataBarMode; }
    void SetDataBarMode(int mode);

    int GetDataBarCount() const { return m_dataBarCount; }
    int GetDataBarChannel(int slot) const;
    void SetDataBarChannels(int count, const int* channels);
    int FindDataBarSlot(int ch) const;
    bool RemoveInactiveFromDataBar();
    void FillDataBarWithActive();

private:
    ChannelRecord* Writable(int ch);
    void ResetRecord(int ch);
    void DescribeRecordedChannel(int ch);
    double Convert(int ch, const double* raw, double* values);
    double Finish(int ch, double value) const;
    double EvaluateFunction(int ch, const double* raw, double* values);
    double ArgumentValue(int argument, const double* raw, double* values);
    void SetPsychroStateFrom(int ch, const double* raw, double* values);
    void ReadFile(const QString& path);
    void WriteFile(const QString& path) const;
    bool ValidateChannels();
    bool ValidateSettings();
    void CopyFormulasFrom(const CChannelConfig& other);

    ChannelConfigContext m_context;
    ChannelRecord m_records[ChannelCount];
    std::unique_ptr<FormulaTree> m_formulas[ChannelCount];
    QString m_smallSymbolFile;
    QString m_largeSymbolFile;
    QString m_resolvedSymbolFiles[2];
    int m_recordingInterval = 60;
    int m_dataBarCount = 0;
    int m_dataBarChannels[DataBarCapacity] = {};
    int m_dataBarUpdateInterval = 2;
    int m_dataBarMode = 2;
    QString m_fileName;
    bool m_modified = false;
    int m_relayStates[RelayCount] = {};
    double m_cache[ChannelCount];
    PsychroState m_psychro;
    bool m_psychroValid = false;
    // Channels being computed on demand in the current pass: a dependency that comes back to
    // one of them yields NoValue instead of endless recursion.
    bool m_computing[ChannelCount] = {};
};
