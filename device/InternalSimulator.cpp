// The internal simulator; see InternalSimulator.h.
#include "device/InternalSimulator.h"

#include "shell/ProgramTime.h"

// Builds a frame in the caller's buffer on each read, stamping the current program time even when
// a model without simulate gives length 0.
void CInternalSimulator::ReadLatest(ReaderShared& /*shared*/, char* buffer, int size, int* length,
                                    std::int64_t* time)
{
    *length = m_model.simulate ? m_model.simulate(buffer, size) : 0;
    *time = GetCurrentProgramTime();
}
