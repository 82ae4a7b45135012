// Makes entries of a recording's summary on a thread of its own. A window opened on a long
// recording that was never summarised draws at once, reading the samples of the files that
// have no entry yet, while this thread summarises them on the machine's cores; the window is
// told when they are made and draws again from them.
//
// It reads the data files through mappings of its own and writes only the files' own summaries
// beside them; the recording's summary itself stays with the document, which takes the made
// entries on its own thread.
#pragma once

#include "recording/SampleSummary.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CSummaryBuilder
{
public:
    // A data file to summarise: its path and how many rows of how many columns it must hold;
    // a file that holds anything else is left to the document.
    struct Job
    {
        QString path;
        std::int64_t rows = 0;
        int columns = 0;
    };
    // What became of a job: `made` false when the file could not be summarised.
    struct Result
    {
        QString path;
        bool made = false;
        WholeFileExtremes whole;
    };

    // `ready` is called on the builder's thread each time it has results and nothing is left
    // to do; it must not call back into the builder on that thread.
    explicit CSummaryBuilder(std::function<void()> ready);
    // Stops after the files at hand.
    ~CSummaryBuilder();
    CSummaryBuilder(const CSummaryBuilder&) = delete;
    CSummaryBuilder& operator=(const CSummaryBuilder&) = delete;

    // Queues a file; the work on what is queued begins with Begin, so that the files one drawing
    // asks for are made together and reported once.
    void Add(Job job);
    void Begin();
    // The results so far, each given once.
    std::vector<Result> Take();
    // Whether files are queued, being summarised, or their results wait to be taken.
    bool Pending();
    // Stops after the files at hand and waits for that; the results stay to be taken.
    void Stop();

    // Summarises one data file through a mapping of its own; false when it cannot be read or
    // does not hold the rows and columns of the job.
    static bool Summarise(const Job& job, WholeFileExtremes& whole);

private:
    void Run();

    std::function<void()> m_ready;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<Job> m_queue;
    std::vector<Result> m_results;
    bool m_begun = false;
    bool m_working = false;
    std::atomic<bool> m_stop{false}; // set under m_lock, read by the work without it
    std::thread m_thread;
};
