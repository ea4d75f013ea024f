/*
 * Tests ChooseFile by putting a script named zenity alone on PATH, where it records the arguments
 * it gets and answers with a chosen text and exit status. Each test then checks the returned path,
 * the recorded arguments and the order of the screen leave and reenter callbacks. SetUp makes a
 * fresh bin subfolder in the temporary folder, and ScopedPath must exist before ChooseFile runs so
 * that no other dialog program is found.
 */
#include "files/file_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

// PATH holds only the given folder while the object lives.
class ScopedPath {
  public:
    // An unset PATH is remembered as empty, so the destructor leaves PATH set to an empty string.
    explicit ScopedPath(const std::string& folder)
        : previous_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", folder.c_str(), 1);
    }
    ~ScopedPath() { setenv("PATH", previous_.c_str(), 1); }

  private:
    std::string previous_;
};

// This is global so the captureless callbacks given in SetUp can append to it, and SetUp clears it
// before each test.
std::vector<std::string> steps;

// A stand-in dialog program: records its arguments one per line, prints `answer` and ends with `status`.
void InstallFakeDialog(const std::string& folder, const std::string& answer, int status) {
    const std::string script = folder + "/zenity";
    // Each argument goes on its own line of bin/arguments, and the answer is printed with no added
    // newline, so the test controls exactly what ChooseFile reads.
    std::ofstream(script) << "#!/bin/sh\n"
                          << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << folder
                          << "/arguments'\n"
                          << "printf '%s' '" << answer << "'\n"
                          << "exit " << status << "\n";
    chmod(script.c_str(), 0755);
}

std::vector<std::string> RecordedArguments(const ScopedTempFolder& folder) {
    std::ifstream in(folder.Path() + "/bin/arguments");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class FileDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(folder.Path() + "/bin");
        steps.clear();
        SetFileDialogScreenSteps([] { steps.push_back("leave"); }, [] { steps.push_back("reenter"); });
    }
    // Clears the callbacks so that ChooseFile calls outside this fixture no longer record steps.
    void TearDown() override { SetFileDialogScreenSteps(nullptr, nullptr); }

    ScopedTempFolder folder;
};

TEST_F(FileDialog, WithoutADialogProgramTheAnswerIsNoFile) {
    ScopedPath path(folder.Path() + "/bin");
    // Even when no zenity is found, the screen is still left and reentered once each.
    EXPECT_STREQ(ChooseFile(1, "All|*.*").CStr(), "NO_FILE");
    EXPECT_EQ(steps, (std::vector<std::string>{"leave", "reenter"}));
}

TEST_F(FileDialog, AsksForAFileToOpenOrSaveWithTheFiltersAndTheCurrentFolder) {
    ScopedPath path(folder.Path() + "/bin");
    const std::string current = std::filesystem::current_path().string();
    // The answer carries a backslash and a trailing newline; the expected result shows the
    // backslash turned into a slash and the newline dropped.
    InstallFakeDialog(folder.Path() + "/bin", "/home/player/My Saves\\slot 1.sav\n", 0);

    EXPECT_STREQ(ChooseFile(1, "Saves|*.sav;*.SAV|All|*.*").CStr(), "/home/player/My Saves/slot 1.sav");
    // Mode 1 passes no --save flag, semicolons between patterns become spaces, and *.* becomes *.
    EXPECT_EQ(RecordedArguments(folder),
              (std::vector<std::string>{"--file-selection", "--filename=" + current + "/",
                                        "--file-filter=Saves | *.sav *.SAV", "--file-filter=All | *"}));
    EXPECT_EQ(steps, (std::vector<std::string>{"leave", "reenter"}));

    // A description without its patterns ends the list.
    EXPECT_STREQ(ChooseFile(0, "Pictures|*.png|Other").CStr(), "/home/player/My Saves/slot 1.sav");
    EXPECT_EQ(RecordedArguments(folder),
              (std::vector<std::string>{"--file-selection", "--save", "--filename=" + current + "/",
                                        "--file-filter=Pictures | *.png"}));
    EXPECT_EQ(std::filesystem::current_path().string(), current);
}

TEST_F(FileDialog, ACancelledOrFailedDialogGivesNoFile) {
    ScopedPath path(folder.Path() + "/bin");
    const struct {
        const char* answer;
        int status;
    } cases[] = {{"", 1}, {"/tmp/half-chosen\n", 1}, {"", 0}, {"\n", 0}, {"", 255}};
    for (const auto& c : cases) {
        InstallFakeDialog(folder.Path() + "/bin", c.answer, c.status);
        EXPECT_STREQ(ChooseFile(1, "").CStr(), "NO_FILE") << c.answer << " status " << c.status;
    }
    // The last run had an empty filter string, so only --file-selection and --filename were
    // passed.
    EXPECT_EQ(RecordedArguments(folder).size(), 2u) << "no filter, no filter argument";
}

}  // namespace
