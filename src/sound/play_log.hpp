// The last plays of a sound player, for the state dump: a fixed ring of kCapacity records, the
// oldest overwritten first. Made whole at construction, so adding a play allocates nothing.
#pragma once

#include <array>
#include <memory>

namespace hh {

class AudioClip;

struct PlayRecord {
    long long frame = 0;            // the engine frame the sound started in
    const char* op = "";            // the operation that played it ("PlayGrunt", ...): a literal
    std::shared_ptr<AudioClip> clip;
    float pitch = 1.0f;             // the source's pitch as it started
    bool oneShot = false;           // played over the source (else it replaced the source's clip)
};

class PlayLog {
public:
    static constexpr int kCapacity = 256;

    void Add(long long frame, const char* op, const std::shared_ptr<AudioClip>& clip, float pitch, bool oneShot);

    int size() const { return size_; }
    // 0 is the oldest record kept, size() - 1 the newest; an empty record outside that range.
    const PlayRecord& at(int i) const;

private:
    std::array<PlayRecord, kCapacity> ring_;
    PlayRecord none_;
    int next_ = 0;  // where the next record goes
    int size_ = 0;
};

}  // namespace hh
