// Description files of the described device (type 14): loaded and bound at start-up, turned
// into the device's default channels, then one frame decoded through them.
#include "DescribedDevice.h"
#include "FuzzSupport.h"

#include "channels/ChanConf.h"
#include "device/DeviceDescription.h"
#include "device/DeviceModel.h"

#include <QDir>

namespace {

// A frame with a comment and four tab-separated fields.
constexpr std::string_view Frame = "\xA7start\xA7"
                                   "21.5\t40.2\t7\t12.5\r\n";

} // namespace

std::vector<fuzzing::Seed> fuzzing::Seeds()
{
    return {{"three-channels.ini", DescriptionFile()},
            {"logs.ini", DescriptionFile() + "[Save]\r\nBasename=Probe\r\nSaveComments=yes\r\n"
                                             "SaveDatalog=yes\r\n"}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::WriteInput(QStringLiteral("QuellTest.ini"), data, size);
    if (PrepareDeviceType(DescribedDeviceType, fuzzing::Scratch()) == DescribedDeviceType) {
        ChannelConfigContext context;
        context.deviceType = DescribedDeviceType;
        context.programDirectory = fuzzing::Scratch();
        CChannelConfig config(context);
        config.ResetToDefaults();
        config.Validate();
        DeviceDescription()->SkipStartupFrames();
        const DeviceModel& model = GetDeviceModel(DescribedDeviceType);
        std::vector<double> values(std::size_t(model.maxInputs));
        if (DecodeFrameGroup(model, Frame, values.data(), model.maxInputs)) {
            std::vector<double> raw(std::size_t(config.InputCount()), NoValue);
            std::copy_n(values.begin(), std::min(values.size(), raw.size()), raw.begin());
            double channels[ChannelCount];
            config.ComputeChannelValues(raw.data(), channels);
        }
    }
    // A description may ask for logs of the frames: they go below the scratch folder and are
    // removed, so the disk does not fill while fuzzing.
    QDir(fuzzing::Scratch() + QStringLiteral("/Logs")).removeRecursively();
    return 0;
}
