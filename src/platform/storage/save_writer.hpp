// The saves' writer: runs the data folder's writes (their fsyncs above all, a millisecond or
// more each) off the frame thread. The frame thread hands over a job whose bytes are already
// encoded in memory and goes on; jobs run one at a time, in the order they were handed over,
// so a later write of a file is never overtaken by an earlier one. What a job came to (its
// error, the log lines it had to say) waits in the order of the jobs until the frame thread
// collects it, and only there is the job's done callback run: the game hears of a failure on
// its own thread, at a later frame, and its log lines keep their order.
//
// A failed job stops the jobs behind it: those handed over before the frame thread has heard of
// the failure are not run, and fail with the same error. They were made without knowing that
// the earlier files did not reach the disk; written, they would put newer files beside older
// ones of the failed commit. The owner marks all of them again when it hears, and its next
// write, made knowing, carries them together.
//
// Where there are no threads (the browser build has no pthreads), or when the writer is made
// without one, a job runs at once on the caller's thread and its done callback right after:
// the same writes, in the same order, synchronously.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define HANDHOLD_SAVE_THREAD 1
#include <condition_variable>
#include <mutex>
#include <thread>
#else
#define HANDHOLD_SAVE_THREAD 0
#endif

namespace hh {

class StorageError;

class SaveWriter {
public:
    // The write itself: throws StorageError on failure. `notes` takes the log lines it has to
    // say (they are written to the log on the frame thread, before the done callback runs).
    using Work = std::function<void(std::vector<std::string>& notes)>;
    // On the frame thread: nullptr when the write succeeded.
    using Done = std::function<void(const StorageError* error)>;
    // Writes the notes of a job to the log (on the frame thread).
    using NoteSink = std::function<void(const std::string& line)>;

    // `background`: a thread of its own (where there are threads); otherwise every job runs at
    // once on the caller's thread.
    SaveWriter(bool background, NoteSink notes);
    // Waits for the jobs handed over (their outcomes are dropped: Finish first to hear them).
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    bool background() const;

    // Hands a job over. Synchronous: runs it now and then `done`.
    void Submit(Work work, Done done);
    // Runs the done callbacks of the finished jobs, in the order they were handed over. Never
    // waits for a job that is still running.
    void Collect();
    // Waits for every job handed over, then collects.
    void Finish();
    // Waits for every job handed over without collecting: after it nothing writes in the folder
    // until the next Submit.
    void WaitIdle();
    // True when a job is handed over and not finished yet.
    bool Busy() const;
    // True on the writer's own thread (where Read or a write must not wait for the writer).
    bool OnWriterThread() const;

private:
    struct Job {
        Work work;
        Done done;
        bool finished = false;
        std::uint64_t seq = 0;                 // order of hand-over
        std::optional<std::string> errorWhat;  // set when the write failed
        int errorCode = 0;
        std::vector<std::string> notes;
    };
    static void Run(Job& job);
    void Report(Job& job) const;

    NoteSink notes_;
    // Handed over, oldest first; finished jobs stay until collected. A deque: the writer works
    // on one element while the frame thread appends, and a deque's push_back never moves the
    // elements already in it.
    std::deque<Job> jobs_;
#if HANDHOLD_SAVE_THREAD
    void Loop();
    mutable std::mutex mutex_;
    std::condition_variable wake_;      // the writer: a job came, or the end
    std::condition_variable finished_;  // the frame thread: a job finished
    std::size_t next_ = 0;              // index in jobs_ of the first job not yet run
    bool stopping_ = false;
    std::uint64_t nextSeq_ = 0;         // seq of the next job handed over
    // Jobs from a failure up to (not including) this seq are not run; set past every job at a
    // failure, and to the next job's seq when the frame thread collects the failure.
    std::uint64_t resumeSeq_ = 0;
    std::optional<std::string> stopWhat_;  // the failure that stops them
    int stopCode_ = 0;
    std::thread thread_;
#endif
};

}  // namespace hh
