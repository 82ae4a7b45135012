// Text fields of the binary files (channel names, unit symbols, comments, paths) are
// Windows-1252, so files stay byte-compatible with files written on Windows. These two
// functions are the only crossing between such fields and QString.
#pragma once

#include <QString>
#include <cstddef>

// The NUL-terminated text of a fixed-size field; reads at most `size` bytes even when the
// field holds no NUL.
QString FromWindows1252(const char* field, std::size_t size);

// Writes `text` into a fixed-size field: at most size - 1 characters, the rest filled with
// NULs. Characters that Windows-1252 cannot represent become '?'.
void ToWindows1252(const QString& text, char* field, std::size_t size);

template <std::size_t N> QString FromWindows1252(const char (&field)[N])
{
    return FromWindows1252(field, N);
}

template <std::size_t N> void ToWindows1252(const QString& text, char (&field)[N])
{
    ToWindows1252(text, field, N);
}
