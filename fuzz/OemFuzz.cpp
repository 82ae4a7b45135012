// Oem.ini, a reseller's branding in the program directory, read at start-up.
#include "FuzzSupport.h"

#include "shell/Logger.h"

std::vector<fuzzing::Seed> fuzzing::Seeds()
{
    // The doubled backslashes put a backslash and a letter into the values, while the single ones
    // end the lines; the second seed ends its lines with \n alone.
    return {{"branding.ini", "[StatusbarIdleMessage]\r\nMessageText=Ready for the greenhouse\r\n"
                             "[SplashDialog]\r\nFile=splash.bmp\r\nSuppress=0\r\n"
                             "[AboutDialog]\r\nCompanyText=Probe & Co.\\nMeasuring\r\n"
                             "AddressText=1 Main Street\\r\\nTown\r\nPhoneText=\\t+1 555 0100\r\n"
                             "File=../about.bmp\r\n"},
            {"suppressed.ini", "[SplashDialog]\nSuppress=1\n"}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Has to be on disk before the app reads it, in the same scratch directory that the app's path
    // points into.
    fuzzing::WriteInput(QStringLiteral("Oem.ini"), data, size);
    CLoggerApp app(fuzzing::Scratch() + QStringLiteral("/Sylmo"));
    app.ReadVendorCustomisation();
    return 0;
}
