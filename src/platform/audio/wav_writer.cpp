/*
 * Streams samples into a temporary file behind a header that is written twice: by Create with zero
 * sizes, and by Finish with the real ones. Write only appends and counts frames, and the sizes in
 * the header come from that count alone. An open file_ means the temporary file still belongs to
 * the writer, so the destructor deletes it; Finish gives up both.
 */
#include "platform/audio/wav_writer.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/storage/output_file.hpp"

namespace hh {

namespace {

// 12 bytes of RIFF header, 8 + 16 of format chunk and 8 of data header make 44.
constexpr size_t kHeaderBytes = 44;  // RIFF header, "fmt " chunk (16 bytes of PCM format), "data" header
constexpr int kBytesPerSample = 2;      // 16-bit PCM

// Reads errno, so it must run before any cleanup call that could change it.
std::string Reason(const std::string& path) { return path + ": " + std::strerror(errno); }

}  // namespace

std::unique_ptr<WavWriter> WavWriter::Create(const std::string& path, int sampleRate, int channels, std::string& error) {
    if (path.empty()) {
        error = "no file name";
        return nullptr;
    }
    // Only a regular file, a new name or a link (replaced itself) is ever renamed over.
    if (const std::optional<std::string> why = UnreplaceableReason(path)) {
        error = path + ": " + *why;
        return nullptr;
    }
    std::string temp = path + ".tmp-XXXXXX";
    // mkstemp writes the name it chose over the X's in temp, which from here on names the real
    // file.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = Reason(path);
        return nullptr;
    }
    ::fchmod(fd, 0644);
    std::FILE* const file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        // After a failed fdopen the descriptor is still ours, so it is closed by hand.
        error = Reason(path);
        ::close(fd);
        std::remove(temp.c_str());
        return nullptr;
    }
    auto writer = std::make_unique<WavWriter>(path, std::move(temp), file, sampleRate, channels);
    // A header for no samples yet: even the temporary file is a whole WAV at every moment
    // between blocks, never half a header.
    if (!writer->WriteHeader()) {
        error = Reason(path);
        return nullptr;  // the writer removes its temporary file
    }
    return writer;
}

WavWriter::WavWriter(std::string path, std::string tempPath, std::FILE* file, int sampleRate, int channels)
    : path_(std::move(path)), tempPath_(std::move(tempPath)), file_(file), sampleRate_(sampleRate), channels_(channels) {}

WavWriter::~WavWriter() {
    if (!file_) return;
    file_.reset();
    std::remove(tempPath_.c_str());
}

// Builds the header byte by byte in little-endian order. For 100 stereo frames blockAlign is 4 and
// dataBytes 400, so the RIFF size is 436.
bool WavWriter::WriteHeader() {
    const long long dataBytes = frames_ * channels_ * kBytesPerSample;
    const auto blockAlign = static_cast<std::uint32_t>(channels_ * kBytesPerSample);
    std::array<unsigned char, kHeaderBytes> header{};
    size_t at = 0;
    const auto tag = [&](const char* four) {
        std::memcpy(header.data() + at, four, 4);
        at += 4;
    };
    const auto u16 = [&](std::uint32_t v) {
        header[at++] = static_cast<unsigned char>(v & 0xFF);
        header[at++] = static_cast<unsigned char>((v >> 8) & 0xFF);
    };
    const auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    tag("RIFF");
    // The RIFF size leaves out the first 8 bytes, which are the tag and the size field itself.
    u32(static_cast<std::uint32_t>(static_cast<long long>(kHeaderBytes) - 8 + dataBytes));
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // integer PCM
    u16(static_cast<std::uint32_t>(channels_));
    u32(static_cast<std::uint32_t>(sampleRate_));
    u32(static_cast<std::uint32_t>(sampleRate_) * blockAlign);
    u16(blockAlign);
    u16(8 * kBytesPerSample);
    tag("data");
    u32(static_cast<std::uint32_t>(dataBytes));
    std::FILE* const f = file_.get();
    if (std::fseek(f, 0, SEEK_SET) != 0) return false;
    const bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
    // Goes back to the end even after a short write, so that the next block is appended and does
    // not land on the samples already there.
    return std::fseek(f, 0, SEEK_END) == 0 && ok;
}

bool WavWriter::Write(std::span<const std::int16_t> samples, std::string& error) {
    if (failed_ || !file_) {
        error = "the audio file is closed after an earlier failure";
        return false;
    }
    // Whole frames only: 5 stereo samples give 2 frames, and the fifth sample is dropped.
    const long long frames = static_cast<long long>(samples.size()) / channels_;
    const long long bytes = (frames_ + frames) * channels_ * kBytesPerSample;
    // Checked before anything is written, so both 32-bit sizes in the header always fit; a block
    // that would pass the limit is refused whole.
    if (static_cast<long long>(kHeaderBytes) - 8 + bytes > std::numeric_limits<std::uint32_t>::max()) {
        failed_ = true;
        error = path_ + ": full (a WAV file holds at most 4 GiB); the rest of the run is not recorded";
        return false;
    }
    const size_t count = static_cast<size_t>(frames * channels_);
    bytes_.resize(count * kBytesPerSample);
    for (size_t i = 0; i < count; ++i) {  // little-endian whatever the machine
        const auto v = static_cast<std::uint16_t>(samples[i]);
        bytes_[2 * i] = static_cast<unsigned char>(v & 0xFF);
        bytes_[2 * i + 1] = static_cast<unsigned char>(v >> 8);
    }
    if (std::fwrite(bytes_.data(), 1, bytes_.size(), file_.get()) != bytes_.size()) {
        failed_ = true;
        error = Reason(path_);
        return false;
    }
    // Counted only after the whole block was accepted, so the header never describes a block that
    // failed.
    frames_ += frames;
    return true;
}

// Does not look at failed_: a recording that stopped at the size limit is still completed with the
// blocks it holds.
bool WavWriter::Finish(std::string& error) {
    if (!file_) {
        error = path_ + ": already finished";
        return false;
    }
    // The order matters: fflush hands the buffered bytes to the system, and only then can fsync
    // put them on the disk, all before the file takes its final name.
    bool ok = WriteHeader() && std::fflush(file_.get()) == 0 && ::fsync(::fileno(file_.get())) == 0;
    if (ok) error.clear();
    else error = Reason(path_);
    // release() empties file_, so the destructor neither closes the file again nor removes the
    // temporary name. fclose can still report a write error, so its result counts.
    const bool closed = std::fclose(file_.release()) == 0;
    if (ok && !closed) {
        ok = false;
        error = Reason(path_);
    }
    if (!ok) {
        std::remove(tempPath_.c_str());
        return false;
    }
    return ReplaceWithTemp(tempPath_, path_, error);
}

}  // namespace hh
