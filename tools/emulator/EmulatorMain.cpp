// sylmo-emulator: opens a pseudo-terminal, prints the path of its device side and plays one of
// the supported instruments on it: continuous senders at their cadence, request-driven
// instruments only after their request. Options set the values, let them drift, mix in
// garbage, or make the instrument drop out (and come back) like an unplugged adapter.
#include "InstrumentFrames.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Plays an instrument in a single thread: main() turns the arguments into Options, looks up the
// instrument's voice and hands both to CEmulator::Run(). Each pass of that loop checks the end and
// drop times first, then sends a frame when one is due or when Listen() has seen a request. Line
// holds the descriptors and the optional link, and can be opened again after Close(). A signal
// only sets g_quit, so the loop ends normally and the link is removed on the way out.
volatile std::sig_atomic_t g_quit = 0;

void OnSignal(int)
{
    g_quit = 1;
}

struct Options
{
    int device = -1;
    std::vector<double> values;
    bool drift = false;
    int periodMs = -1; // -1: the instrument's own cadence
    bool paced = true;
    bool garbage = false;
    bool randomBytes = false;
    double dropAfter = -1;
    double returnAfter = -1;
    double seconds = -1;
    std::string link;
    std::string comment;
};

const char* const Usage =
    "usage: sylmo-emulator --device N [--values V0,V1,...] [--drift] [--period MS] [--unpaced]\n"
    "                      [--garbage] [--random-bytes] [--comment TEXT] [--link PATH]\n"
    "                      [--drop-after S [--return-after S]] [--seconds S]\n"
    "Prints the device path of the pseudo-terminal, then plays device type N (0..14 except 7)\n"
    "until it is stopped or --seconds have passed.\n"
    "       sylmo-emulator --help | --version\n";

bool ParseOptions(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // Steps i on to the option's value, so it may be called only once the flags without a
        // value have been ruled out. It gives null when the option is the last argument.
        const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* text = nullptr;
        if (name == "--drift")
            o->drift = true;
        else if (name == "--unpaced")
            o->paced = false;
        else if (name == "--garbage")
            o->garbage = true;
        else if (name == "--random-bytes")
            o->randomBytes = true;
        else if ((text = value()) == nullptr)
            return false;
        else if (name == "--device")
            o->device = std::atoi(text);
        else if (name == "--period")
            o->periodMs = std::atoi(text);
        else if (name == "--drop-after")
            o->dropAfter = std::atof(text);
        else if (name == "--return-after")
            o->returnAfter = std::atof(text);
        else if (name == "--seconds")
            o->seconds = std::atof(text);
        else if (name == "--link")
            o->link = text;
        else if (name == "--comment")
            o->comment = text;
        else if (name == "--values") {
            o->values.clear();
            for (const char* p = text; *p;) {
                char* end = nullptr;
                const double v = std::strtod(p, &end);
                // No number could be read here, as with "1,,2" or "abc". Without this test p would
                // stay where it is and the loop would never end.
                if (end == p)
                    return false;
                o->values.push_back(v);
                // Skips one comma if there is one. "1,2.5" gives 1 and 2.5, and "1," is accepted
                // as the single value 1.
                p = *end == ',' ? end + 1 : end;
            }
        } else
            return false;
    }
    // The default of -1 makes --device compulsory.
    return o->device >= 0;
}

// One pseudo-terminal: the master side the instrument talks on, and a slave descriptor kept
// open so that the master never reports a hang-up while the program reopens the device.
struct Line
{
    int master = -1;
    int slave = -1;
    std::string path;

    bool Open(const std::string& link)
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return false;
        // ptsname() returns a static buffer, so its text is copied at once.
        path = ptsname(master);
        slave = open(path.c_str(), O_RDWR | O_NOCTTY);
        if (slave < 0)
            return false;
        // Raw until the program sets its own line settings: no echo, no CR translation.
        termios settings{};
        tcgetattr(slave, &settings);
        cfmakeraw(&settings);
        tcsetattr(slave, TCSANOW, &settings);
        if (!link.empty()) {
            // Replaced atomically, like a device node that reappears under the same name.
            const std::string temporary = link + ".new";
            // A temporary link left by an interrupted run would make symlink() fail.
            unlink(temporary.c_str());
            if (symlink(path.c_str(), temporary.c_str()) != 0 ||
                rename(temporary.c_str(), link.c_str()) != 0)
                return false;
        }
        return true;
    }

    void Close(const std::string& link)
    {
        if (!link.empty())
            unlink(link.c_str());
        if (slave >= 0)
            close(slave);
        if (master >= 0)
            close(master);
        // Marks both descriptors as closed, so that a second Close() does not close numbers that
        // may since belong to something else.
        master = slave = -1;
    }
};

class CEmulator
{
public:
    CEmulator(const Options& options, const InstrumentVoice& voice)
        : m_options(options), m_voice(voice), m_values(options.values),
          m_random(std::random_device{}())
    {
        if (m_values.empty())
            m_values = DefaultValues(options.device);
        // Taken after the defaults are filled in, because Drift() measures its limits from these
        // values and indexes both lists together.
        m_start = m_values;
        if (m_options.periodMs >= 0)
            m_voice.periodMs = m_options.periodMs;
    }

    int Run()
    {
        if (!m_line.Open(m_options.link)) {
            std::fprintf(stderr, "sylmo-emulator: cannot open a pseudo-terminal: %s\n",
                         std::strerror(errno));
            return 1;
        }
        // The link is preferred because it keeps its name after a drop, while the reopened
        // pseudo-terminal may get another number.
        std::printf("%s\n", m_options.link.empty() ? m_line.path.c_str() : m_options.link.c_str());
        // Output to a pipe is buffered, so a program waiting for the path would not see it without
        // the flush.
        std::fflush(stdout);
        const Clock::time_point begin = Clock::now();
        Clock::time_point nextFrame = begin;
        bool dropped = false;
        while (!g_quit) {
            const double elapsed = Seconds(Clock::now() - begin);
            if (m_options.seconds >= 0 && elapsed >= m_options.seconds)
                break;
            if (!dropped && m_options.dropAfter >= 0 && elapsed >= m_options.dropAfter) {
                m_line.Close(m_options.link);
                if (m_options.returnAfter < 0)
                    return 0;
                dropped = true;
                continue;
            }
            if (dropped) {
                // Both times count from their own event: with --drop-after 5 --return-after 3 the
                // line is gone from second 5 to second 8.
                if (elapsed < m_options.dropAfter + m_options.returnAfter) {
                    Sleep(50);
                    continue;
                }
                if (!m_line.Open(m_options.link))
                    return 1;
                // The drop time has already passed, so without this the next pass would close the
                // line again. The line therefore drops only once.
                m_options.dropAfter = -1;
                dropped = false;
            }
            if (m_options.randomBytes) {
                SendRandomBytes();
                continue;
            }
            if (m_voice.request.empty()) {
                if (Clock::now() >= nextFrame) {
                    SendFrame();
                    // Counted from the planned time and not from now, so the time spent sending
                    // does not add up to a slower cadence. The minimum of 1 ms keeps the schedule
                    // moving when the period is 0.
                    nextFrame += std::chrono::milliseconds(std::max(m_voice.periodMs, 1));
                }
                // Also serves as the loop's pause. What the program writes is read and dropped, so
                // it does not fill the line's buffer.
                Listen(10);
            } else if (Listen(50)) {
                Sleep(20); // the instrument's answer time
                SendFrame();
            }
        }
        m_line.Close(m_options.link);
        return 0;
    }

private:
    static double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
    static void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // Reads what the program sent; true when the instrument's request has arrived.
    bool Listen(int timeoutMs)
    {
        pollfd descriptor{m_line.master, POLLIN, 0};
        if (poll(&descriptor, 1, timeoutMs) <= 0 || (descriptor.revents & POLLIN) == 0)
            return false;
        char buffer[256];
        const ssize_t n = read(m_line.master, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        m_received.append(buffer, static_cast<std::size_t>(n));
        // Searched before the buffer is shortened, so that a request in the older part still
        // counts. Input is collected over several reads because a request may arrive in pieces.
        const std::size_t at =
            m_voice.request.empty() ? std::string::npos : m_received.rfind(m_voice.request);
        // Keeps the last 64 bytes, which may hold the beginning of a request still on its way.
        if (m_received.size() > 1024)
            m_received.erase(0, m_received.size() - 64);
        if (at == std::string::npos)
            return false;
        // Requests that arrived together get one answer, not one each.
        m_received.clear();
        return true;
    }

    void SendFrame()
    {
        if (m_options.drift)
            Drift();
        std::string bytes;
        // Placed before the frame and before the eighth bit is set, so on a 7-bit line the junk
        // carries that bit too.
        if (m_options.garbage)
            bytes += Garbage();
        bytes += NextFrame(m_options.device, m_values, m_turn++, m_options.comment);
        // On a 7-bit line the eighth bit a receiver sees is the stop bit.
        if (m_voice.dataBits == 7)
            for (char& c : bytes)
                c = static_cast<char>(c | 0x80);
        Write(bytes);
        // Waits as long as the bytes would take on a real line at 10 bits each: 48 bytes at 9600
        // baud take 48 * 10 * 1000 / 9600 = 50 ms.
        if (m_options.paced)
            Sleep(static_cast<int>(bytes.size() * 10 * 1000 /
                                   static_cast<std::size_t>(m_voice.baud)));
    }

    void SendRandomBytes()
    {
        std::string bytes(256, '\0');
        for (char& c : bytes)
            c = static_cast<char>(m_random() & 0xFF);
        // Waits up to 50 ms for room in the buffer, which keeps this mode from spinning when
        // nobody reads.
        pollfd descriptor{m_line.master, POLLOUT, 0};
        poll(&descriptor, 1, 50);
        Write(bytes);
        Listen(0);
    }

    // Bytes that do not fit into the line's buffer are lost, as on a real line nobody reads.
    void Write(const std::string& bytes)
    {
        const ssize_t n = write(m_line.master, bytes.data(), bytes.size());
        (void)n;
    }

    std::string Garbage()
    {
        std::string junk(m_random() % 12, '\0');
        // Gives the printable characters 0x20 to 0x7E; the length above is 0 to 11, so some frames
        // get no junk.
        for (char& c : junk)
            c = static_cast<char>(0x20 + m_random() % 0x5F);
        return junk;
    }

    // A slow random walk that stays within a few percent of the starting value.
    void Drift()
    {
        std::normal_distribution<double> step(0.0, 1.0);
        for (std::size_t i = 0; i < m_values.size(); ++i) {
            // The added 1 lets a value that starts at 0 move as well. A start of 20 gives a scale
            // of 0.002 * 21 = 0.042 and limits of 25 * 0.042 = 1.05 to either side.
            const double scale = 0.002 * (std::abs(m_start[i]) + 1);
            m_values[i] = std::clamp(m_values[i] + scale * step(m_random), m_start[i] - 25 * scale,
                                     m_start[i] + 25 * scale);
        }
    }

    Options m_options;
    InstrumentVoice m_voice;
    std::vector<double> m_values;
    std::vector<double> m_start;
    std::mt19937 m_random;
    Line m_line;
    std::string m_received;
    long m_turn = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // Only the first argument is looked at, ahead of ParseOptions(), which does not know these two
    // options.
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help") {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (first == "--version") {
        std::printf("sylmo-emulator %s\n", SYLMO_VERSION);
        return 0;
    }
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    InstrumentVoice voice;
    if (!VoiceOf(options.device, &voice)) {
        std::fprintf(stderr,
                     "sylmo-emulator: device type %d cannot be emulated on a serial line (type 7 "
                     "is read through GMH3x32.so)\n",
                     options.device);
        return 2;
    }
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    // If the reader of standard output has gone, printing the path fails with an error instead of
    // ending the program.
    std::signal(SIGPIPE, SIG_IGN);
    return CEmulator(options, voice).Run();
}
