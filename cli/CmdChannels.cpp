// sylmo-cli channels: computes one poll of a device type's default channel configuration from
// raw input values given on the command line, and prints every switched-on channel with its
// value in the base unit and its text in the display unit.
#include "cli/CliCommand.h"

#include "channels/ChanConf.h"
#include "device/DeviceDescription.h"
#include "device/DeviceModel.h"

#include <QCoreApplication>
#include <vector>

namespace {

// Feeds raw input values through a device type's default configuration and prints one
// tab-separated line per switched-on channel. RunChannels checks the options, builds the
// configuration from a context, pads the raw values to the input count and lets the configuration
// compute and format the results. CFixedPressure gives the configuration the pressure from the
// command line, or the standard one. Problems with the arguments are reported through Fail before
// a result line is written.
class CFixedPressure : public IAmbientPressure
{
public:
    explicit CFixedPressure(int pascal) : m_pascal(pascal) {}
    int GetAmbientPressure() const override { return m_pascal; }

private:
    int m_pascal;
};

// Returns the exit code along with writing the message, so a caller can leave with "return
// Fail(...)".
int Fail(QTextStream& err, const QString& message)
{
    err << "sylmo-cli channels: " << message << '\n';
    return 2;
}

int RunChannels(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString deviceText;
    QString rawText;
    QString pressureText = QString::number(StandardPressure);
    QString programDir = QCoreApplication::applicationDirPath();
    QString error;
    // An absent option and an option without its value both end the command; an empty error text
    // marks the first case.
    if (!CliOption(args, QStringLiteral("--device"), &deviceText, &error) || !error.isEmpty())
        return Fail(err, error.isEmpty() ? QStringLiteral("--device N is required") : error);
    if (!CliOption(args, QStringLiteral("--raw"), &rawText, &error) || !error.isEmpty())
        return Fail(err, error.isEmpty() ? QStringLiteral("--raw v0,v1,... is required") : error);
    // These two may be absent, so the results are ignored and the defaults above apply; the single
    // check below catches a missing value in either.
    CliOption(args, QStringLiteral("--pressure"), &pressureText, &error);
    CliOption(args, QStringLiteral("--program-dir"), &programDir, &error);
    if (!error.isEmpty())
        return Fail(err, error);

    bool ok = false;
    int device = deviceText.toInt(&ok);
    if (!ok || !IsDeviceType(device))
        return Fail(err, QStringLiteral("device type must be 0..%1, not '%2'")
                             .arg(DeviceTypeCount - 1)
                             .arg(deviceText));
    const int pressure = pressureText.toInt(&ok);
    if (!ok)
        return Fail(
            err, QStringLiteral("--pressure needs an integer in Pa, not '%1'").arg(pressureText));
    // The returned type replaces the typed one, and the context and the message about the input
    // count use it from here on.
    device = PrepareDeviceType(device, programDir);

    // The context holds only a pointer to this object. Declared before the context and the
    // configuration, it is destroyed after both.
    const CFixedPressure ambient(pressure);
    ChannelConfigContext context;
    context.deviceType = device;
    context.programDirectory = programDir;
    context.pressure = &ambient;
    CChannelConfig config(context);
    config.ResetToDefaults();

    std::vector<double> raw;
    if (!ParseCliValues(rawText, &raw))
        return Fail(err,
                    QStringLiteral("--raw holds a value that is no number: '%1'").arg(rawText));
    if (int(raw.size()) > config.InputCount())
        return Fail(err, QStringLiteral("device type %1 has %2 inputs, %3 values given")
                             .arg(device)
                             .arg(config.InputCount())
                             .arg(raw.size()));
    // Too many values were refused above; too few are filled up: with four inputs, "1,2" becomes
    // 1, 2, NoValue, NoValue. ComputeChannelValues receives a bare pointer, so the array must have
    // its full length here.
    raw.resize(std::size_t(config.InputCount()), NoValue);

    double values[ChannelCount];
    config.ComputeChannelValues(raw.data(), values);
    for (int ch = 0; ch < ChannelCount; ++ch) {
        if (!config.IsChannelOn(ch))
            continue;
        QString text;
        config.FormatValueWithUnit(ch, config.ToDisplayUnit(ch, values[ch]), &text);
        out << ch << '\t' << config.GetChannelName(ch) << '\t' << CliValueText(values[ch], 9)
            << '\t' << text << '\n';
    }
    out.flush();
    return 0;
}

const CliCommandRegistration registration({"channels",
                                           "--device N --raw v0,v1,... [--pressure PA] "
                                           "[--program-dir DIR]",
                                           "computes the default channels of a device type from "
                                           "raw input values",
                                           RunChannels});

} // namespace
