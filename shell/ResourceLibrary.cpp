// Resource library selection and checking; see ResourceLibrary.h.
#include "shell/ResourceLibrary.h"

#include "shell/Messages.h"
#include "shell/Profile.h"
#include "shell/SettingsLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <dlfcn.h>

// Finds a resource library for a language, opens it with dlopen and keeps it only if its version
// is accepted. Load takes a language id, which ConfiguredLanguageId can supply from the profile or
// the regional settings, and passes one candidate path after another to TryLoad until one opens.
// It then checks the version and calls ReloadStringTable. Unload closes the handle and calls
// ReloadStringTable too; it runs at the start of each Load, after a refused version and on
// destruction.
const char* const CResourceLibrary::kMissingMessage =
    "Could not load resource DLL. This DLL has the name SylmoRes_XXXX.DLL, where XXXX is a "
    "hexadecimal language identifier.\nWithout this DLL the program cannot be run.\nPlease "
    "start the setup program to install all necessary files.";
const char* const CResourceLibrary::kWrongVersionMessage =
    "Resource DLL is the wrong version.\nPlease start the setup program again to install all "
    "necessary files.";

namespace {
// Used both to build file names and in the wildcard search of Load, so the two stay in step.
const char* const kInternalName = "Sylmo";
}

CResourceLibrary::~CResourceLibrary()
{
    Unload();
}

QString CResourceLibrary::LibraryFileName(unsigned languageId)
{
    // The mask keeps the number at exactly four hexadecimal digits, the length the wildcard search
    // in Load expects.
    return QString::asprintf("%sRes_%04X.so", kInternalName, languageId & 0xFFFF);
}

bool CResourceLibrary::TryLoad(const QString& path)
{
    // Noted before the file is looked for, so Tries() also lists names that do not exist.
    m_tries.append(QFileInfo(path).fileName());
    if (!QFileInfo(path).isFile())
        return false;
    // RTLD_NOW makes a library with unresolved functions fail here and not at a later call;
    // RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return false;
    m_handle = handle;
    m_fileName = QFileInfo(path).fileName();
    return true;
}

CResourceLibrary::Result CResourceLibrary::Load(const QString& programDirectory,
                                                unsigned languageId)
{
    // TryLoad overwrites m_handle, so an earlier library has to be closed first or its handle
    // would be lost.
    Unload();
    m_tries.clear();
    const QDir dir(programDirectory);
    const unsigned id = languageId & 0xFFFF;
    // The low ten bits of a Windows language id are the primary language, the bits above them the
    // sub-language. For 0x0807 the candidates are 0807, 0407, 0007, 0409 and 0009. Candidates may
    // coincide, and a repeated name is then tried and listed again.
    const unsigned primary = id & 0x3FF;
    bool loaded = false;
    for (unsigned candidate : {id, primary | 0x400u, primary, 0x0409u, 0x0009u}) {
        if (TryLoad(dir.filePath(LibraryFileName(candidate)))) {
            loaded = true;
            break;
        }
    }
    if (!loaded) {
        // Sorting by name makes the choice repeatable. Only the first match is tried; if it does
        // not open, the result is Missing.
        const QStringList matches =
            dir.entryList({QStringLiteral("%1Res_????.so").arg(QLatin1String(kInternalName))},
                          QDir::Files, QDir::Name);
        loaded = matches.isEmpty() ? TryLoad(dir.filePath(LibraryFileName(0)))
                                   : TryLoad(dir.filePath(matches.first()));
    }
    if (!loaded)
        return Result::Missing;

    using VersionFunction = std::uint32_t (*)();
    auto getVersion = reinterpret_cast<VersionFunction>(dlsym(m_handle, "GetDLLVersion"));
    // A library without this function counts as version 0 and is refused by the test below.
    const std::uint32_t version = getVersion ? getVersion() : 0;
    // The highest byte comes first: 0x01010203 is stored as 1, 1, 2, 3. Only the first two decide
    // on acceptance.
    m_version = {static_cast<std::uint8_t>(version >> 24), static_cast<std::uint8_t>(version >> 16),
                 static_cast<std::uint8_t>(version >> 8), static_cast<std::uint8_t>(version)};
    if (m_version[0] != 1 || m_version[1] != 1) {
        // This closes the library but leaves m_version and m_fileName as they are, so both still
        // describe the refused one.
        Unload();
        return Result::WrongVersion;
    }
    ReloadStringTable();
    return Result::Loaded;
}

void CResourceLibrary::Unload()
{
    // Makes repeated calls harmless. The handle is cleared before ReloadStringTable runs, so
    // IsLoaded() is already false by then.
    if (m_handle != nullptr) {
        dlclose(m_handle);
        m_handle = nullptr;
        ReloadStringTable();
    }
}

unsigned CResourceLibrary::UserLanguageId()
{
    // Windows language ids of the regional settings people most often run.
    struct Entry
    {
        QLocale::Language language;
        QLocale::Territory territory; // AnyTerritory: the language's default
        unsigned id;
    };
    // The first matching row wins, so rows with a territory must stand before the AnyTerritory row
    // of their language. German in Switzerland gives 0x0807, while German in a territory not
    // listed falls through to 0x0407.
    static const Entry kIds[] = {
        {QLocale::English, QLocale::UnitedStates, 0x0409},
        {QLocale::English, QLocale::UnitedKingdom, 0x0809},
        {QLocale::English, QLocale::Australia, 0x0C09},
        {QLocale::English, QLocale::Canada, 0x1009},
        {QLocale::English, QLocale::AnyTerritory, 0x0409},
        {QLocale::German, QLocale::Germany, 0x0407},
        {QLocale::German, QLocale::Switzerland, 0x0807},
        {QLocale::German, QLocale::Austria, 0x0C07},
        {QLocale::German, QLocale::AnyTerritory, 0x0407},
        {QLocale::French, QLocale::France, 0x040C},
        {QLocale::French, QLocale::Belgium, 0x080C},
        {QLocale::French, QLocale::Canada, 0x0C0C},
        {QLocale::French, QLocale::Switzerland, 0x100C},
        {QLocale::French, QLocale::AnyTerritory, 0x040C},
        {QLocale::Italian, QLocale::AnyTerritory, 0x0410},
        {QLocale::Spanish, QLocale::AnyTerritory, 0x0C0A},
        {QLocale::Dutch, QLocale::Belgium, 0x0813},
        {QLocale::Dutch, QLocale::AnyTerritory, 0x0413},
        {QLocale::Swedish, QLocale::AnyTerritory, 0x041D},
        {QLocale::Danish, QLocale::AnyTerritory, 0x0406},
        {QLocale::NorwegianBokmal, QLocale::AnyTerritory, 0x0414},
        {QLocale::Finnish, QLocale::AnyTerritory, 0x040B},
        {QLocale::Polish, QLocale::AnyTerritory, 0x0415},
        {QLocale::Czech, QLocale::AnyTerritory, 0x0405},
        {QLocale::Hungarian, QLocale::AnyTerritory, 0x040E},
        {QLocale::Portuguese, QLocale::Brazil, 0x0416},
        {QLocale::Portuguese, QLocale::AnyTerritory, 0x0816},
        {QLocale::Russian, QLocale::AnyTerritory, 0x0419},
        {QLocale::Turkish, QLocale::AnyTerritory, 0x041F},
        {QLocale::Greek, QLocale::AnyTerritory, 0x0408},
        {QLocale::Japanese, QLocale::AnyTerritory, 0x0411},
        {QLocale::Chinese, QLocale::AnyTerritory, 0x0804},
        {QLocale::Korean, QLocale::AnyTerritory, 0x0412},
    };
    const QLocale locale = QLocale::system();
    for (const Entry& entry : kIds)
        if (entry.language == locale.language() &&
            (entry.territory == QLocale::AnyTerritory || entry.territory == locale.territory()))
            return entry.id;
    return 0x0409;
}

unsigned CResourceLibrary::ConfiguredLanguageId()
{
    // The profile is read anew on each call, so a language changed in the file counts from the
    // next call on.
    const CProfile programProfile(ProgramProfilePath());
    // The number is not checked here; Load uses only its low 16 bits.
    return static_cast<unsigned>(programProfile.GetInt(
        QStringLiteral("Language"), QStringLiteral("LangID"), static_cast<int>(UserLanguageId())));
}
