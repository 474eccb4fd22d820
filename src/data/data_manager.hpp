// The one owner of the saved game data in memory. At start-up it loads the four save files, or
// creates any that is missing with the default content, and tells the boot manager whether all
// four are ready. During play it answers questions about characters and levels, records the
// player's choices and applies the progression rules at the end of each climb (first wins,
// level and character unlocks, height milestones, the best height, the dance party), saving
// the files that changed after each change.
//
// Saves: the files that one game event changes (a win with its milestones, the milestones of a
// climb, UnlockAll) are written as one commit of the data folder, so a kill at any moment
// leaves all of them as they were before the event or all as they are after it; a lone save
// is one atomic replace. LevelWon's saves wait for the LevelEnded of the same climb (and, were
// it never to come, for the data manager's next frame tick). During play a failed save is
// logged and play goes on: the changes stay in memory, are written with the next save, and the
// failure is kept for the notice on screen (saveFailures). During play the commits go to the data
// folder's writer (off the frame thread where it has one), and a failure is heard at a later
// frame; the exit (OnDestroy) waits for the writer. At start-up a failed save fails its
// stage, except where the folder refuses writes as a whole (read-only, full): a first launch
// there plays on the fresh content in memory, and the notice says why nothing is kept.
//
// Lists loaded from files may be shorter than the default content: every read of an absent
// entry acts as if the entry were a locked, unwon, empty record, writes to absent entries are
// skipped, and the oddity is logged once at start-up. A selected level outside the level list
// is played as level 0 (one log line); a level that has no record is never recorded as won.
// Nothing is rewritten at start-up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/climb_record.hpp"
#include "data/height_records.hpp"
#include "data/level_data.hpp"
#include "data/player_data.hpp"
#include "data/record_list.hpp"
#include "data/user_data.hpp"
#include "platform/core/component.hpp"
#include "platform/core/static_instance.hpp"

namespace hh {

class StorageError;

class DataManager : public ComponentOf<DataManager>, public StaticInstance<DataManager> {
public:
    // Start-up failure reasons, word for word.
    static constexpr const char* kReasonLoadingUser = "Loading User Data";
    static constexpr const char* kReasonCreateUser = "Create User Data";
    static constexpr const char* kReasonFileCheck = "Existing File Check";
    static constexpr const char* kReasonIncomplete = "setup not complete";

    std::string TypeName() const override { return "DataManager"; }
    void OnCreate() override { SetInstance(this); }
    // Writes a win whose LevelEnded never came.
    void OnTick(float dt) override;
    // Writes what is still waiting (the last chance at exit).
    void OnDestroy() override;

    // Start-up: loads or creates the four files, then calls BootDataEnd of the boot manager.
    void InitializeDataManager();

    // Files. At start-up saves throw hh::StorageError; during play they log a failure instead
    // (see above). List loads throw on a damaged file (the list in memory is then kept) and do
    // nothing when the file is absent, when the list in memory holds changes not yet written,
    // or after start-up (the lists in memory are then the files' contents or newer).
    void SaveUserData();
    void SaveCharacterData();
    void SaveLevelData();
    void SaveHeightRecords();
    void LoadCharacterData();
    void LoadLevelData();
    void LoadHeightRecords();
    void CreateCharacterData();
    void CreateHeightRecords();

    // End of a climb.
    void LevelWon();
    void LevelEnded(float heightRecord);

    // Characters.
    int GetCharacterCount() const { return listCharacterData.Count(); }
    const PlayerData* getCharacterData(int _char) const { return listCharacterData.Find(_char); }
    bool CharacterStatus(int _char) const;
    std::string GetCharacterName(int _char) const;
    void UnlockCharacter(int _char);
    void UnlockNextCharacter();
    int GetLastUnlocked();
    void SetCurrentCharacter(int cChar);

    // Levels. GetCurrentLevel is the level that the next climb plays: the selected level, or
    // 0 when the selected level is outside the level list.
    int GetCurrentLevel() const;
    void ChangeLevel(int lev);
    void ChangeSelectedLevel(int dir);
    LevelData GetlevelData(int levelIndex) const;
    float levelHeight(int levelIndex) const { return GetlevelData(levelIndex).levelHeight; }
    float levelTime(int lev) const { return GetlevelData(lev).levelTime; }
    std::string GetLevelName();

    // User record; nullptr until loaded or created.
    const UserData* getMainData() const { return _userData ? &*_userData : nullptr; }
    void SetBackGround(int bg);

    // Height milestones: removes and returns the first pending height, -1 when none.
    int getHeightRecord();

    // Best climbs. Offers the record of a climb that has just ended, before its LevelEnded: a
    // record it replaces (ReplacesRecord) is written in the commit of that LevelEnded. A book
    // that could not be read at start-up (damaged and not moved aside, or unreadable) is never
    // written over: the run plays without keeping records.
    const GhostBook& ghosts() const { return ghosts_; }
    bool OfferClimb(const ClimbRecord& record);
    bool ghostsKept() const { return ghostsWritable_; }
    // The record being watched from the level select, while the main scene plays it back; the
    // next climb set-up plays it instead of a climb of the player's. Cleared by its end.
    std::optional<ClimbRecord> watching;
    // The next climb set-up opens the level select (the way back from watching).
    bool levelSelectOnStart = false;

    // Developer tool: unlocks every character and level.
    void UnlockAll();

    // Run state, read by the state dump and the tests.
    bool validSetup = false;
    std::int32_t currentLevel = 0;
    RecordList<PlayerData> listCharacterData;
    RecordList<LevelData> listLevelData;
    RecordList<HeightRecords> listHeightRecords;
    const std::string pathUserData = "/zmain.dat";
    const std::string dataPathCharacter = "/zchar.dat";
    const std::string dataPathLevelData = "/zlev.dat";
    const std::string dataPathHeightRecords = "/zrec.dat";
    std::int32_t lastUnlockedChar = -1;
    std::int32_t unlockCount = 0;  // unlocked characters still to present
    std::vector<std::int32_t> currentHeightRecords;  // milestones first reached by the last climb

    // Saves that failed during this run, and the short reason of the last one ("read-only
    // folder", "disk full", "write error").
    int saveFailures() const { return saveFailures_; }
    const std::string& saveFailureReason() const { return saveFailureReason_; }
    // The short reason for a storage error's code.
    static std::string SaveFailureReason(int errorCode);
    // True for the codes of a folder that refuses writes as a whole (read-only, disk full).
    static bool FolderRefusesWrites(int errorCode);
    // A start-up that stopped: the save file it stopped at ("zlev.dat"), the log line that says
    // why, and whether the file was there but could not be read (damaged) rather than not
    // created. Empty while start-up has not failed.
    const std::string& bootFailureFile() const { return bootFailureFile_; }
    const std::string& bootFailureLine() const { return bootFailureLine_; }
    bool bootFailureDamaged() const { return bootFailureDamaged_; }

    // When the notice on screen first showed a failure (engine time, seconds; negative
    // before): it shows once per run, for its time, across scene loads.
    double saveNoticeSince = -1.0;

private:
    void LoadUserData();
    void CreateUserData();
    void CreateLevelData();
    void InitializationFailed(const std::string& reason);
    void InitializationComplete();
    // Runs one list stage, turning any error into the "Existing File Check" failure.
    template <class F>
    void Stage(const std::string& file, F&& body);
    void LogOddities();
    // Restores the progress keys of the preferences that the saves prove (see the .cpp).
    void RepairProgressKeys();
    // Bits of the files waiting to be written.
    enum SaveFile : unsigned { kUserFile = 1, kLevelFile = 2, kCharacterFile = 4, kMilestoneFile = 8, kGhostFile = 16 };
    // Start-up: reads the book of best climbs; a damaged one is logged and moved aside.
    void LoadGhosts();
    GhostBook ghosts_;
    bool ghostsWritable_ = true;
    // Marks `files` as changed and writes them, unless an event holds its saves.
    void Save(unsigned files);
    // Writes every waiting file as one commit: at once during start-up, else through the data
    // folder's writer.
    void CommitPending();
    // Counts and logs a failed commit of `names` (for the notice on screen).
    void SaveFailed(const std::string& names, const StorageError& e);
    std::vector<std::uint8_t> ReadFile(const std::string& name) const;
    // The user record; throws std::logic_error while there is none.
    UserData& User();
    const UserData& User() const;

    std::optional<UserData> _userData;
    unsigned pending_ = 0;     // SaveFile bits changed in memory and not yet handed to the writer
    bool holding_ = false;     // an event is under way: its saves wait for its end
    bool startingUp_ = false;  // InitializeDataManager is running: saves throw
    int saveFailures_ = 0;
    std::string saveFailureReason_;
    // Logs a start-up stage's failure and keeps the first for the boot screen.
    void StageFailed(const std::string& file, const std::string& what, bool damaged);
    std::string bootFailureFile_, bootFailureLine_;
    bool bootFailureDamaged_ = false;
};

}  // namespace hh
