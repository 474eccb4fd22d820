// The boot sequence in the real "Boot" scene, headless: log lines, scene changes, the files, and
// the boot panel in debug mode (pressed through a real tap on its button).
#include <gtest/gtest.h>

#include <algorithm>

#include "boot/app_manager.hpp"
#include "boot/boot_failure_notice.hpp"
#include "boot/ui_boot.hpp"
#include "data/data_manager.hpp"
#include "data/data_state.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/storage/data_folder.hpp"
#include "platform/video/button.hpp"
#include "platform/video/text_label.hpp"
#include "scenes/boot_scene.hpp"
#include "scenes/start_up_scene.hpp"
#include "support/boot_lines.hpp"
#include "support/scene_test.hpp"

namespace hh::test {
namespace {

struct BootScene : SceneTest {
    explicit BootScene(bool debug = false) {
        // The flag is captured by value because the builder runs when the scene loads, after the
        // constructor's parameter is gone.
        engine.RegisterScene("Boot", [debug](Engine& e) { BuildBootScene(e, debug); });
        engine.RegisterScene("StartUp", [](Engine& e) { BuildStartUpScene(e); });
        engine.RegisterScene("Main", [](Engine& e) { e.CreateObject("MainMarker"); });
    }
    std::vector<std::string> BootLines() { return test::BootLines(engine.log().Lines()); }
    // Valid only once "Boot" has been loaded, since the instance pointer is dereferenced
    // unchecked.
    UIBoot& Panel() const { return *UIBoot::instance; }
    // Taps the centre of the button's rectangle, worked out from the current screen size, so the
    // tests don't depend on where the panel places it.
    void TapBootButton() {
        const Vec2 size = engine.input().screenSize();
        const Rect r = Panel().btnBoot->GetComponent<Button>()->ScreenRect(size.x, size.y);
        TapAndStep({r.x + r.w / 2, r.y + r.h / 2});
        SceneTest::Run(1);  // the touch ends here and presses the button
    }
};

// Debug variant for TEST_F, which needs a default-constructible class derived from testing::Test.
// That base has a Run of its own, so the tests have to write BootScene::Run; the bare name would
// be ambiguous.
struct DebugBootScene : ::testing::Test, BootScene {
    DebugBootScene() : BootScene(true) {}
};

TEST(BootSceneTest, FirstLaunchBootsIntoMainInTheFirstFrame) {
    BootScene t;
    t.engine.LoadSceneNow("Boot");
    t.Run(1);
    EXPECT_EQ(t.engine.sceneName(), "Main");
    EXPECT_EQ(t.BootLines(), kBootLines);
    for (const char* f : {"/zmain.dat", "/zchar.dat", "/zlev.dat", "/zrec.dat"}) EXPECT_TRUE(t.engine.dataFolder().Exists(f)) << f;
    // The boot objects live on in "Main", the panel hidden.
    ASSERT_NE(AppManager::instance, nullptr);
    ASSERT_NE(DataManager::instance, nullptr);
    EXPECT_EQ(AppManager::instance->sDataManager, DataManager::instance);
    EXPECT_FALSE(t.Panel().object().activeSelf());
    EXPECT_NE(t.engine.Find("MainMarker"), nullptr);
    const nlohmann::json state = DataStateJson(DataManager::instance);
    EXPECT_EQ(state["listCharacterData"]["version"], 43);
    EXPECT_EQ(state["listLevelData"]["items"][11]["levelTime"], 5.0);
    EXPECT_EQ(state["userData"]["selectedLevel"], 0);
    // Loading "Main" again does not boot again.
    t.engine.LoadScene("Main");
    // The whole list is compared again, so a second boot would show up as repeated lines.
    t.Run(2);
    EXPECT_EQ(t.BootLines(), kBootLines);
}

TEST(BootSceneTest, DamagedUserFileStaysOnBootWithTheFileUnchanged) {
    BootScene t;
    const std::vector<std::uint8_t> damaged = {0, 1, 0, 0, 0, 0xFF};
    // Written before the scene loads, because the boot reads the folder. The other three files
    // don't exist here, unlike in the test on the real binary.
    t.engine.dataFolder().WriteAtomic("/zmain.dat", damaged);
    t.engine.LoadSceneNow("Boot");
    t.Run(5);
    EXPECT_EQ(t.engine.sceneName(), "Boot");
    EXPECT_EQ(t.BootLines(), kDamagedUserFileBootLines);
    EXPECT_EQ(*t.engine.dataFolder().Read("/zmain.dat"), damaged);
    EXPECT_TRUE(DataStateJson(DataManager::instance)["userData"].is_null());
    // The screen says why, in words, with the log's own line; the debug panel stays hidden.
    EXPECT_FALSE(t.Panel().object().activeSelf());
    SceneObject* noticeObject = t.engine.Find("BootFailure");
    ASSERT_NE(noticeObject, nullptr);
    EXPECT_TRUE(noticeObject->activeInHierarchy());
    std::string shown = noticeObject->GetComponent<BootFailureNotice>()->text->text();
    // The notice is wrapped to the panel, so a phrase may be split over two lines; with the breaks
    // turned into spaces it can be searched for as a whole.
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    // The folder's path as the notice wraps it: cut every 46 characters.
    const std::string& path = t.engine.dataFolder().Path();
    std::string folder;
    // A path of 100 characters becomes pieces of 46, 46 and 8, joined by single spaces just as the
    // line breaks were replaced above.
    for (size_t at = 0; at < path.size(); at += 46) {
        if (at > 0) folder += ' ';
        folder.append(path, at, 46);
    }
    std::string logLine;
    // rfind with position 0 tests only the start of the line, so it works as a "starts with". If
    // several lines match, the last one is kept.
    for (const std::string& l : t.engine.log().Lines())
        if (l.rfind("data: /zmain.dat: ", 0) == 0) logLine = l;
    ASSERT_FALSE(logLine.empty());
    for (const std::string& part : {std::string("The save file zmain.dat is damaged"),
                                    std::string("It was kept exactly as it was"), folder, std::string("handhold.log")})
        EXPECT_NE(shown.find(part), std::string::npos) << part << " in: " << shown;
    // Only the first 30 characters are compared, as a long line may be broken further on. The
    // prefix takes 18 of them, which leaves 12 of the reason itself.
    EXPECT_NE(shown.find(logLine.substr(0, 30)), std::string::npos) << shown;
}

TEST(BootFailureNoticeText, WrapsWordsAndCutsOnlyWhatIsLongerThanALine) {
    // In the first case "a bb ccc" fills exactly 8 columns, so "dddd" moves down. In the second
    // the 24-character path is cut into 10, 10 and 4, and " here" still fits behind the last
    // piece. Runs of spaces shrink to one, and those at either end vanish.
    struct Case {
        const char* text;
        int columns;
        const char* wrapped;
    } cases[] = {
        {"a bb ccc dddd", 8, "a bb ccc\ndddd"},
        {"/a/very/long/folder/path here", 10, "/a/very/lo\nng/folder/\npath here"},
        {"  spaced   out  ", 20, "spaced out"},
        {"", 10, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(BootFailureNotice::Wrap(c.text, c.columns), c.wrapped) << c.text;
}

TEST(BootSceneTest, StartUpSceneLoadsMain) {
    BootScene t;
    t.engine.LoadSceneNow("StartUp");
    t.Run(1);
    EXPECT_EQ(t.engine.sceneName(), "Main");
}

TEST_F(DebugBootScene, WaitsForTheButtonThenShowsEveryStage) {
    engine.LoadSceneNow("Boot");
    // Taken before the press, so the checks cover only what the boot appends and not the panel's
    // starting text.
    const std::string before = Panel().bootTxt->text();
    BootScene::Run(5);
    EXPECT_TRUE(Panel().object().activeInHierarchy());
    EXPECT_TRUE(BootLines().empty()) << "nothing happens before the press";
    EXPECT_EQ(engine.sceneName(), "Boot");
    TapBootButton();
    EXPECT_EQ(BootLines(), kBootLines);
    EXPECT_EQ(Panel().bootTxt->text(), before + "boot: AppManager: DATA START\r\nboot: AppManager: DATA BOOT COMPLETE\r\n"
                                                "boot: AppManager: GAME START\r\n");
    EXPECT_FALSE(Panel().btnBoot->activeSelf());
    EXPECT_EQ(engine.sceneName(), "Main");
    EXPECT_TRUE(Panel().object().activeInHierarchy()) << "the panel stays shown for the whole run";
}

TEST_F(DebugBootScene, FailedDataStageAddsAnEmptyLineAndLoadsNothing) {
    engine.dataFolder().WriteAtomic("/zlev.dat", std::string("junk"));
    engine.LoadSceneNow("Boot");
    const std::string before = Panel().bootTxt->text();
    TapBootButton();
    // On failure the panel gets a bare line end in place of a message; the words "DATA BOOT
    // FAILED" are found in the log, which the next check reads.
    EXPECT_EQ(Panel().bootTxt->text(), before + "boot: AppManager: DATA START\r\n\r\n");
    EXPECT_EQ(BootLines().back(), "boot: AppManager: DATA BOOT FAILED");
    EXPECT_FALSE(Panel().btnBoot->activeSelf());
    // Extra frames give a late scene change the chance to show itself.
    BootScene::Run(3);
    EXPECT_EQ(engine.sceneName(), "Boot");
}

TEST(DataState, WithoutADataManager) {
    // The json is const, and reading a missing key from a const object is undefined, so these
    // checks rely on every key being present even with a null manager.
    const nlohmann::json j = DataStateJson(nullptr);
    EXPECT_TRUE(j["userData"].is_null());
    EXPECT_EQ(j["lastUnlockedChar"], -1);
    EXPECT_TRUE(j["listLevelData"]["items"].empty());
    EXPECT_FALSE(j["validSetup"]);
}

}  // namespace
}  // namespace hh::test
