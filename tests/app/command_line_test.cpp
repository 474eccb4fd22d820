// The game's command line, run as a real process.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "support/run_game.hpp"
#include "support/temp_dir.hpp"

namespace hh {
namespace {

using test::RunGameBinary;

// Counts newline characters, so text after the last newline is not counted: "a\nb" gives 1. A
// message that must be one line therefore has to end with its newline too.
int Lines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

TEST(CommandLineTest, HelpListsEveryOption) {
    const auto run = RunGameBinary({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    // EXPECT rather than ASSERT lets one run of the program report every option that the help text
    // lacks, each by name.
    for (const char* opt : {"--data-dir", "--seed", "--headless", "--frames", "--size", "--mute", "--replay", "--record",
                            "--autoplay", "--state", "--screenshot", "--debug-boot", "--help", "--version"})
        EXPECT_NE(run.out.find(opt), std::string::npos) << opt;
}

// One short line that names the program: a bad value is never echoed whole.
void ExpectOneRefusalLine(const test::GameRun& run, int exitCode) {
    EXPECT_EQ(run.exitCode, exitCode);
    // The whole of stderr is checked, so a second diagnostic from anywhere in the process fails
    // the test as well.
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    // rfind with position 0 can match only at the very start, so this is a prefix test: the same
    // words further along would give npos, not 0.
    EXPECT_EQ(run.err.rfind("handhold: ", 0), 0u) << run.err;
    // The limit counts everything on the line, including any path the message names. A message
    // that echoed the 100000-digit seed would go far past it.
    EXPECT_LT(run.err.size(), 160u) << run.err;
}

TEST(CommandLineTest, AnUnknownOptionOrABadValuePrintsOneLineAndFails) {
    test::TempDir dir;
    // Several numbers in the table sit one past an integer limit: 2147483648 is 2^31,
    // 9223372036854775808 is 2^63 and 18446744073709551616 is 2^64. A parser that wrapped would
    // read the last as 0 and accept it as a seed. The screenshot row is well formed by itself but
    // asks for frame 50 of a 5-frame run.
    const std::string data = dir.File("data");
    // Rows that would otherwise run are headless and short, so a value that slips through ends
    // the run with status 0 instead of hanging or opening a window.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--frames", "ten"}, {"--frames", "-3"}, {"--seed", "x"}, {"--size", "540by960"},
        {"--size", "0x960"}, {"--screenshot", "five.png"}, {"--screenshot", "0:f.png"},
        {"--headless", "--frames", "1", "--data-dir", data, "--seed", "-1"},
        {"--headless", "--frames", "1", "--data-dir", data, "--seed", "99999999999999999999"},
        {"--headless", "--frames", "1", "--data-dir", data, "--seed", "18446744073709551616"},
        {"--headless", "--frames", "1", "--data-dir", data, "--seed", ""},
        {"--headless", "--frames", "1", "--data-dir", data, "--seed", std::string(100000, '7')},
        {"--headless", "--data-dir", data, "--frames", "0"},
        {"--headless", "--data-dir", data, "--frames", ""},
        {"--headless", "--data-dir", data, "--frames", "2147483648"},
        {"--headless", "--data-dir", data, "--frames", "9223372036854775808"},
        {"--headless", "--data-dir", data, "--frames", "18446744073709551616"},
        {"--headless", "--data-dir", data, "--frames", "99999999999999999999"},
        {"--headless", "--frames", "1", "--data-dir", ""},
        {"--headless", "--frames", "1", "--data-dir", data, "--state", ""},
        {"--headless", "--frames", "1", "--data-dir", data, "--record", ""},
        {"--headless", "--frames", "1", "--data-dir", data, "--replay", ""},
        {"--headless", "--frames", "1", "--data-dir", data, "--size", ""},
        {"--headless", "--frames", "5", "--data-dir", data, "--screenshot", "50:" + dir.File("x.png")},
    };
    for (const auto& args : bad) {
        std::string shown;
        // Each argument is cut to 40 characters for the trace, which keeps the row with the huge
        // seed readable when it fails.
        for (const std::string& a : args) shown += " \"" + a.substr(0, 40) + "\"";
        SCOPED_TRACE(shown);
        ExpectOneRefusalLine(RunGameBinary(args), 2);
    }
}

// Every output path is checked before the first frame: the refused run starts nothing (no data
// folder), and neither truncates nor creates any other output it was given.
TEST(CommandLineTest, AnUnusableOutputPathIsRefusedBeforeTheFirstFrame) {
    test::TempDir dir;
    // `option` and `value` make up the bad output, and `said` is the part of the message that must
    // show which path was refused or why.
    struct Case {
        std::string option, value, said;
    };
    const Case cases[] = {
        {"--state", "/proc/x", "/proc/x"},
        {"--state", dir.path(), "is a folder"},
        {"--record", dir.File("nowhere/r.txt"), "nowhere/r.txt"},
        {"--screenshot", "1:" + dir.File("nowhere/x.png"), "nowhere/x.png"},
        {"--screenshot", "1:" + dir.path(), "is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option + " " + c.value);
        {
            // The file is written afresh for each case, so damage done in one case cannot make the
            // next one fail.
            std::FILE* f = std::fopen(dir.File("keep.txt").c_str(), "w");
            std::fputs("keep\n", f);
            std::fclose(f);
        }
        // Two usable outputs go along with the bad one. The map sorts by option, so --record comes
        // before --screenshot and --state on the command line: a game that opened its outputs one
        // after another would already have emptied keep.txt when it reached the bad path.
        std::map<std::string, std::string> outputs = {{"--record", dir.File("keep.txt")}, {"--state", dir.File("s.json")}};
        // Replaces the usable value when the option is --record or --state, and adds a third
        // output when it is --screenshot.
        outputs[c.option] = c.value;
        std::vector<std::string> args = {"--headless", "--frames", "2", "--data-dir", dir.File("data")};
        for (const auto& [option, value] : outputs) args.insert(args.end(), {option, value});
        const auto run = RunGameBinary(args);
        ExpectOneRefusalLine(run, 2);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("data"))) << "the run started";
        EXPECT_FALSE(std::filesystem::exists(dir.File("s.json")));
        EXPECT_EQ(test::ReadFile(dir.File("keep.txt")), "keep\n");
    }
}

// What sits at a name, as lstat sees it (a link is not followed).
mode_t TypeAt(const std::string& path) {
    // Masking with S_IFMT drops the permission bits, so the result compares directly with S_IFIFO,
    // S_IFSOCK or S_IFREG. The 0 for a name that cannot be examined equals none of these.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// An output that exists and is not a regular file is refused before the run and left as it
// is: a rename over it would replace a device node (as root, even /dev/full) with a file, and
// opening a pipe for writing waits for a reader forever. Every node here lives in the test's
// own folder; the device is a copy of /dev/null's numbers, made where mknod is allowed.
TEST(CommandLineTest, AnOutputThatIsADevicePipeOrSocketIsRefusedAndLeftAsItIs) {
    test::TempDir dir;
    // `type` is what TypeAt must still report after the run, and `said` is the text that follows
    // the path in the message.
    struct Node {
        const char* name;
        mode_t type;
        const char* said;
    };
    std::vector<Node> nodes = {{"pipe", S_IFIFO, "is a named pipe, not a regular file"},
                               {"sock", S_IFSOCK, "is a socket, not a regular file"}};
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string at = dir.File("sock");
        // The strict comparison keeps one byte for the terminating zero. string::copy does not
        // write one; it comes from the zero-initialised `addr`.
        ASSERT_LT(at.size(), sizeof addr.sun_path);
        at.copy(addr.sun_path, at.size());
        // bind is what creates the socket file at the path; nothing needs to listen on it.
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);  // the socket file stays
    }
    // Where mknod fails, the device is left out and the test goes on with the pipe and the socket:
    // 2 nodes by 4 options, 8 runs instead of 12.
    if (::mknod(dir.File("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0)
        nodes.push_back({"null", S_IFCHR, "is a device, not a regular file"});
    for (const Node& node : nodes) {
        const std::string path = dir.File(node.name);
        // A screenshot's value carries its frame number, as in "1:PATH", so the checks below use
        // `path` and not `value`.
        const std::vector<std::pair<std::string, std::string>> outputs = {
            {"--state", path}, {"--record", path}, {"--audio-out", path}, {"--screenshot", "1:" + path}};
        for (const auto& [option, value] : outputs) {
            SCOPED_TRACE(option + " " + node.name);
            const auto run =
                RunGameBinary({"--headless", "--frames", "2", "--data-dir", dir.File("data"), option, value});
            ExpectOneRefusalLine(run, 2);
            EXPECT_NE(run.err.find(path + ": " + node.said), std::string::npos) << run.err;
            EXPECT_EQ(TypeAt(path), node.type) << "replaced";
            EXPECT_FALSE(std::filesystem::exists(dir.File("data"))) << "the run started";
            EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
        }
    }
}

// A link given as an output is replaced itself, as a rename does: the file it points at keeps
// its bytes. A link planted at PATH.tmp is not written through either.
TEST(CommandLineTest, AnOutputThatIsALinkIsReplacedAndItsTargetNeverWritten) {
    test::TempDir dir;
    // Puts fresh bytes in the target, then clears the link's name, because create_symlink fails on
    // a name that exists. remove deletes a link itself, not the file it points at.
    auto plant = [&](const std::string& link) {
        std::FILE* f = std::fopen(dir.File("target").c_str(), "w");
        std::fputs("keep\n", f);
        std::fclose(f);
        std::filesystem::remove(dir.File(link));
        std::filesystem::create_symlink(dir.File("target"), dir.File(link));
    };
    struct Case {
        // `link` is the name where the link is planted: the output's own name, or the temporary
        // name beside it.
        std::string option, value, link;
    };
    const Case cases[] = {
        {"--state", dir.File("out"), "out"},
        {"--state", dir.File("out"), "out.tmp"},
        {"--record", dir.File("out"), "out"},
        {"--audio-out", dir.File("out"), "out"},
        {"--screenshot", "1:" + dir.File("out"), "out"},
        {"--screenshot", "1:" + dir.File("out"), "out.tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option + " with a link at " + c.link);
        // When the link goes to out.tmp, plant does not touch `out`. A file left there by the case
        // before would satisfy the type and size checks even if this run wrote nothing.
        std::filesystem::remove(dir.File("out"));
        plant(c.link);
        const auto run = RunGameBinary({"--headless", "--frames", "2", "--data-dir", dir.File("data"), c.option, c.value});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(TypeAt(dir.File("out")), S_IFREG);
        EXPECT_GT(std::filesystem::file_size(dir.File("out")), 0u);
        // exists follows links and is false for one whose target is gone, so is_symlink is asked
        // as well.
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.tmp")) || std::filesystem::is_symlink(dir.File("out.tmp")));
        EXPECT_EQ(test::ReadFile(dir.File("target")), "keep\n") << "written through the link";
    }
}

TEST(CommandLineTest, AnUnusableDataFolderIsNamedInOneLineBeforeTheBoot) {
    test::TempDir dir;
    {
        std::FILE* f = std::fopen(dir.File("afile").c_str(), "w");
        std::fclose(f);
    }
    // In turn: a regular file, a device, a path that runs through a regular file, and a name of
    // 300 characters, longer than the 255 bytes that common Linux file systems allow.
    std::vector<std::string> folders = {dir.File("afile"), "/dev/null", dir.File("afile/sub"),
                                        dir.File(std::string(300, 'a'))};
    if (::geteuid() != 0) {  // root reads every folder
        std::filesystem::create_directory(dir.File("locked"));
        std::filesystem::permissions(dir.File("locked"), std::filesystem::perms::none);
        folders.push_back(dir.File("locked"));
    }
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder.substr(0, 60));
        const auto run =
            RunGameBinary({"--headless", "--frames", "2", "--data-dir", folder, "--state", dir.File("s.json")});
        // Status 1, where a refused command line gives 2. The checks are spelled out here because
        // the message holds the folder in full, and the 300-character name alone breaks the
        // 160-character limit of ExpectOneRefusalLine.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(Lines(run.err), 1) << run.err;
        EXPECT_EQ(run.err.rfind("handhold: data folder " + folder + ": ", 0), 0u) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("s.json"))) << "the run started";
    }
    // Gives the owner access again, since deleting a folder tree means reading the folders in it.
    // The condition must match the one above: "locked" exists only then, and permissions throws on
    // a missing path.
    if (::geteuid() != 0) std::filesystem::permissions(dir.File("locked"), std::filesystem::perms::owner_all);
}

TEST(CommandLineTest, AReplayThatIsNotARegularReadableFileIsRefused) {
    test::TempDir dir;
    // A folder and a device are not regular files. /proc/self/mem does report itself as one, but
    // reading it from the start fails, even for root, so it covers the unreadable case.
    for (const std::string& replay : {dir.path(), std::string("/dev/null"), std::string("/proc/self/mem")}) {
        SCOPED_TRACE(replay);
        const auto run = RunGameBinary({"--headless", "--frames", "2", "--data-dir", dir.File("data"), "--replay",
                                        replay, "--state", dir.File("s.json")});
        ExpectOneRefusalLine(run, 2);
        EXPECT_NE(run.err.find(replay), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("s.json"))) << "the run started";
    }
}

TEST(CommandLineTest, AMalformedReplayLineIsReportedWithItsNumberAndTheRunDoesNotStart) {
    test::TempDir dir;
    {
        std::FILE* f = std::fopen(dir.File("r.txt").c_str(), "w");
        // The first line is valid and the second has X = 2, outside 0 to 1, so the number reported
        // must be 2. Both lines are for frames after the 3 this run asks for, so the error can
        // only come from reading the file ahead of play.
        std::fputs("5 touch 0.5 0.5\n6 touch 2 0.5\n", f);
        std::fclose(f);
    }
    const auto run = RunGameBinary({"--headless", "--frames", "3", "--data-dir", dir.File("data"), "--replay",
                                    dir.File("r.txt"), "--state", dir.File("s.json")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("r.txt:2: touch X and Y must be numbers from 0 to 1"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("s.json"))) << "nothing ran";
}

TEST(CommandLineTest, WithoutADisplayTheWindowedGameSaysSoAndExits) {
    test::TempDir dir;
    // Without --headless the game has to open a window. The single frame keeps the run short
    // should one open after all.
    const auto run = RunGameBinary({"--frames", "1", "--data-dir", dir.path()}, {"DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("handhold: cannot open a window"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace hh
