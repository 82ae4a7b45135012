// Numbered texts from the resource library's string table.
#include "shell/Messages.h"

#include <QFile>
#include <QHash>
#include <mutex>

namespace {

// Looks up numbered texts in a table that is read from the resource library on first use and then
// kept. LoadString and ReloadStringTable share that table under its mutex; a reload merely empties
// it, and the next lookup fills it again through ParseStringTable. FormatString passes the text
// found to FormatMessageText, which works without the table.
struct StringTable
{
    std::mutex lock;
    bool loaded = false;
    QHash<unsigned, QString> texts;
};

StringTable& Table()
{
    static StringTable table;
    return table;
}

// The table file keeps one text per line, so line breaks, tabs and backslashes are escaped.
QString Unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is copied as it is.
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[++i];
        if (next == u'n')
            out += u'\n';
        else if (next == u't')
            out += u'\t';
        else if (next == u'r')
            out += u'\r';
        else if (next == u'\\')
            out += u'\\';
        else {
            // An unknown escape is kept whole: \q stays \q.
            out += u'\\';
            out += next;
        }
    }
    return out;
}

void LoadTable(StringTable& table)
{
    table.texts.clear();
    QFile file(QStringLiteral(":/strings.tsv"));
    // loaded stays false, so a lookup made before the library is available does not stop later
    // ones from trying again.
    if (!file.open(QIODevice::ReadOnly))
        return;
    table.texts = ParseStringTable(QString::fromUtf8(file.readAll()));
    table.loaded = true;
}

} // namespace

QHash<unsigned, QString> ParseStringTable(QStringView content)
{
    QHash<unsigned, QString> texts;
    for (QStringView line : content.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype tab = line.indexOf(u'\t');
        // No tab, or nothing before it, means there is no id.
        if (tab <= 0)
            continue;
        // When an id occurs twice, the later line replaces the earlier one.
        bool ok = false;
        const unsigned id = line.left(tab).toUInt(&ok);
        // A text has no tab of its own (it is escaped), so a second tab ends the name column
        // that the build reads and the program skips.
        const qsizetype nameEnd = line.indexOf(u'\t', tab + 1);
        if (ok)
            texts.insert(id, Unescape(line.mid(nameEnd < 0 ? tab + 1 : nameEnd + 1)));
    }
    return texts;
}

QString LoadString(unsigned id)
{
    StringTable& table = Table();
    std::lock_guard guard(table.lock);
    if (!table.loaded)
        LoadTable(table);
    return table.texts.value(id);
}

void ReloadStringTable()
{
    StringTable& table = Table();
    std::lock_guard guard(table.lock);
    table.loaded = false;
    table.texts.clear();
}

QString FormatMessageText(const QString& text, const QStringList& args)
{
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // One digit is read, so %10 means argument 1 followed by a 0. Inserted arguments are not
        // scanned again, and a %2 inside one stays as it is.
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
            const qsizetype index = text[i + 1].unicode() - u'1';
            if (index < args.size())
                out += args[index];
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

QString FormatString(unsigned id, const QStringList& args)
{
    return FormatMessageText(LoadString(id), args);
}
