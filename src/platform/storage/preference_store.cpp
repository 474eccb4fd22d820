#include "platform/storage/preference_store.hpp"

#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/storage/data_folder.hpp"

namespace hh {

PreferenceStore::PreferenceStore(DataFolder& folder, Log& log) : folder_(folder), log_(log) { Load(); }

namespace {

// The value as a 32-bit integer, or nothing. Unsigned JSON numbers are checked as unsigned, so
// 18446744073709551615 is refused rather than read as -1.
std::optional<std::int32_t> Int32Of(const nlohmann::json& v) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(kMax)) return std::nullopt;
        return static_cast<std::int32_t>(u);
    }
    if (!v.is_number_integer()) return std::nullopt;
    const auto i = v.get<std::int64_t>();
    if (i < kMin || i > kMax) return std::nullopt;
    return static_cast<std::int32_t>(i);
}

std::string DamagedCopy(int n) {
    return n == 0 ? std::string(PreferenceStore::kDamagedName)
                  : std::string(PreferenceStore::kDamagedName) + "." + std::to_string(n);
}

}  // namespace

void PreferenceStore::Load() {
    if (!folder_.Exists(kFileName)) return;
    std::string error;
    const auto bytes = folder_.Read(kFileName, &error);
    if (!bytes) {
        readFailed_ = true;
        log_.Write("prefs: could not read the preference file (" + error +
                   "); running on defaults and leaving the file as it is");
        return;
    }
    const nlohmann::json doc = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    std::string reason;
    if (doc.is_discarded() || !doc.is_object()) {
        reason = "not a JSON object";
    } else {
        int dropped = 0;
        for (const auto& [key, value] : doc.items()) {
            if (const auto v = Int32Of(value)) {
                values_[key] = *v;
            } else {
                log_.Write("prefs: dropped \"" + key + "\": " + value.dump() + " is not a 32-bit integer");
                ++dropped;
            }
        }
        if (dropped == 0) return;
        reason = std::to_string(dropped) + (dropped == 1 ? " value" : " values") + " dropped";
    }
    const bool kept = KeepAside();
    log_.Write("prefs: damaged preference file (" + reason + "); " +
               (kept ? std::string("kept as ") + (kDamagedName + 1) : std::string("could not move it aside")) +
               (values_.empty() ? "; starting empty" : "; keeping " + std::to_string(values_.size()) + " keys"));
    // The good keys are written back at once, in place of the file just moved aside. A file that
    // could not be moved aside is not overwritten until a value changes.
    dirty_ = kept && !values_.empty();
}

bool PreferenceStore::KeepAside() {
    // Oldest first: each copy moves one number up, over the oldest, which is dropped.
    for (int n = kDamagedCopies - 2; n >= 0; --n)
        if (folder_.Exists(DamagedCopy(n))) folder_.Rename(DamagedCopy(n), DamagedCopy(n + 1));
    return folder_.Rename(kFileName, kDamagedName);
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::int32_t PreferenceStore::GetInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value, Write when) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (it->second == value) return;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    if (when == Write::Lazy)
        lazyPending_ = true;
    else
        dirty_ = true;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PreferenceStore::FlushAll() {
    if (lazyPending_) dirty_ = true;
    Flush();
}

void PreferenceStore::Flush() {
    if (!dirty_ || readFailed_) return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    try {
        folder_.WriteAtomic(kFileName, doc.dump(2) + "\n");
        dirty_ = false;
        lazyPending_ = false;
        failureLogged_ = false;
    } catch (const std::exception& e) {
        if (!failureLogged_) log_.Write(std::string("prefs: could not save preferences: ") + e.what());
        failureLogged_ = true;  // one line per run of failures, not one per frame
    }
}

}  // namespace hh
