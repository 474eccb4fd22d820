#include "data/data_manager.hpp"

#include <algorithm>
#include <filesystem>
#include <cerrno>
#include <cmath>
#include <stdexcept>

#include "boot/app_manager.hpp"
#include "data/default_content.hpp"
#include "data/save_format.hpp"
#include "platform/core/engine.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/storage/preference_store.hpp"

namespace hh {

namespace {

// A load that succeeded but found something odd in the file: one line, the load stands.
void LogLoadWarning(Log& log, const std::string& file, const std::string& warning) {
    if (!warning.empty()) log.Write("data: " + file + ": " + warning);
}

constexpr const char* kKeyRecordHeight = "recordHeight";
constexpr const char* kKeyDanceParty = "DP";
// The last level of each row; winning both opens the dance party.
constexpr int kLastOfFirstRow = DefaultContent::kRowLength - 1;       // 10
constexpr int kLastOfSecondRow = 2 * DefaultContent::kRowLength - 1;  // 21

// Whole metres, cut toward zero; heights outside the int range (only a damaged file or a
// runaway body gives those) are clamped so the conversion stays defined.
std::int32_t WholeMetres(float height) {
    if (std::isnan(height)) return 0;
    const double t = std::trunc(static_cast<double>(height));
    if (t >= 2147483647.0) return 2147483647;
    if (t <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(t);
}

}  // namespace

// Start-up ------------------------------------------------------------------------------------

void DataManager::InitializeDataManager() {
    engine().log().Write("boot: DataManager: DATA START");
    PreferenceStore& prefs = engine().prefs();
    if (!prefs.HasKey(kKeyRecordHeight)) prefs.SetInt(kKeyRecordHeight, 0);
    validSetup = true;
    startingUp_ = true;
    const DataFolder& folder = engine().dataFolder();
    // Temporary files of a save killed before its rename; the engine has already finished any
    // interrupted commit, so none of these is still needed.
    if (const int stale = folder.RemoveStaleTemps({pathUserData, dataPathLevelData, dataPathCharacter, dataPathHeightRecords,
                                                   GhostBook::kFileName});
        stale > 0)
        engine().log().Write("data: removed " + std::to_string(stale) + " stale temporary save file" + (stale == 1 ? "" : "s"));
    // The user stage catches its own load and create errors; this catch sees only the rest.
    Stage(pathUserData, [&] {
        if (folder.Exists(pathUserData))
            LoadUserData();
        else
            CreateUserData();
    });
    Stage(dataPathLevelData, [&] {
        if (folder.Exists(dataPathLevelData))
            LoadLevelData();
        else
            CreateLevelData();
    });
    Stage(dataPathCharacter, [&] {
        if (folder.Exists(dataPathCharacter))
            LoadCharacterData();
        else
            CreateCharacterData();
    });
    Stage(dataPathHeightRecords, [&] {
        if (folder.Exists(dataPathHeightRecords))
            LoadHeightRecords();
        else
            CreateHeightRecords();
    });
    startingUp_ = false;
    if (validSetup) {
        LoadGhosts();
        LogOddities();
        RepairProgressKeys();
        InitializationComplete();
    } else {
        InitializationFailed(kReasonIncomplete);
        if (AppManager::instance != nullptr) AppManager::instance->BootDataEnd(false);
    }
}

template <class F>
void DataManager::Stage(const std::string& file, F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        StageFailed(file, e.what(), engine().dataFolder().Exists(file));
        validSetup = false;
        InitializationFailed(kReasonFileCheck);
    }
}

void DataManager::StageFailed(const std::string& file, const std::string& what, bool damaged) {
    const std::string line = "data: " + file + ": " + what;
    engine().log().Write(line);
    if (!bootFailureFile_.empty()) return;
    bootFailureFile_ = file.substr(1);
    bootFailureLine_ = line;
    bootFailureDamaged_ = damaged;
}

void DataManager::LoadUserData() {
    try {
        if (!engine().dataFolder().Exists(pathUserData)) throw std::runtime_error("the file is missing");
        std::string warning;
        const UserData loaded = SaveFormat::DecodeUserData(ReadFile(pathUserData), &warning);
        LogLoadWarning(engine().log(), pathUserData, warning);
        _userData = loaded;
        currentLevel = loaded.selectedLevel;
    } catch (const std::exception& e) {
        StageFailed(pathUserData, e.what(), engine().dataFolder().Exists(pathUserData));
        validSetup = false;
        InitializationFailed(kReasonLoadingUser);
    }
}

void DataManager::CreateUserData() {
    _userData = UserData{};
    try {
        SaveUserData();
    } catch (const std::exception& e) {
        StageFailed(pathUserData, e.what(), false);
        validSetup = false;
        InitializationFailed(kReasonCreateUser);
    }
}

void DataManager::CreateLevelData() {
    for (LevelData& level : DefaultContent::Levels()) listLevelData.Add(std::move(level));
    SaveLevelData();
}

void DataManager::CreateCharacterData() {
    listCharacterData.Clear();
    for (PlayerData& character : DefaultContent::Characters()) listCharacterData.Add(std::move(character));
    listCharacterData.Item(0).unlocked = true;
    SaveCharacterData();
}

void DataManager::CreateHeightRecords() {
    listHeightRecords.Clear();
    for (const HeightRecords& m : DefaultContent::Milestones()) listHeightRecords.Add(m);
    SaveHeightRecords();
}

void DataManager::InitializationFailed(const std::string& reason) {
    engine().log().Write("boot: DataManager: DATA FAILED: " + reason);
}

void DataManager::InitializationComplete() {
    engine().log().Write("boot: DataManager: DATA COMPLETE");
    if (AppManager::instance != nullptr) AppManager::instance->BootDataEnd(true);
}

void DataManager::LogOddities() {
    Log& log = engine().log();
    auto shortList = [&](const char* what, int count, int expected) {
        if (count < expected)
            log.Write("data: the " + std::string(what) + " list holds " + std::to_string(count) + " entries, fewer than " +
                      std::to_string(expected) + "; missing entries read as locked and empty");
    };
    shortList("level", listLevelData.Count(), DefaultContent::kLevelCount);
    shortList("character", listCharacterData.Count(), DefaultContent::kCharacterCount);
    shortList("milestone", listHeightRecords.Count(), DefaultContent::kMilestoneCount);
    // An out-of-range selection would play a level of height 0, won at once; the climb plays
    // level 0 instead. Memory only: the next save of the user record writes the repair.
    if (_userData && !listLevelData.InRange(_userData->selectedLevel)) {
        log.Write("data: the selected level " + std::to_string(_userData->selectedLevel) + " lies outside the " +
                  std::to_string(listLevelData.Count()) + " levels; playing level 0");
        _userData->selectedLevel = 0;
        currentLevel = 0;
    }
    // Any Int32 may stand in the file; the climb and the carousel count from the current
    // character, so one outside the list wears character 0, the one unlocked from the start.
    // Memory only, as above.
    if (_userData && _userData->currentCharacter != 0 && !listCharacterData.InRange(_userData->currentCharacter)) {
        log.Write("data: the current character " + std::to_string(_userData->currentCharacter) + " lies outside the " +
                  std::to_string(listCharacterData.Count()) + " characters; wearing character 0");
        _userData->currentCharacter = 0;
    }
}

// An older game wrote the best height and the dance party after the win's commit, so a kill in
// between could keep the win and lose them. What the saves prove is restored: the party when
// both rows' last levels are won, and a best height of at least the highest level won. The
// preferences' own write at the end of this frame keeps the repair.
void DataManager::RepairProgressKeys() {
    PreferenceStore& prefs = engine().prefs();
    Log& log = engine().log();
    if (GetlevelData(kLastOfFirstRow).levelWon && GetlevelData(kLastOfSecondRow).levelWon &&
        prefs.GetInt(kKeyDanceParty) != 1) {
        prefs.SetInt(kKeyDanceParty, 1);
        log.Write("data: levels " + std::to_string(kLastOfFirstRow) + " and " + std::to_string(kLastOfSecondRow) +
                  " are won but the dance party was closed; opening it");
    }
    std::int32_t highestWon = 0;
    for (std::int32_t i = 0; i < listLevelData.Count(); ++i)
        if (listLevelData[i].levelWon) highestWon = std::max(highestWon, WholeMetres(listLevelData[i].levelHeight));
    if (prefs.GetInt(kKeyRecordHeight) < highestWon) {
        log.Write("data: the best height " + std::to_string(prefs.GetInt(kKeyRecordHeight)) +
                  " is below the highest level won; raising it to " + std::to_string(highestWon));
        prefs.SetInt(kKeyRecordHeight, highestWon);
    }
}

// Files ---------------------------------------------------------------------------------------

std::vector<std::uint8_t> DataManager::ReadFile(const std::string& name) const {
    std::string error;
    auto bytes = engine().dataFolder().Read(name, &error);
    if (!bytes) throw StorageError(error);
    return std::move(*bytes);
}

UserData& DataManager::User() {
    if (!_userData) throw std::logic_error("DataManager: there is no user record");
    return *_userData;
}

const UserData& DataManager::User() const {
    if (!_userData) throw std::logic_error("DataManager: there is no user record");
    return *_userData;
}

void DataManager::SaveUserData() {
    User();  // there must be a user record to save
    Save(kUserFile);
}
void DataManager::SaveCharacterData() { Save(kCharacterFile); }
void DataManager::SaveLevelData() { Save(kLevelFile); }
void DataManager::SaveHeightRecords() { Save(kMilestoneFile); }

void DataManager::Save(unsigned files) {
    pending_ |= files;
    if (!holding_) CommitPending();
}

void DataManager::CommitPending() {
    if (pending_ == 0) return;
    if (!_userData) pending_ &= ~kUserFile;
    if (!ghostsWritable_) pending_ &= ~kGhostFile;
    const unsigned sent = pending_;
    std::vector<DataFolder::NamedBytes> files;
    std::string names;
    // Only the files that changed are encoded; the order is fixed, so a commit is the same
    // whatever order the event changed its files in.
    auto add = [&](unsigned bit, const std::string& name, const auto& encode) {
        if ((sent & bit) == 0) return;
        files.push_back({name, encode()});
        names += (names.empty() ? "" : ", ") + name.substr(1);
    };
    add(kUserFile, pathUserData, [&] { return SaveFormat::Encode(*_userData); });
    add(kLevelFile, dataPathLevelData, [&] { return SaveFormat::Encode(listLevelData); });
    add(kCharacterFile, dataPathCharacter, [&] { return SaveFormat::Encode(listCharacterData); });
    add(kMilestoneFile, dataPathHeightRecords, [&] { return SaveFormat::Encode(listHeightRecords); });
    add(kGhostFile, GhostBook::kFileName, [&] {
        const std::string text = ghosts_.Encode();
        return std::vector<std::uint8_t>(text.begin(), text.end());
    });
    // The preferences hold progress too (the best height, the dance party): whatever of them
    // changed goes in the same commit, so a kill can never keep a win and lose its record.
    PreferenceStore& prefs = engine().prefs();
    std::optional<PreferenceStore::Handover> handover = prefs.HandOver();
    if (handover)
        files.push_back({PreferenceStore::kFileName,
                         std::vector<std::uint8_t>(handover->content.begin(), handover->content.end())});
    if (handover) handover->content.clear();  // the bytes went into the commit
    if (startingUp_) {
        // Start-up's saves are written at once: a stage must know whether its file is there.
        try {
            engine().dataFolder().WriteTogether(files);
            pending_ = 0;
            if (handover) prefs.Written();
        } catch (const StorageError& e) {
            if (handover) prefs.WriteFailed(*handover);
            // A start-up stage reports its own failure and leaves nothing for the next stage,
            // unless the folder only refuses writes (read-only, full): a first launch there plays
            // on the fresh content in memory, like any later run in such a folder, rather than
            // stopping at the boot with nothing said.
            if (!FolderRefusesWrites(e.code())) {
                pending_ = 0;
                throw;
            }
            SaveFailed(names, e);  // the files stay marked: the next save writes them
        }
        return;
    }
    // During play the writer takes the commit and the frame goes on; its outcome comes back at
    // a later frame. A failed commit (and any commit handed over behind it before the failure
    // was heard, which the writer then fails too) marks its files again: the next save writes
    // them with its own, from memory.
    pending_ = 0;
    engine().dataFolder().Submit(std::move(files), [this, sent, names, handover](const StorageError* error) {
        PreferenceStore& store = engine().prefs();
        if (error == nullptr) {
            if (handover) store.Written();
            return;
        }
        pending_ |= sent;
        if (handover) store.WriteFailed(*handover);
        SaveFailed(names, *error);
    });
}

void DataManager::SaveFailed(const std::string& names, const StorageError& e) {
    ++saveFailures_;
    saveFailureReason_ = SaveFailureReason(e.code());
    engine().log().Write("data: could not save " + names + " (" + saveFailureReason_ + "): " + e.what() +
                         "; playing on, progress is kept in memory");
}

bool DataManager::FolderRefusesWrites(int errorCode) {
    switch (errorCode) {
        case EROFS:
        case EACCES:
        case EPERM:
        case ENOSPC:
        case EDQUOT:
            return true;
        default:
            return false;
    }
}

std::string DataManager::SaveFailureReason(int errorCode) {
    switch (errorCode) {
        case EROFS:
        case EACCES:
        case EPERM:
            return "read-only folder";
        case ENOSPC:
        case EDQUOT:
            return "disk full";
        default:
            return "write error";
    }
}

void DataManager::OnTick(float /*dt*/) {
    if (!holding_) return;
    holding_ = false;
    CommitPending();
}

void DataManager::OnDestroy() {
    holding_ = false;
    CommitPending();
    // The exit waits for the writer here, while the outcomes can still be heard.
    engine().dataFolder().FinishWrites();
}

// A list whose changes are still waiting to be written (the folder refused them) is newer in
// memory than on disk: a reload keeps it, so the next commit writes a consistent set. After
// start-up every write goes from memory, so the lists in memory are what the files hold or
// newer, and a reload reads nothing (the carousel asks for one at every climb's set-up).
void DataManager::LoadCharacterData() {
    if (!startingUp_) return;
    if ((pending_ & kCharacterFile) != 0) return;
    if (!engine().dataFolder().Exists(dataPathCharacter)) return;
    std::string warning;
    listCharacterData = SaveFormat::DecodeCharacters(ReadFile(dataPathCharacter), &warning);
    LogLoadWarning(engine().log(), dataPathCharacter, warning);
}
void DataManager::LoadLevelData() {
    if (!startingUp_) return;
    if ((pending_ & kLevelFile) != 0) return;
    if (!engine().dataFolder().Exists(dataPathLevelData)) return;
    std::string warning;
    listLevelData = SaveFormat::DecodeLevels(ReadFile(dataPathLevelData), &warning);
    LogLoadWarning(engine().log(), dataPathLevelData, warning);
}
void DataManager::LoadHeightRecords() {
    if (!startingUp_) return;
    if ((pending_ & kMilestoneFile) != 0) return;
    if (!engine().dataFolder().Exists(dataPathHeightRecords)) return;
    std::string warning;
    listHeightRecords = SaveFormat::DecodeHeightRecords(ReadFile(dataPathHeightRecords), &warning);
    LogLoadWarning(engine().log(), dataPathHeightRecords, warning);
}

// End of a climb ------------------------------------------------------------------------------

void DataManager::LevelWon() {
    PreferenceStore& prefs = engine().prefs();
    // The level that was played (an out-of-range selection plays level 0).
    const std::int32_t s = GetCurrentLevel();
    LevelData* level = listLevelData.Find(s);
    if (level == nullptr) {
        engine().log().Write("data: level " + std::to_string(s) + " has no record; the win is not recorded");
        return;
    }
    // The saves of the win wait for the LevelEnded of the same climb: one commit for both.
    holding_ = true;
    const std::int32_t height = WholeMetres(level->levelHeight);
    if (prefs.GetInt(kKeyRecordHeight) < height) prefs.SetInt(kKeyRecordHeight, height);
    if (!level->levelWon) {
        level->levelWon = true;
        UnlockNextCharacter();
    }
    if (s < listLevelData.Count() - 1) {
        if (LevelData* next = listLevelData.Find(s + 1)) next->unlocked = true;
        if (s == kLastOfFirstRow && GetlevelData(kLastOfSecondRow).levelWon) prefs.SetInt(kKeyDanceParty, 1);
        User().selectedLevel = s + 1;
        engine().log().Write("gothere");
    } else {
        if (GetlevelData(kLastOfFirstRow).levelWon) prefs.SetInt(kKeyDanceParty, 1);
        User().selectedLevel = 0;
    }
    SaveUserData();
    engine().log().Write("Level Won " + std::to_string(currentLevel));
    SaveLevelData();
}

bool DataManager::OfferClimb(const ClimbRecord& record) {
    if (!ghostsWritable_) return false;
    if (record.climbFrames() > ClimbRecord::kMaxFrames) {
        engine().log().Write("data: a climb of level " + std::to_string(record.level) +
                             " longer than three hours is not kept as a best climb");
        return false;
    }
    // Only a record that reads back is kept: one the reader refused would cost the whole book at
    // the next launch.
    GhostBook alone;
    alone.Put(record);
    std::string error;
    if (!GhostBook::Decode(alone.Encode(), error)) {
        engine().log().Write("data: a climb of level " + std::to_string(record.level) + " is not kept as a best climb (" +
                             error + ")");
        return false;
    }
    const LevelData* level = listLevelData.Find(record.level);
    if (level == nullptr) return false;
    if (!ghosts_.Offer(record, level->levelWon)) return false;
    pending_ |= kGhostFile;  // written by this climb's LevelEnded, in its commit
    engine().log().Write("data: best climb of level " + std::to_string(record.level) + " kept (" +
                         (record.won ? "won" : "reached " + std::to_string(WholeMetres(record.height)) + " m") + ", " +
                         std::to_string(record.climbFrames()) + " frames)");
    return true;
}

namespace {

constexpr int kDamagedGhostCopies = 5;

}  // namespace

void DataManager::LoadGhosts() {
    const DataFolder& folder = engine().dataFolder();
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder.FullPath(GhostBook::kFileName), ec))) return;
    std::string error;
    // Read refuses anything but a regular file (a folder, a device): that is unreadable too.
    const auto bytes = folder.Read(GhostBook::kFileName, &error);
    if (!bytes) {
        // There but unreadable: left as it is, and never written over this run.
        ghostsWritable_ = false;
        engine().log().Write(std::string("data: ") + GhostBook::kFileName + ": cannot be read (" + error +
                             "); playing without best climbs this time");
        return;
    }
    std::optional<GhostBook> book =
        GhostBook::Decode(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), error);
    if (book) {
        ghosts_ = std::move(*book);
        return;
    }
    // Damaged: kept aside for whoever wants to look at it (oldest copies dropped), and the game
    // starts a fresh book. If it cannot be moved, it stays, and is not written over.
    const bool moved = folder.KeepAside(GhostBook::kFileName, GhostBook::kDamagedName, kDamagedGhostCopies);
    ghostsWritable_ = moved;
    engine().log().Write(std::string("data: ") + GhostBook::kFileName + " is damaged (" + error + "); " +
                         (moved ? std::string("kept aside as ") + (GhostBook::kDamagedName + 1) + ", starting without best climbs"
                                : std::string("it could not be moved aside; playing without best climbs this time")));
}

void DataManager::LevelEnded(float heightRecord) {
    // With the win's saves, if LevelWon came first: every file of this climb in one commit.
    holding_ = true;
    currentHeightRecords.clear();
    const std::int32_t h = WholeMetres(heightRecord);
    for (std::int32_t i = 0; i < listHeightRecords.Count(); ++i) {
        HeightRecords& milestone = listHeightRecords.Item(i);
        if (h < milestone.height || milestone.unlocked) continue;
        milestone.unlocked = true;
        currentHeightRecords.push_back(milestone.height);
        SaveHeightRecords();
        UnlockNextCharacter();
    }
    PreferenceStore& prefs = engine().prefs();
    if (prefs.GetInt(kKeyRecordHeight) < h) prefs.SetInt(kKeyRecordHeight, h);
    holding_ = false;
    CommitPending();
}

// Characters ----------------------------------------------------------------------------------

bool DataManager::CharacterStatus(int _char) const {
    const PlayerData* c = listCharacterData.Find(_char);
    return c != nullptr && c->unlocked;
}

std::string DataManager::GetCharacterName(int _char) const {
    const PlayerData* c = listCharacterData.Find(_char);
    return c != nullptr ? c->name : std::string();
}

void DataManager::UnlockCharacter(int _char) {
    // An index outside the list has no character to unlock or to present.
    if (!listCharacterData.InRange(_char)) return;
    ++unlockCount;
    listCharacterData.Item(_char).unlocked = true;
    lastUnlockedChar = _char;
    SaveCharacterData();
}

void DataManager::UnlockNextCharacter() {
    lastUnlockedChar = -1;
    for (std::int32_t i = 0; i < listCharacterData.Count(); ++i) {
        if (!listCharacterData[i].unlocked) {
            lastUnlockedChar = i;
            break;
        }
    }
    // Character 0 is unlocked from the start and never by this rule.
    if (lastUnlockedChar >= 1) UnlockCharacter(lastUnlockedChar);
}

int DataManager::GetLastUnlocked() {
    const int next = lastUnlockedChar - unlockCount + 1;
    --unlockCount;
    return next;
}

void DataManager::SetCurrentCharacter(int cChar) {
    User().currentCharacter = cChar;
    SaveUserData();
}

// Levels --------------------------------------------------------------------------------------

int DataManager::GetCurrentLevel() const {
    if (watching && listLevelData.InRange(watching->level)) return watching->level;
    const std::int32_t selected = User().selectedLevel;
    return listLevelData.InRange(selected) ? selected : 0;
}

void DataManager::ChangeLevel(int lev) {
    if (!listLevelData.InRange(lev))
        engine().log().Write("data: level " + std::to_string(lev) + " lies outside the " +
                             std::to_string(listLevelData.Count()) + " levels; level 0 is played instead");
    currentLevel = lev;
    User().selectedLevel = lev;
    SaveUserData();
}

void DataManager::ChangeSelectedLevel(int dir) {
    const std::int32_t selected = User().selectedLevel;
    int step = 0;
    if (dir < 0) {
        if (selected <= 0) return;
        step = -1;
    } else {
        if (selected > kLastOfFirstRow - 1) return;
        step = 1;
    }
    currentLevel += step;
    User().selectedLevel = currentLevel;
    SaveUserData();
}

LevelData DataManager::GetlevelData(int levelIndex) const {
    const LevelData* level = listLevelData.Find(levelIndex);
    return level != nullptr ? *level : LevelData{};
}

std::string DataManager::GetLevelName() {
    engine().log().Write("LevelName " + GetlevelData(currentLevel).levelName + " " + std::to_string(currentLevel));
    return GetlevelData(User().selectedLevel).levelName;
}

void DataManager::SetBackGround(int bg) {
    User().selectedBackground = bg;
    SaveUserData();
}

int DataManager::getHeightRecord() {
    if (currentHeightRecords.empty()) return -1;
    const int first = currentHeightRecords.front();
    currentHeightRecords.erase(currentHeightRecords.begin());
    return first;
}

void DataManager::UnlockAll() {
    holding_ = true;  // both lists in one commit
    for (std::int32_t i = 0; i < listCharacterData.Count(); ++i) listCharacterData.Item(i).unlocked = true;
    SaveCharacterData();
    for (std::int32_t i = 0; i < listLevelData.Count(); ++i) listLevelData.Item(i).unlocked = true;
    SaveLevelData();
    holding_ = false;
    CommitPending();
}

}  // namespace hh
