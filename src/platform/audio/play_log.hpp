// The last plays of the run, for the state dump: a fixed ring of kCapacity records, the oldest
// overwritten first. Made whole at construction, so adding a play allocates nothing. The audio
// device keeps it, so it outlives every scene: the sound player of each scene adds to the same
// list, and a play's frame is the engine's frame count, which runs on across scene loads.
#pragma once

#include <array>
#include <memory>

namespace hh {

class AudioClip;

struct PlayRecord {
    long long frame = 0;              // the engine frame the sound started in
    const char* op = "";              // what played it (the sound player's "PlayGrunt", ...): a literal
    std::shared_ptr<AudioClip> clip;  // kept loaded while its record is (a few MB at most)
    float pitch = 1.0f;               // the source's pitch as it started
    bool oneShot = false;             // played over the source (else it replaced the source's clip)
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
