// Work spread over the machine's cores: summaries of many data files are made side by side.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

// Runs work(0) ... work(count - 1) on the machine's cores, the calling thread included. The work
// items share nothing but what the caller gave each.
template <typename Work> void RunInParallel(std::size_t count, const Work& work)
{
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t j = next++; j < count; j = next++)
            work(j);
    };
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < std::min(cores, count); ++t)
        threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads)
        t.join();
}
