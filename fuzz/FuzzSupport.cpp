// The scratch folder, the input files and the --write-seeds option of every fuzz target.
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzzing {

namespace {

// Gives a fuzz target its file handling and its start-up. LLVMFuzzerInitialize runs before the
// first input and either writes the target's seeds and exits or creates the scratch folder. The
// helpers then pass data between memory and files there, and a failed file operation ends the
// process with a message, so a target never parses a stale or partial input.
void WriteSeeds(const QString& directory)
{
    QDir().mkpath(directory);
    for (const Seed& seed : Seeds()) {
        QFile file(QDir(directory).filePath(QString::fromLatin1(seed.name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(seed.bytes) != seed.bytes.size()) {
            std::fprintf(stderr, "cannot write seed %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
    }
}

} // namespace

const QString& Scratch()
{
    // Static, so the folder lasts until normal process exit, when the destructor removes it. It
    // must be declared before path, whose initializer reads it.
    static QTemporaryDir directory(QDir::tempPath() + QStringLiteral("/sylmo-fuzz-XXXXXX"));
    // The initializer runs once, on the first call, so the environment variable is set a single
    // time.
    static const QString path = [] {
        if (!directory.isValid()) {
            std::fprintf(stderr, "cannot make a scratch folder\n");
            std::abort();
        }
        // Settings are looked up below XDG_CONFIG_HOME: keep them inside the scratch folder.
        qputenv("XDG_CONFIG_HOME", directory.path().toLocal8Bit());
        return directory.path();
    }();
    return path;
}

QString WriteInput(const QString& name, const std::uint8_t* data, std::size_t size)
{
    const QString path = QDir(Scratch()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

QByteArray ReadBack(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::abort();
    }
    return file.readAll();
}

QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Volatile, so the compiler may not drop the store in Keep or the computation behind the value.
volatile double g_kept;

void Keep(double value)
{
    g_kept = value;
}

} // namespace fuzzing

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // libFuzzer leaves options that start with "--" to the target.
    constexpr const char* option = "--write-seeds=";
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], option, std::strlen(option)) == 0) {
            // The directory is the rest of the argument: "--write-seeds=out" gives "out". The exit
            // keeps fuzzing from starting.
            fuzzing::WriteSeeds(QString::fromLocal8Bit((*argv)[i] + std::strlen(option)));
            std::exit(0);
        }
    }
    // Called for its side effect: the settings folder is redirected before any input runs.
    fuzzing::Scratch();
    return 0;
}
