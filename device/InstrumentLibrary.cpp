// Binding of the instrument maker's library for the handheld pressure instrument.
#include "device/InstrumentLibrary.h"

#include "device/DeviceCalls.h"

#include <charconv>
#include <cstring>
#include <dlfcn.h>

namespace {

constexpr int RetryPauseMs = 100; // a failing library answers at once: not asked in a busy loop

} // namespace

CInstrumentLibrary::~CInstrumentLibrary()
{
    Close();
}

bool CInstrumentLibrary::Open(const QString& directory, int port, QString* error)
{
    Close();
    // By full path only: a library search path could let a planted file win.
    const QByteArray path = (directory + QLatin1Char('/') + QLatin1String(FileName)).toLocal8Bit();
    m_handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        *error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    const auto openCom = reinterpret_cast<OpenComFn>(dlsym(m_handle, "GMH_OpenCom"));
    m_closeCom = reinterpret_cast<CloseComFn>(dlsym(m_handle, "GMH_CloseCom"));
    m_transmit = reinterpret_cast<TransmitFn>(dlsym(m_handle, "GMH_Transmit"));
    m_getUnit = reinterpret_cast<GetUnitFn>(dlsym(m_handle, "GMH_GetUnit"));
    if (!openCom || !m_closeCom || !m_transmit || !m_getUnit) {
        *error = QStringLiteral("%1: a function of the instrument library is missing")
                     .arg(QString::fromLocal8Bit(path));
        m_closeCom = nullptr;
        Close();
        return false;
    }
    if (openCom(port) < 0) {
        *error = QStringLiteral("%1 cannot open port %2").arg(QLatin1String(FileName)).arg(port);
        m_closeCom = nullptr;
        Close();
        return false;
    }
    return true;
}

void CInstrumentLibrary::Close()
{
    if (m_handle == nullptr)
        return;
    if (m_closeCom)
        m_closeCom();
    dlclose(m_handle);
    m_handle = nullptr;
    m_closeCom = nullptr;
    m_transmit = nullptr;
    m_getUnit = nullptr;
}

void CInstrumentLibrary::Read(ReaderShared& shared)
{
    // The library's calls set the pace while the instrument answers.
    char text[SharedBufferSize];
    while (shared.Running()) {
        const int length = Poll(text, sizeof text);
        if (length > 0)
            shared.Publish(text, length, 0);
        else
            DeviceCalls().Pause(RetryPauseMs);
    }
}

int CInstrumentLibrary::Poll(char* text, int size)
{
    if (!m_transmit || !m_getUnit || size < 2)
        return 0;
    std::int16_t priority = 0;
    double value = 0;
    std::int32_t integer = 0;
    if (m_transmit(1, 0, &priority, &value, &integer) != 0)
        return 0;
    std::int32_t unitCode = 0;
    double unused = 0;
    if (m_transmit(1, 178, &priority, &unused, &unitCode) != 0)
        return 0;
    char unit[64] = {};
    if (m_getUnit(unitCode, unit) <= 0)
        return 0;
    unit[sizeof unit - 1] = 0;
    // "%f %s" with '.' as the decimal point, whatever the user's locale.
    char* const last = text + size - 1;
    char* out = std::to_chars(text, last, value, std::chars_format::fixed, 6).ptr;
    if (out < last)
        *out++ = ' ';
    for (const char* c = unit; *c && out < last; ++c)
        *out++ = *c;
    return static_cast<int>(out - text);
}
