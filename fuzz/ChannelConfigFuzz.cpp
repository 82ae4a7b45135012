// Channel configuration files (.fwc) as start-up loads the configured one: read, repaired,
// symbol files looked up, calibration lines recomputed; then one poll computes every channel
// (formulas and conversions from the file included) and the configuration is saved again.
#include "FuzzSupport.h"

#include "channels/ChanConf.h"
#include "shell/Profile.h"

#include <array>

namespace {

ChannelConfigContext Context()
{
    ChannelConfigContext context;
    context.programDirectory = fuzzing::Scratch();
    context.dataDirectory = fuzzing::Scratch();
    return context;
}

QByteArray Saved(CChannelConfig& config)
{
    const QString path = fuzzing::Scratch() + QStringLiteral("/seed.fwc");
    config.SaveFile(path);
    return fuzzing::ReadBack(path);
}

} // namespace

std::vector<fuzzing::Seed> fuzzing::Seeds()
{
    CChannelConfig config(Context());
    config.ResetToDefaults();
    const QByteArray defaults = Saved(config);
    config.SetChannelOn(5, true);
    config.SetChannelName(5, QStringLiteral("Twice"));
    config.SetChannelType(5, ChannelType::Formula);
    config.SetFormula(5, QStringLiteral("INPUT(0)*2+SQR(ABS(INPUT(1)))"));
    config.SetCalibration(0, std::array<double, 4>{0, 100, 1, 99}.data());
    return {{"defaults.fwc", defaults}, {"formula-and-calibration.fwc", Saved(config)}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzing::WriteInput(QStringLiteral("input.fwc"), data, size);
    SelectSettingsFile(fuzzing::Scratch() + QStringLiteral("/Sylmo_0_0.INI"));
    Settings().WriteString(QStringLiteral("CurConfig"), QStringLiteral("Name"), path);
    CChannelConfig config(Context());
    if (config.LoadAtStartUp()) {
        std::vector<double> raw(std::size_t(config.InputCount()));
        for (std::size_t i = 0; i < raw.size(); ++i)
            raw[i] = 10.0 * double(i) - 5.0;
        double values[ChannelCount];
        config.ComputeChannelValues(raw.data(), values);
        config.SaveFile(fuzzing::Scratch() + QStringLiteral("/saved.fwc"));
    }
    return 0;
}
