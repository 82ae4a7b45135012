// sylmo-cli plot: a data file or a recording drawn by the recording view's own drawing code
// into a PNG, SVG or PDF file, without a screen. Machines that log around the clock publish
// their daily pictures with it.
#include "cli/CliCommand.h"
#include "cli/CliSource.h"

#include "graph/ui/RecordingPicture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>

namespace {

const char* const kUsage = "SOURCE --out FILE.png|svg|pdf [--size WxH] [--from TIME --to TIME] "
                           "[--channels LIST]";

// Options that are not given keep these defaults: the picture is 1000 by 600, and empty range and
// channel texts go to CCliSource as they are.
struct PlotOptions
{
    QString source;
    QString out;
    QSize size{1000, 600};
    QString from;
    QString to;
    QString channels;
};

// Reads the options; a usage error gives its text in `error`.
bool ParseOptions(const QStringList& args, PlotOptions& o, QString& error)
{
    o.source = CCliSource::Argument(args);
    if (o.source.isEmpty()) {
        error = QStringLiteral("SOURCE is required");
        return false;
    }
    if (!CliOption(args, QStringLiteral("--out"), &o.out, &error)) {
        // CliOption has already set a text when --out stands last without a value; the general
        // message must not replace it.
        if (error.isEmpty())
            error = QStringLiteral("--out is required");
        return false;
    }
    QString size;
    if (CliOption(args, QStringLiteral("--size"), &size, &error)) {
        const QStringList parts = size.split(u'x');
        // value() gives an empty string past the end of the list, so "800" fails in toInt instead
        // of reading out of range, and "800x600x2" is refused for its three parts.
        bool wOk = false, hOk = false;
        const int w = parts.value(0).toInt(&wOk);
        const int h = parts.value(1).toInt(&hOk);
        if (parts.size() != 2 || !wOk || !hOk || w < 200 || h < 150 || w > 20000 || h > 20000) {
            error = QStringLiteral("--size must be WxH with 200 <= W <= 20000, 150 <= H <= 20000");
            return false;
        }
        o.size = QSize(w, h);
    }
    const bool from = CliOption(args, QStringLiteral("--from"), &o.from, &error);
    const bool to = CliOption(args, QStringLiteral("--to"), &o.to, &error);
    // Both options are read before they are compared. A trailing --to without its value counts as
    // absent here, so with --from given the message about the pair replaces the one from
    // CliOption.
    if (from != to) {
        error = QStringLiteral("--from and --to go together");
        return false;
    }
    CliOption(args, QStringLiteral("--channels"), &o.channels, &error);
    // Also catches --size or --channels given last without a value: CliOption returned false there
    // and left its text in error.
    return error.isEmpty();
}

// The SVG generator declares the picture's width and height as a physical size (millimetres at
// its 72 dots per inch), which other programs open a third larger than asked; the root element
// declares them in pixels instead, the size of its view box.
QByteArray SizeInPixels(QByteArray svg, QSize size)
{
    // Only the text from "<svg" up to its first '>' is rewritten, so the width and height of
    // shapes inside the drawing stay as they are. Without such an element the text is returned
    // unchanged.
    const qsizetype begin = svg.indexOf("<svg");
    const qsizetype end = begin < 0 ? -1 : svg.indexOf('>', begin);
    if (end < 0)
        return svg;
    QString root = QString::fromUtf8(svg.mid(begin, end - begin));
    static const QRegularExpression width(QStringLiteral("\\bwidth=\"[^\"]*\""));
    static const QRegularExpression height(QStringLiteral("\\bheight=\"[^\"]*\""));
    root.replace(width, QStringLiteral("width=\"%1\"").arg(size.width()));
    root.replace(height, QStringLiteral("height=\"%1\"").arg(size.height()));
    return svg.left(begin) + root.toUtf8() + svg.mid(end);
}

// Holds one plot from opening to the written file. Open fills the source, the range and the shown
// channels, which Write and Draw then rely on, so Run must call it first. The options and the
// error stream are kept as references and must outlive the object.
class PlotCommand
{
public:
    PlotCommand(const PlotOptions& options, QTextStream& err) : m_o(options), m_err(err) {}

    int Run()
    {
        if (!Open())
            return 1;
        // The result is kept instead of returned at once, so unreadable files are reported even
        // when writing failed.
        const bool written = Write();
        // A recording is drawn around the files it cannot read; the picture says nothing of
        // them, so this does.
        for (const QString& failure : m_source.Document().GetUnreadableFiles(m_from, m_to))
            m_err << "sylmo-cli plot: " << failure << " Its time is left empty.\n";
        return written ? 0 : 1;
    }

private:
    // Returns false so that a caller can report and leave in one statement.
    bool Fail(const QString& message)
    {
        m_err << "sylmo-cli plot: " << message << '\n';
        return false;
    }

    bool Open()
    {
        QString error;
        // The source must be open before a range and channels can be chosen from it. The chain
        // stops at the first failure, so error holds the text of that step.
        if (!m_source.Open(m_o.source, error) ||
            !m_source.ChooseRange(m_o.from, m_o.to, m_from, m_to, error) ||
            !m_source.ChooseChannels(m_o.channels, m_shown, error))
            return Fail(error);
        // A picture needs a span of time.
        return m_to > m_from || Fail(QStringLiteral("the range holds no samples"));
    }

    void Draw(QPaintDevice& device)
    {
        DrawRecordingPicture(m_source.Document(), m_from, m_to, m_shown, device, m_o.size);
    }

    bool Write()
    {
        // Only the part after the last dot counts, in any case: "day.1.PNG" is drawn as png.
        const QString suffix = QFileInfo(m_o.out).suffix().toLower();
        // Checked before the drawing work starts; a bare file name resolves to the current
        // directory.
        const QFileInfo folder(QFileInfo(m_o.out).absolutePath());
        if (!folder.isDir() || !folder.isWritable())
            return Fail(m_o.out + QStringLiteral(": the folder cannot be written"));
        if (suffix == QLatin1String("png")) {
            QImage image(m_o.size, QImage::Format_RGB32);
            Draw(image);
            if (!image.save(m_o.out, "PNG"))
                return Fail(m_o.out + QStringLiteral(": cannot be written"));
            return true;
        }
        if (suffix == QLatin1String("svg")) {
            // The SVG goes to memory first because SizeInPixels has to edit the finished text. The
            // inner block ends the generator before the buffer is read, and the buffer outlives
            // the generator that points to it.
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            {
                QSvgGenerator svg;
                svg.setOutputDevice(&buffer);
                svg.setSize(m_o.size);
                svg.setViewBox(QRect(QPoint(0, 0), m_o.size));
                Draw(svg);
            }
            QFile file(m_o.out);
            const QByteArray text = SizeInPixels(buffer.data(), m_o.size);
            // QFile buffers its writes, so a full disk may show only at the flush; all three steps
            // must succeed.
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() ||
                !file.flush())
                return Fail(m_o.out + QStringLiteral(": cannot be written"));
            return true;
        }
        if (suffix == QLatin1String("pdf")) {
            QPdfWriter pdf(m_o.out);
            // At 72 dots per inch one point is one device unit, so a size of 1000x600 gives a page
            // of 1000 by 600 points that the drawing fills exactly. Margins would shrink the area
            // it can use.
            pdf.setPageSize(QPageSize(QSizeF(m_o.size), QPageSize::Point));
            pdf.setPageMargins(QMarginsF());
            pdf.setResolution(72);
            Draw(pdf);
            return QFileInfo::exists(m_o.out) ||
                   Fail(m_o.out + QStringLiteral(": cannot be written"));
        }
        return Fail(m_o.out + QStringLiteral(": the file name must end in .png, .svg or .pdf"));
    }

    const PlotOptions& m_o;
    QTextStream& m_err;
    CCliSource m_source;
    ProgramTime m_from = 0;
    ProgramTime m_to = 0;
    std::vector<int> m_shown;
};

// Gives status 2 with the usage line for wrong options; otherwise the status is that of Run, 1 for
// a failure and 0 for a written picture.
int RunPlot(const QStringList& args, QTextStream& out, QTextStream& err)
{
    (void)out;
    PlotOptions options;
    QString error;
    if (!ParseOptions(args, options, error)) {
        err << "sylmo-cli plot: " << error << '\n' << "usage: sylmo-cli plot " << kUsage << '\n';
        return 2;
    }
    return PlotCommand(options, err).Run();
}

// Constructed before main runs, which puts the command into the list that main searches by name.
const CliCommandRegistration registration(
    {"plot", kUsage,
     "draws a data file or a recording (its data directory) as the graph shows it into a "
     "picture; times as YYYY-MM-DD hh:mm:ss, LIST as channel numbers 0,3,5",
     RunPlot});

} // namespace
