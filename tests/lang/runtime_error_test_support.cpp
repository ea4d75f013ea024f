#include "runtime_error_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/settings.h"

namespace {

// Each expectation gets a temporary folder of its own: ctest runs test cases in parallel processes.
std::filesystem::path FreshLogFolder() {
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                   ("korvane-lang-" + std::string(info->test_suite_name()) + "-" +
                                    info->name() + "-" + std::to_string(++counter));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

void ExpectRuntimeError(const std::function<void()>& action, int code, const char* stderrPattern) {
    const std::filesystem::path folder = FreshLogFolder();
    const std::string previous = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", folder.c_str(), 1);
    projectSettings.debugMode = 1;

    EXPECT_EXIT(action(), ::testing::ExitedWithCode(0), stderrPattern);

    if (previous.empty()) {
        unsetenv("TMPDIR");
    } else {
        setenv("TMPDIR", previous.c_str(), 1);
    }
    std::ifstream log(folder / "ErrorLog.txt", std::ios::binary);
    ASSERT_TRUE(log.is_open()) << "the child wrote no error log";
    // The end report opens with its heading and the error code, each ending in CR LF.
    std::string heading, codeLine;
    std::getline(log, heading);
    std::getline(log, codeLine);
    EXPECT_EQ(heading, "-End On Line\r");
    EXPECT_EQ(codeLine, std::to_string(code) + "\r");
    std::filesystem::remove_all(folder);
}
