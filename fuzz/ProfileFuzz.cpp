// Settings files (the instance's profile; Simulator.ini is read the same way): parsed, read by
// the recording index, then a key changed and the file written back, which must keep every
// other key as it was read.
#include "FuzzSupport.h"

#include "recording/RecordIndex.h"
#include "shell/Profile.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The sections the program keeps its keys in.
const char* const Sections[] = {"RecordFiles", "Record",    "Desktop",  "Hardware",
                                "CurConfig",   "Simulator", "Language", "Device"};

const QString ChangedSection = QStringLiteral("Desktop");
const QString ChangedKey = QStringLiteral("ShowDST");

void Compare(const CProfile& read, const CProfile& written)
{
    for (const char* name : Sections) {
        const QString section = QLatin1String(name);
        for (const QString& key : read.Keys(section)) {
            const bool changed = section.compare(ChangedSection, Qt::CaseInsensitive) == 0 &&
                                 key.compare(ChangedKey, Qt::CaseInsensitive) == 0;
            if (!changed && read.GetString(section, key) != written.GetString(section, key)) {
                std::fprintf(stderr, "[%s] %s changed when the file was written back\n", name,
                             qPrintable(key));
                std::abort();
            }
        }
    }
}

} // namespace

std::vector<fuzzing::Seed> fuzzing::Seeds()
{
    return {{"recording.ini", "[RecordFiles]\r\nStartTime=1279497600\r\nMinInterval=60\r\n"
                              "CurrentInterval=60\r\nFileNum=1\r\nFileName0=/data/a.fwa\r\n"
                              "FileStartTime0=1279497600\r\nFileInterval0=60\r\n"
                              "FilePointNum0=+12abc\r\n[Record]\r\nRecording=1\r\n"},
            {"desktop.ini", "; placement\n[Desktop]\nPlcmntFlags=-2\nShowDST=0x10\n"
                            "DataPath= /home/u/Data_0_0 \n[hardware]\nSerPort=3\n"
                            "SerDevice=/dev/ttyUSB0\n[desktop]\nShowDST=1\n"},
            {"simulator.ini", "[Simulator]\nUseSimulator=2\n"}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzing::WriteInput(QStringLiteral("Sylmo_0_0.INI"), data, size);
    SelectSettingsFile(path);
    (void)ReadRecordFilesKeys();
    (void)Settings().GetInt(QStringLiteral("RecordFiles"), QStringLiteral("FileNum"), 0);
    (void)Settings().GetInt(QStringLiteral("Simulator"), QStringLiteral("UseSimulator"), 0);
    Settings().WriteInt(ChangedSection, ChangedKey, 1);
    if (!Settings().Flush()) {
        std::fprintf(stderr, "the settings file cannot be written back\n");
        std::abort();
    }
    // What was read before the change (the input parsed again) against what was written.
    const CProfile original(fuzzing::WriteInput(QStringLiteral("copy.ini"), data, size));
    Compare(original, CProfile(path));
    SelectSettingsFile(QString());
    return 0;
}
