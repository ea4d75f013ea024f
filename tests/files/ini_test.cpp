#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/end_program.h"
#include "base/error_state.h"
#include "core/startup.h"
#include "files/ini_commands.h"
#include "files/ini_document.h"
#include "platform/files.h"
#include "support/child_process.h"
#include "support/file_helpers.h"
#include "support/temp_folder.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;
using Sections = std::vector<std::pair<std::string, Entries>>;

Sections SectionsOf(const IniDocument& document) {
    Sections sections;
    for (const IniSection& section : document.sections) {
        Entries entries;
        for (const IniEntry& entry : section.entries) entries.emplace_back(entry.key, entry.value);
        sections.emplace_back(section.name, entries);
    }
    return sections;
}

Sections ParseText(const std::string& text) {
    ScopedTempFolder folder;
    const std::string path = folder.Path() + "/settings.ini";
    WriteText(path, text);
    IniDocument document;
    ParseIniFile(document, path);
    EXPECT_EQ(document.fileName, path);
    EXPECT_EQ(document.changed, 0);
    return SectionsOf(document);
}

TEST(IniParser, ReadsSectionsAndEntriesAsWritten) {
    const struct {
        std::string text;
        Sections sections;
    } cases[] = {
        // Blanks before the key and around "=" go; trailing spaces are text and stay.
        {"[Screen]\r\n  Width = 640  \r\n", {{"Screen", {{"Width", "640  "}}}}},
        {"[Screen Size]\nW=1\n", {{"Screen", {{"W", "1"}}}}},
        {"\t[ Audio ]\n\tvolume\t=\t 7\n", {{"Audio", {{"volume", "7"}}}}},
        {"[A=B]\nx=1\n", {{"A", {{"x", "1"}}}}},
        {"[a]]\nx=1\n[b\ny=2", {{"a]", {{"x", "1"}}}, {"b", {{"y", "2"}}}}},
        // A section line with nothing under it leaves no section; "[]" keeps the current name.
        {"[Only]\r\n", {}},
        {"[A]\n[B]\nx=1\n", {{"B", {{"x", "1"}}}}},
        {"[A]\nx=1\n[]\ny=2\n", {{"A", {{"x", "1"}}}, {"A", {{"y", "2"}}}}},
        // Entries before the first section line belong to the nameless section.
        {"top=1\n[S]\nb=2\n", {{"", {{"top", "1"}}}, {"S", {{"b", "2"}}}}},
        // Lines that make no entry: comments, a key alone, a key and a word, nothing after "=".
        {"; x=1\n  ;y=2\nk\n k v\nempty=\nblank= \t\r\n", {}},
        {"k==v\n=5\nk2 = a = b\n", {{"", {{"k", "=v"}, {"", "5"}, {"k2", "a = b"}}}}},
        // Control characters end a value; bytes above 127 are text in the 8-bit set and stay.
        {"v=a\x01\x02\r\nw=caf\xE9\nx=\xFF\n", {{"", {{"v", "a"}, {"w", "caf\xE9"}, {"x", "\xFF"}}}}},
        {std::string("k=ab\0cd\nn=1", 11), {{"", {{"k", "ab"}, {"n", "1"}}}}},
        // Duplicates are kept as they are.
        {"[S]\na=1\n[s]\na=2\n", {{"S", {{"a", "1"}}}, {"s", {{"a", "2"}}}}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseText(c.text), c.sections) << c.text;
}

TEST(IniParser, AMissingFileGivesAnEmptyDocumentThatKeepsItsName) {
    ScopedTempFolder folder;
    IniDocument document;
    PutIniDocumentValue(document, "S", "k", "v");
    ParseIniFile(document, folder.Path() + "\\missing.ini");
    EXPECT_TRUE(document.sections.empty());
    EXPECT_EQ(document.changed, 0);
    EXPECT_EQ(document.fileName, folder.Path() + "\\missing.ini");
}

TEST(IniCommands, GetIniValueSearchesOnlyTheFirstSectionOfAName) {
    ScopedTempFolder folder;
    WriteText(folder.Path() + "/game.ini", "[Player]\nName=Ada\n[player]\nLevel=3\nname=Bob\n");
    OpenIniFile((folder.Path() + "/game.ini").c_str());
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Player", "Name", "Ada"},      {"PLAYER", "nAmE", "Ada"}, {"player", "Level", "NO_DATA"},
        {"Missing", "Name", "NO_DATA"}, {"Player", "", "NO_DATA"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(GetIniValue(c.section, c.key).CStr(), c.value) << c.section << "/" << c.key;
    }
    iniDocument = IniDocument();
}

TEST(IniDocument, PutChangesAndDeletesByItsRules) {
    const Entries abc = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
    const struct {
        const char* section;
        const char* key;
        const char* value;
        Sections after;
    } cases[] = {
        // An empty value deletes the key: the last entry takes its place.
        {"S", "b", "", {{"S", {{"a", "1"}, {"c", "3"}}}, {"T", {{"x", "9"}}}}},
        {"s", "A", "", {{"S", {{"c", "3"}, {"b", "2"}}}, {"T", {{"x", "9"}}}}},
        {"S", "c", "", {{"S", {{"a", "1"}, {"b", "2"}}}, {"T", {{"x", "9"}}}}},
        // On a missing key an empty value is stored.
        {"S", "d", "", {{"S", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", ""}}}, {"T", {{"x", "9"}}}}},
        {"S", "B", "two", {{"S", {{"a", "1"}, {"b", "two"}, {"c", "3"}}}, {"T", {{"x", "9"}}}}},
        {"New", "k", "v", {{"S", abc}, {"T", {{"x", "9"}}}, {"New", {{"k", "v"}}}}},
        // An empty key deletes the section, the last one taking its place.
        {"s", "", "", {{"T", {{"x", "9"}}}}},
    };
    for (const auto& c : cases) {
        IniDocument document;
        document.sections = {{"S", {{"a", "1"}, {"b", "2"}, {"c", "3"}}}, {"T", {{"x", "9"}}}};
        PutIniDocumentValue(document, c.section, c.key, c.value);
        EXPECT_EQ(SectionsOf(document), c.after) << c.section << "/" << c.key << "=" << c.value;
        EXPECT_EQ(document.changed, 1) << c.section << "/" << c.key << "=" << c.value;
    }
    IniDocument document;
    PutIniDocumentValue(document, "Missing", "", "");
    EXPECT_EQ(document.changed, 0) << "deleting a section that is not there changes nothing";
}

// The nameless section is written first: a "[]" line would not start it when the file is read again.
TEST(IniDocument, WritesWhatReadsBackTheSame) {
    IniDocument document;
    document.sections = {{"Screen", {{"Width", "640  "}}}};
    PutIniDocumentValue(document, "", "top", "1");
    PutIniDocumentValue(document, "Screen", "Name", "caf\xE9");
    EXPECT_EQ(FormatIniText(document), "[]\r\ntop=1\r\n[Screen]\r\nWidth=640  \r\nName=caf\xE9\r\n");
    const Sections expected = {{"", {{"top", "1"}}}, {"Screen", {{"Width", "640  "}, {"Name", "caf\xE9"}}}};
    EXPECT_EQ(ParseText(FormatIniText(document)), expected);
}

// Opening another file writes the present one back only when it was changed, whole and in the written form.
TEST(IniCommands, WritesBackOnTheNextOpenOnlyWhenChanged) {
    ScopedTempFolder folder;
    const std::string first = folder.Path() + "/first.ini";
    const std::string second = folder.Path() + "/second.ini";
    const std::string original = "; settings\r\n\r\n[Screen]\r\nWidth = 640\r\n";
    WriteText(first, original);

    OpenIniFile(first.c_str());
    EXPECT_STREQ(GetIniValue("Screen", "Width").CStr(), "640");
    OpenIniFile(second.c_str());
    EXPECT_EQ(folder.Read("first.ini"), original) << "nothing changed, nothing written";
    EXPECT_EQ(folder.Read("second.ini"), "") << "a missing file is not created by reading it";

    PutIniValue("Sound", "Volume", "7");
    OpenIniFile(first.c_str());
    EXPECT_EQ(folder.Read("second.ini"), "[Sound]\r\nVolume=7\r\n");

    PutIniValue("Screen", "Width", "800");
    PutIniValue("Screen", "Height", "600");
    OpenIniFile(second.c_str());
    EXPECT_EQ(folder.Read("first.ini"), "[Screen]\r\nWidth=800\r\nHeight=600\r\n");
    EXPECT_STREQ(GetIniValue("Sound", "Volume").CStr(), "7");

    // Deleting a section is saved too.
    PutIniValue("Sound", "", "");
    OpenIniFile(first.c_str());
    EXPECT_EQ(folder.Read("second.ini"), "");
    iniDocument = IniDocument();
}

// A line longer than the reader's budget is read in parts: the game sees the value cut and the rest as an
// entry of its own, but the write-back gives the line back whole and makes no entry of the rest.
TEST(IniCommands, WriteBackKeepsLongValuesWhole) {
    ScopedTempFolder folder;
    const std::string path = folder.Path() + "/game.ini";
    const std::string longValue = std::string(1500, 'a') + "=b" + std::string(498, 'c');
    const std::string rest = std::string(481, 'a');  // what the reader leaves after "long=" and 1019 letters
    WriteText(path, "[S]\r\nlong=" + longValue + "\r\nshort=1\r\n");
    const struct {
        const char* what;
        std::string key, value;
        std::string after;
    } cases[] = {
        {"another key set", "short", "2", "[S]\r\nlong=" + longValue + "\r\nshort=2\r\n"},
        {"the long key set", "long", "new", "[S]\r\nlong=new\r\nshort=1\r\n"},
        {"the rest set", rest, "d", "[S]\r\nlong=" + longValue + "\r\n" + rest + "=d\r\nshort=1\r\n"},
    };
    for (const auto& c : cases) {
        OpenIniFile(path.c_str());
        EXPECT_EQ(std::string(GetIniValue("S", "long").CStr()), std::string(1019, 'a')) << c.what;
        EXPECT_EQ(std::string(GetIniValue("S", rest.c_str()).CStr()), "b" + std::string(498, 'c')) << c.what;
        PutIniValue("S", c.key.c_str(), c.value.c_str());
        OpenIniFile((folder.Path() + "/other.ini").c_str());
        EXPECT_EQ(folder.Read("game.ini"), c.after) << c.what;
        WriteText(path, "[S]\r\nlong=" + longValue + "\r\nshort=1\r\n");
    }
    iniDocument = IniDocument();
}

// The parts of a long line after the first are lines of their own to the game: entries, or a section line
// that the entries after it join. After a write-back, reading the file again gives each value the game saw,
// and the game's own changes, in the sections they were in.
TEST(IniCommands, WhatTheGameReadsFromTheRestOfALongLineSurvivesAWriteBack) {
    ScopedTempFolder folder;
    const std::string path = folder.Path() + "/game.ini";
    const std::string a1019(1019, 'a');
    const struct {
        const char* what;
        std::string file;
        std::vector<std::array<std::string, 3>> seen;  // section, key, value
    } cases[] = {
        {"the rest opens a section",
         "[S]\r\nlong=" + a1019 + "[T]xyz\r\nshort=1\r\n",
         {{"S", "long", a1019}, {"T]xyz", "short", "1"}}},
        {"the rest opens a section that holds the next part",
         "[S]\r\nlong=" + a1019 + "[T] " + std::string(1020, 'b') + "k=v\r\nm=1\r\n",
         {{"S", "long", a1019}, {"T", "k", "v"}, {"T", "m", "1"}}},
        {"the line spelt with blanks",
         "[S]\r\nlong = " + std::string(1017, 'a') + "k=v\r\n",
         {{"S", "long", std::string(1017, 'a')}, {"S", "k", "v"}}},
        {"the rest of a comment", "[S]\r\n;" + std::string(1023, 'c') + "x=1\r\n", {{"S", "x", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(path, c.file);
        for (const bool written : {false, true}) {
            OpenIniFile(path.c_str());
            for (const auto& [section, key, value] : c.seen) {
                EXPECT_EQ(std::string(GetIniValue(section.c_str(), key.c_str()).CStr()), value) << key;
            }
            if (written) {
                EXPECT_STREQ(GetIniValue("S", "added").CStr(), "2");
            }
            PutIniValue("S", "added", "2");
            OpenIniFile((folder.Path() + "/other.ini").c_str());
        }
    }
    iniDocument = IniDocument();
}

// A settings file that is there but cannot be read (a writer holds it) reads as empty with error 3, and
// the changes the game makes to it never replace the player's file. A missing file reports nothing.
TEST(IniCommands, AFileThatCouldNotBeReadIsNeverWrittenOver) {
    ScopedTempFolder folder;
    const std::string path = folder.Path() + "/game.ini";
    const std::string original = "[Scores]\r\nbest=900\r\n";
    WriteText(path, original);
    {
        platform::File writer = platform::File::Open(
            path, {.access = platform::FileAccess::ReadWrite, .sharing = platform::FileSharing::None});
        ASSERT_TRUE(writer.IsOpen());
        errorState.errorCode = 0;
        OpenIniFile(path.c_str());
        EXPECT_EQ(errorState.errorCode, 3);
        EXPECT_STREQ(GetIniValue("Scores", "best").CStr(), "NO_DATA");
        PutIniValue("Sound", "Volume", "7");
    }
    errorState.errorCode = 0;
    OpenIniFile((folder.Path() + "/missing.ini").c_str());
    EXPECT_EQ(folder.Read("game.ini"), original);
    EXPECT_EQ(errorState.errorCode, 0) << "a missing file is no failure";
    iniDocument = IniDocument();
}

// A writer that took the file after it was read holds it at the write-back: its file stays as it is,
// and the settings that could not be written are said.
TEST(IniCommands, AFileAWriterHoldsAtTheWriteBackIsLeftToIt) {
    ScopedTempFolder folder;
    const std::string path = folder.Path() + "/game.ini";
    WriteText(path, "[Scores]\r\nbest=900\r\n");
    OpenIniFile(path.c_str());
    PutIniValue("Scores", "best", "1000");
    platform::File writer = platform::File::Open(
        path, {.access = platform::FileAccess::ReadWrite, .sharing = platform::FileSharing::None});
    ASSERT_TRUE(writer.IsOpen());
    ASSERT_EQ(writer.Seek(0, true), 20);
    ASSERT_EQ(writer.Write("last=1\r\n", 8), 8);
    ::testing::internal::CaptureStderr();
    OpenIniFile((folder.Path() + "/other.ini").c_str());
    EXPECT_NE(
        ::testing::internal::GetCapturedStderr().find("cannot write the settings file \"" + path + "\""),
        std::string::npos);
    EXPECT_EQ(folder.Read("game.ini"), "[Scores]\r\nbest=900\r\nlast=1\r\n");
    iniDocument = IniDocument();
}

// The end path writes the changed document back; an unchanged one is left as it is on disk.
TEST(IniCommandsDeathTest, TheEndOfTheProgramWritesBackOnlyAChangedDocument) {
    ScopedTempFolder folder;
    const std::string path = folder.Path() + "/game.ini";
    const std::string original = "; kept as it is\r\n[Player]\r\nName = Ada\r\n";
    for (const bool change : {false, true}) {
        WriteText(path, original);
        EXPECT_EXIT(
            {
                OpenIniFile(path.c_str());
                if (change) PutIniValue("Player", "Level", "4");
                SetShutdownRoutine(ShutdownRuntime);
                EndProgram();
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(folder.Read("game.ini"), change ? "[Player]\r\nName=Ada\r\nLevel=4\r\n" : original);
    }
}

// A process killed while writing the document back leaves the previous file whole.
TEST(IniCommands, AWriteBackCutShortByAKilledProcessKeepsThePreviousFile) {
    ScopedTempFolder folder;
    const std::string path = folder.Path() + "/game.ini";
    const std::string original = "[Player]\r\nName=Ada\r\n";
    WriteText(path, original);
    const int status = InChild([&] {
        OpenIniFile(path.c_str());
        PutIniValue("Player", "Notes", std::string(4000, 'n').c_str());
        // Writing past the size limit kills the process part way through the new file.
        LimitFileSize(1000, PastTheLimit::ProcessIsKilled);
        OpenIniFile((folder.Path() + "/other.ini").c_str());
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write-back was not cut short";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(folder.Read("game.ini"), original);
}

}  // namespace
