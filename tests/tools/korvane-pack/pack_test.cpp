/*
 * Runs the korvane-pack tool and the media reader as child processes through the shell, then
 * checks their exit status, their output and the files they leave. Each test gets a fresh
 * temporary folder. Its media folder holds the four files in files_, and its work folder, where
 * every command runs, holds a decoy of the same name for each one. A result that matches the real
 * bytes therefore has to come from an archive. The tests build archives with create or append,
 * then exercise list, extract, refused commands, damaged archives and a program reading its own
 * appended media.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_helpers.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Holds the exit code of one run, or -1 when the child did not exit normally, with everything it
// wrote to standard output and standard error.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// Reads a file as raw bytes. A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class KorvanePackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(Media());
        fs::create_directories(Work());
        // Files named like the entries in the folder the commands run in: the archive must be what counts.
        for (const auto& [name, bytes] : files_) {
            WriteText(Media() + "/" + name, bytes);
            WriteText(Work() + "/" + name, "decoy");
        }
    }

    std::string Media() const { return temp.Path() + "/media"; }
    std::string Work() const { return temp.Path() + "/work"; }

    // Gives the media file paths in the order of files_, ready to pass as arguments to create or
    // append.
    std::vector<std::string> MediaFiles() const {
        std::vector<std::string> paths;
        for (const auto& file : files_) paths.push_back(Media() + "/" + file.first);
        return paths;
    }

    // Runs `program` with `args` in the work folder.
    Result Run(const std::string& program, const std::vector<std::string>& args) const {
        // Each part is wrapped in single quotes for the shell. Output goes to run.out and run.err
        // in the temporary folder and is read back once the command ends, so each run replaces the
        // previous run's output.
        std::string command = "cd '" + Work() + "' && '" + program + "'";
        for (const std::string& arg : args) command += " '" + arg + "'";
        command += " >'" + temp.Path() + "/run.out' 2>'" + temp.Path() + "/run.err'";
        const int status = std::system(command.c_str());
        // A child ended by a signal gives -1, which cannot pass for any status the tests expect.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(temp.Path() + "/run.out"),
                ReadFile(temp.Path() + "/run.err")};
    }

    Result Pack(const std::vector<std::string>& args) const { return Run(KORVANE_PACK, args); }

    // The fixed seed makes every call produce the same sequence, so Hit.WAV's 3'000 bytes are the
    // first 3'000 bytes of ball.png. On average one byte in five is an arbitrary value cut to a
    // char, and the rest are letters from a to d.
    static std::string RandomBytes(size_t size) {
        std::mt19937 generator(7);
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(generator() % 5 == 0 ? generator() : 'a' + generator() % 4);
        return bytes;
    }

    // Checks that `list` shows every packed file with its unpacked size, and that extracting each gives
    // it back byte for byte.
    void ExpectEveryFileBack(const std::string& archive) {
        const Result list = Pack({"list", archive});
        ASSERT_EQ(list.status, 0) << list.err;
        for (const auto& [name, bytes] : files_) {
            SCOPED_TRACE(name);
            std::istringstream lines(list.out);
            std::string line;
            bool listed = false;
            // Fields are split on white space, so the name has to be the fourth field. When a name
            // appears on more than one line, the last such line decides.
            while (std::getline(lines, line)) {
                std::istringstream fields(line);
                std::string offset, stored, unpacked, listedName;
                fields >> offset >> stored >> unpacked >> listedName;
                if (listedName == name) listed = unpacked == std::to_string(bytes.size());
            }
            EXPECT_TRUE(listed) << list.out;

            // Removing the output first keeps a file left by an earlier extraction from passing
            // for this one.
            const std::string out = temp.Path() + "/extracted";
            fs::remove(out);
            const Result extract = Pack({"extract", archive, name, out});
            ASSERT_EQ(extract.status, 0) << extract.err;
            EXPECT_TRUE(ReadFile(out) == bytes);
        }
    }

    ScopedTempFolder temp;
    // The files cover 200'000 mixed bytes, a text with CRLF line ends, an empty file and a name in
    // mixed case.
    const std::vector<std::pair<std::string, std::string>> files_ = {
        {"ball.png", RandomBytes(200'000)},
        {"level1", "10\r\n20\r\n3\r\n"},
        {"empty.txt", ""},
        {"Hit.WAV", RandomBytes(3'000)},
    };
};

TEST_F(KorvanePackTest, EveryFilePackedComesBackFromAnArchiveOrAProgram) {
    const std::string archive = temp.Path() + "/media.pak";
    std::vector<std::string> create = {"create", archive};
    for (const std::string& path : MediaFiles()) create.push_back(path);
    const Result created = Pack(create);
    ASSERT_EQ(created.status, 0) << created.err;
    ExpectEveryFileBack(archive);

    // Appended to a program, the media come from the program file itself, and it still runs.
    const std::string program = temp.Path() + "/game";
    // Appending goes to a copy, so the built reader stays without media for the bare run at the
    // end.
    fs::copy_file(MEDIA_READER, program);
    const std::string programBytes = ReadFile(program);
    std::vector<std::string> append = {"append", program};
    for (const std::string& path : MediaFiles()) append.push_back(path);
    const Result appended = Pack(append);
    ASSERT_EQ(appended.status, 0) << appended.err;
    // Appending keeps the program's own bytes as an unchanged prefix, which is why the copy still
    // runs.
    EXPECT_EQ(ReadFile(program).substr(0, programBytes.size()), programBytes);
    ExpectEveryFileBack(program);
    EXPECT_NE(Pack({"list", program}).out.find(" -"), std::string::npos);  // offsets from the end

    for (const auto& [name, bytes] : files_) {
        SCOPED_TRACE(name);
        const std::string out = temp.Path() + "/read";
        // The name carries a folder that the work folder does not have, yet the reader still gets
        // the packed bytes rather than the decoy.
        const Result read = Run(program, {"data/" + name, out});
        // Status 0 rather than 3 means the resolved file no longer existed once the lookup was
        // released.
        EXPECT_EQ(read.status, 0);
        EXPECT_EQ(read.out, "archive on\n");
        EXPECT_TRUE(ReadFile(out) == bytes);
    }
    const Result missing = Run(program, {"missing.png", temp.Path() + "/read"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "archive on\n");

    // The same program without media: the first miss switches the archive off.
    const Result bare = Run(MEDIA_READER, {"data/ball.png", temp.Path() + "/read"});
    EXPECT_EQ(bare.status, 1);
    EXPECT_EQ(bare.out, "archive off\n");
}

TEST_F(KorvanePackTest, FailuresSayWhyAndChangeNothing) {
    const std::string archive = temp.Path() + "/media.pak";
    ASSERT_EQ(Pack({"create", archive, Media() + "/level1"}).status, 0);
    const std::string program = temp.Path() + "/game";
    WriteText(program, "a program");
    const std::string twin = temp.Path() + "/twin";
    fs::create_directories(twin);
    WriteText(twin + "/LEVEL1", "twin");
    const std::string archiveBytes = ReadFile(archive);
    const std::string carrier = temp.Path() + "/carrier";
    WriteText(carrier, "another program");
    // The carrier is a program with media appended, for the cases that must not take it for an
    // archive made by create.
    ASSERT_EQ(Pack({"append", carrier, Media() + "/level1"}).status, 0);
    const std::string carrierBytes = ReadFile(carrier);

    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "usage:"},
        {{"pack", archive}, "usage:"},
        {{"create", archive}, "usage:"},
        {{"extract", archive, "level1"}, "usage:"},
        {{"create", archive, Media() + "/none.png"}, "none.png: no such file"},
        {{"create", archive, Media()}, "not a regular file"},
        // Neither a file that is no archive nor a program carrying media is taken for an old archive.
        {{"create", program, Media() + "/level1"}, "is no archive made by create"},
        {{"create", carrier, Media() + "/level1"}, "is no archive made by create"},
        {{"create", archive, Media() + "/level1", twin + "/LEVEL1"}, "repeats the name"},
        {{"append", program, Media() + "/none.png"}, "none.png: no such file"},
        {{"append", temp.Path() + "/none", Media() + "/level1"}, "none: no such file"},
        {{"list", program}, "no archive at its end"},
        {{"list", temp.Path() + "/none"}, "none: no such file"},
        {{"extract", archive, "..", temp.Path() + "/out"}, "..: not in"},
        {{"extract", archive, "levels/", temp.Path() + "/out"}, "levels/: not in"},
        {{"extract", archive, "ball.png", temp.Path() + "/out"}, "ball.png: not in"},
        {{"extract", program, "level1", temp.Path() + "/out"}, "no archive at its end"},
        // A folder is no archive, even when it holds a file of the name asked for.
        {{"extract", twin, "LEVEL1", temp.Path() + "/out"}, "not a regular file"},
        {{"frob", archive}, "unknown command \"frob\""},
        {{"list", archive, "level1"}, "wrong number of arguments for list"},
    };
    // After every refused command, the three existing files must keep their earlier bytes and out
    // must not exist.
    for (const auto& c : cases) {
        // Each case is labelled by its first and last argument. The empty case gets its own label
        // because back() needs an element.
        SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args[0] + " " + c.args.back());
        const Result result = Pack(c.args);
        EXPECT_NE(result.status, 0);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(ReadFile(program), "a program");
        EXPECT_TRUE(ReadFile(archive) == archiveBytes);
        EXPECT_TRUE(ReadFile(carrier) == carrierBytes);
        EXPECT_FALSE(fs::exists(temp.Path() + "/out"));
    }
    // An archive of its own is made anew over its old version.
    ASSERT_EQ(Pack({"create", archive, Media() + "/empty.txt"}).status, 0);
    EXPECT_NE(Pack({"list", archive}).out.find("empty.txt"), std::string::npos);
    ASSERT_EQ(Pack({"create", archive, Media() + "/level1"}).status, 0);
    // The entry was packed as level1, so asking for LEVEL1 shows that names match without regard
    // to case.
    const Result extract = Pack({"extract", archive, "LEVEL1", temp.Path() + "/out"});
    EXPECT_EQ(extract.status, 0) << extract.err;
    EXPECT_EQ(ReadFile(temp.Path() + "/out"), "10\r\n20\r\n3\r\n");
}

TEST_F(KorvanePackTest, ExtractGivesWhatAGameGetsForAnyName) {
    // The longest name the packer takes as well.
    const std::string longName = std::string(251, 'n') + ".png";
    WriteText(Media() + "/" + longName, "long pixels");
    const std::string archive = temp.Path() + "/media.pak";
    ASSERT_EQ(Pack({"create", archive, Media() + "/ball.png", Media() + "/level1", Media() + "/" + longName})
                  .status,
              0);
    // Each name resolves by its last part after / or \, compared without regard to case.
    const struct {
        std::string name;
        std::string bytes;
    } cases[] = {
        {"data/ball.png", files_[0].second},
        {"gfx\\BALL.PNG", files_[0].second},
        {"/somewhere/else/Ball.png", files_[0].second},
        {"../levels/LEVEL1", files_[1].second},
        {longName, "long pixels"},
        {"gfx/" + longName, "long pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = temp.Path() + "/out";
        fs::remove(out);
        const Result extract = Pack({"extract", archive, c.name, out});
        ASSERT_EQ(extract.status, 0) << extract.err;
        EXPECT_TRUE(ReadFile(out) == c.bytes);
    }
}

// A program whose appended media lost their tag says so once, naming itself, and runs on without them.
TEST_F(KorvanePackTest, AProgramWithADamagedArchiveSaysSoOnce) {
    const std::string program = temp.Path() + "/game";
    fs::copy_file(MEDIA_READER, program);
    std::vector<std::string> append = {"append", program};
    for (const std::string& path : MediaFiles()) append.push_back(path);
    ASSERT_EQ(Pack(append).status, 0);
    std::string bytes = ReadFile(program);
    // The fifth byte from the end is the byte the expected message shows changed, turning the
    // trailer tag from sbX to sbZ.
    bytes[bytes.size() - 5] = 'Z';
    WriteText(program, bytes);

    const Result read = Run(program, {"data/ball.png", temp.Path() + "/read"});
    // The broken tag switches lookups off, so the name misses as if no media had been appended.
    EXPECT_EQ(read.status, 1);
    EXPECT_EQ(read.out, "archive off\n");
    const std::string said = "game: the media archive " + program +
                             " is damaged: its trailer tag reads \"sbZ\" instead of \"sbX\"";
    EXPECT_EQ(read.err, said + "\n");
    // The log is written beside the program, not in the work folder where it ran, and uses CRLF
    // where standard error uses LF.
    EXPECT_EQ(ReadFile(temp.Path() + "/ErrorLog.txt"), said + "\r\n");

    // extract names the damage too, in its own words; it keeps no error log.
    fs::remove(temp.Path() + "/ErrorLog.txt");
    const std::string archive = temp.Path() + "/media.pak";
    ASSERT_EQ(Pack({"create", archive, Media() + "/level1"}).status, 0);
    bytes = ReadFile(archive);
    // level1 holds 11 bytes, so the first entry now declares 12, the number in the expected
    // message.
    bytes[0] = static_cast<char>(bytes[0] + 1);  // the unpacked size of the first entry
    WriteText(archive, bytes);
    const Result extract = Pack({"extract", archive, "levels/level1", temp.Path() + "/out"});
    EXPECT_EQ(extract.status, 1);
    EXPECT_EQ(extract.err,
              "korvane-pack: levels/level1: " + archive +
                  " is damaged: the entry \"level1\" does not unpack to the 12 bytes it declares\n");
    // A failed extraction leaves neither a partial output nor an error log.
    EXPECT_FALSE(fs::exists(temp.Path() + "/out"));
    EXPECT_FALSE(fs::exists(temp.Path() + "/ErrorLog.txt"));
}

}  // namespace
