// The external simulator (simulator mode 1): a separate program that answers on a local socket
// in the user's runtime directory. The link only checks at open that it answers; no frames reach
// the program this way, so reading leaves the caller's buffer, length and time as they were.
// Main thread only; no reader runs.
#pragma once

#include "device/FrameSource.h"

class CExternalSimulator : public CFrameSource
{
public:
    // PortOpened when the simulator answers, NoExternalSimulator otherwise.
    int Open();

    void ReadLatest(ReaderShared& /*shared*/, char* /*buffer*/, int /*size*/, int* /*length*/,
                    std::int64_t* /*time*/) override
    {
    }
};
