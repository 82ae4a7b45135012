// Helpers shared by the tests.
#include "support/TestSupport.h"

#include "shell/Messages.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace testing_support {

// Gives tests the built resource library, the build's directories and temporary environment
// variables. The paths are compiled in through macros, so they do not depend on the current
// directory. ScopedEnv objects for one variable must end in reverse order, since each puts back
// what it found.
void LoadBuiltResources()
{
    // A static initializer runs once, so later calls neither load nor reread anything.
    static void* handle = [] {
        const QByteArray path = (BinDir() + QStringLiteral("/SylmoRes_0409.so")).toLocal8Bit();
        void* h = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        if (h == nullptr) {
            std::fprintf(stderr, "cannot load %s: %s\n", path.constData(), dlerror());
            std::abort();
        }
        ReloadStringTable();
        return h;
    }();
    (void)handle;
}

QString BinDir()
{
    return QStringLiteral(SYLMO_BIN_DIR);
}

QString SourceDir()
{
    return QStringLiteral(SYLMO_SOURCE_DIR);
}

ScopedEnv::ScopedEnv(const char* name, const QString& value)
    : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value.toLocal8Bit());
}

ScopedEnv::~ScopedEnv()
{
    if (m_had)
        qputenv(m_name.constData(), m_old);
    else
        qunsetenv(m_name.constData());
}

} // namespace testing_support
