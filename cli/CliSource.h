// What sylmo-cli reads recorded data from: one data file, or a whole recording (its data
// directory: the recording index and the one settings file that names its data files), and
// the period and the channels asked for on the command line. plot and export share it.
#pragma once

#include "recording/LoggerDoc.h"
#include "shell/ExceptionTools.h"

#include <QString>
#include <memory>
#include <vector>

// Problems of opening the source are told in one line by the command itself.
class CQuietProblems : public IProblemDisplay
{
public:
    CQuietProblems() { SetProblemDisplay(this); }
    ~CQuietProblems() override { SetProblemDisplay(nullptr); }
    void ShowProblem(const QString&, const QString&) override { ClearLog(); }
};

// The source is quiet while it lives: its problems are the command's one-line messages.
class CCliSource
{
public:
    CCliSource() = default;
    ~CCliSource();
    CCliSource(const CCliSource&) = delete;
    CCliSource& operator=(const CCliSource&) = delete;

    // The SOURCE of a command line whose options all take a value: the first argument that
    // is neither an option nor an option's value (empty when there is none).
    static QString Argument(const QStringList& args);

    // Opens `path`; false with a one-line reason (naming the path) in `error`.
    bool Open(const QString& path, QString& error);
    // The period [from, to] of "YYYY-MM-DD hh:mm:ss" texts in program time, within the
    // source; an empty text stands for the source's start or end. False with the reason when a
    // text is no time or no sample lies in the period.
    bool ChooseRange(const QString& fromText, const QString& toText, ProgramTime& from,
                     ProgramTime& to, QString& error) const;
    // The channels of "0,3,5" (every stored channel for an empty list), in that order; false
    // with the reason when one is not stored.
    bool ChooseChannels(const QString& list, std::vector<int>& channels, QString& error) const;

    CLoggerDoc& Document() const { return *m_document; }
    // Where data file i of the document lies: its name in the source's folder (a recording
    // may have been moved since its index was written).
    QString DataFilePath(int i) const;

private:
    // A recording's channels are those of its newest file that can be read, at their channel
    // numbers: data file i's, or false when it cannot be read.
    bool TakeChannelsOfFile(int i);

    CQuietProblems m_quiet;
    QString m_path;
    bool m_selected = false;                  // a recording's settings file is selected
    std::unique_ptr<CChannelConfig> m_config; // a recording's channels
    std::unique_ptr<CLoggerDoc> m_document;
};
