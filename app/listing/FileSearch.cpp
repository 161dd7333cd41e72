/*
 * Collects the matching files below a start folder into a FoundFiles, reading each folder through
 * getdents64 on an open descriptor and taking each file's date and size as its entry is listed.
 * CollectFiles checks the start folder, runs one Walk, and turns the folders that could not be
 * opened or read into problem texts. The Walk keeps a last-in, first-out queue of folders under
 * one mutex. The calling thread takes folders from it, and once it has seen enough entries while
 * two or more folders wait, a helper thread takes them too. Each thread writes only its own part,
 * and gathers the sub-folders it meets locally before pushing them to the queue in batches, while
 * progress, cancellation and the helper's exceptions all pass back through the calling thread.
 */
#include "app/listing/FileSearch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filefn.h>
#include <wx/log.h>

#include "Common/JobProgress.h"
#include "app/listing/NativeNames.h"

namespace {

// Bytes handed to each getdents64 call; each worker owns one such buffer, and a folder with more
// entries is read over several calls.
constexpr std::size_t kDirBufferSize = 64 * 1024;
// The second thread pays for itself only once the tree has more to read than a few folders.
constexpr std::uint64_t kEntriesBeforeSecondThread = 2000;
// How long the calling thread waits for queued work before polling again, and the least gap
// between notifications while the helper runs.
constexpr auto kPollInterval = std::chrono::milliseconds(20);

// A folder waiting to be read. Its name lives in the arena of the thread that met it.
struct PendingFolder
{
    std::string path; // as the file system names it
    // Reference to the folder holding this one, as FoundFiles::Ref builds it, or
    // FoundFolder::kNone for the start folder.
    std::uint32_t parent;
    // The last path component (the whole root path for the start folder) in the names arena of the
    // worker that met it; nameLength is its byte count.
    const char* name;
    std::uint32_t nameLength;
    // CountComponents of the root for the start folder, plus one per level below it.
    std::uint32_t depth;
};

// A folder that open or getdents64 failed on, with the errno of that failure.
struct UnreadFolder
{
    std::string path;
    int error;
};

// An empty pattern matches every name, or, with hidden files left out, every name not starting
// with a dot; names here come from directory entries, so name[0] exists.
bool NameMatches(const wxString& name, const wxString& pattern, bool includeHidden)
{
    if (pattern.empty())
        return includeHidden || name[0] != '.';
    // Without hidden files, a wildcard does not match a leading dot.
    return wxMatchWild(pattern, name, !includeHidden);
}

// A leading dot is matched like any other character, so an exclude also hits hidden names; the
// first matching pattern decides.
bool Excluded(const wxString& name, const wxArrayString& excludes)
{
    for (const wxString& pattern : excludes)
        if (wxMatchWild(pattern, name, false))
            return true;
    return false;
}

// Strips trailing slashes but keeps a lone "/": "/a//" becomes "/a", while "/" stays "/".
wxString WithoutTrailingSeparators(wxString folder)
{
    while (folder.length() > 1 && folder.EndsWith("/"))
        folder.RemoveLast();
    return folder;
}

// Counts runs of non-slash bytes: "/home/u/" gives 2, "a//b" gives 2 and "/" gives 0, the same
// count the outline's FolderComponents takes of the start folder, so the two depths agree.
std::uint32_t CountComponents(std::string_view path)
{
    std::uint32_t count = 0;
    bool inName = false;
    for (const char c : path) {
        if (c != '/' && !inName)
            ++count;
        inName = c != '/';
    }
    return count;
}

// One walk: the folder queue the threads share, and what they report to the calling thread.
class Walk
{
public:
    // Holds references to the caller's patterns and excludes, which must outlive the Walk; each
    // Worker copies them before any thread uses them.
    Walk(const wxArrayString& patterns, const wxArrayString& excludes, bool descend, bool includeHidden,
         JobProgress* progress)
        : m_patterns(patterns), m_excludes(excludes), m_descend(descend), m_includeHidden(includeHidden),
          m_progress(progress)
    {
        // The common case needs no name as text: every file, hidden ones included, once.
        m_everyFileOnce = m_excludes.empty() && m_patterns.size() == 1 && m_patterns[0].empty() && includeHidden;
    }

    // Joins the helper when Run leaves by an exception, so no thread outlives the Walk it uses.
    ~Walk() { StopHelper(); }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    // Reads the tree below root; returns false after a cancel.
    bool Run(const std::string& root, std::vector<FoundFiles::Part>& parts, std::vector<UnreadFolder>& unread)
    {
        // Two parts, filled by different threads, so recording folders and files needs no lock;
        // parts[1] stays empty unless a helper starts.
        parts.resize(2);
        Worker caller(parts[0], 0, m_patterns, m_excludes);
        // The start folder has no parent, and its name in the arena is the whole root path.
        PendingFolder first{root, FoundFolder::kNone, parts[0].names.Add(root), static_cast<std::uint32_t>(root.size()),
                            CountComponents(root)};
        m_queue.push_back(std::move(first));
        Worker* helper = nullptr;
        std::unique_ptr<Worker> helperWorker;
        for (;;) {
            PendingFolder folder;
            const Take taken = TakeFolder(folder, true);
            if (taken == Take::Done)
                break;
            if (taken == Take::Waiting) {
                if (!Poll())
                    break;
                continue;
            }
            if (m_progress) {
                m_progress->Report().currentFolder = folder.path;
                ++m_callerFolders;
            }
            ReadFolder(caller, folder);
            FinishFolder();
            // The helper starts at most once, only when descending, after the caller has met
            // kEntriesBeforeSecondThread entries and with at least two folders queued, so each
            // thread finds one to take.
            if (!helper && m_descend && m_callerEntries >= kEntriesBeforeSecondThread && QueueLength() >= 2) {
                helperWorker = std::make_unique<Worker>(parts[1], 1, m_patterns, m_excludes);
                helper = helperWorker.get();
                // helperWorker owns the Worker the thread uses and lives until Run returns, after
                // StopHelper has joined.
                m_helper = std::thread([this, helper] { RunHelper(*helper); });
            }
            if (m_progress && !Poll())
                break;
        }
        // Joined before the helper's exception or the unread list is read, so both are complete.
        StopHelper();
        if (m_helperFailure)
            std::rethrow_exception(m_helperFailure);
        unread = std::move(m_unread);
        if (m_progress) {
            // A last count after both threads ended; the listener is told once more unless the
            // walk was stopped.
            m_progress->Report().filesFound = m_files.load();
            if (!m_stop)
                m_progress->Notify();
        }
        // Only a cancel seen by progress makes this false; a helper failure has already been
        // rethrown above.
        return !(m_progress && m_progress->Cancelled());
    }

private:
    // What one thread fills, with its own copies of the wildcards: strings are not shared.
    struct Worker
    {
        Worker(FoundFiles::Part& part, std::uint32_t index, const wxArrayString& patterns,
               const wxArrayString& excludes)
            : part(part), index(index), patterns(patterns), excludes(excludes)
        {
        }
        // The part that only this thread appends folders, files and names to.
        FoundFiles::Part& part;
        std::uint32_t index;
        wxArrayString patterns;
        wxArrayString excludes;
        std::unique_ptr<char[]> buffer = std::make_unique<char[]>(kDirBufferSize);
        // Sub-folders met since the last Publish, handed to the shared queue in batches so locking
        // stays rare.
        std::vector<PendingFolder> met;
        // Files listed but not yet added to m_files; flushed every 64 files and at the end of each
        // folder.
        std::uint64_t filesUnreported = 0;
    };

    enum class Take
    {
        Folder,
        Waiting, // the other thread is still reading: nothing to take yet
        Done
    };

    // Pops the newest queued folder and counts it busy. With the queue empty, the walk is done
    // only when no thread is reading, since a reading thread may still publish sub-folders; until
    // then the caller returns Waiting after one timed wait, while the helper sleeps until woken. A
    // stop ends both at once.
    Take TakeFolder(PendingFolder& folder, bool caller)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (m_stop)
                return Take::Done;
            if (!m_queue.empty()) {
                folder = std::move(m_queue.back());
                m_queue.pop_back();
                // m_busy stays raised until FinishFolder, which runs after the folder's
                // sub-folders are published, so Done is never returned while work can still
                // appear.
                ++m_busy;
                // Kept for Poll, which shows the helper's folder as the current one.
                if (!caller)
                    m_helperFolder = folder.path;
                return Take::Folder;
            }
            if (m_busy == 0)
                return Take::Done;
            if (caller) {
                m_wake.wait_for(lock, kPollInterval);
                return Take::Waiting;
            }
            m_wake.wait(lock);
        }
    }

    std::size_t QueueLength()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_queue.size();
    }

    // Wakes the waiting threads only when the last busy reader finishes with nothing queued, the
    // moment TakeFolder turns to Done.
    void FinishFolder()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_busy;
        if (m_busy == 0 && m_queue.empty())
            m_wake.notify_all();
    }

    // The calling thread passes on what both threads have done; false once cancelled.
    bool Poll()
    {
        // Without progress, only a stop set by a failing helper ends the walk here.
        if (!m_progress)
            return !m_stop;
        JobProgressReport& report = m_progress->Report();
        report.filesFound = m_files.load(std::memory_order_relaxed);
        report.foldersRead = m_callerFolders + m_foldersRead.load(std::memory_order_relaxed);
        // While the other thread reads, the listener is told on time whatever this thread does.
        bool told = true;
        const auto now = std::chrono::steady_clock::now();
        // Notify is called here only while the helper runs, at most once per kPollInterval, and
        // the helper's folder, read under the lock, replaces the caller's.
        if (m_helper.joinable() && now - m_lastNotified >= kPollInterval) {
            m_lastNotified = now;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_helperFolder.empty())
                    report.currentFolder = m_helperFolder;
            }
            told = m_progress->Notify();
        }
        // A failed Notify or a refusal from KeepGoing stops both threads.
        if (!told || !m_progress->KeepGoing()) {
            Stop();
            return false;
        }
        return true;
    }

    void Stop()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_wake.notify_all();
    }

    // Reached from Run and again from the destructor; after the first join the joinable check
    // makes the second call do nothing.
    void StopHelper()
    {
        if (!m_helper.joinable())
            return;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // After a normal end the helper has nothing left; after a cancel it stops at its next entry.
            if (m_busy != 0 || !m_queue.empty())
                m_stop = true;
            m_wake.notify_all();
        }
        m_helper.join();
    }

    // An exception in the helper is kept and stops the walk; Run rethrows it on the calling thread
    // after the join.
    void RunHelper(Worker& worker)
    {
        try {
            for (;;) {
                PendingFolder folder;
                if (TakeFolder(folder, false) != Take::Folder)
                    return;
                // Counted when taken, so foldersRead includes the folder the helper is still
                // reading.
                m_foldersRead.fetch_add(1, std::memory_order_relaxed);
                ReadFolder(worker, folder);
                FinishFolder();
            }
        } catch (...) {
            m_helperFailure = std::current_exception();
            Stop();
        }
    }

    // Checked before each entry. For the calling thread with progress, every 256th call updates
    // filesFound, counting this thread's unreported files, and polls while the helper runs, and
    // KeepGoing is asked on every call; the helper only reads the stop flag.
    bool Cancelled(const Worker& worker)
    {
        if (worker.index == 0 && m_progress) {
            if ((++m_calls & 255) == 0) {
                m_progress->Report().filesFound = m_files.load(std::memory_order_relaxed) + worker.filesUnreported;
                if (m_helper.joinable() && !Poll())
                    return true;
            }
            if (!m_progress->KeepGoing()) {
                Stop();
                return true;
            }
        }
        return m_stop.load(std::memory_order_relaxed);
    }

    void ReportFiles(Worker& worker)
    {
        m_files.fetch_add(worker.filesUnreported, std::memory_order_relaxed);
        worker.filesUnreported = 0;
    }

    // Moves the met sub-folders onto the queue under the lock and wakes the helper; with none met,
    // no lock is taken.
    void Publish(Worker& worker)
    {
        if (worker.met.empty())
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (PendingFolder& folder : worker.met)
            m_queue.push_back(std::move(folder));
        worker.met.clear();
        m_wake.notify_all();
    }

    void ReadFolder(Worker& worker, const PendingFolder& pending)
    {
        // A folder that cannot be opened gets no FoundFolder record, so nothing below it appears,
        // and it is listed as unread.
        const int fd = open(pending.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_unread.push_back({pending.path, error});
            return;
        }
        FoundFiles::Part& part = worker.part;
        const std::uint32_t folderIndex = static_cast<std::uint32_t>(part.folders.size());
        FoundFolder record;
        record.parent = pending.parent;
        record.depth = pending.depth;
        record.name = pending.name;
        record.nameLength = pending.nameLength;
        // A worker reads one folder at a time, so this folder's files are the fileCount records
        // from firstFile on in the part.
        record.firstFile = part.files.size();
        part.folders.push_back(record);
        // The reference each sub-folder met here stores as its parent.
        const std::uint32_t self = FoundFiles::Ref(worker.index, folderIndex);
        // Only a path already ending in '/', such as the root "/", is used as it is.
        const std::string prefix = pending.path.back() == '/' ? pending.path : pending.path + '/';

        std::uint32_t listed = 0;
        bool failed = false;
        for (;;) {
            const ssize_t got = getdents64(fd, worker.buffer.get(), kDirBufferSize);
            if (got <= 0) {
                failed = got < 0;
                break;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const dirent64*>(worker.buffer.get() + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                    continue;
                // On a cancel, fileCount still covers exactly the files added so far.
                if (Cancelled(worker)) {
                    close(fd);
                    part.folders[folderIndex].fileCount = listed;
                    return;
                }
                // Only the caller's entries count toward starting the helper.
                if (worker.index == 0)
                    ++m_callerEntries;
                listed += ListEntry(worker, fd, name, entry->d_type, self, prefix, pending.depth);
            }
            // After each buffer, eight or more met sub-folders are published early, so the other
            // thread need not wait for the whole folder.
            if (worker.met.size() >= 8)
                Publish(worker);
        }
        // errno still holds the getdents64 failure here, since close has not run yet.
        if (failed) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_unread.push_back({pending.path, errno});
        }
        close(fd);
        part.folders[folderIndex].fileCount = listed;
        ReportFiles(worker);
        Publish(worker);
    }

    // Lists one entry of an open folder; returns the number of records added.
    std::uint32_t ListEntry(Worker& worker, int fd, const char* name, unsigned char type, std::uint32_t self,
                            const std::string& prefix, std::uint32_t depth)
    {
        struct stat info;
        bool haveInfo = false;
        if (type == DT_UNKNOWN) {
            if (fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                return 0; // gone since the folder was read
            // Anything not a folder or a link, a pipe or device included, is taken as a file.
            type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
            // The info is reused only for files, because a link's own stat is not its target's.
            haveInfo = type == DT_REG;
        }
        // A folder is never listed as a file; it is queued only when descending, when not hidden
        // (unless hidden names are wanted) and when not excluded.
        if (type == DT_DIR) {
            if (m_descend && (m_includeHidden || name[0] != '.') &&
                (worker.excludes.empty() || !Excluded(PathFromBytes(name), worker.excludes))) {
                const std::string_view bytes(name);
                worker.met.push_back({prefix + name, self, worker.part.names.Add(bytes),
                                      static_cast<std::uint32_t>(bytes.size()), depth + 1});
            }
            return 0;
        }
        if (type == DT_LNK) {
            // A link to a folder is neither listed nor followed: a link loop cannot multiply the listing.
            haveInfo = fstatat(fd, name, &info, 0) == 0;
            if (haveInfo && S_ISDIR(info.st_mode))
                return 0;
            // A link that cannot be followed is still listed, with zeroed facts.
            if (!haveInfo)
                info = {};
        }
        std::uint32_t copies = 1;
        // In the common case no text is made and each file gets one record; otherwise an excluded
        // file is dropped, and the rest get one record per matching pattern, so two matching
        // pieces list a file twice.
        if (!m_everyFileOnce) {
            const wxString text = PathFromBytes(name);
            if (!worker.excludes.empty() && Excluded(text, worker.excludes))
                return 0;
            copies = 0;
            for (const wxString& pattern : worker.patterns)
                copies += NameMatches(text, pattern, m_includeHidden) ? 1 : 0;
            if (copies == 0)
                return 0;
        }
        FoundFile file;
        const std::string_view bytes(name);
        file.name = worker.part.names.Add(bytes);
        file.nameLength = static_cast<std::uint32_t>(bytes.size());
        if (type == DT_LNK || haveInfo) {
            // False only for a link whose target could not be read.
            file.factsKnown = type != DT_LNK || haveInfo;
            file.modified = info.st_mtime;
            file.size = static_cast<std::uint64_t>(info.st_size);
        } else {
            ReadFileFacts(fd, name, file);
        }
        for (std::uint32_t i = 0; i < copies; ++i)
            worker.part.files.Add() = file;
        worker.filesUnreported += copies;
        // The shared count is raised in batches of 64 files.
        if (worker.filesUnreported >= 64)
            ReportFiles(worker);
        return copies;
    }

    const wxArrayString& m_patterns;
    const wxArrayString& m_excludes;
    const bool m_descend;
    const bool m_includeHidden;
    bool m_everyFileOnce = false;
    JobProgress* const m_progress;
    // Counts Cancelled calls on the calling thread, so that every 256th one polls.
    unsigned m_calls = 0;
    std::uint64_t m_callerEntries = 0;
    // Folders the caller read, counted only with progress; Poll adds the helper's m_foldersRead.
    std::uint64_t m_callerFolders = 0;
    std::chrono::steady_clock::time_point m_lastNotified = std::chrono::steady_clock::now();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<PendingFolder> m_queue; // read last in, first out: the queue stays short
    // Folders taken by either thread but not yet finished; guarded by m_mutex.
    int m_busy = 0;
    // Appended to by both threads under m_mutex and moved out by Run after the join.
    std::vector<UnreadFolder> m_unread;
    std::string m_helperFolder;
    // Set under m_mutex so woken threads see it, and read without the lock before each entry.
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_files{0};
    std::atomic<std::uint64_t> m_foldersRead{0};
    std::thread m_helper;
    // Written by the helper before it ends; Run reads it only after the join.
    std::exception_ptr m_helperFailure;
};

wxString UnreadableFolder(const std::string& folder, int error)
{
    return wxString::Format("Cannot enumerate files in directory '%s' (error %d: %s)", PathFromBytes(folder), error,
                            wxSysErrorMsgStr(error));
}

} // namespace

// found is reset first, so without wxDIR_FILES it is left empty and 0 is returned.
std::uint64_t CollectFiles(const wxString& startFolder, const wxArrayString& filespecPieces, int flags,
                           FoundFiles& found, SearchContext& context)
{
    found = FoundFiles();
    if (!(flags & wxDIR_FILES))
        return 0;
    // No pieces means one empty piece, which matches every file, or every non-hidden file without
    // wxDIR_HIDDEN.
    const wxArrayString patterns = filespecPieces.empty() ? wxArrayString(1, &wxEmptyString) : filespecPieces;
    const std::string root = PathToBytes(WithoutTrailingSeparators(startFolder));
    struct stat rootInfo;
    // stat follows links, so a start folder given as a link to a folder is walked.
    if (root.empty() || stat(root.c_str(), &rootInfo) != 0 || !S_ISDIR(rootInfo.st_mode))
        return 0; // a start folder that is not there finds nothing, without a message

    std::vector<FoundFiles::Part> parts;
    std::vector<UnreadFolder> unread;
    {
        // The scope ends the Walk, joining any helper, before the parts are used; Run's result is
        // ignored, so a cancelled search keeps what it found so far.
        Walk walk(patterns, context.excludes, (flags & wxDIR_DIRS) != 0, (flags & wxDIR_HIDDEN) != 0,
                  context.progress);
        walk.Run(root, parts, unread);
    }
    for (const UnreadFolder& folder : unread)
        context.problems.push_back(UnreadableFolder(folder.path, folder.error));
    found = FoundFiles(std::move(parts));
    return found.size();
}

// found is not cleared, and the count returned is this search's, not the array's size.
std::uint64_t CollectFiles(const wxString& startFolder, const wxArrayString& filespecPieces, int flags,
                           wxArrayString& found, SearchContext& context)
{
    FoundFiles files;
    const std::uint64_t total = CollectFiles(startFolder, filespecPieces, flags, files, context);
    for (const wxString& path : files.Paths())
        found.Add(path);
    return total;
}
