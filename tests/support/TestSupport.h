// Helpers shared by the tests.
#pragma once

#include "shell/ProgramTime.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace testing_support {

// Loads the built resource library (bin/SylmoRes_0409.so) once, so numbered texts resolve.
void LoadBuiltResources();

// Directory of the built programs and of the resource library.
QString BinDir();
// The project's source directory.
QString SourceDir();

// A clock the test moves by hand.
class ManualClock : public IClock
{
public:
    explicit ManualClock(std::int64_t universalNow) : m_now(universalNow) {}
    std::int64_t UniversalNow() const override { return m_now; }
    void Set(std::int64_t universalNow) { m_now = universalNow; }
    void Advance(std::int64_t seconds) { m_now += seconds; }

private:
    std::int64_t m_now;
};

// Installs a manual clock for the lifetime of the object.
class ScopedClock
{
public:
    explicit ScopedClock(ManualClock& clock) { SetClock(&clock); }
    ~ScopedClock() { SetClock(nullptr); }
};

// Sets an environment variable for the lifetime of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const QString& value);
    ~ScopedEnv();

private:
    QByteArray m_name;
    QByteArray m_old;
    bool m_had;
};

} // namespace testing_support
