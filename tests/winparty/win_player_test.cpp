// A dancer's moves: every half second (to the frame) the dance sets its body's and arms'
// velocities, reversing at each move. Measured on free bodies without gravity or drag, so a
// velocity stays exactly as the last move (or the test) set it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "support/scene_test.hpp"
#include "winparty/win_player.hpp"

namespace hh {
namespace {

// What the bodies move at after one dance move.
struct Move {
    Vec2 armL, armR, body;
    float spin;  // degrees per second
};

struct FreeDancer : test::SceneTest {
    WinPlayer* player = nullptr;

    explicit FreeDancer(int danceType) {
        engine.RegisterScene("Dance", [&, danceType](Engine& e) {
            auto body = [&e](const char* name, float x) {
                SceneObject& o = e.CreateObject(name);
                o.SetPosition({x, 0.0f});
                auto& rb = o.AddComponent<RigidBody>();
                rb.SetGravityScale(0.0f);
                o.AddComponent<BoxCollider>(Vec2{0.2f, 0.2f});
                return &rb;
            };
            SceneObject& dancer = e.CreateObject("Dancer");
            player = &dancer.AddComponent<WinPlayer>();
            player->danceType = danceType;
            player->body = body("Body", 0.0f);
            player->armL = body("ArmL", -10.0f);
            player->armR = body("ArmR", 10.0f);
        });
        engine.LoadSceneNow("Dance");
        // A drift of the test's own, so a move that leaves the body alone shows.
        player->body->SetVelocity({0.25f, -0.5f});
        player->body->SetAngularVelocity(30.0f);
    }
    Move Now() const {
        return {player->armL->velocity(), player->armR->velocity(), player->body->velocity(),
                player->body->angularVelocity()};
    }
};

void ExpectMove(const Move& want, const Move& got, int move) {
    EXPECT_EQ(got.armL, want.armL) << "move " << move;
    EXPECT_EQ(got.armR, want.armR) << "move " << move;
    EXPECT_EQ(got.body, want.body) << "move " << move;
    EXPECT_NEAR(got.spin, want.spin, 0.01f) << "move " << move;
}

TEST(WinPlayer, EachDanceMovesEveryHalfSecondReversingEachTime) {
    const Move still{{0, 0}, {0, 0}, {0.25f, -0.5f}, 30.0f};
    struct Case {
        int danceType;
        std::vector<Move> moves;  // after moves 1, 2, 3, 4
    };
    const Move flap{{0, -4.5f}, {0, 3}, still.body, -2000};
    const Move flapBack{{0, 4.5f}, {0, -3}, still.body, 2000};
    const Move armsUp{{-4, 5}, {4, 5}, still.body, still.spin};
    const Move armsUpAfterHop{{-4, 5}, {4, 5}, {0, 15}, 1000};
    const Move armsDownHop{{-4, -5}, {4, -5}, {0, 15}, 1000};
    const Case cases[] = {
        {0, {flap, flapBack, flap, flapBack}},
        {1, {armsUp, armsDownHop, armsUpAfterHop, armsDownHop}},
        {2, {still, still, still, still}},
        {-1, {still, still, still, still}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.danceType);
        FreeDancer t(c.danceType);
        Move before = t.Now();
        for (int m = 0; m < 4; ++m) {
            // Nothing moves for 29 frames; the 30th frame moves.
            t.Run(29);
            ExpectMove(before, t.Now(), m);
            t.Run(1);
            ExpectMove(c.moves[static_cast<size_t>(m)], t.Now(), m + 1);
            EXPECT_EQ(t.player->DanceStep, 0.0f);
            before = t.Now();
        }
        const bool dances = c.danceType == 0 || c.danceType == 1;
        EXPECT_EQ(t.player->floatDir, 1.0f) << (dances ? "four reversals" : "a still dancer keeps its direction");
    }
}

TEST(WinPlayer, ADancerWithoutItsArmsStillMovesItsBodyAndSaysSoOnce) {
    FreeDancer t(0);
    t.player->armL = nullptr;
    t.player->armR = nullptr;
    t.Run(60);
    EXPECT_NEAR(t.player->body->angularVelocity(), 2000.0f, 0.01f) << "two moves: spun one way, then back";
    int lines = 0;
    for (const std::string& l : t.engine.log().Lines()) lines += l.rfind("party: WinPlayer: Dancer", 0) == 0;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace hh
