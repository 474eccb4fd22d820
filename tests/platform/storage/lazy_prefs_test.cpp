// Lazy preference changes: kept in memory through the frames, on disk at a durable change, at a
// scene switch and at exit; durable changes still reach the disk at the end of their frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/engine.hpp"
#include "platform/storage/preference_store.hpp"
#include "support/scene_test.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

using Write = PreferenceStore::Write;

// The preference file as the next launch would read it (null when there is none).
nlohmann::json OnDisk(const test::TempDir& dir) {
    std::ifstream in(dir.File("prefs.json"));
    if (!in) return nullptr;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return nlohmann::json::parse(text, nullptr, false);
}

bool Has(const nlohmann::json& doc, const char* key, int value) {
    return doc.is_object() && doc.contains(key) && doc[key] == value;
}

TEST(LazyPrefsTest, ALazyChangeWaitsForADurableOneASceneSwitchOrTheExit) {
    test::TempDir dir;
    auto engine = std::make_unique<Engine>(test::QuietConfig(dir.path()));
    engine->RegisterScene("Other", [](Engine&) {});
    PreferenceStore& prefs = engine->prefs();

    // Frames go by: the lazy value is in memory only.
    prefs.SetInt("IA", 3, Write::Lazy);
    for (int i = 0; i < 3; ++i) engine->Step();
    EXPECT_EQ(prefs.GetInt("IA"), 3);
    EXPECT_TRUE(prefs.lazyPending());
    EXPECT_FALSE(Has(OnDisk(dir), "IA", 3));

    // A durable change is on disk at the end of its frame, and takes the lazy one with it.
    prefs.SetInt("recordHeight", 10);
    engine->Step();
    EXPECT_TRUE(Has(OnDisk(dir), "recordHeight", 10));
    EXPECT_TRUE(Has(OnDisk(dir), "IA", 3));
    EXPECT_FALSE(prefs.lazyPending());

    // A scene switch writes a waiting lazy change.
    prefs.SetInt("IB", 1, Write::Lazy);
    engine->Step();
    EXPECT_FALSE(Has(OnDisk(dir), "IB", 1));
    engine->LoadScene("Other");
    engine->Step();
    EXPECT_TRUE(Has(OnDisk(dir), "IB", 1));

    // So does the exit.
    prefs.SetInt("IA", 4, Write::Lazy);
    engine->Step();
    EXPECT_FALSE(Has(OnDisk(dir), "IA", 4));
    engine.reset();
    const nlohmann::json last = OnDisk(dir);
    EXPECT_TRUE(Has(last, "IA", 4));
    EXPECT_TRUE(Has(last, "IB", 1));
    EXPECT_TRUE(Has(last, "recordHeight", 10));

    // And the next launch reads it back.
    Engine again(test::QuietConfig(dir.path()));
    EXPECT_EQ(again.prefs().GetInt("IA"), 4);
}

TEST(LazyPrefsTest, ALazyWriteOfAnUnchangedValueLeavesADurableChangePending) {
    test::TempDir dir;
    Engine engine(test::QuietConfig(dir.path()));
    PreferenceStore& prefs = engine.prefs();
    prefs.SetInt("recordHeight", 20);
    prefs.SetInt("recordHeight", 20, Write::Lazy);  // same value: nothing changes
    prefs.SetInt("IA", 2, Write::Lazy);
    EXPECT_TRUE(prefs.dirty());
    engine.Step();
    EXPECT_TRUE(Has(OnDisk(dir), "recordHeight", 20));
    EXPECT_TRUE(Has(OnDisk(dir), "IA", 2));
}

}  // namespace
}  // namespace hh
