// Menus and accelerator tables of the resource library: any text is parsed as both; a
// mistake is refused with a CFlowException naming the line.
#include "FuzzSupport.h"

#include "shell/ExceptionTools.h"
#include "shell/MenuResource.h"

std::vector<fuzzing::Seed> fuzzing::Seeds()
{
    return {{"main.menu", "// The main menu\r\n"
                          "POPUP \"&File\"\r\nBEGIN\r\n"
                          "    MENUITEM \"&Open...\\tCtrl+O\", 57601\r\n"
                          "    MENUITEM SEPARATOR\r\n"
                          "    POPUP \"&Recent \"\"Files\"\"\"\r\n    BEGIN\r\n"
                          "        MENUITEM \"(none)\", 57616\r\n    END\r\n"
                          "END\r\n"
                          "POPUP \"&Measurement\"\r\nBEGIN\r\n"
                          "    MENUITEM \"&Start Recording...\", 32822\r\nEND\r\n"},
            {"keys.acc", "// Accelerators\nCtrl+O, 57601\nF1, 57670\nShift+Del, 57635\n"}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(fuzzing::Bytes(data, size));
    try {
        (void)ParseMenuResource(text);
    } catch (const CFlowException&) {
    }
    try {
        (void)ParseAcceleratorResource(text);
    } catch (const CFlowException&) {
    }
    return 0;
}
