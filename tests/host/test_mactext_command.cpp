// The host command build/mactext, run as a user runs it: files in a folder
// of its own, the answer to the overwrite question on standard input.
#include "mactext/help.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// The prompt in the exact bytes the command prints, line ends included. It stands apart from the
// count line because a refused overwrite prints this and nothing more.
const std::string question =
    "This file exists.  Do you want to save by overwriting this?\r\n"
    "Type \"Y\" or \"y\" to overwrite.  \"N\" or \"n\" to abort.\r\n";

// A macro file of three macros as MACPAD saves one.
std::string macro_file() {
    std::string f = "(Z900000";
    f += std::string("\x03\x00\x00\x01", 4) + std::string(52, '\0');
    const uint16_t triggers[] = {0x3B00, 0x1E41, 0x4400};
    for (uint16_t t : triggers) f += {char(t), char(t >> 8)};
    f += std::string(2 * 125, '\0');
    const uint16_t first[] = {0x1E61, 0x1C0D, 0};
    for (uint16_t k : first) f += std::string{char(k), char(k >> 8)} + std::string(28, '\0');
    return f;
}
const std::string listing = "<f1> = <\"a\">\r\n<\"A\"> = <enter>\r\n<f10> =\r\n";

struct Result {
    std::string out;  // standard output
    std::string err;  // standard error: errors and the question
    int exit_code;
};

class Folder : public ::testing::Test {
protected:
    // Process id and test name together keep tests that run at the same time out of each other's
    // files.
    fs::path dir = fs::temp_directory_path() / ("mactext-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // command is started. An existing file is replaced.
    void write(const std::string& name, const std::string& bytes) { std::ofstream(dir / name, std::ios::binary) << bytes; }
    // A file that can't be opened gives nullopt, which keeps a missing file apart from an empty
    // one.
    std::optional<std::string> read(const std::string& name) {
        std::ifstream f(dir / name, std::ios::binary);
        if (!f) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    // The command with `args` in the folder, `input` on standard input;
    // `output` in place of the pipe that catches standard output.
    Result run(const std::string& args, const std::string& input = "", const std::string& output = "") {
        write("input", input);
        const std::string command = "cd '" + dir.string() + "' && '" MACTEXT_COMMAND "' " + args + " < input 2> err" + output;
        FILE* pipe = ::popen(command.c_str(), "r");
        Result r{"", "", -1};
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
        const int status = ::pclose(pipe);
        r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = read("err").value_or("");
        return r;
    }
};

TEST_F(Folder, HelpScreenWithoutNames) {
    const std::string help(mactext_help::text.bytes, mactext_help::text.size - 1);
    for (const char* args : {"", "/?", "A.TXT /? B.MAC C", "/Y"}) {
        const Result r = run(args);
        EXPECT_EQ(r.out, help);
        EXPECT_EQ(r.exit_code, 0);
    }
}

TEST_F(Folder, ListsAndMakesTheSameBytesAgain) {
    write("A.MAC", macro_file());
    Result r = run("A.MAC");
    EXPECT_EQ(r.out, listing);
    EXPECT_EQ(r.exit_code, 0);
    write("A.TXT", r.out);
    r = run("A.TXT B.MAC");
    EXPECT_EQ(r.out, "Macros in the new file: 3\r\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(read("B.MAC"), macro_file());
}

TEST_F(Folder, AsksBeforeOverwriting) {
    const struct {
        const char* input;
        bool overwrites;
    } cases[] = {{"y", true}, {"x1\nY", true}, {"n", false}, {"ab N", false}, {"", false}};
    write("A.TXT", listing);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        write("B.MAC", "old");
        const Result r = run("A.TXT B.MAC", c.input);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.err, question);
        if (c.overwrites) {
            EXPECT_EQ(r.out, "Macros in the new file: 3\r\n");
            EXPECT_EQ(read("B.MAC"), macro_file());
        } else {
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(read("B.MAC"), "old");
        }
    }
}

TEST_F(Folder, ErrorsWriteNothing) {
    write("SHORT.MAC", macro_file().substr(0, 299));
    write("BAD.TXT", "<f1> = a\r\n<f2> = <F2>\r\n");
    write("OLD.MAC", "old");
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"NONE.MAC", "No such file found.\r\n"},
        {"NODIR/A.MAC", "No such path found.\r\n"},
        {"SHORT.MAC", "This file is less than 300 bytes long.\r\n"},
        {"BAD.TXT NEW.MAC", "Line 2, column 8: Unknown key name.\r\n"},
        {"BAD.TXT OLD.MAC", "Line 2, column 8: Unknown key name.\r\n"},
        {"NONE.TXT NEW.MAC", "No such file found.\r\n"},
        {"A B C", "Give one macro file to list, or a text file and the macro file to make.\r\n"
                  "MACTEXT<ntr> alone shows how.\r\n"},
        {"/Y A B C", "Give one macro file to list, or a text file and the macro file to make.\r\n"
                     "MACTEXT<ntr> alone shows how.\r\n"},
        {"BAD.TXT OLD.MAC /X", "Unknown parameter on the command line\r\n"},
        {"/N BAD.TXT OLD.MAC", "Unknown parameter on the command line\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = run(c.args, "y");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_FALSE(read("NEW.MAC"));
        EXPECT_EQ(read("OLD.MAC"), "old");
    }
}

TEST_F(Folder, SlashYOverwritesWithoutAsking) {
    write("A.TXT", listing);
    for (const char* args : {"A.TXT B.MAC /Y", "/y A.TXT B.MAC", "A.TXT /Y B.MAC"}) {
        SCOPED_TRACE(args);
        write("B.MAC", "old");
        const Result r = run(args, "n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "Macros in the new file: 3\r\n");
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(read("B.MAC"), macro_file());
    }
}

// A listing into a file: an error still reaches the console, and a listing
// that does not fit says so.
TEST_F(Folder, ErrorsAndAFullDiskReachTheConsoleWhenTheListingGoesToAFile) {
    write("A.MAC", macro_file());
    write("SHORT.MAC", macro_file().substr(0, 299));
    Result r = run("SHORT.MAC", "", " > OUT.TXT");
    EXPECT_EQ(r.err, "This file is less than 300 bytes long.\r\n");
    EXPECT_EQ(read("OUT.TXT"), "");
    EXPECT_EQ(r.exit_code, 1);
    r = run("A.MAC", "", " > /dev/full");
    EXPECT_EQ(r.err, "Not enough space on diskette.  Please use another.\r\n");
    EXPECT_EQ(r.exit_code, 1);
    r = run("A.MAC", "", " >&-");
    EXPECT_EQ(r.err, "The text cannot be written to standard output.\r\n");
    EXPECT_EQ(r.exit_code, 1);
}

}  // namespace
