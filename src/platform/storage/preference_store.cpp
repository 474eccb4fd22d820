#include "platform/storage/preference_store.hpp"

#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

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

// `text` cut to kExcerptBytes, then "..." when anything was cut. The cut never splits a UTF-8
// sequence, so the log line stays valid text.
std::string Excerpt(const std::string& text) {
    if (text.size() <= PreferenceStore::kExcerptBytes) return text;
    std::size_t cut = PreferenceStore::kExcerptBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

// A key or value as JSON text, for a log line. Bad UTF-8 (which the parser refuses anyway)
// is replaced rather than thrown over.
std::string Shown(const nlohmann::json& v) {
    return Excerpt(v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// A parse that only tracks nesting, run before the file is turned into a tree: dumping the
// tree (as the log line of a dropped value does) recurses once per level, so a value nested
// 100,000 deep would overflow the stack there. The library's parser itself keeps its levels on the heap, so this pass is safe
// on any depth; it stops at the first level past kMaxDepth.
class DepthCheck : public nlohmann::json_sax<nlohmann::json> {
public:
    bool tooDeep = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool Enter() {
        tooDeep = ++depth_ > PreferenceStore::kMaxDepth;
        return !tooDeep;
    }
    bool Leave() {
        --depth_;
        return true;
    }
    int depth_ = 0;
};

// Why `bytes` cannot be read as a preference file at all, or nothing when it is a JSON object
// within the bounds (its values may still be bad).
std::optional<std::string> WholeFileDamage(const std::vector<std::uint8_t>& bytes, nlohmann::json& doc) {
    if (bytes.size() > PreferenceStore::kMaxFileBytes)
        return "larger than " + std::to_string(PreferenceStore::kMaxFileBytes) + " bytes";
    DepthCheck depth;
    const bool wellFormed = nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &depth);
    if (depth.tooDeep) return "nested deeper than " + std::to_string(PreferenceStore::kMaxDepth) + " levels";
    if (!wellFormed) return "not a JSON object";
    doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return "not a JSON object";
    return std::nullopt;
}

}  // namespace

void PreferenceStore::Load() {
    if (!folder_.Exists(kFileName)) return;
    std::string reason;
    // A file too large is damaged without reading it. (One that grows after this check is
    // caught after the read.) When the size cannot be had, Read says why.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(folder_.FullPath(kFileName), ec);
    if (!ec && size > kMaxFileBytes) {
        reason = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    } else {
        std::string error;
        const auto bytes = folder_.Read(kFileName, &error);
        if (!bytes) {
            readFailed_ = true;
            log_.Write("prefs: could not read the preference file (" + error +
                       "); running on defaults and leaving the file as it is");
            return;
        }
        nlohmann::json doc;
        if (const auto damage = WholeFileDamage(*bytes, doc)) {
            reason = *damage;
        } else {
            int bad = 0;
            std::size_t overLimit = 0;
            for (const auto& [key, value] : doc.items()) {
                const auto v = Int32Of(value);
                if (!v) {
                    if (++bad <= kMaxDropLines)
                        log_.Write("prefs: dropped " + Shown(key) + ": " + Shown(value) + " is not a 32-bit integer");
                } else if (values_.size() < kMaxKeys) {
                    values_[key] = *v;
                } else {
                    ++overLimit;
                }
            }
            if (bad > kMaxDropLines)
                log_.Write("prefs: dropped " + std::to_string(bad - kMaxDropLines) +
                           " more values that are not 32-bit integers");
            if (overLimit > 0)
                log_.Write("prefs: dropped " + std::to_string(overLimit) + " more keys past the first " +
                           std::to_string(kMaxKeys) + " (the game uses about ten)");
            const std::size_t dropped = static_cast<std::size_t>(bad) + overLimit;
            if (dropped == 0) return;
            reason = std::to_string(dropped) + (dropped == 1 ? " value" : " values") + " dropped";
        }
    }
    const bool kept = KeepAside();
    log_.Write("prefs: damaged preference file (" + reason + "); " +
               (kept ? std::string("kept as ") + (kDamagedName + 1) : std::string("could not move it aside")) +
               (values_.empty() ? "; starting empty"
                                : "; keeping " + std::to_string(values_.size()) + (values_.size() == 1 ? " key" : " keys")));
    // The good keys are written back at once, in place of the file just moved aside. A file that
    // could not be moved aside is not overwritten until a value changes.
    dirty_ = kept && !values_.empty();
}

bool PreferenceStore::KeepAside() { return folder_.KeepAside(kFileName, kDamagedName, kDamagedCopies); }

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

std::string PreferenceStore::Content() const {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) doc[key] = value;
    return doc.dump(2) + "\n";
}

std::optional<PreferenceStore::Handover> PreferenceStore::HandOver() {
    if (!(dirty_ || lazyPending_) || readFailed_) return std::nullopt;
    Handover h{Content(), dirty_, lazyPending_};
    dirty_ = false;
    lazyPending_ = false;
    return h;
}

void PreferenceStore::Written() { failureLogged_ = false; }

void PreferenceStore::WriteFailed(const Handover& handover) {
    dirty_ = dirty_ || handover.dirty;
    lazyPending_ = lazyPending_ || handover.lazy;
}

void PreferenceStore::Flush() {
    if (!dirty_ || readFailed_) return;
    std::optional<Handover> h = HandOver();
    std::string content = std::move(h->content);
    h->content.clear();
    folder_.Submit({{kFileName, std::vector<std::uint8_t>(content.begin(), content.end())}},
                   [this, handover = *h](const StorageError* error) {
                       if (error == nullptr) {
                           Written();
                           return;
                       }
                       WriteFailed(handover);
                       if (!failureLogged_) log_.Write(std::string("prefs: could not save preferences: ") + error->what());
                       failureLogged_ = true;  // one line per run of failures, not one per frame
                   });
}

}  // namespace hh
