// Decoding: the frame group of every device type that talks on a line (as the emulator sends
// it), against the groups per second its line could carry at most; the two largest groups (the
// 16-input temperature logger and the ten-line multimeter group); and the reader thread's CPU
// time per received byte on a pseudo-terminal.
#include "device/DeviceModel.h"
#include "device/SerialLink.h"
#include "emulator/InstrumentFrames.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// A logger group whose first channel reads `first` (hundredths of a degree).
std::string TempLogGroup(int first = 2000)
{
    std::string group = "@\r";
    for (int k = 0; k < 16; ++k) {
        char lines[64];
        std::snprintf(lines, sizeof lines, "I%02X0110E0223C000000B1\rV%02X%04X41\r", k, k,
                      k == 0 ? first : 2000 + 25 * k);
        group += lines;
    }
    return group + "$\r";
}

const std::string MultimeterGroup =
    "DC  1.234   V\rDC 25.0000  mA\rOH 12.3400kOhm\rFR 1.00000 kHz\r"
    "CA 47.0000  nF\rdB-12.5000  dB\rAC 1234.00  mV\rDC 0.02500   A\r"
    "OH 12340.0 Ohm\rFR 0.00100 MHz\r";

void Decode(benchmark::State& state, int device, const std::string& group)
{
    const DeviceModel& model = GetDeviceModel(device);
    double values[16];
    for (auto _ : state) {
        DecodeFrameGroup(model, group, values, model.inputs);
        benchmark::DoNotOptimize(values);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * group.size()));
}

void BM_DecodeTempLogGroup(benchmark::State& state)
{
    Decode(state, 4, TempLogGroup());
}
BENCHMARK(BM_DecodeTempLogGroup);

void BM_DecodeMultimeterGroup(benchmark::State& state)
{
    Decode(state, 6, MultimeterGroup);
}
BENCHMARK(BM_DecodeMultimeterGroup);

// One frame group of device type `type` as its instrument sends it, decoded again and again.
// "line_groups_per_s" is what the instrument's line could carry at most (start, data and stop
// bits per byte): the decoder must be far faster.
void DecodeDevice(benchmark::State& state)
{
    const int type = int(state.range(0));
    InstrumentVoice voice{};
    if (!VoiceOf(type, &voice)) {
        state.SkipWithError("not a line instrument");
        return;
    }
    const std::vector<double> shown = DefaultValues(type);
    if (type == 14)
        BindDescribedDevice(int(shown.size()), 10, "\r\n");
    const DeviceModel& model = GetDeviceModel(type);
    std::string group;
    for (long turn = 0; turn < std::max(model.framesPerGroup, 1); ++turn)
        group += NextFrame(type, shown, turn, std::string());
    double values[16];
    bool decoded = true;
    for (auto _ : state) {
        decoded = DecodeFrameGroup(model, group, values, model.inputs) && decoded;
        benchmark::DoNotOptimize(values);
    }
    if (!decoded)
        state.SkipWithError("the group did not decode");
    state.SetItemsProcessed(state.iterations());
    state.counters["baud"] = voice.baud;
    state.counters["line_groups_per_s"] =
        double(voice.baud) / (double(voice.dataBits) + 2) / double(group.size());
}
BENCHMARK(DecodeDevice)->DenseRange(0, 6)->DenseRange(8, 14);

// The reader's cost per byte: whole logger groups written into a pseudo-terminal until the
// reader has published each one. Process CPU time counts the reader thread too.
void BM_ReaderCpuPerByte(benchmark::State& state)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    const std::string path = ptsname(master);
    const DeviceModel& model = GetDeviceModel(4);
    CSerialLink link(QStringLiteral("/nonexistent"));
    if (link.OpenPort(1, QString::fromStdString(path), RealDeviceMode, model) != PortOpened) {
        state.SkipWithError("cannot open the pseudo-terminal");
        close(master);
        return;
    }
    link.StartReader(model);
    const auto write = [&](const std::string& group) {
        for (std::size_t done = 0; done < group.size();) {
            const ssize_t n = ::write(master, group.data() + done, group.size() - done);
            if (n <= 0)
                return;
            done += static_cast<std::size_t>(n);
        }
    };
    write(TempLogGroup()); // the bytes before the first terminator are dropped
    char latest[SharedBufferSize];
    std::size_t bytes = 0;
    int marker = 0;
    for (auto _ : state) {
        // Each group carries its own first value, so its publication can be recognised.
        marker = (marker + 1) % 0x3000;
        const std::string group = TempLogGroup(marker);
        bytes += group.size();
        write(group);
        char expected[16];
        std::snprintf(expected, sizeof expected, "V00%04X", marker);
        int length = 0;
        std::int64_t time = 0;
        do {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            link.ReadLatest(latest, sizeof latest, &length, &time);
        } while (std::string_view(latest, static_cast<std::size_t>(length)).find(expected) ==
                 std::string_view::npos);
    }
    link.StopReader();
    link.ClosePort();
    close(master);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ReaderCpuPerByte)->MeasureProcessCPUTime()->UseRealTime()->Iterations(200);

} // namespace

BENCHMARK_MAIN();
