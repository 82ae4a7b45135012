// Stand-in for the handheld pressure instrument's library: a barometer that reads the ambient
// pressure in millibar with a slow drift, answering as slowly as the instrument's serial
// exchange would (so a caller that polls in a loop is paced by it). With the environment
// variable SYLMO_GMH_SWITCHED_OFF=1 at open it plays an instrument that is switched off: the
// port opens, but no exchange is answered.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

#define GMH_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::int16_t FunctionValue = 0;
constexpr std::int16_t FunctionUnit = 178;
constexpr std::int32_t UnitMillibar = 1;
constexpr auto ExchangeTime = std::chrono::milliseconds(20);

bool g_open = false;
bool g_switchedOff = false;

double CurrentPressure()
{
    const double seconds =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    return 1013.25 + 2.0 * std::sin(seconds / 600.0);
}

} // namespace

GMH_EXPORT std::int16_t GMH_OpenCom(int port)
{
    const char* switchedOff = std::getenv("SYLMO_GMH_SWITCHED_OFF");
    g_switchedOff = switchedOff != nullptr && std::strcmp(switchedOff, "1") == 0;
    g_open = port >= 1 && port <= 255;
    return g_open ? 0 : -1;
}

GMH_EXPORT std::int16_t GMH_CloseCom()
{
    g_open = false;
    return 0;
}

GMH_EXPORT std::int16_t GMH_Transmit(int address, std::int16_t function, std::int16_t* priority,
                                     double* value, std::int32_t* integer)
{
    std::this_thread::sleep_for(ExchangeTime);
    if (!g_open || g_switchedOff || address != 1)
        return -1;
    if (priority)
        *priority = 0;
    if (function == FunctionValue && value) {
        *value = CurrentPressure();
        return 0;
    }
    if (function == FunctionUnit && integer) {
        *integer = UnitMillibar;
        return 0;
    }
    return -1;
}

GMH_EXPORT std::int16_t GMH_GetUnit(std::int32_t unit, char* text)
{
    if (unit != UnitMillibar || text == nullptr)
        return 0;
    std::strcpy(text, "mbar");
    return static_cast<std::int16_t>(std::strlen(text));
}
