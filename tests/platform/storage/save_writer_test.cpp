// The data folder's writer thread: commits reach the disk in the order they were handed over,
// their outcomes are heard in that order on the caller's thread, a read waits for the writer,
// and a failure stops the commits handed over behind it until it is heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/data_folder.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

using test::TempDir;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string Text(const DataFolder& folder, const char* name) {
    const auto bytes = folder.Read(name);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

std::vector<std::string> Leftovers(const std::string& path) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SaveWriter, ABurstOfCommitsEndsWithTheLastOnDiskAndIsHeardInOrder) {
    TempDir dir;
    DataFolder folder(dir.path());
    folder.WriteInBackground(true);
    ASSERT_TRUE(folder.writesInBackground());
    constexpr int kCommits = 40;
    std::vector<int> heard;
    for (int i = 0; i < kCommits; ++i) {
        const std::string n = std::to_string(i);
        // Two files, then one of them alone: a later lone write must not be overtaken.
        folder.Submit({{"/a.dat", Bytes("a" + n)}, {"/b.dat", Bytes("b" + n)}}, [&, i](const StorageError* e) {
            EXPECT_EQ(e, nullptr) << i;
            heard.push_back(i);
        });
        folder.Submit({{"/b.dat", Bytes("B" + n)}}, [](const StorageError* e) { EXPECT_EQ(e, nullptr); });
    }
    // A read waits for the writer: it never sees a file the writer is replacing, nor an old one.
    EXPECT_EQ(Text(folder, "/a.dat"), "a" + std::to_string(kCommits - 1));
    EXPECT_EQ(Text(folder, "/b.dat"), "B" + std::to_string(kCommits - 1));
    EXPECT_TRUE(heard.empty()) << "outcomes are heard when collected, on this thread";
    folder.FinishWrites();
    ASSERT_EQ(heard.size(), static_cast<size_t>(kCommits));
    for (int i = 0; i < kCommits; ++i) EXPECT_EQ(heard[static_cast<size_t>(i)], i);
    EXPECT_FALSE(folder.WritesBusy());
    EXPECT_EQ(Leftovers(dir.path()), (std::vector<std::string>{"a.dat", "b.dat"})) << "no temporary file, no record";
}

TEST(SaveWriter, AFailureFailsTheCommitsHandedOverBeforeItWasHeardThenWritesResume) {
    TempDir dir;
    DataFolder folder(dir.path());
    folder.WriteAtomic("/a.dat", std::string_view("old a"));
    folder.WriteAtomic("/b.dat", std::string_view("old b"));
    folder.WriteInBackground(true);
    std::atomic<int> creates{0};
    folder.SetWriteHook([&](DataFolder::WriteStage s) {
        if (s == DataFolder::WriteStage::CreateTemp && creates++ == 0) throw StorageError("disk gone", EIO);
    });
    std::vector<std::string> errors;
    auto record = [&](const StorageError* e) { errors.push_back(e != nullptr ? std::string(e->what()) : "ok"); };
    folder.Submit({{"/a.dat", Bytes("new a")}, {"/b.dat", Bytes("new b")}}, record);  // fails
    // Made before the failure was heard: written, it would put a newer b beside the old a.
    folder.Submit({{"/b.dat", Bytes("newer b")}}, record);
    folder.FinishWrites();
    EXPECT_EQ(errors, (std::vector<std::string>{"disk gone", "disk gone"}));
    EXPECT_EQ(Text(folder, "/a.dat"), "old a");
    EXPECT_EQ(Text(folder, "/b.dat"), "old b");
    EXPECT_EQ(creates.load(), 1) << "the second commit was not tried";
    // Heard: the owner's next commit, made knowing, is written.
    folder.Submit({{"/a.dat", Bytes("new a")}, {"/b.dat", Bytes("newer b")}}, record);
    folder.FinishWrites();
    EXPECT_EQ(errors.back(), "ok");
    EXPECT_EQ(Text(folder, "/a.dat"), "new a");
    EXPECT_EQ(Text(folder, "/b.dat"), "newer b");
}

}  // namespace
}  // namespace hh
