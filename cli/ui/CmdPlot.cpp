// sylmo-cli plot: a data file or a recording drawn by the recording view's own drawing code
// into a PNG, SVG or PDF file, without a screen. Machines that log around the clock publish
// their daily pictures with it.
#include "cli/CliCommand.h"

#include "graph/ui/LoggerView.h"
#include "recording/LoggerDoc.h"
#include "shell/ExceptionTools.h"
#include "shell/Profile.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <memory>

namespace {

const char* const kUsage = "SOURCE --out FILE.png|svg|pdf [--size WxH] [--from TIME --to TIME] "
                           "[--channels LIST]";

// A picture has no status bar, context menus or other windows.
class PictureFrame : public IViewFrame
{
public:
    void ShowGraphStatus(int, const QString&) override {}
    void ShowGraphPopup(int) override {}
    void ActivateView(QWidget*) override {}
    void SetPreviewMode(bool) override {}
};

// Problems of opening the source are told in one line by the command itself.
class QuietProblems : public IProblemDisplay
{
public:
    QuietProblems() { SetProblemDisplay(this); }
    ~QuietProblems() override { SetProblemDisplay(nullptr); }
    void ShowProblem(const QString&, const QString&) override { ClearLog(); }
};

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
    QStringList rest = args;
    for (int i = 0; i < rest.size(); ++i)
        if (!rest[i].startsWith(QLatin1String("--"))) {
            o.source = rest[i];
            break;
        } else {
            ++i; // the option's value
        }
    if (o.source.isEmpty()) {
        error = QStringLiteral("SOURCE is required");
        return false;
    }
    if (!CliOption(args, QStringLiteral("--out"), &o.out, &error)) {
        if (error.isEmpty())
            error = QStringLiteral("--out is required");
        return false;
    }
    QString size;
    if (CliOption(args, QStringLiteral("--size"), &size, &error)) {
        const QStringList parts = size.split(u'x');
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
    if (from != to) {
        error = QStringLiteral("--from and --to go together");
        return false;
    }
    CliOption(args, QStringLiteral("--channels"), &o.channels, &error);
    return error.isEmpty();
}

// The SVG generator declares the picture's width and height as a physical size (millimetres at
// its 72 dots per inch), which other programs open a third larger than asked; the root element
// declares them in pixels instead, the size of its view box.
QByteArray SizeInPixels(QByteArray svg, QSize size)
{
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

// "YYYY-MM-DD hh:mm:ss" in program time; false for any other text.
bool ParseTime(const QString& text, ProgramTime& t)
{
    const QDateTime parsed =
        QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!parsed.isValid())
        return false;
    const QDate d = parsed.date();
    const QTime c = parsed.time();
    t = MakeProgramTime(d.year(), d.month(), d.day(), c.hour(), c.minute(), c.second());
    return t > 0;
}

// The single settings file of a recording made by sylmo-cli record, which names its files.
QString RecordingSettings(const QString& directory)
{
    const QStringList found =
        QDir(directory).entryList({QStringLiteral("Sylmo_*_*.INI")}, QDir::Files);
    return found.size() == 1 ? QDir(directory).filePath(found[0]) : QString();
}

class PlotCommand
{
public:
    PlotCommand(const PlotOptions& options, QTextStream& err) : m_o(options), m_err(err) {}
    ~PlotCommand() { SelectSettingsFile(QString()); }

    int Run()
    {
        if (!Open() || !ChooseRange() || !ShowChannels())
            return 1;
        return Write() ? 0 : 1;
    }

private:
    bool Fail(const QString& message)
    {
        m_err << "sylmo-cli plot: " << message << '\n';
        return false;
    }

    bool Open()
    {
        const QFileInfo source(m_o.source);
        if (!source.exists())
            return Fail(m_o.source + QStringLiteral(": no such file or directory"));
        if (!source.isDir()) {
            m_document = std::make_unique<CLoggerDoc>();
            if (!m_document->OpenFile(source.absoluteFilePath(), source.absolutePath(), {}))
                return Fail(m_o.source + QStringLiteral(": not a readable data file"));
            return true;
        }
        // A recording: its index and the settings file that names its data files; the channels
        // are those of its newest file.
        const QString directory = source.absoluteFilePath();
        const QString settings = RecordingSettings(directory);
        if (!QFileInfo::exists(directory + QStringLiteral("/RecordData.bin")) || settings.isEmpty())
            return Fail(m_o.source + QStringLiteral(": not a recording (RecordData.bin and one "
                                                    "Sylmo_<device>_<station>.INI are needed)"));
        SelectSettingsFile(settings);
        const QString newest =
            Settings().GetString(QStringLiteral("RecordFiles"),
                                 QStringLiteral("FileName%1")
                                     .arg(Settings().GetInt(QStringLiteral("RecordFiles"),
                                                            QStringLiteral("FileNum"), 0) -
                                          1));
        m_channels = std::make_unique<CLoggerDoc>();
        if (newest.isEmpty() ||
            !m_channels->OpenFile(QDir(directory).filePath(QFileInfo(newest).fileName()), directory,
                                  {}))
            return Fail(m_o.source +
                        QStringLiteral(": the recording's newest file cannot be read"));
        m_document = std::make_unique<CLoggerDoc>();
        if (!m_document->OpenRecording(directory, m_channels->GetChannelConfig(), nullptr, false,
                                       false) ||
            m_document->GetFileCount() == 0)
            return Fail(m_o.source + QStringLiteral(": the recording's index cannot be read"));
        return true;
    }

    bool ChooseRange()
    {
        m_from = m_document->GetStartTime();
        m_to = m_document->GetEndTime();
        if (!m_o.from.isEmpty()) {
            if (!ParseTime(m_o.from, m_from) || !ParseTime(m_o.to, m_to))
                return Fail(QStringLiteral("times are written YYYY-MM-DD hh:mm:ss"));
            m_from = std::max(m_from, m_document->GetStartTime());
            m_to = std::min(m_to, m_document->GetEndTime());
        }
        if (m_to <= m_from || !m_document->IsTimeCovered(m_from, m_to))
            return Fail(QStringLiteral("the range holds no samples"));
        return true;
    }

    bool ShowChannels()
    {
        const CChannelConfig& config = m_document->GetChannelConfig();
        if (m_o.channels.isEmpty()) {
            for (int ch = 0; ch < ChannelCount; ++ch)
                if (config.IsChannelOn(ch))
                    m_shown.push_back(ch);
        } else {
            for (const QString& item : m_o.channels.split(u',')) {
                bool ok = false;
                const int ch = item.trimmed().toInt(&ok);
                if (!ok || ch < 0 || ch >= ChannelCount || !config.IsChannelOn(ch))
                    return Fail(QStringLiteral("channel %1 is not stored in %2")
                                    .arg(item.trimmed(), m_o.source));
                m_shown.push_back(ch);
            }
        }
        if (m_shown.empty())
            return Fail(m_o.source + QStringLiteral(": no channel is stored"));
        return true;
    }

    void Draw(QPaintDevice& device)
    {
        PictureFrame frame;
        CLoggerView view(*m_document, frame);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(m_o.size);
        view.show();
        FramePlacement placement;
        view.InitialUpdate(0, m_o.size, placement);
        view.ZoomTimeToRange(m_from, m_to);
        for (const int ch : m_shown)
            view.ToggleChannel(ch);
        QPainter painter(&device);
        painter.fillRect(QRect(QPoint(0, 0), m_o.size), Qt::white);
        view.Render(painter, QRect(QPoint(0, 0), m_o.size), false);
    }

    bool Write()
    {
        const QString suffix = QFileInfo(m_o.out).suffix().toLower();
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
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() ||
                !file.flush())
                return Fail(m_o.out + QStringLiteral(": cannot be written"));
            return true;
        }
        if (suffix == QLatin1String("pdf")) {
            QPdfWriter pdf(m_o.out);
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
    std::unique_ptr<CLoggerDoc> m_channels; // a recording's newest file, for its channels
    std::unique_ptr<CLoggerDoc> m_document;
    ProgramTime m_from = 0;
    ProgramTime m_to = 0;
    std::vector<int> m_shown;
};

int RunPlot(const QStringList& args, QTextStream& out, QTextStream& err)
{
    (void)out;
    PlotOptions options;
    QString error;
    if (!ParseOptions(args, options, error)) {
        err << "sylmo-cli plot: " << error << '\n' << "usage: sylmo-cli plot " << kUsage << '\n';
        return 2;
    }
    QuietProblems quiet;
    return PlotCommand(options, err).Run();
}

const CliCommandRegistration registration(
    {"plot", kUsage,
     "draws a data file or a recording (its data directory) as the graph shows it into a "
     "picture; times as YYYY-MM-DD hh:mm:ss, LIST as channel numbers 0,3,5",
     RunPlot});

} // namespace
