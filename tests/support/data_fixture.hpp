// An engine on a fresh data folder with one DataManager, for the data tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/data_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/storage/preference_store.hpp"
#include "support/scene_test.hpp"

namespace hh::test {

struct DataFixture : ::testing::Test {
    TempDir dir;
    std::unique_ptr<Engine> engine;
    DataManager* dm = nullptr;

    void SetUp() override { Start(); }

    // A fresh engine (a new launch) on the same folder, with a new data manager.
    void Start() {
        dm = nullptr;
        engine.reset();
        engine = std::make_unique<Engine>(QuietConfig(dir.path()));
        dm = &engine->CreateObject("Data").AddComponent<DataManager>();
    }
    // A first launch: an empty data folder and a new engine.
    void FreshLaunch() {
        dm = nullptr;
        engine.reset();
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(e.path());
        Start();
    }
    void Boot() { dm->InitializeDataManager(); }
    int Pref(const char* key) const { return engine->prefs().GetInt(key); }
    std::vector<std::uint8_t> Bytes(const std::string& name) const { return *engine->dataFolder().Read(name); }
    void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        engine->dataFolder().WriteAtomic(name, bytes);
    }
    // Log lines that begin with `prefix`, in order.
    std::vector<std::string> Lines(const std::string& prefix = "boot: ") const {
        std::vector<std::string> out;
        for (const std::string& l : engine->log().Lines())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
};

}  // namespace hh::test
