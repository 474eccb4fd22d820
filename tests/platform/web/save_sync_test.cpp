// When the browser's stored copy of the data folder is written again.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/web/save_sync.hpp"

namespace hh {
namespace {

// A stand-in for the browser: counts the stores started; the test ends them.
struct Fixture {
    std::uint64_t writes = 0;
    int started = 0;
    SaveSync sync{[this] { ++started; }, [this] { return writes; }};
};

TEST(SaveSyncTest, AFrameWithACompletedWriteStartsOneStore) {
    Fixture f;
    f.sync.AfterFrame();
    EXPECT_EQ(f.started, 0);  // nothing written: nothing to store
    f.writes = 2;             // two saves in one frame: one store
    f.sync.AfterFrame();
    EXPECT_EQ(f.started, 1);
    EXPECT_TRUE(f.sync.storing());
    f.sync.StoreFinished(true);
    EXPECT_FALSE(f.sync.unstored());
    for (int i = 0; i < 5; ++i) f.sync.AfterFrame();
    EXPECT_EQ(f.started, 1);  // and nothing more until the next write
}

TEST(SaveSyncTest, AWriteDuringARunningStoreIsFollowedByAnotherStore) {
    Fixture f;
    f.writes = 1;
    f.sync.AfterFrame();
    ASSERT_EQ(f.started, 1);
    // Frames go on while the store runs; a save completes meanwhile. Only one store at a time.
    f.writes = 2;
    f.sync.AfterFrame();
    f.sync.AfterFrame();
    EXPECT_EQ(f.started, 1);
    f.sync.StoreFinished(true);
    EXPECT_TRUE(f.sync.unstored());  // the running store may have read the folder before it
    f.sync.AfterFrame();
    EXPECT_EQ(f.started, 2);
    f.sync.StoreFinished(true);
    EXPECT_FALSE(f.sync.unstored());
}

TEST(SaveSyncTest, AFailedStoreIsTriedAgainAfterAPauseNotEveryFrame) {
    Fixture f;
    f.writes = 1;
    f.sync.AfterFrame();
    f.sync.StoreFinished(false);
    EXPECT_EQ(f.sync.failures(), 1);
    EXPECT_TRUE(f.sync.unstored());
    for (int i = 0; i < SaveSync::kRetryFrames; ++i) f.sync.AfterFrame();
    EXPECT_EQ(f.started, 1);
    f.sync.AfterFrame();
    EXPECT_EQ(f.started, 2);
    f.sync.StoreFinished(true);
    EXPECT_FALSE(f.sync.unstored());
}

TEST(SaveSyncTest, AStoreThatEndsAtOnceIsHandled) {
    // Without a database the browser reports the end inside the call that starts the store.
    std::uint64_t writes = 1;
    int started = 0;
    SaveSync* self = nullptr;
    SaveSync sync([&] { ++started; self->StoreFinished(true); }, [&] { return writes; });
    self = &sync;
    sync.AfterFrame();
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(sync.storing());
    EXPECT_FALSE(sync.unstored());
    sync.AfterFrame();
    EXPECT_EQ(started, 1);
}

}  // namespace
}  // namespace hh
