// The one owner of the saved game data in memory. At start-up it loads the four save files, or
// creates any that is missing with the default content, and tells the boot manager whether all
// four are ready. During play it answers questions about characters and levels, records the
// player's choices and applies the progression rules at the end of each climb (first wins,
// level and character unlocks, height milestones, the best height, the dance party), saving
// the file that changed after each change. Saves replace the file atomically.
//
// Lists loaded from files may be shorter than the default content and the user record may
// select a level outside the list: every read of an absent entry acts as if the entry were a
// locked, unwon, empty record, writes to absent entries are skipped, and the oddity is logged
// once at start-up. Nothing is rewritten unless the game changes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/height_records.hpp"
#include "data/level_data.hpp"
#include "data/player_data.hpp"
#include "data/record_list.hpp"
#include "data/user_data.hpp"
#include "platform/core/component.hpp"
#include "platform/core/static_instance.hpp"

namespace hh {

class DataManager : public ComponentOf<DataManager>, public StaticInstance<DataManager> {
public:
    // Start-up failure reasons, word for word.
    static constexpr const char* kReasonLoadingUser = "Loading User Data";
    static constexpr const char* kReasonCreateUser = "Create User Data";
    static constexpr const char* kReasonFileCheck = "Existing File Check";
    static constexpr const char* kReasonIncomplete = "setup not complete";

    std::string TypeName() const override { return "DataManager"; }
    void OnCreate() override { SetInstance(this); }

    // Start-up: loads or creates the four files, then calls BootDataEnd of the boot manager.
    void InitializeDataManager();

    // Files. Saves throw hh::StorageError; list loads throw on a damaged file (the list in
    // memory is then kept) and do nothing when the file is absent.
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

    // Levels.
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
    std::vector<std::uint8_t> ReadFile(const std::string& name) const;
    // The user record; throws std::logic_error while there is none.
    UserData& User();
    const UserData& User() const;

    std::optional<UserData> _userData;
};

}  // namespace hh
