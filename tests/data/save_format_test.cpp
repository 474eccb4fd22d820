// The save records' mapping onto MS-NRBF graphs, the list's capacity and change counter, and
// saves that are interrupted.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "data/default_content.hpp"
#include "data/save_format.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/storage/nrbf_reader.hpp"
#include "platform/storage/nrbf_writer.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

TEST(RecordList, CapacityAndChangeCounterFollowTheDotNetList) {
    RecordList<HeightRecords> l;
    EXPECT_EQ(l.capacity(), 0);
    struct Step {
        int capacity, version;
    } afterAdd[] = {{4, 1}, {4, 2}, {4, 3}, {4, 4}, {8, 5}, {8, 6}, {8, 7}, {8, 8}, {16, 9}};
    for (const Step& s : afterAdd) {
        l.Add({false, l.Count()});
        EXPECT_EQ(l.capacity(), s.capacity);
        EXPECT_EQ(l.version(), s.version);
    }
    l.Item(0).unlocked = true;  // a member changed in place is not a list change
    EXPECT_EQ(l.version(), 9);
    l.Set(0, {false, 99});
    l.Insert(0, {true, -1});
    l.RemoveAt(1);
    EXPECT_EQ(l.version(), 12);
    l.Clear();
    l.Clear();  // counts even when empty
    EXPECT_EQ(l.version(), 14);
    EXPECT_EQ(l.capacity(), 16) << "clearing keeps the capacity";
    EXPECT_THROW(l.RemoveAt(0), std::out_of_range);
}

TEST(SaveFormat, RecordsRoundTripWithCapacityAndCounter) {
    RecordList<LevelData> levels;
    for (LevelData& l : DefaultContent::Levels()) levels.Add(std::move(l));
    levels.Item(3).levelWon = true;
    levels.RemoveAt(21);  // shorter than its capacity, with a moved counter
    const auto back = SaveFormat::DecodeLevels(SaveFormat::Encode(levels));
    EXPECT_EQ(back.items(), levels.items());
    EXPECT_EQ(back.capacity(), 32);
    EXPECT_EQ(back.version(), 23);
    const UserData u{3, 0, 17, 2};
    EXPECT_EQ(SaveFormat::DecodeUserData(SaveFormat::Encode(u)), u);
    const MainData m{1, 2, 3, 4};
    EXPECT_EQ(SaveFormat::DecodeMainData(SaveFormat::Encode(m)), m);
    RecordList<PlayerData> chars;
    chars.Add({true, "Zoë"});
    EXPECT_EQ(SaveFormat::DecodeCharacters(SaveFormat::Encode(chars)).items(), chars.items());
}

// Builds a graph like a UserData file but with one member changed.
std::vector<std::uint8_t> UserFileWith(const char* member, nrbf::MemberType type, nrbf::Value v) {
    using namespace nrbf;
    std::vector<MemberInfo> members = {{"currentCharacter", MemberType::Of(PrimitiveType::Int32)},
                                       {"recordHeight", MemberType::Of(PrimitiveType::Int32)},
                                       {"selectedLevel", MemberType::Of(PrimitiveType::Int32)},
                                       {member, type}};
    Graph g;
    g.root = g.Add(ClassObject{std::make_shared<const ClassInfo>(ClassInfo{"UserData", SaveFormat::kLibrary, members}),
                               {std::int32_t{0}, std::int32_t{0}, std::int32_t{0}, v}});
    return NrbfWriter::Write(g);
}

TEST(SaveFormat, DecodingRejectsOtherShapes) {
    using namespace nrbf;
    RecordList<PlayerData> withRoom;
    withRoom.Add({true, "a"});
    auto listBytes = SaveFormat::Encode(withRoom);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool user;  // decode as the user record, else as the character list
        const char* reason;
    } cases[] = {
        {"a list as the user", listBytes, true, "not a UserData"},
        {"the user as a list", SaveFormat::Encode(UserData{}), false, "not a System.Collections"},
        {"null root", NrbfWriter::Write(Graph{}), false, "null reference"},
        {"a list of another record", SaveFormat::Encode(RecordList<HeightRecords>{}), false, "not a System.Collections"},
        {"a member renamed", UserFileWith("background", MemberType::Of(PrimitiveType::Int32), std::int32_t{0}), true, "missing"},
        {"a member retyped", UserFileWith("selectedBackground", MemberType::Of(PrimitiveType::Single), 0.0f), true, "wrong member type"},
        {"not a stream", {1, 2, 3}, true, "header"},
    };
    for (const Case& c : cases) {
        try {
            if (c.user)
                SaveFormat::DecodeUserData(c.bytes);
            else
                SaveFormat::DecodeCharacters(c.bytes);
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const SaveFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

// A save stopped at each stage of the atomic replace, by an error or by the process dying
// there, leaves a file that loads: the old records or the new ones.
TEST(SaveFormat, InterruptedSavesLeaveAFileThatLoads) {
    using Stage = DataFolder::WriteStage;
    test::TempDir dir;
    DataFolder folder(dir.path());
    RecordList<PlayerData> oldList, newList;
    for (PlayerData& p : DefaultContent::Characters()) oldList.Add(p);
    newList = oldList;
    newList.Item(5).unlocked = true;
    newList.RemoveAt(41);
    for (const Stage stage : {Stage::CreateTemp, Stage::WriteBytes, Stage::Flush, Stage::Rename}) {
        for (const bool kill : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(stage)) + (kill ? " killed" : " failed"));
            folder.SetWriteHook(nullptr);
            folder.WriteAtomic("/zchar.dat", SaveFormat::Encode(oldList));
            if (kill) {
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    folder.SetWriteHook([stage](Stage s) {
                        if (s == stage) ::_exit(0);
                    });
                    folder.WriteAtomic("/zchar.dat", SaveFormat::Encode(newList));
                    ::_exit(1);
                }
                int status = 0;
                ::waitpid(child, &status, 0);
            } else {
                folder.SetWriteHook([stage](Stage s) {
                    if (s == stage) throw StorageError("disk full");
                });
                EXPECT_THROW(folder.WriteAtomic("/zchar.dat", SaveFormat::Encode(newList)), StorageError);
            }
            const auto loaded = SaveFormat::DecodeCharacters(*folder.Read("/zchar.dat"));
            EXPECT_EQ(loaded.items(), oldList.items());
        }
    }
}

}  // namespace
}  // namespace hh
