#include "platform/storage/save_writer.hpp"

#include <exception>
#include <utility>

#include "platform/storage/data_folder.hpp"

namespace hh {

SaveWriter::SaveWriter(bool background, NoteSink notes) : notes_(std::move(notes)) {
#if HANDHOLD_SAVE_THREAD
    if (background) thread_ = std::thread([this] { Loop(); });
#else
    (void)background;
#endif
}

SaveWriter::~SaveWriter() {
#if HANDHOLD_SAVE_THREAD
    if (!thread_.joinable()) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();  // the loop runs every job handed over before it ends
#endif
}

bool SaveWriter::background() const {
#if HANDHOLD_SAVE_THREAD
    return thread_.joinable();
#else
    return false;
#endif
}

bool SaveWriter::OnWriterThread() const {
#if HANDHOLD_SAVE_THREAD
    return thread_.joinable() && std::this_thread::get_id() == thread_.get_id();
#else
    return false;
#endif
}

void SaveWriter::Run(Job& job) {
    // Nothing may leave the writer's thread as an exception (that would end the process): every
    // failure becomes the job's error, told to the game on its own thread.
    try {
        job.work(job.notes);
    } catch (const StorageError& e) {
        job.errorWhat = e.what();
        job.errorCode = e.code();
    } catch (const std::exception& e) {
        job.errorWhat = e.what();
    } catch (...) {
        job.errorWhat = "unknown error";
    }
}

void SaveWriter::Report(Job& job) const {
    if (notes_)
        for (const std::string& line : job.notes) notes_(line);
    if (!job.done) return;
    if (job.errorWhat) {
        const StorageError error(*job.errorWhat, job.errorCode);
        job.done(&error);
    } else {
        job.done(nullptr);
    }
}

void SaveWriter::Submit(Work work, Done done) {
    Job job;
    job.work = std::move(work);
    job.done = std::move(done);
#if HANDHOLD_SAVE_THREAD
    if (thread_.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            job.seq = nextSeq_++;
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
        return;
    }
#endif
    Run(job);
    Report(job);
}

void SaveWriter::Collect() {
#if HANDHOLD_SAVE_THREAD
    std::vector<Job> ready;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        while (!jobs_.empty() && jobs_.front().finished) {
            // Heard of a failure: jobs handed over from now on are made knowing it, and run.
            if (jobs_.front().errorWhat && resumeSeq_ > nextSeq_) resumeSeq_ = nextSeq_;
            ready.push_back(std::move(jobs_.front()));
            jobs_.pop_front();
            --next_;
        }
    }
    // Outside the lock: a done callback may hand over a job of its own.
    for (Job& job : ready) Report(job);
#endif
}

void SaveWriter::WaitIdle() {
#if HANDHOLD_SAVE_THREAD
    if (!thread_.joinable() || OnWriterThread()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return next_ == jobs_.size(); });
#endif
}

void SaveWriter::Finish() {
    WaitIdle();
    Collect();
}

bool SaveWriter::Busy() const {
#if HANDHOLD_SAVE_THREAD
    const std::lock_guard<std::mutex> lock(mutex_);
    return next_ < jobs_.size();
#else
    return false;
#endif
}

#if HANDHOLD_SAVE_THREAD
void SaveWriter::Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || next_ < jobs_.size(); });
        if (next_ == jobs_.size()) return;  // stopping, and every job is done
        // A deque keeps this element where it is while the frame thread appends, and the frame
        // thread removes only finished jobs: the reference stays good without the lock.
        Job& job = jobs_[next_];
        if (job.seq < resumeSeq_ && stopWhat_) {
            job.errorWhat = stopWhat_;  // behind a failure the frame thread has not heard of
            job.errorCode = stopCode_;
        } else {
            lock.unlock();
            Run(job);
            lock.lock();
            if (job.errorWhat) {
                resumeSeq_ = UINT64_MAX;
                stopWhat_ = job.errorWhat;
                stopCode_ = job.errorCode;
            }
        }
        job.finished = true;
        ++next_;
        finished_.notify_all();
    }
}
#endif

}  // namespace hh
