#include "files/line_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

struct Read {
    bool ok;
    std::string line;
    int64_t consumed;
};

// Every read the reader gives on `source`, up to and including the first failure.
template <class Source>
std::vector<Read> ReadAll(Source& source) {
    std::vector<Read> reads;
    for (int i = 0; i < 10; ++i) {
        Read read{};
        read.ok = ReadTextLine(source, read.line, read.consumed);
        reads.push_back(read);
        if (!read.ok) break;
    }
    return reads;
}

std::vector<Read> ReadAllFromFile(const std::string& content) {
    ScopedTempFolder folder;
    const std::string path = folder.Path() + "/lines";
    std::ofstream(path, std::ios::binary) << content;
    platform::File file = platform::File::Open(path, {});
    return ReadAll(file);
}

std::vector<Read> ReadAllFromMemory(const std::string& content) {
    TextBytes bytes{content};
    return ReadAll(bytes);
}

TEST(LineReader, SplitsLinesAndCountsThePositionAsTheReaderMovesIt) {
    const std::string longLine(1500, 'x');
    const struct {
        std::string content;
        std::vector<Read> reads;
    } cases[] = {
        // The end of the file ends the last line and leaves the count one past the size.
        {"ab\r\ncd", {{true, "ab", 4}, {true, "cd", 3}, {false, "", 0}}},
        {"ab\ncd\n", {{true, "ab", 3}, {true, "cd", 3}, {false, "", 0}}},
        {"", {{false, "", 0}}},
        {"\r\n\n", {{true, "", 2}, {true, "", 1}, {false, "", 0}}},
        {"a\rb\n", {{true, "a\rb", 4}, {false, "", 0}}},
        {std::string("a\0b\n", 4), {{true, "a", 4}, {false, "", 0}}},
        // A line feed exactly at a piece boundary, and one just past it.
        {std::string(63, 'p') + "\nq", {{true, std::string(63, 'p'), 64}, {true, "q", 2}, {false, "", 0}}},
        {std::string(64, 'p') + "\r\n", {{true, std::string(64, 'p'), 66}, {false, "", 0}}},
        // A last line without a line feed that fills its pieces exactly still comes back.
        {"a\n" + std::string(128, 'p'), {{true, "a", 2}, {true, std::string(128, 'p'), 129}, {false, "", 0}}},
        // Longer lines come back in parts of the budget.
        {longLine + "\n",
         {{true, std::string(1024, 'x'), 1024}, {true, std::string(476, 'x'), 477}, {false, "", 0}}},
    };
    // The file and the same bytes in memory read alike.
    for (const auto& c : cases) {
        for (const std::vector<Read>& reads : {ReadAllFromFile(c.content), ReadAllFromMemory(c.content)}) {
            ASSERT_EQ(reads.size(), c.reads.size()) << c.content.substr(0, 40);
            for (size_t i = 0; i < reads.size(); ++i) {
                EXPECT_EQ(reads[i].ok, c.reads[i].ok) << c.content.substr(0, 40) << " read " << i;
                EXPECT_EQ(reads[i].line, c.reads[i].line) << c.content.substr(0, 40) << " read " << i;
                EXPECT_EQ(reads[i].consumed, c.reads[i].consumed) << c.content.substr(0, 40) << " read " << i;
            }
        }
    }
}

}  // namespace
