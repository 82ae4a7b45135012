// Numbered texts of the resource library and message formatting with %1..%9.
// The texts are read from the string table of the loaded resource library (":/strings.tsv").
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <initializer_list>

// The text with the given id, or an empty text when the library has none.
QString LoadString(unsigned id);

// Replaces each %1..%9 by the corresponding argument; a placeholder without an argument
// leaves nothing in its place; every other character is copied unchanged.
QString FormatMessageText(const QString& text, const QStringList& args);

// Loads text `id` and formats it.
QString FormatString(unsigned id, const QStringList& args);
inline QString FormatString(unsigned id, const QString& arg1)
{
    return FormatString(id, QStringList{arg1});
}
inline QString FormatString(unsigned id, const QString& arg1, const QString& arg2)
{
    return FormatString(id, QStringList{arg1, arg2});
}

// The texts of a string table file, one "id<TAB>text" or "id<TAB>name<TAB>text" a line with \n,
// \t, \r and \\ escapes (the name is the one code uses); lines without a numeric id are skipped.
QHash<unsigned, QString> ParseStringTable(QStringView content);

// Drops the cached string table, so the next LoadString reads the table of the library that
// is loaded now (after a library was loaded or unloaded).
void ReloadStringTable();
