// The "pool" section of the state dump.
#include <gtest/gtest.h>

#include "effects/pool_state.hpp"
#include "pool_fixture.hpp"

namespace hh::test {
namespace {

TEST(PoolState, NullWithoutAPoolThenEveryTagInQueueOrder) {
    {
        SceneTest bare;
        EXPECT_TRUE(PoolStateJson().is_null());
    }
    PoolScene t({{"EffectWallDirt", Builder(BuildTestPuff), 2}, {"WinEffect", Builder(BuildTestSparks), 0}});
    t.Spawn("EffectWallDirt", {2.0f, 6.5f});
    const nlohmann::json pool = PoolStateJson();
    // A defined tag that built nothing is listed, empty; the spawned object went to the back.
    const nlohmann::json expected = {
        {"EffectWallDirt", {{{"active", false}, {"x", 0.0}, {"y", 0.0}}, {{"active", true}, {"x", 2.0}, {"y", 6.5}}}},
        {"WinEffect", nlohmann::json::array()}};
    EXPECT_EQ(pool, expected) << pool.dump();
}

}  // namespace
}  // namespace hh::test
