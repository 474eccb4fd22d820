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

    // A file may hold any counter; like .NET's unchecked int it wraps past the largest Int32.
    auto loaded = RecordList<HeightRecords>::Loaded({}, 4, 2147483647);
    loaded.Add({false, 1});
    EXPECT_EQ(loaded.version(), -2147483647 - 1);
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

// `bytes` with every "Version=1.0.0.0" of the library name turned into `version` (as long).
std::vector<std::uint8_t> AsVersion(std::vector<std::uint8_t> bytes, const std::string& version) {
    const std::string ours = "Version=1.0.0.0";
    std::string s(bytes.begin(), bytes.end());
    for (size_t at = s.find(ours); at != std::string::npos; at = s.find(ours, at + 1)) s.replace(at, ours.size(), version);
    return {s.begin(), s.end()};
}

// Files written by another version of the game, files with bytes after their end record and
// lists with more spare room than entries all read (as the .NET formatter reads them), and
// writing the records back gives our own file, capacity and counter included.
TEST(SaveFormat, OtherVersionsSpareCapacityAndTrailingBytesRead) {
    RecordList<PlayerData> chars;
    for (PlayerData& p : DefaultContent::Characters()) chars.Add(std::move(p));
    const auto roomy = RecordList<PlayerData>::Loaded(chars.items(), 24000, 77);
    RecordList<LevelData> levels;
    for (LevelData& l : DefaultContent::Levels()) levels.Add(std::move(l));
    RecordList<HeightRecords> milestones;
    for (const HeightRecords& m : DefaultContent::Milestones()) milestones.Add(m);
    const UserData user{5, 0, 12, 3};
    for (const std::string& version : {std::string("Version=1.0.0.0"), std::string("Version=1.0.0.1"), std::string("Version=9.8.7.6")}) {
        for (const std::vector<std::uint8_t>& after : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{0, 11, 42}}) {
            SCOPED_TRACE(version + " + " + std::to_string(after.size()) + " bytes");
            auto file = [&](std::vector<std::uint8_t> ours) {
                auto b = AsVersion(std::move(ours), version);
                b.insert(b.end(), after.begin(), after.end());
                return b;
            };
            std::string warning = "stale";
            EXPECT_EQ(SaveFormat::Encode(SaveFormat::DecodeUserData(file(SaveFormat::Encode(user)), &warning)), SaveFormat::Encode(user));
            EXPECT_EQ(warning.empty(), after.empty()) << warning;
            if (!after.empty()) {
                EXPECT_NE(warning.find("3 bytes follow the end record"), std::string::npos) << warning;
            }
            const auto back = SaveFormat::DecodeCharacters(file(SaveFormat::Encode(roomy)));
            EXPECT_EQ(back.capacity(), 24000);
            EXPECT_EQ(back.version(), 77);
            EXPECT_EQ(SaveFormat::Encode(back), SaveFormat::Encode(roomy));
            EXPECT_EQ(SaveFormat::Encode(SaveFormat::DecodeLevels(file(SaveFormat::Encode(levels)))), SaveFormat::Encode(levels));
            EXPECT_EQ(SaveFormat::Encode(SaveFormat::DecodeHeightRecords(file(SaveFormat::Encode(milestones)))),
                      SaveFormat::Encode(milestones));
        }
    }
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
    // The same names from a library that is not ours: same length, so the bytes stay well-formed.
    auto otherLibrary = [](std::vector<std::uint8_t> b) {
        std::string s(b.begin(), b.end());
        for (size_t at = s.find("Handhold,"); at != std::string::npos; at = s.find("Handhold,", at + 1)) s.replace(at, 8, "Foothold");
        return std::vector<std::uint8_t>(s.begin(), s.end());
    };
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
        {"the user of another library", otherLibrary(SaveFormat::Encode(UserData{})), true,
         "the root is a UserData of library Foothold, not of Handhold"},
        {"a list of another library", otherLibrary(listBytes), false, "a list of PlayerData of library Foothold, not of Handhold"},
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

// A list's items need not share one class record: each is read by the member names of its own
// class, in whatever order that has them, and checked against it.
TEST(SaveFormat, ListItemsAreReadByTheirOwnClass) {
    using namespace nrbf;
    const std::string lib = SaveFormat::kLibrary;
    auto player = [&](std::vector<MemberInfo> members) {
        return std::make_shared<const ClassInfo>(ClassInfo{"PlayerData", lib, std::move(members)});
    };
    const MemberInfo unlocked{"unlocked", MemberType::Of(PrimitiveType::Boolean)};
    const MemberInfo name{"name", MemberType::String()};
    const auto usual = player({unlocked, name});
    const auto reversed = player({name, unlocked});
    const auto retyped = player({unlocked, {"name", MemberType::Of(PrimitiveType::Int32)}});
    // Item i is unlocked when i is even and named "a", "b", ...; its class is classes[i].
    auto file = [&](const std::vector<std::shared_ptr<const ClassInfo>>& classes) {
        Graph g;
        g.root = g.Add(ClassObject{std::make_shared<const ClassInfo>(ClassInfo{
                                       "System.Collections.Generic.List`1[[PlayerData, " + lib + "]]", "",
                                       {{"_items", MemberType::Class("PlayerData[]", lib)},
                                        {"_size", MemberType::Of(PrimitiveType::Int32)},
                                        {"_version", MemberType::Of(PrimitiveType::Int32)}}}),
                                   {}});
        const ObjectRef array = g.Add(ArrayObject{MemberType::Class("PlayerData", lib), {}});
        std::vector<Value> items;
        for (size_t i = 0; i < classes.size(); ++i) {
            std::vector<Value> values;
            for (const MemberInfo& m : classes[i]->members) {
                if (m.name == "unlocked")
                    values.emplace_back(i % 2 == 0);
                else if (m.type == MemberType::String())
                    values.emplace_back(g.Add(StringObject{std::string(1, static_cast<char>('a' + i))}));
                else
                    values.emplace_back(std::int32_t{0});
            }
            items.push_back(g.Add(ClassObject{classes[i], std::move(values)}));
        }
        const auto count = static_cast<std::int32_t>(items.size());
        std::get<ArrayObject>(g.objects[array.index]).items = std::move(items);
        std::get<ClassObject>(g.objects[0]).values = {array, count, std::int32_t{1}};
        return NrbfWriter::Write(g);
    };
    const auto back = SaveFormat::DecodeCharacters(file({usual, reversed, usual}));
    const std::vector<PlayerData> expected{{true, "a"}, {false, "b"}, {true, "c"}};
    EXPECT_EQ(back.items(), expected);
    try {
        SaveFormat::DecodeCharacters(file({usual, usual, retyped}));
        ADD_FAILURE() << "decoded";
    } catch (const SaveFormatError& e) {
        EXPECT_STREQ(e.what(), "PlayerData.name: wrong member type");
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
