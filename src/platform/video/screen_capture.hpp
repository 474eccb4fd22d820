// Screen capture to PNG files in the data folder. Game code asks for a capture by bare file
// name during a frame; the app saves every capture asked for once that frame is drawn (headless
// too: the headless backend then draws into its offscreen surface). A file of the same name is
// replaced.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace hh {

class Backend;
class DataFolder;
class Log;

class ScreenCapture {
public:
    // `fileName` has no folder ("handhold 0.png"); it lands in the data folder.
    void Request(std::string fileName) { requests_.push_back(std::move(fileName)); }
    // True while a capture waits for the frame to be drawn.
    bool pending() const { return !requests_.empty(); }
    const std::vector<std::string>& requests() const { return requests_; }

    // Saves the frame `backend` drew last under every requested name and forgets the requests.
    // A capture that cannot be written is logged; returns false when any failed.
    bool SaveAll(Backend& backend, const DataFolder& folder, Log& log);

private:
    std::vector<std::string> requests_;
};

}  // namespace hh
