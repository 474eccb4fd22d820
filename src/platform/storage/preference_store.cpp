#include "platform/storage/preference_store.hpp"

#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/storage/data_folder.hpp"

namespace hh {

PreferenceStore::PreferenceStore(DataFolder& folder, Log& log) : folder_(folder), log_(log) { Load(); }

void PreferenceStore::Load() {
    if (!folder_.Exists(kFileName)) return;
    std::string error;
    const auto bytes = folder_.Read(kFileName, &error);
    std::string reason;
    if (!bytes) {
        reason = error;
    } else {
        const nlohmann::json doc = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            reason = "not a JSON object";
        } else {
            for (const auto& [key, value] : doc.items()) {
                if (!value.is_number_integer() || value.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
                    value.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
                    reason = "value of \"" + key + "\" is not a 32-bit integer";
                    break;
                }
                values_[key] = static_cast<std::int32_t>(value.get<std::int64_t>());
            }
        }
    }
    if (reason.empty()) return;
    values_.clear();
    const bool kept = folder_.Rename(kFileName, kDamagedName);
    log_.Write("prefs: damaged preference file (" + reason + "); " +
               (kept ? std::string("kept as ") + (kDamagedName + 1) : std::string("could not move it aside")) +
               "; starting empty");
    // A file that could not be moved aside is not overwritten until a value changes.
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::int32_t PreferenceStore::GetInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (it->second == value) return;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    dirty_ = true;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PreferenceStore::Flush() {
    if (!dirty_) return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    try {
        folder_.WriteAtomic(kFileName, doc.dump(2) + "\n");
        dirty_ = false;
        failureLogged_ = false;
    } catch (const std::exception& e) {
        if (!failureLogged_) log_.Write(std::string("prefs: could not save preferences: ") + e.what());
        failureLogged_ = true;  // one line per run of failures, not one per frame
    }
}

}  // namespace hh
