// Writes 16-bit PCM samples into a WAV file as they come, and puts the file in place only when
// it is finished: the samples go to a temporary file in the same folder, and Finish writes the
// final sizes into its header, flushes it to disk and renames it over the target. So the target
// is never a half-written file: it holds the old file until Finish, then the whole new one.
// A writer dropped without Finish removes its temporary file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace hh {

class WavWriter {
public:
    // Creates the temporary file next to `path`. nullptr, with `error` saying why, when `path`
    // is a folder or its folder cannot take a new file.
    static std::unique_ptr<WavWriter> Create(const std::string& path, int sampleRate, int channels, std::string& error);

    WavWriter(std::string path, std::string tempPath, std::FILE* file, int sampleRate, int channels);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Appends interleaved samples (whole frames). False, with `error` set, when the disk
    // refuses them or the file would pass the 4 GiB a WAV header can describe; nothing more is
    // written after a failure.
    bool Write(std::span<const std::int16_t> samples, std::string& error);
    // Completes the header and puts the file in place. False, with `error` set, on failure (the
    // target is then untouched and the temporary file is removed).
    bool Finish(std::string& error);

    long long framesWritten() const { return frames_; }
    const std::string& path() const { return path_; }

private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    bool WriteHeader();

    std::string path_;
    std::string tempPath_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    int sampleRate_;
    int channels_;
    long long frames_ = 0;
    bool failed_ = false;
    std::vector<unsigned char> bytes_;  // little-endian staging, reused for every block
};

}  // namespace hh
