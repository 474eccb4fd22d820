// The frame round a button that has a controller's focus, drawn headless and read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/video/backend.hpp"
#include "platform/video/button.hpp"
#include "support/png_image.hpp"
#include "support/scene_test.hpp"

namespace hh {
namespace {

constexpr unsigned kFocusYellow = 0xFFD23F;
constexpr unsigned kButtonGreen = 0x00FF00;

TEST(FocusFrame, IsDrawnRoundTheFocusedButtonOverTheUiAndOnlyWhileTheButtonShows) {
    test::TempDir dir;
    Engine engine(test::QuietConfig(dir.path()));
    std::unique_ptr<Backend> backend = Backend::CreateHeadless(540, 960, engine.log());
    // 540x960 is the canvas at half size: the button spans pixels x 200..340, y 460..560 from
    // the top; its frame lies from 3 to 11 pixels outside it.
    Button& focused = engine.CreateObject("focused").AddComponent<Button>();
    focused.SetRect({400, 800, 280, 200});
    focused.color = Color::Hex(kButtonGreen);
    // Drawn after it, and partly over the place of its frame: the frame still shows on top.
    Button& later = engine.CreateObject("later").AddComponent<Button>();
    later.SetRect({690, 800, 200, 200});  // from pixel 345
    later.color = Color::Hex(kButtonGreen);

    const auto shot = [&] {
        backend->Draw(engine);
        std::string error;
        EXPECT_TRUE(backend->SaveScreenshot(dir.File("shot.png"), &error)) << error;
        return test::ReadPng(dir.File("shot.png"));
    };
    struct Case {
        const char* state;
        bool focus, shown;
        unsigned left, right, above;  // the frame's place beside, over the later button, above
    };
    const Case cases[] = {
        {"no focus", false, true, 0x000000, kButtonGreen, 0x000000},
        {"focused", true, true, kFocusYellow, kFocusYellow, kFocusYellow},
        {"focused but hidden", true, false, 0x000000, kButtonGreen, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        focused.SetFocused(c.focus);
        focused.object().SetActive(c.shown);
        const test::Image image = shot();
        ASSERT_EQ(image.w, 540);
        EXPECT_EQ(image.At(193, 510), c.left);
        EXPECT_EQ(image.At(347, 510), c.right);
        EXPECT_EQ(image.At(270, 453), c.above);
        EXPECT_EQ(image.At(270, 510), c.shown ? kButtonGreen : 0x000000) << "the button itself";
        EXPECT_EQ(image.At(180, 510), 0x000000u) << "beyond the frame";
    }
}

}  // namespace
}  // namespace hh
