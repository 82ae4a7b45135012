// Decoding runs once per second and per sample on the main thread: for the fixed device types
// it must not touch the heap. Counts this program's allocations around each decode.
#include "device/DeviceModel.h"
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace {

struct Group
{
    int device;
    std::string bytes;
};

TEST(DecodeAllocation, FixedDeviceTypesDecodeWithoutTheHeap)
{
    const std::vector<Group> groups = {
        {0, "T21.5C:H55.0%\r\n"},
        {1, "T70.7F:100FTM\r\n"},
        {2, " 65.3 dB\n\r"},
        {3, "T:21.5 H:55.0 C:"},
        {4, "@\rI000110E0223C000000B1\rV0008FC41\rV0AFE4641\rV0E3FFF41\r$\r"},
        {6, "DC  1.234   V\rOH  12.34kOhm\rFR  1.000 kHz\rCA  47.00  nF\rdB  -12.5  dB\r"},
        {7, "1013.250000 mbar"},
        {9, "21.5\xB0"
            "C  71.6\xB0"
            "F\n\r"},
        {12, "55.0%rH  71.6\xB0"
             "F\n\r"},
        {13, "@\rI0110E0223C000000B1\rV01086641\rI0210E0223C000000B1\rV022AF841\r#00\r$\r"},
    };
    double values[16];
    const long start = g_allocations.load();
    const std::vector<double> probe(16); // proves the counter sees this program's allocations
    ASSERT_GT(g_allocations.load(), start);
    for (const Group& group : groups) {
        const long before = g_allocations.load();
        DecodeFrameGroup(GetDeviceModel(group.device), group.bytes, values, 16);
        EXPECT_EQ(g_allocations.load() - before, 0) << "device type " << group.device;
    }
}

} // namespace
