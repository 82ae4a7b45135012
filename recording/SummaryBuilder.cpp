// The background summaries: jobs are taken in batches and each batch is summarised on every
// core, each file mapped only while it is read.
#include "recording/SummaryBuilder.h"

#include "recording/RecordFile.h"
#include "recording/RunInParallel.h"
#include "shell/ExceptionTools.h"

#include <exception>

CSummaryBuilder::CSummaryBuilder(std::function<void()> ready)
    : m_ready(std::move(ready)), m_thread([this] { Run(); })
{
}

CSummaryBuilder::~CSummaryBuilder()
{
    Stop();
}

void CSummaryBuilder::Add(Job job)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_queue.push_back(std::move(job));
}

void CSummaryBuilder::Begin()
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_begun = true;
    }
    m_wake.notify_one();
}

std::vector<CSummaryBuilder::Result> CSummaryBuilder::Take()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return std::exchange(m_results, {});
}

bool CSummaryBuilder::Pending()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return !m_queue.empty() || m_working || !m_results.empty();
}

void CSummaryBuilder::Stop()
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

bool CSummaryBuilder::Summarise(const Job& job, WholeFileExtremes& whole)
{
    // A cache: a file that cannot be read here (gone, damaged, no memory left) is left to the
    // document, which reads its rows and says what is wrong with it.
    try {
        CRecordFile file;
        file.OpenForReadingQuietly(job.path);
        const MappedSamples rows = file.MapSamples(-1);
        if (file.GetChannelCount() != job.columns || file.GetMappedCapacity() < job.rows)
            return false;
        CSampleSummary summary;
        summary.SetRows(job.path, rows, job.columns, job.rows, true);
        return summary.WholeFile(whole);
    } catch (const CException&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

void CSummaryBuilder::Run()
{
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        m_wake.wait(hold, [this] { return m_stop || (m_begun && !m_queue.empty()); });
        if (m_stop)
            return;
        m_begun = false;
        m_working = true;
        const std::vector<Job> batch = std::exchange(m_queue, {});
        hold.unlock();
        std::vector<Result> results(batch.size());
        RunInParallel(batch.size(), [&](std::size_t j) {
            // A program being closed does not wait for the rest of a year of files.
            if (m_stop)
                return;
            results[j].path = batch[j].path;
            results[j].made = Summarise(batch[j], results[j].whole);
        });
        hold.lock();
        m_working = false;
        for (Result& r : results)
            if (!r.path.isEmpty())
                m_results.push_back(std::move(r));
        if (m_queue.empty() && !m_stop) {
            hold.unlock();
            m_ready();
            hold.lock();
        }
    }
}
