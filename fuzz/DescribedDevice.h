// A description file of the described device (type 14) for the device fuzz targets: a
// temperature, a humidity and a scaled channel, extended mode, no logs.
#pragma once

#include <QByteArray>

namespace fuzzing {

inline QByteArray DescriptionFile()
{
    return "[Device]\r\n"
           "useHX=yes\r\n"
           "timeout=20\r\n"
           "[Channel1]\r\nname=Air\r\nunit=temperature\r\nresolution=0.01\r\n"
           "[Channel2]\r\nname=Moisture\r\nunit=humidity\r\nR=0\r\nG=128\r\nB=255\r\n"
           "[Channel4]\r\nname=Flow\r\nunit=user\r\ngain=2.5\r\noffset_pre=-1\r\n"
           "offset_post=3\r\nmin_val=0\r\nmax_val=500\r\nsymbol=3\r\n";
}

} // namespace fuzzing
