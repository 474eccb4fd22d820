// The real party's physics as the cast grows: the contacts Box2D tracks grow in step with the
// dancers (each dancer meets the stage, never another dancer nor its own parts), and every
// dancer still stands in its own booth on its tier.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/physics/physics_world.hpp"
#include "winparty/party_fixture.hpp"

namespace hh {
namespace {

// Contacts one dancer may have with the stage at once (its floor, a divider or a side wall,
// for its base and each arm), and those the stage has with no dancer (the pool's effects).
constexpr int kPerDancer = 4;
constexpr int kWithoutDancers = 4;
// A booth is 1.35 wide; a dancer is 1.4 high, and hops about half a metre.
constexpr float kBoothHalfWidth = 0.675f;
constexpr float kAbovePlace = 1.0f;
constexpr float kBelowPlace = 0.3f;

TEST(PartyPhysics, ContactsGrowLinearlyWithTheDancersAndEachStaysInItsBooth) {
    test::RealParty t;
    t.Run(1);
    WinControl& control = t.control();
    // Where each dancer was put when it was shown (WinControl hands each place out once).
    std::map<const SceneObject*, Vec2> places;
    auto step = [&] {
        t.Run(1);
        for (const SceneObject* d : control.winPlayers)
            if (d->activeSelf() && places.count(d) == 0) places[d] = d->position();
    };
    for (const int dancers : {6, 24, 42}) {
        SCOPED_TRACE(testing::Message() << dancers << " dancers");
        while (control.playerCount < dancers) step();
        // Two seconds of dancing (four moves each) at this size of cast, the worst frame kept.
        int most = 0;
        for (int i = 0; i < 120; ++i) {
            step();
            most = std::max(most, t.engine.physics().contactCount());
        }
        const int shown = control.playerCount;
        EXPECT_LE(most, kPerDancer * shown + kWithoutDancers);

        EXPECT_EQ(places.size(), static_cast<size_t>(shown));
        for (const auto& [dancer, place] : places) {
            const Vec2 at = dancer->position();
            EXPECT_LT(std::fabs(at.x - place.x), kBoothHalfWidth) << dancer->name();
            EXPECT_GT(at.y, place.y - kBelowPlace) << dancer->name() << " sank through its tier";
            EXPECT_LT(at.y, place.y + kAbovePlace) << dancer->name();
        }
    }
}

}  // namespace
}  // namespace hh
