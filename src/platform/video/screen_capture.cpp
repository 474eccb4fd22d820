/*
 * Writes the backend's picture once for each queued name, passing over a failed write so that the
 * names after it still get theirs.
 */
#include "platform/video/screen_capture.hpp"

#include "platform/core/log.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/video/backend.hpp"

namespace hh {

bool ScreenCapture::SaveAll(Backend& backend, const DataFolder& folder, Log& log) {
    bool ok = true;
    for (const std::string& name : requests_) {
        std::string error;
        if (!backend.SaveScreenshot(folder.FullPath("/" + name), &error)) {
            log.Write("screen capture: cannot write " + name + ": " + error);
            ok = false;
        }
    }
    // Failed names are dropped too, so none is retried.
    requests_.clear();
    return ok;
}

}  // namespace hh
