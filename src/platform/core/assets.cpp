/*
 * Holds sprites in a list searched by path, density and pivot, and feeds a queue of their pending
 * decodes once background decoding is on. LoadSprite adds to the queue; the workers, or DecodeSome
 * on the caller's thread, take from its front. The queue and the stop flag are shared under
 * queueMutex_, while the sprite list has no lock and so belongs to one thread. Decodes run outside
 * the lock, so loading does not wait for them.
 */
#include "platform/core/assets.hpp"

#include <algorithm>
#include <atomic>

#include "platform/core/log.hpp"

namespace hh {

// The mutex is held for the whole log write, so the cache's destructor cannot return while a
// failing decode is still using the log.
struct Assets::FailureLink {
    std::mutex mutex;
    Log* log;  // nullptr once the cache has gone
};

Assets::Assets(Log& log) : log_(log), failureLink_(std::make_shared<FailureLink>()) {
    failureLink_->log = &log;
    onDecodeFailure_ = std::make_shared<const SpriteDecodeFailure>([link = failureLink_](const std::string& line) {
        const std::lock_guard<std::mutex> lock(link->mutex);
        if (link->log != nullptr) link->log->Write(line);
    });
}

Assets::~Assets() {
    {
        // The flag changes under the lock, so a worker between testing its condition and going to
        // sleep cannot miss the wake-up.
        const std::lock_guard<std::mutex> lock(queueMutex_);
        stopping_ = true;
        queue_.clear();
    }
    queueReady_.notify_all();
    for (std::thread& t : workers_) t.join();
    const std::lock_guard<std::mutex> lock(failureLink_->mutex);
    failureLink_->log = nullptr;
}

std::shared_ptr<Sprite> Assets::LoadSprite(const std::string& path, float pixelsPerUnit, Vec2 pivot) {
    for (const Entry& e : sprites_)
        if (e.path == path && e.pixelsPerUnit == pixelsPerUnit && e.pivot == pivot) return e.sprite;
    std::string error;
    std::shared_ptr<Sprite> sprite = Sprite::Load(path, pixelsPerUnit, pivot, &error, onDecodeFailure_);
    // A failure is not cached: the next call for the same file tries again and logs again.
    if (!sprite) {
        log_.Write("assets: cannot load sprite " + path + ": " + error);
        return nullptr;
    }
    sprites_.push_back({path, pixelsPerUnit, pivot, sprite});
    if (background_) Queue(*sprite);
    return sprite;
}

int Assets::ReleaseUnused() {
    // A count of 1 is the cache's own reference.
    return static_cast<int>(std::erase_if(sprites_, [](const Entry& e) { return e.sprite.use_count() == 1; }));
}

void Assets::Queue(const Sprite& sprite) {
    if (sprite.decoded()) return;
    const long long pixels = static_cast<long long>(sprite.width()) * sprite.height();
    {
        const std::lock_guard<std::mutex> lock(queueMutex_);
        // Stops at the first strictly smaller one, so equals keep their load order: in 900, 400,
        // 100 a new 400 goes just before the 100.
        const auto at = std::find_if(queue_.begin(), queue_.end(), [pixels](const Pending& p) { return p.pixels < pixels; });
        queue_.insert(at, Pending{pixels, sprite.PendingDecode()});
    }
    queueReady_.notify_one();
}

bool Assets::TakeNext(SpriteDecode& next) {
    if (queue_.empty()) return false;
    next = std::move(queue_.front().decode);
    queue_.pop_front();
    return true;
}

void Assets::DecodeInBackground(const std::vector<const Sprite*>& first) {
    if (background_) return;
    background_ = true;
    {
        // Sorted once here (a stable sort keeps the load order among equals) rather than by
        // one insertion per sprite.
        const std::lock_guard<std::mutex> lock(queueMutex_);
        // The named ones go ahead of the rest.
        const auto named = [&first](const Entry& e) { return std::find(first.begin(), first.end(), e.sprite.get()) != first.end(); };
        long long early = 0;
        for (const bool ahead : {true, false}) {
            for (const Entry& e : sprites_) {
                if (e.sprite->decoded() || named(e) != ahead) continue;
                queue_.push_back({static_cast<long long>(e.sprite->width()) * e.sprite->height(), e.sprite->PendingDecode()});
                early += ahead ? 1 : 0;
            }
        }
        // Taken after the last push_back, which invalidates deque iterators. With named sprites of
        // 100 and 400 pixels and others of 50 and 900, the queue ends up as 400, 100, 900, 50.
        const auto split = queue_.begin() + early;
        const auto larger = [](const Pending& a, const Pending& b) { return a.pixels > b.pixels; };
        std::stable_sort(queue_.begin(), split, larger);
        std::stable_sort(split, queue_.end(), larger);
    }
#ifndef __EMSCRIPTEN__
    for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { Work(); });
#endif
}

void Assets::Work() {
    for (;;) {
        SpriteDecode next;
        {
            std::unique_lock<std::mutex> lock(queueMutex_);
            queueReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Stopping wins over work still queued.
            if (stopping_) return;
            TakeNext(next);
        }
        next.Run();
    }
}

int Assets::DecodeSome(std::chrono::microseconds budget) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + budget;
    int decoded = 0;
    for (;;) {
        SpriteDecode next;
        {
            const std::lock_guard<std::mutex> lock(queueMutex_);
            if (!TakeNext(next)) return decoded;
        }
        if (next.Run()) ++decoded;
        // The clock is read after a decode, so even a zero budget decodes one sprite, and the last
        // one may run past the budget.
        if (Clock::now() >= end) return decoded;
    }
}

// Leaves the queue alone, so a sprite decoded here may still be waiting there.
void Assets::DecodeNow(const std::vector<const Sprite*>& shown) {
#ifndef __EMSCRIPTEN__
    std::vector<const Sprite*> sprites;
    for (const Sprite* s : shown)
        if (!s->decoded()) sprites.push_back(s);
    // Each thread takes the next sprite not yet taken; a sprite costs 0.1 to 4 ms.
    constexpr unsigned kMostHelpers = 3;
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // The atomic increment gives each index to one thread only.
        for (size_t i = next++; i < sprites.size(); i = next++) sprites[i]->PendingDecode().Run();
    };
    // hardware_concurrency may return 0, and cores - 1 would then wrap round to a huge number.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // With 8 cores, 5 sprites get 2 helpers besides this thread, and a single sprite gets none.
    const size_t helpers = std::min<size_t>({kMostHelpers, cores - 1, sprites.size() / 2});
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
    work();
    // The helpers use next and sprites by reference, so they must end before this function
    // returns.
    for (std::thread& t : threads) t.join();
#else
    static_cast<void>(shown);
#endif
}

int Assets::pendingDecodeCount() const {
    const std::lock_guard<std::mutex> lock(queueMutex_);
    return static_cast<int>(queue_.size());
}

}  // namespace hh
