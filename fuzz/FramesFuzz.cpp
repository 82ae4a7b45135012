// The frame decoders of the 15 device types. The first input byte chooses the device type,
// the rest is a frame group as the reader thread hands it over; the described device decodes
// through a description of three channels. Seeds are the frames the device emulator sends.
#include "DescribedDevice.h"
#include "FuzzSupport.h"
#include "emulator/InstrumentFrames.h"

#include "device/DeviceDescription.h"
#include "device/DeviceModel.h"

#include <QFile>
#include <string>

namespace {

// The instrument library hands over its reading as text; the emulator does not play it.
constexpr int LibraryDeviceType = 7;

void LoadDescription()
{
    QFile file(fuzzing::Scratch() + QStringLiteral("/QuellTest.ini"));
    file.open(QIODevice::WriteOnly);
    file.write(fuzzing::DescriptionFile());
    file.close();
    LoadDeviceDescription(fuzzing::Scratch()).SkipStartupFrames();
}

} // namespace

std::vector<fuzzing::Seed> fuzzing::Seeds()
{
    static std::vector<std::string> names;
    names.reserve(DeviceTypeCount); // the seeds keep pointers to the names
    std::vector<Seed> seeds;
    for (int type = 0; type < DeviceTypeCount; ++type) {
        QByteArray group(1, char(type));
        if (type == LibraryDeviceType) {
            group += "1013.2 mbar";
        } else {
            const int frames = std::max(GetDeviceModel(type).framesPerGroup, 1);
            for (long turn = 0; turn < frames; ++turn)
                group += NextFrame(type, DefaultValues(type), turn, "start").c_str();
        }
        names.push_back("type" + std::to_string(type));
        seeds.push_back({names.back().c_str(), group});
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool prepared = (LoadDescription(), true);
    (void)prepared;
    if (size == 0)
        return 0;
    const DeviceModel& model = GetDeviceModel(data[0] % DeviceTypeCount);
    std::vector<double> values(std::size_t(model.maxInputs));
    DecodeFrameGroup(model, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
                     values.data(), model.maxInputs);
    return 0;
}
