// The resource library's only export: its version, checked by the program at start-up.
// Major 1, minor 1 is what this program accepts; the low two bytes are free.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) std::uint32_t GetDLLVersion()
{
    return 0x01010000u;
}
