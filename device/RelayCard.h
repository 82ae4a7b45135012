// The relay card on the parallel port: a plain output latch, one byte sets all eight relays
// (bit r-1 is relay r). Every update opens the port, writes the byte and closes it again, as
// the card expects; nothing stays open between updates. Main thread only.
#pragma once

#include <QString>
#include <cstdint>

// The device of parallel port n (1 = the first): /dev/parport{n-1}.
QString RelayDevicePath(int port);

// Writes `byte` to the relay card on parallel port `port`; true when the byte was written.
// A busy or missing port gives false and no message; the next update simply tries again.
bool WriteRelayByte(int port, std::uint8_t byte);
