// The 5000 m climb played by the built-in player, one climb per seed.
//   bench_summit_runs [--level N] [--seeds A-B] [--frames N] [--jobs N] [--trace [K]] [--calib]
// Defaults: level 10 (5000 m), seeds 1 to 20, at most 400000 frames a climb, 6 climbs at once.
// Prints one line per seed (won or how it ended, the height record, frames, leaps, falls and the
// falls that still ended on a hold) and the summary: wins, median (and mean) height record,
// mean frames of a win. --trace adds, for each death, the last K leaps (default 6) before it:
// where the climber hung, what the player aimed at and expected, what it caught, and at the
// death the camera against the climber. --calib adds how far the leap prediction strays from
// the real flight (centre of mass and hands, 10, 20 and 30 frames in) and a table of the
// player's leaps by expected flight time and miss: how many reached their hold, how many
// ended in a death.
//
// Each climb is a fork of this process with its own Engine and data folder: the game's
// components reach each other through static instances, so two climbs may not share a process.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "camera/camera_control.hpp"
#include "climb/game_control.hpp"
#include "climber/leap_prediction.hpp"
#include "climber/player_physics_control.hpp"
#include "data/data_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/rigid_body.hpp"
#include "support/forked_runs.hpp"
#include "support/temp_game.hpp"

namespace hh {
namespace {

// A hand catches a hold when their triggers meet: the hand's radius plus the hold's (m).
constexpr float kCatchReach = 0.22f + 0.32f;

struct Options {
    int level = 10;
    std::uint64_t firstSeed = 1;
    std::uint64_t lastSeed = 20;
    long long frames = 400000;
    int jobs = 6;
    int trace = 0;  // leaps shown before each death
    bool calib = false;  // report how far the leap prediction was off
};

// The whole climber's centre of mass and its two hands, in world space.
struct Pose {
    Vec2 centre;
    Vec2 hands[2];  // left, right
};

Pose PoseOf(const PlayerPhysicsControl& pc) {
    const RigidBody* parts[] = {pc.playerBody, pc.playerLegLeft, pc.playerLegRight, pc.playerArmLeft, pc.playerArmRight};
    Pose p;
    float mass = 0.0f;
    for (const RigidBody* b : parts) {
        p.centre += b->worldCenterOfMass() * b->mass();
        mass += b->mass();
    }
    p.centre = p.centre / mass;
    const SceneObject& l = pc.playerArmLeft->object();
    const SceneObject& r = pc.playerArmRight->object();
    p.hands[0] = l.position() + l.up() * 0.5f;
    p.hands[1] = r.position() + r.up() * 0.5f;
    return p;
}

// Prediction against flight, over every leap of a climb: frames 10, 20 and 30 of the flight.
struct Calibration {
    static constexpr int kFrames = 90;
    double centreError[3] = {};
    double handError[3] = {};
    long long flights[3] = {};
    // Leaps by the player's expected flight time and miss to its target: how many, how many
    // came within catching reach of that target, and how many ended in a death, not a catch.
    static constexpr int kTimes = 7;
    static constexpr int kMisses = 5;
    static constexpr int kCells = kTimes * kMisses;
    static constexpr float kTimeEdges[kTimes] = {0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.8f, 1e9f};
    static constexpr float kMissEdges[kMisses] = {0.1f, 0.2f, 0.3f, 0.45f, 1e9f};
    long long aimed[kCells] = {};
    long long reached[kCells] = {};
    long long fatal[kCells] = {};
    static int Cell(float time, float miss) {
        int a = 0, b = 0;
        while (a < kTimes - 1 && time >= kTimeEdges[a]) ++a;
        while (b < kMisses - 1 && miss >= kMissEdges[b]) ++b;
        return a * kMisses + b;
    }
};

// One leap as seen from outside the climber: where it hung, what the player meant to reach and
// what happened next.
struct Leap {
    long long frame = 0;
    float heldY = 0.0f;
    Vec2 hand;           // the held hand at the leap
    Vec2 centre;         // the climber object
    AutoPlayer::Choice choice;
    bool caught = false;
    Vec2 caughtAt;       // the hold caught after it
    long long flightFrames = 0;
};

std::string Format(const char* fmt, auto... args) {
    char line[512];
    std::snprintf(line, sizeof line, fmt, args...);
    return line;
}

// Runs one climb and returns its report: a result line "R won height frames cause" and, with
// tracing, the story of each death.
std::string RunClimb(const Options& o, std::uint64_t seed) {
    std::string out;
    {
        bench::TempGame game("summit", seed);
        Engine& engine = game.engine();
        game.Boot();
        AutoPlayer player;
        long long frames = 0;
        auto step = [&] {
            engine.input().BeginFrame();
            player.Feed(engine, engine.input());
            engine.Step();
            ++frames;
        };
        step();
        step();
        if (o.level != 0 && DataManager::instance != nullptr && GameControl::instance != nullptr) {
            DataManager::instance->ChangeLevel(o.level);
            GameControl::instance->ResetScene();
            step();
            step();
        }
        std::deque<Leap> leaps;
        Calibration cal;
        LeapPrediction before;   // the prediction from the pose before the latest step
        LeapPrediction flight;   // the prediction the current flight started from
        int flightFrame = -1;    // frames into the current flight
        bool inFlight = false;
        int flightCell = -1;     // the calibration cell of the latest leap, until it is settled
        int pendingCell = -1;    // the same, until a catch or a death
        Vec2 flightTarget;
        float flightMiss = 0.0f;
        float flightClosest = 1e9f;
        auto endFlight = [&] {
            if (!inFlight) return;
            inFlight = false;
            if (flightCell >= 0) {
                ++cal.aimed[flightCell];
                if (flightClosest < kCatchReach) ++cal.reached[flightCell];
            }
        };
        bool wasGripping = true;
        float lastCamY = 0.0f;
        const char* cause = "frames";
        float height = 0.0f;
        long long leapCount = 0, fallCount = 0, rescueCount = 0;
        bool falling = false;
        float leftFrom = 0.0f;
        for (;;) {
            GameControl* gc = GameControl::instance;
            if (gc == nullptr) {
                cause = "no-scene";
                break;
            }
            const auto* pc = gc->playerActive->GetComponent<PlayerPhysicsControl>();
            height = pc->heightRecord;
            if (gc->levelWon) {
                cause = "won";
                break;
            }
            if (pc->isStarted && !pc->isAlive) {
                if (pendingCell >= 0) ++cal.fatal[pendingCell];
                const float camY = gc->cam->position().y;
                const float y = pc->object().position().y;
                cause = camY - y > CameraControl::kFallLimit ? "fall-out-of-view" : "floor-or-below-0";
                if (o.trace > 0) {
                    out += Format("seed %llu death at frame %lld: %s, climber y %.2f, camera y %.2f (%.1f m/s), record %.2f\n",
                                  static_cast<unsigned long long>(seed), frames, cause, y, camY,
                                  (camY - lastCamY) * 60.0f, height);
                    for (const Leap& l : leaps) {
                        out += Format("  leap f%lld held %.2f hand (%.2f,%.2f) body (%.2f,%.2f) | aim %s (%.2f,%.2f) miss %.2f "
                                      "in %.2f s, after %lld f | %s",
                                      l.frame, l.heldY, l.hand.x, l.hand.y, l.centre.x, l.centre.y, l.choice.what,
                                      l.choice.target.x, l.choice.target.y, l.choice.miss, l.choice.flight, l.choice.heldFrames,
                                      l.caught ? "caught" : "no catch");
                        if (l.caught)
                            out += Format(" (%.2f,%.2f) after %lld f (%+.2f m)", l.caughtAt.x, l.caughtAt.y, l.flightFrames,
                                          l.caughtAt.y - l.heldY);
                        out += "\n";
                    }
                }
                break;
            }
            if (frames >= o.frames) break;
            lastCamY = gc->cam->position().y;
            if (o.calib && pc->isGripping && pc->isStarted) before = LeapPrediction::Now(*pc);
            step();
            if (GameControl::instance != gc) continue;
            if (o.calib && pc->isStarted) {
                if (wasGripping && !pc->isGripping) {
                    endFlight();
                    flight = before;
                    flightFrame = -1;  // this frame's pose is the leap's own: flight time 0
                    flightTarget = player.lastChoice().target;
                    flightMiss = player.lastChoice().miss;
                    const std::string what = player.lastChoice().what;
                    flightCell = what == "hold" ? Calibration::Cell(player.lastChoice().flight, flightMiss) : -1;
                    pendingCell = flightCell;
                    flightClosest = 1e9f;
                    inFlight = true;
                }
                if (inFlight && !pc->isGripping) {
                    ++flightFrame;
                    const Pose p = PoseOf(*pc);
                    const float t = static_cast<float>(flightFrame) / 60.0f;
                    for (const Vec2 h : p.hands) flightClosest = std::min(flightClosest, (h - flightTarget).Length());
                    if (flightFrame % 10 == 0 && flightFrame >= 10 && flightFrame <= 30) {
                        const int k = flightFrame / 10 - 1;
                        cal.centreError[k] += (p.centre - flight.CentreAt(t)).Length();
                        // The model draws one point for both hands: how far the nearer hand is.
                        const Vec2 predicted = flight.HandsAt(t);
                        cal.handError[k] += std::min((p.hands[0] - predicted).Length(), (p.hands[1] - predicted).Length());
                        ++cal.flights[k];
                    }
                    if (flightFrame >= Calibration::kFrames) endFlight();
                }
                if (pc->isGripping) pendingCell = -1;
                if (pc->isGripping && inFlight) {
                    const Pose p = PoseOf(*pc);
                    for (const Vec2 h : p.hands) flightClosest = std::min(flightClosest, (h - flightTarget).Length());
                    endFlight();
                }
            }
            // Leaps and catches, for the trace.
            if (o.trace > 0 && pc->isStarted) {
                if (wasGripping && !pc->isGripping) {
                    Leap l;
                    l.frame = frames;
                    l.heldY = pc->gripPointNow().y;
                    l.hand = {pc->gripPointNow().x, pc->gripPointNow().y};
                    l.centre = pc->object().position();
                    l.choice = player.lastChoice();
                    leaps.push_back(l);
                    while (static_cast<int>(leaps.size()) > o.trace) leaps.pop_front();
                } else if (!wasGripping && pc->isGripping && !leaps.empty() && pc->lastGrippedGrip() != nullptr) {
                    Leap& l = leaps.back();
                    l.caught = true;
                    l.caughtAt = pc->lastGrippedGrip()->position();
                    l.flightFrames = frames - l.frame;
                }
            }
            // Falls: flights that took the climber 3 m below the hold it leapt from, and those of
            // them that still ended on a hold.
            if (pc->isStarted && wasGripping && !pc->isGripping) {
                ++leapCount;
                falling = false;
                leftFrom = pc->gripPointNow().y;
            }
            if (!pc->isGripping && pc->isStarted && !falling && pc->object().position().y < leftFrom - 3.0f) {
                falling = true;
                ++fallCount;
            }
            if (pc->isGripping && !wasGripping && falling) {
                ++rescueCount;
                falling = false;
            }
            wasGripping = pc->isGripping;
        }
        if (o.calib) {
            out += "C";
            for (int k = 0; k < 3; ++k) out += Format(" %.4f %.4f %lld", cal.centreError[k], cal.handError[k], cal.flights[k]);
            for (int b = 0; b < Calibration::kCells; ++b)
                out += Format(" %lld %lld %lld", cal.aimed[b], cal.reached[b], cal.fatal[b]);
            out += "\n";
        }
        out += Format("R %d %.2f %lld %s %lld %lld %lld\n", cause == std::string("won") ? 1 : 0, height, frames, cause, leapCount,
                      fallCount, rescueCount);
    }
    return out;
}

struct Result {
    std::uint64_t seed;
    bool won;
    float height;
    long long frames;
    std::string cause;
    long long leaps, falls, rescues;
};

int Run(const Options& o) {
    std::vector<Result> results;
    Calibration cal;
    auto finish = [&](std::uint64_t seed, const std::string& text, bool ok) {
        Result r{seed, false, 0.0f, 0, "crashed", 0, 0, 0};
        size_t from = 0;
        while (ok && from < text.size()) {
            size_t to = text.find('\n', from);
            if (to == std::string::npos) to = text.size();
            const std::string line = text.substr(from, to - from);
            from = to + 1;
            if (line.rfind("R ", 0) == 0) {
                int won = 0;
                char cause[64] = {};
                std::sscanf(line.c_str(), "R %d %f %lld %63s %lld %lld %lld", &won, &r.height, &r.frames, cause, &r.leaps, &r.falls,
                            &r.rescues);
                r.won = won != 0;
                r.cause = cause;
            } else if (line.rfind("C ", 0) == 0) {
                const char* p = line.c_str() + 1;
                int used = 0;
                for (int k = 0; k < 3; ++k) {
                    double ce = 0, he = 0;
                    long long n = 0;
                    std::sscanf(p, "%lf %lf %lld%n", &ce, &he, &n, &used);
                    p += used;
                    cal.centreError[k] += ce;
                    cal.handError[k] += he;
                    cal.flights[k] += n;
                }
                for (int b = 0; b < Calibration::kCells; ++b) {
                    long long a = 0, h = 0, d = 0;
                    std::sscanf(p, "%lld %lld %lld%n", &a, &h, &d, &used);
                    p += used;
                    cal.aimed[b] += a;
                    cal.reached[b] += h;
                    cal.fatal[b] += d;
                }
            } else {
                std::printf("%s\n", line.c_str());
            }
        }
        std::printf("seed %-4llu %-18s height %8.2f  frames %-7lld leaps %-5lld falls %-4lld caught in a fall %lld\n",
                    static_cast<unsigned long long>(r.seed), r.cause.c_str(), r.height, r.frames, r.leaps, r.falls, r.rescues);
        std::fflush(stdout);
        results.push_back(r);
    };
    const size_t count = o.lastSeed >= o.firstSeed ? static_cast<size_t>(o.lastSeed - o.firstSeed + 1) : 0;
    const bool ran = bench::RunForked(
        count, o.jobs, [&](size_t i) { return RunClimb(o, o.firstSeed + i); },
        [&](size_t i, const std::string& text, bool ok) { finish(o.firstSeed + i, text, ok); });
    if (!ran) return 2;
    if (o.calib) {
        for (int k = 0; k < 3; ++k) {
            const double n = static_cast<double>(std::max(1LL, cal.flights[k]));
            std::printf("flight frame %d: %lld flights, centre off by %.3f m, the nearer hand off by %.3f m (means)\n", (k + 1) * 10,
                        cal.flights[k], cal.centreError[k] / n, cal.handError[k] / n);
        }
        std::printf("leaps for a hold by expected flight time (rows, s) and miss (columns, m): leaps, %% whose hand came\n"
                    "within %.2f m of the hold, %% that ended in a death\n%-8s",
                    kCatchReach, "");
        for (int b = 0; b < Calibration::kMisses; ++b) std::printf("  < %-18.2f", Calibration::kMissEdges[b] > 100 ? 99.0 : Calibration::kMissEdges[b]);
        std::printf("\n");
        for (int a = 0; a < Calibration::kTimes; ++a) {
            std::printf("< %-6.1f", Calibration::kTimeEdges[a] > 100 ? 99.0 : Calibration::kTimeEdges[a]);
            for (int b = 0; b < Calibration::kMisses; ++b) {
                const int c = a * Calibration::kMisses + b;
                const double n = static_cast<double>(std::max(1LL, cal.aimed[c]));
                std::printf("  %5lld %5.1f %5.2f   ", cal.aimed[c], 100.0 * cal.reached[c] / n, 100.0 * cal.fatal[c] / n);
            }
            std::printf("\n");
        }
    }
    std::sort(results.begin(), results.end(), [](const Result& a, const Result& b) { return a.height < b.height; });
    int wins = 0;
    long long winFrames = 0;
    for (const Result& r : results) {
        if (!r.won) continue;
        ++wins;
        winFrames += r.frames;
    }
    const size_t n = results.size();
    double sum = 0.0;
    long long leaps = 0, falls = 0, rescues = 0;
    for (const Result& r : results) {
        sum += r.height;
        leaps += r.leaps;
        falls += r.falls;
        rescues += r.rescues;
    }
    const float median = n == 0 ? 0.0f : n % 2 == 1 ? results[n / 2].height : 0.5f * (results[n / 2 - 1].height + results[n / 2].height);
    std::printf("level %d, seeds %llu to %llu, at most %lld frames: %d wins of %zu, median height %.1f m (mean %.1f m), "
                "mean frames of a win %lld (%.0f s)\n",
                o.level, static_cast<unsigned long long>(o.firstSeed), static_cast<unsigned long long>(o.lastSeed), o.frames,
                wins, n, median, n > 0 ? sum / static_cast<double>(n) : 0.0, wins > 0 ? winFrames / wins : 0LL, wins > 0 ? static_cast<double>(winFrames) / wins / 60.0 : 0.0);
    std::printf("%lld leaps, %lld of them fell 3 m below the hold left (%.1f %%), %lld of those falls ended on a hold (%.1f %%)\n", leaps, falls,
                leaps > 0 ? 100.0 * static_cast<double>(falls) / static_cast<double>(leaps) : 0.0, rescues,
                falls > 0 ? 100.0 * static_cast<double>(rescues) / static_cast<double>(falls) : 0.0);
    return 0;
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--level" && hasValue) {
            o.level = std::atoi(argv[++i]);
        } else if (a == "--seeds" && hasValue) {
            unsigned long long first = 0, last = 0;
            if (std::sscanf(argv[++i], "%llu-%llu", &first, &last) != 2 || first > last) return false;
            o.firstSeed = first;
            o.lastSeed = last;
        } else if (a == "--frames" && hasValue) {
            o.frames = std::atoll(argv[++i]);
        } else if (a == "--jobs" && hasValue) {
            o.jobs = std::clamp(std::atoi(argv[++i]), 1, 6);
        } else if (a == "--calib") {
            o.calib = true;
        } else if (a == "--trace") {
            o.trace = 6;
            if (hasValue && argv[i + 1][0] != '-') o.trace = std::max(1, std::atoi(argv[++i]));
        } else {
            return false;
        }
    }
    return o.level >= 0 && o.level <= 21 && o.frames > 0;
}

}  // namespace
}  // namespace hh

int main(int argc, char** argv) {
    hh::Options o;
    if (!hh::Parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: %s [--level N] [--seeds A-B] [--frames N] [--jobs N (1 to 6)] [--trace [K]]\n", argv[0]);
        return 2;
    }
    return hh::Run(o);
}
