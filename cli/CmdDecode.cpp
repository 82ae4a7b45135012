// sylmo-cli decode: decodes one frame group, given on standard input exactly as the serial
// reader publishes it (terminators included), into the device's raw input values.
#include "cli/CliCommand.h"

#include "device/DeviceDescription.h"
#include "device/DeviceModel.h"
#include "device/SerialLink.h"

#include <QCoreApplication>
#include <QFile>
#include <vector>

namespace {

// Turns the bytes of one frame group on standard input into numbered raw values, one line per
// input. The device type selects the model, which supplies both the decoding rules and the number
// of inputs. Options, device type and any needed description are checked before standard input is
// read. Exit code 2 stands for a problem found before decoding, 1 for a group that does not decode
// and 0 for success.
int RunDecode(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString deviceText;
    QString programDir = QCoreApplication::applicationDirPath();
    QString error;
    if (!CliOption(args, QStringLiteral("--device"), &deviceText, &error) || (!error.isEmpty())) {
        err << "sylmo-cli decode: "
            << (error.isEmpty() ? QStringLiteral("--device N is required") : error) << '\n';
        return 2;
    }
    CliOption(args, QStringLiteral("--program-dir"), &programDir, &error);
    if (!error.isEmpty()) {
        err << "sylmo-cli decode: " << error << '\n';
        return 2;
    }
    bool isNumber = false;
    const int device = deviceText.toInt(&isNumber);
    if (!isNumber || !IsDeviceType(device)) {
        err << "sylmo-cli decode: device type must be 0.." << DeviceTypeCount - 1 << ", not '"
            << deviceText << "'\n";
        return 2;
    }
    // Only this type depends on a description from the program directory, so a wrong --program-dir
    // does not stop the others. It is loaded before GetDeviceModel is asked for the model.
    if (device == DescribedDeviceType) {
        CDeviceDescription& description = LoadDeviceDescription(programDir);
        if (!description.IsAvailable()) {
            err << "sylmo-cli decode: no device description (" << description.FileName() << ") in "
                << programDir << '\n';
            return 2;
        }
        description.SkipStartupFrames();
    }

    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        err << "sylmo-cli decode: cannot read standard input\n";
        return 2;
    }
    // The reader's shared buffer holds at most this many bytes of a group.
    const QByteArray group = input.read(SharedBufferSize);
    const DeviceModel& model = GetDeviceModel(device);
    std::vector<double> values(static_cast<std::size_t>(model.inputs));
    // The view carries its length, so a zero byte inside the group does not end it early.
    const bool decoded = DecodeFrameGroup(model, std::string_view(group.constData(), group.size()),
                                          values.data(), model.inputs);
    // The values are printed even when decoding failed; only the exit code tells the two cases
    // apart.
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << i << '\t' << CliValueText(values[i], 10) << '\n';
    }
    out.flush();
    return decoded ? 0 : 1;
}

CliCommandRegistration registration({"decode", "--device N [--program-dir DIR] < FRAMES",
                                     "decodes one frame group from standard input into the "
                                     "device's raw input values",
                                     RunDecode});

} // namespace
