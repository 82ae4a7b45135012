/*
 * Converts text between fixed-size Windows-1252 fields and QString, one byte for one UTF-16 unit.
 * Decode and Encode are inverse lookups in the one table HighControls; codes outside 0x80..0x9F
 * pass through with the same number. The two public functions add the field rules: reading ends at
 * the first NUL or at the field's end, writing leaves at least one NUL.
 */
#include "channels/Windows1252.h"

#include <cstring>

namespace {

// Bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr char16_t HighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t Decode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0) {
        const char16_t mapped = HighControls[byte - 0x80];
        return mapped ? mapped : char16_t(byte);
    }
    return char16_t(byte);
}

char Encode(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    // The euro sign 0x20AC sits at index 0 and becomes byte 0x80. An undefined byte such as 0x81
    // was decoded to its own number, so the second test turns it back into 0x81.
    for (int i = 0; i < 32; ++i)
        if (HighControls[i] == c || (HighControls[i] == 0 && c == 0x80 + i))
            return char(0x80 + i);
    return '?';
}

} // namespace

QString FromWindows1252(const char* field, std::size_t size)
{
    const std::size_t length = strnlen(field, size);
    QString text(qsizetype(length), Qt::Uninitialized);
    for (std::size_t i = 0; i < length; ++i)
        text[qsizetype(i)] = QChar(Decode(static_cast<unsigned char>(field[i])));
    return text;
}

void ToWindows1252(const QString& text, char* field, std::size_t size)
{
    // With size 0, size - 1 below would wrap to a huge length.
    if (size == 0)
        return;
    std::memset(field, 0, size);
    const std::size_t length = std::min<std::size_t>(std::size_t(text.size()), size - 1);
    for (std::size_t i = 0; i < length; ++i)
        field[i] = Encode(text[qsizetype(i)].unicode());
}
