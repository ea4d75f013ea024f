#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A game folder with the probe program in it, a folder on PATH and one on the library path, all in a
// scratch folder that is the current folder of the probe's runs.
class BesideProgram : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* folder : {"/game", "/path", "/libs"}) fs::create_directory(temp.Path() + folder);
        fs::copy_file(BESIDE_PROBE, temp.Path() + "/game/probe");
    }

    // A script that writes `marker` into the file its first argument names.
    void WriteHelper(const std::string& file, const std::string& marker, mode_t mode) {
        std::ofstream(file) << "#!/bin/sh\necho " << marker << " > \"$1\"\n";
        chmod(file.c_str(), mode);
    }

    // What the probe prints for its arguments, each already quoted for the shell.
    std::string Probe(const std::string& arguments) {
        const std::string& t = temp.Path();
        const std::string command = "cd '" + t + "' && PATH='" + t +
                                    "/path:/usr/bin:/bin' LD_LIBRARY_PATH='" + t + "/libs' '" + t +
                                    "/game/probe' " + arguments;
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
            pclose(pipe);
        }
        return out;
    }

    ScopedTempFolder temp;
};

TEST_F(BesideProgram, ABareProgramNameIsLookedForBesideTheGameFirst) {
    WriteHelper(temp.Path() + "/path/helper", "path", 0755);
    struct Case {
        const char* name;
        int besideMode;  // 0: no helper beside the game
        const char* program;
        const char* output;
        const char* marker;  // what the helper that ran wrote; empty when none ran
    };
    const std::vector<Case> cases = {
        {"beside and on PATH", 0755, "helper", "started 1 exit 0\n", "beside\n"},
        {"quoted name", 0755, "\\\"helper\\\"", "started 1 exit 0\n", "beside\n"},
        {"beside but not executable", 0644, "helper", "started 1 exit 0\n", "path\n"},
        {"on PATH only", 0, "helper", "started 1 exit 0\n", "path\n"},
        // A name with a folder part is that path, from the current folder.
        {"a path is not looked for beside", 0755, "./helper", "started 0 exit 0\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string beside = temp.Path() + "/game/helper";
        fs::remove(beside);
        if (c.besideMode != 0) WriteHelper(beside, "beside", static_cast<mode_t>(c.besideMode));
        const std::string marker = temp.Path() + "/marker";
        fs::remove(marker);
        EXPECT_EQ(Probe(std::string("run \"") + c.program + " " + marker + "\""), c.output);
        EXPECT_EQ(temp.Read("marker"), c.marker);
    }
}

TEST_F(BesideProgram, ABareLibraryNameIsLookedForBesideTheGameFirst) {
    // On the library path: a library without the function under the names the game asks for, and the
    // probe's library under a name only found there.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&::cos)), &info), 0);
    for (const char* name : {"/libs/mylib.so", "/libs/MyLib.so"})
        fs::copy_file(info.dli_fname, temp.Path() + name);
    fs::copy_file(BESIDE_LIBRARY, temp.Path() + "/libs/other.so");
    struct Case {
        const char* name;
        const char* besideFile;  // the probe's library beside the game under this name; null for none
        const char* library;
        const char* output;
    };
    const std::vector<Case> cases = {
        {"beside and on the library path", "mylib.so", "mylib.so", "bound 42\n"},
        {"asked in capitals", "mylib.so", "MYLIB.SO", "bound 42\n"},
        {"its file in capitals", "MyLib.so", "MyLib.so", "bound 42\n"},
        {"on the library path only", nullptr, "other.so", "bound 42\n"},
        {"a path is not looked for beside", "mylib.so", "./mylib.so", "unbound\n"},
        {"the folder part written the other way", "mylib.so", ".\\mylib.so", "unbound\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"/game/mylib.so", "/game/MyLib.so"}) fs::remove(temp.Path() + name);
        if (c.besideFile) fs::copy_file(BESIDE_LIBRARY, temp.Path() + "/game/" + c.besideFile);
        EXPECT_EQ(Probe(std::string("bind '") + c.library + "' beside_answer"), c.output);
    }
}

}  // namespace
