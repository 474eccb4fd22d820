// Sprites decoded on first need: the size comes from the PNG header alone, the pixels match an
// immediate decode, a file that goes bad after its header draws nothing, and however many
// threads need a sprite at once it is decoded once.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/assets.hpp"
#include "platform/core/asset_root.hpp"
#include "platform/core/engine.hpp"
#include "platform/video/sprite.hpp"
#include "support/scene_test.hpp"

namespace hh {
namespace {

using test::QuietConfig;
using test::TempDir;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A 37 x 23 image whose every pixel differs, with alpha from clear to opaque, saved by
// SDL_image in `format` (RGBA32 keeps the alpha, RGB24 makes a file with none).
std::string SaveGradient(const TempDir& dir, const std::string& name, Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<Uint8>(x * 7);
            p[1] = static_cast<Uint8>(y * 11);
            p[2] = static_cast<Uint8>(x * y);
            p[3] = static_cast<Uint8>((x + y * s->w) % 256);
        }
    SDL_Surface* saved = SDL_ConvertSurfaceFormat(s, format, 0);
    const std::string path = dir.File(name);
    EXPECT_EQ(IMG_SavePNG(saved, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(saved);
    SDL_FreeSurface(s);
    return path;
}

// The file decoded at once, as sprites were always read.
SDL_Surface* EagerRgba(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (raw == nullptr) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return rgba;
}

TEST(LazySpriteTest, SizeComesFromTheHeaderAndThePixelsMatchAnImmediateDecode) {
    TempDir dir;
    const std::string cases[] = {
        SaveGradient(dir, "alpha.png", SDL_PIXELFORMAT_RGBA32),
        SaveGradient(dir, "opaque.png", SDL_PIXELFORMAT_RGB24),
        AssetPath("art/png/char_07_figure.png"),
        AssetPath("art/png/wall_tile.png"),  // the game's art without alpha
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        SDL_Surface* eager = EagerRgba(path);
        ASSERT_NE(eager, nullptr);
        std::string error;
        const std::shared_ptr<Sprite> lazy = Sprite::Load(path, 64.0f, {0.25f, 0.75f}, &error);
        ASSERT_NE(lazy, nullptr) << error;
        EXPECT_FALSE(lazy->decoded());
        EXPECT_EQ(lazy->width(), eager->w);
        EXPECT_EQ(lazy->height(), eager->h);
        EXPECT_FLOAT_EQ(lazy->worldSize().x, static_cast<float>(eager->w) / 64.0f);
        EXPECT_FALSE(lazy->decoded()) << "the size alone must not decode";

        const std::shared_ptr<Sprite> reference = Sprite::FromPixels(1, 1, {0u});  // decoded from memory
        ASSERT_TRUE(reference->decoded());
        bool allOpaque = true;
        int mismatches = 0;
        for (int y = 0; y < eager->h; ++y)
            for (int x = 0; x < eager->w; ++x) {
                const auto* p = static_cast<const Uint8*>(eager->pixels) + y * eager->pitch + x * 4;
                const Color want{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
                if (lazy->PixelAt(x, y) != want) ++mismatches;
                allOpaque = allOpaque && p[3] == 255;
            }
        EXPECT_EQ(mismatches, 0);
        EXPECT_TRUE(lazy->decoded());
        EXPECT_EQ(lazy->opaque(), allOpaque);
        EXPECT_FALSE(lazy->uniform());
        SDL_FreeSurface(eager);
    }
}

// A file that cannot be trusted from its header fails at load, with the reason SDL_image gives
// for it, exactly as before sprites were decoded late.
TEST(LazySpriteTest, ABadHeaderFailsAtLoadWithTheDecodersReason) {
    TempDir dir;
    const std::string good = ReadBytes(SaveGradient(dir, "good.png", SDL_PIXELFORMAT_RGBA32));
    std::string badCrc = good;
    badCrc[29] = static_cast<char>(badCrc[29] ^ 0x55);
    std::string zeroWide = good;
    zeroWide[16] = zeroWide[17] = zeroWide[18] = zeroWide[19] = '\0';
    const std::pair<const char*, std::string> cases[] = {
        {"text.png", "this is not a png at all"},
        {"short.png", good.substr(0, 20)},
        {"crc.png", badCrc},
        {"zero.png", zeroWide},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        WriteBytes(path, bytes);
        ASSERT_EQ(IMG_Load(path.c_str()), nullptr);
        const std::string expected = IMG_GetError();
        std::string error;
        EXPECT_EQ(Sprite::Load(path, 128.0f, {0.5f, 0.5f}, &error), nullptr);
        EXPECT_EQ(error, expected);
    }
}

TEST(LazySpriteTest, DamagedDataAfterAGoodHeaderDrawsNothingAndSaysSoOnce) {
    TempDir dir;
    const std::string good = ReadBytes(SaveGradient(dir, "good.png", SDL_PIXELFORMAT_RGBA32));
    const std::string path = dir.File("damaged.png");
    // The signature and header whole, then the image data cut short and scrambled.
    std::string damaged = good.substr(0, 33) + good.substr(33, 40);
    for (size_t i = 45; i < damaged.size(); ++i) damaged[i] = static_cast<char>(damaged[i] ^ 0xa5);
    WriteBytes(path, damaged);

    Engine engine(QuietConfig(dir.path()));
    std::shared_ptr<Sprite> sprite = engine.assets().LoadSprite(path);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width(), 37);
    EXPECT_EQ(sprite->height(), 23);
    const auto told = [&] {
        int n = 0;
        for (const std::string& line : engine.log().Lines())
            n += line.find("cannot decode sprite " + path) != std::string::npos ? 1 : 0;
        return n;
    };
    EXPECT_EQ(told(), 0) << "nothing is said before the pixels are needed";

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    const auto alive = std::make_shared<int>(0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sprite->TextureFor(renderer, alive), nullptr);
        EXPECT_EQ(sprite->PixelAt(1, 1), Color::Clear());
        EXPECT_FALSE(sprite->opaque());
        EXPECT_FALSE(sprite->uniform());
    }
    EXPECT_EQ(told(), 1);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

TEST(LazySpriteTest, ThreadsNeedingOneSpriteAtOnceDecodeItOnce) {
    TempDir dir;
    const std::string path = SaveGradient(dir, "shared.png", SDL_PIXELFORMAT_RGBA32);
    for (int round = 0; round < 20; ++round) {
        const std::shared_ptr<Sprite> sprite = Sprite::Load(path, 128.0f, {0.5f, 0.5f}, nullptr);
        ASSERT_NE(sprite, nullptr);
        std::atomic<bool> go{false};
        std::atomic<int> decodes{0};
        std::vector<Color> seen(4);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                while (!go.load()) std::this_thread::yield();
                if (sprite->PendingDecode().Run()) ++decodes;
                seen[static_cast<size_t>(t)] = sprite->PixelAt(36, 22);
            });
        go = true;
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(decodes.load(), 1);
        for (const Color& c : seen) EXPECT_EQ(c, seen[0]);
        EXPECT_FALSE(sprite->PendingDecode().Run()) << "decoded already";
    }
}

TEST(LazySpriteTest, TheBackgroundDecodeTakesEverySpriteAndStopsWithTheCache) {
    TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "s%d.png", i);
        paths.push_back(SaveGradient(dir, name, SDL_PIXELFORMAT_RGBA32));
    }
    Engine engine(QuietConfig(dir.path()));
    Assets& assets = engine.assets();
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (int i = 0; i < 3; ++i) sprites.push_back(assets.LoadSprite(paths[static_cast<size_t>(i)]));
    assets.DecodeInBackground();
    for (int i = 3; i < 6; ++i) sprites.push_back(assets.LoadSprite(paths[static_cast<size_t>(i)]));  // queued as loaded
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto allDecoded = [&] {
        for (const auto& s : sprites)
            if (!s->decoded()) return false;
        return true;
    };
    while (!allDecoded() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(allDecoded());

    // A cache torn down with work queued stops at once; its sprites live on and still draw.
    std::shared_ptr<Sprite> late;
    {
        Assets other(engine.log());
        for (int i = 0; i < 40; ++i) {
            char file[40];
            std::snprintf(file, sizeof file, "art/png/char_%02d_figure.png", i);
            other.LoadSprite(AssetPath(file));
        }
        late = other.LoadSprite(paths[0]);
        other.DecodeInBackground();
    }
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->PixelAt(36, 22), sprites[0]->PixelAt(36, 22));
}

}  // namespace
}  // namespace hh
