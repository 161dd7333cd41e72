#ifndef JOBPROGRESS_H
#define JOBPROGRESS_H

#include <chrono>
#include <cstdint>
#include <string>

// How far a listing job has come, as the front end shows it.
struct JobProgressReport
{
    enum class Phase
    {
        Searching, // reading folders
        Writing    // writing the report's entries
    };
    Phase phase = Phase::Searching;
    std::uint64_t filesFound = 0;
    std::uint64_t foldersRead = 0;
    std::string currentFolder; // the folder being read, as the file system names it
    std::uint64_t entriesWritten = 0;
    std::uint64_t entriesTotal = 0;
};

// The front end's side: shows the report and tells whether the job may go on.
class JobProgressListener
{
public:
    virtual ~JobProgressListener() = default;
    // Returns false to cancel the job.
    virtual bool OnJobProgress(const JobProgressReport& report) = 0;
};

// The core's side. Work loops call KeepGoing() once per item: it reads the clock only every few
// calls and passes the report to the listener at most once per interval, so a call costs next to
// nothing. Not thread-safe: only the thread that runs the job calls it.
class JobProgress
{
public:
    explicit JobProgress(JobProgressListener* listener = nullptr,
                         std::chrono::milliseconds interval = std::chrono::milliseconds(20))
        : m_listener(listener), m_interval(interval), m_last(std::chrono::steady_clock::now())
    {
    }

    JobProgressReport& Report() { return m_report; }

    // False once the job has been cancelled.
    bool KeepGoing()
    {
        if (m_cancelled)
            return false;
        if (!m_listener || (++m_calls & kCallsPerClockReading) != 0)
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_last < m_interval)
            return true;
        m_last = now;
        return Notify();
    }

    // KeepGoing for a loop that writes one entry a turn: the entry is counted as written.
    bool NextEntry()
    {
        if (!KeepGoing())
            return false;
        ++m_report.entriesWritten;
        return true;
    }

    // Passes the report on now (a phase begins or ends).
    bool Notify()
    {
        if (!m_cancelled && m_listener && !m_listener->OnJobProgress(m_report))
            m_cancelled = true;
        return !m_cancelled;
    }

    bool Cancelled() const { return m_cancelled; }

private:
    static constexpr unsigned kCallsPerClockReading = 15; // a mask: every 16th call reads the clock

    JobProgressListener* m_listener;
    std::chrono::milliseconds m_interval;
    std::chrono::steady_clock::time_point m_last;
    unsigned m_calls = 0;
    bool m_cancelled = false;
    JobProgressReport m_report;
};

#endif // JOBPROGRESS_H
