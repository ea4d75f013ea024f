#include <gtest/gtest.h>

#include <filesystem>

#include "platform/process.h"
#include "support/temp_folder.h"

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, SplitsByTheQuoteAndBackslashRules) {
    struct Case {
        const char* line;
        Args expected;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"game.exe", {"game.exe"}},
        {"game.exe a b\tc", {"game.exe", "a", "b", "c"}},
        {"\"C:\\Program Files\\game.exe\" -x", {"C:\\Program Files\\game.exe", "-x"}},
        {"p \"a b\" c", {"p", "a b", "c"}},
        {"p a\\\\b", {"p", "a\\\\b"}},         // backslashes before no quote stay as they are
        {"p a\\\"b", {"p", "a\"b"}},           // 2n+1 backslashes: n backslashes and a literal quote
        {"p \"a\\\\\" b", {"p", "a\\", "b"}},  // 2n backslashes: n backslashes, the quote closes
        {"p \"a\"\"b\"", {"p", "a\"b"}},       // a doubled quote inside quotes is a literal quote
        {"p \"\"", {"p", ""}},                 // an empty quoted argument counts
        {"p \"unterminated arg", {"p", "unterminated arg"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::SplitCommandLine(c.line), c.expected) << c.line;
    }
}

TEST(CommandLine, JoinedArgumentsSplitBackIntoTheSameArguments) {
    struct Case {
        Args arguments;
        const char* joined;
    } cases[] = {
        {{}, ""},
        {{"a", "b"}, "a b"},
        {{"a b"}, "\"a b\""},
        {{""}, "\"\""},
        {{"tab\there"}, "\"tab\there\""},
        {{"C:\\dir\\"}, "C:\\dir\\"},            // no blank or quote: backslashes stand as they are
        {{"dir\\ x\\"}, "\"dir\\ x\\\\\""},      // before the closing quote they are doubled
        {{"say \"hi\""}, "\"say \\\"hi\\\"\""},  // quotes are escaped
        {{"a\\\"b"}, "\"a\\\\\\\"b\""},          // and so are the backslashes before them
        {{"\"\"", "x"}, "\"\\\"\\\"\" x"},
    };
    for (const Case& c : cases) {
        const std::string joined = platform::JoinCommandLineArguments(c.arguments);
        EXPECT_EQ(joined, c.joined);
        Args expected{"program"};
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(platform::SplitCommandLine("program " + joined), expected) << joined;
    }
}

TEST(CommandLine, StartProgramRunsWithoutAShellAndReportsFailure) {
    ScopedTempFolder temp;
    const std::string marker = temp.Path() + "/started";
    ASSERT_TRUE(platform::StartProgram("touch \"" + marker + "\""));
    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) usleep(10'000);
    EXPECT_TRUE(std::filesystem::exists(marker));

    // No shell: a ";" is an argument, not a command separator.
    EXPECT_TRUE(platform::StartProgram("true ; touch \"" + marker + "2\""));
    usleep(200'000);
    EXPECT_FALSE(std::filesystem::exists(marker + "2"));

    EXPECT_FALSE(platform::StartProgram("/no/such/program"));
    EXPECT_FALSE(platform::StartProgram(""));
}

}  // namespace
