// Choosing, loading and checking the resource library that holds every text, dialog layout,
// menu and picture of the program. The library is loaded by full path from the program's own
// directory only, never through a library search path.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class CResourceLibrary
{
public:
    enum class Result
    {
        Loaded,
        Missing,
        WrongVersion
    };

    // The two texts the program holds itself: they are needed when no library can be used.
    static const char* const kMissingMessage;
    static const char* const kWrongVersionMessage;

    CResourceLibrary() = default;
    ~CResourceLibrary();
    CResourceLibrary(const CResourceLibrary&) = delete;
    CResourceLibrary& operator=(const CResourceLibrary&) = delete;

    // Tries the language id, its primary language with the default sub-language, the primary
    // language alone, 0x0409 and 0x0009; then any SylmoRes_????.so in the directory; then
    // SylmoRes_0000.so. A library whose version is not 1.1 is unloaded again.
    Result Load(const QString& programDirectory, unsigned languageId);
    void Unload();

    // The file names tried in order during the last Load.
    const QStringList& Tries() const { return m_tries; }
    // The file name of the loaded library (without directory).
    const QString& FileName() const { return m_fileName; }
    // Major, minor and the two low bytes of GetDLLVersion.
    const std::array<std::uint8_t, 4>& Version() const { return m_version; }
    bool IsLoaded() const { return m_handle != nullptr; }

    // "SylmoRes_0409.so" for 0x0409.
    static QString LibraryFileName(unsigned languageId);
    // The language id of the program-wide profile (Sylmo.INI, section Language, key LangID),
    // by default the user's language.
    static unsigned ConfiguredLanguageId();
    // The Windows language id of the user's regional settings (0x0409 when unknown).
    static unsigned UserLanguageId();

private:
    bool TryLoad(const QString& path);

    void* m_handle = nullptr;
    QString m_fileName;
    QStringList m_tries;
    std::array<std::uint8_t, 4> m_version{};
};
