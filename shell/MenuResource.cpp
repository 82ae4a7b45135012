// Parsing of the resource library's menus and accelerator tables; see MenuResource.h.
#include "shell/MenuResource.h"

#include "shell/ExceptionTools.h"

#include <QFile>
#include <QStringList>

namespace {

// One statement: its words and quoted texts in order (commas only separate).
struct Statement
{
    int line = 0;
    QStringList words; // a quoted text keeps its quotes so it cannot be taken for a keyword
};

// Never returns, so the parsing code can use the words it has just checked without an else branch.
[[noreturn]] void Fail(const char* what, int line)
{
    ThrowFlow("MenuResource", __LINE__,
              QStringLiteral("Menu resource, line %1: %2").arg(line).arg(QLatin1String(what)));
}

// Turns each line into at most one statement; blank and comment lines give none. The line MENUITEM
// "&Open...", 57601 becomes three words: MENUITEM, "&Open... with its opening quote only, and
// 57601.
std::vector<Statement> SplitStatements(QStringView text)
{
    std::vector<Statement> statements;
    int lineNumber = 0;
    for (QStringView line : text.split(u'\n')) {
        // Counted for skipped lines too, so the number in an error message matches the text.
        ++lineNumber;
        Statement statement{lineNumber, {}};
        qsizetype i = 0;
        while (i < line.size()) {
            const QChar c = line[i];
            // A carriage return is white space as well, so files with Windows line ends parse
            // alike.
            if (c.isSpace() || c == u',') {
                ++i;
            } else if (c == u'/' && i + 1 < line.size() && line[i + 1] == u'/') {
                // Two slashes start a comment only where a word could begin; inside a word, as in
                // a//b, they are ordinary characters.
                break;
            } else if (c == u'"') {
                // The opening quote stays as the mark IsText looks for, and the closing one is
                // dropped. Users of the text therefore take mid(1).
                QString quoted(QLatin1Char('"'));
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    if (line[i] == u'"') {
                        // A doubled quote stands for one quote and does not end the text: "Say
                        // ""Hi""" yields Say "Hi".
                        if (i + 1 < line.size() && line[i + 1] == u'"') {
                            quoted += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    quoted += line[i++];
                }
                if (!closed)
                    Fail("text without closing quote", lineNumber);
                statement.words.append(quoted);
            } else {
                const qsizetype start = i;
                // A quote ends a word too, so POPUP"File" still splits into keyword and text.
                while (i < line.size() && !line[i].isSpace() && line[i] != u',' && line[i] != u'"')
                    ++i;
                statement.words.append(line.mid(start, i - start).toString());
            }
        }
        if (!statement.words.isEmpty())
            statements.push_back(std::move(statement));
    }
    return statements;
}

bool IsText(const QString& word)
{
    return word.startsWith(u'"');
}

int CommandNumber(const QString& word, int line)
{
    bool ok = false;
    const int command = word.toInt(&ok);
    // Zero is refused because MenuItemResource uses command 0 to mark a popup; the upper limit is
    // 65535.
    if (!ok || command <= 0 || command > 0xFFFF)
        Fail("command id expected", line);
    return command;
}

// A recursive descent over the statements with m_next as the shared cursor. ParsePopup is entered
// with the cursor on a POPUP line and leaves it just behind the matching END, which lets popups
// nest to any depth the text uses.
class MenuParser
{
public:
    explicit MenuParser(std::vector<Statement> statements) : m_statements(std::move(statements)) {}

    MenuResource Parse()
    {
        MenuResource menu;
        while (m_next < m_statements.size()) {
            const Statement& statement = m_statements[m_next];
            // Taking first() needs no check, because SplitStatements never stores a statement
            // without words.
            if (statement.words.first() != u"POPUP")
                Fail("POPUP expected", statement.line);
            menu.popups.push_back(ParsePopup());
        }
        return menu;
    }

private:
    MenuItemResource ParsePopup()
    {
        // This reference stays valid through the nested calls, since m_statements is not changed
        // during parsing.
        const Statement& head = m_statements[m_next++];
        if (head.words.size() != 2 || !IsText(head.words[1]))
            Fail("POPUP needs its text", head.line);
        MenuItemResource popup;
        popup.text = head.words[1].mid(1);
        if (m_next >= m_statements.size() ||
            m_statements[m_next].words != QStringList{QStringLiteral("BEGIN")})
            Fail("BEGIN expected after POPUP", head.line);
        ++m_next;
        for (;;) {
            // The text has run out, so the error names the line of the POPUP left open.
            if (m_next >= m_statements.size())
                Fail("END missing", head.line);
            const Statement& statement = m_statements[m_next];
            const QString& keyword = statement.words.first();
            if (keyword == u"END" && statement.words.size() == 1) {
                ++m_next;
                return popup;
            }
            if (keyword == u"POPUP") {
                popup.items.push_back(ParsePopup());
                continue;
            }
            if (keyword != u"MENUITEM")
                Fail("MENUITEM, POPUP or END expected", statement.line);
            MenuItemResource item;
            // Only the unquoted word makes a separator. A quoted "SEPARATOR" still carries its
            // opening quote here and would need a command id like any other text.
            if (statement.words.size() == 2 && statement.words[1] == u"SEPARATOR") {
                item.separator = true;
            } else if (statement.words.size() == 3 && IsText(statement.words[1])) {
                item.text = statement.words[1].mid(1);
                item.command = CommandNumber(statement.words[2], statement.line);
            } else {
                Fail("MENUITEM needs a text and a command id", statement.line);
            }
            popup.items.push_back(std::move(item));
            ++m_next;
        }
    }

    std::vector<Statement> m_statements;
    std::size_t m_next = 0;
};

// Reads from the loaded resource library, so the library has to be loaded first. A missing file
// throws instead of giving an empty menu.
QString ReadResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ThrowFlow(
            "MenuResource", __LINE__,
            QStringLiteral("The resource %1 is missing from the resource library.").arg(path));
    return QString::fromUtf8(file.readAll());
}

} // namespace

MenuResource ParseMenuResource(QStringView text)
{
    return MenuParser(SplitStatements(text)).Parse();
}

// The line "Ctrl+O", 57601 gives the keys Ctrl+O and command 57601. Empty text gives an empty
// table.
std::vector<AcceleratorResource> ParseAcceleratorResource(QStringView text)
{
    std::vector<AcceleratorResource> table;
    for (const Statement& statement : SplitStatements(text)) {
        if (statement.words.size() != 2 || !IsText(statement.words[0]))
            Fail("an accelerator needs its keys and a command id", statement.line);
        table.push_back(
            {statement.words[0].mid(1), CommandNumber(statement.words[1], statement.line)});
    }
    return table;
}

MenuResource LoadMenuResource(int id)
{
    return ParseMenuResource(ReadResource(QStringLiteral(":/menus/%1.menu").arg(id)));
}

std::vector<AcceleratorResource> LoadAcceleratorResource(int id)
{
    return ParseAcceleratorResource(ReadResource(QStringLiteral(":/accelerators/%1.acc").arg(id)));
}
