/*
 * Tests BindDllFunction and the cache of loaded libraries behind it. Each test binds a function,
 * calls the returned pointer to prove it is the right one, and compares DllCacheCount and
 * DllCacheCapacity with values read before binding. The cache lives for the whole process and
 * carries over between tests, so counts are always taken relative to a starting value. A named
 * pipe and PipeReleaser keep a blocking load from hanging the run. The last test routes debug text
 * to a recorder and puts back the globals it changed.
 */
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ext/dll_functions.h"
#include "platform/debugger.h"
#include "support/temp_folder.h"

namespace {

using MathFunction = double (*)(double);

void* Bind(const char* library, const char* function) {
    RtString name(library);
    // The pointer starts non-null, so a null result proves the bind wrote null rather than leaving
    // it alone.
    void* out = reinterpret_cast<void*>(1);
    BindDllFunction(name, function, out);
    return out;
}

// The file the maths library was loaded from.
std::filesystem::path MathLibraryFile() {
    Dl_info info{};
    // Binding cos loads libm first, so dladdr can name its file; an empty path means it could not.
    if (dladdr(Bind("libm.so.6", "cos"), &info) == 0 || info.dli_fname == nullptr) return {};
    return info.dli_fname;
}

TEST(BindDllFunction, ALibraryLoadsOnceUnderItsLowerCasedName) {
    const size_t before = DllCacheCount();
    RtString library("LIBM.SO.6");
    void* cosine = nullptr;
    BindDllFunction(library, "cos", cosine);
    // The caller's RtString is lower-cased in place, not only the cache key.
    EXPECT_STREQ(library.CStr(), "libm.so.6");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(reinterpret_cast<MathFunction>(cosine)(0.0), 1.0);
    EXPECT_EQ(DllCacheCount(), before + 1);
    // The first block holds 512 entries; after that, growth goes in steps of 128.
    EXPECT_EQ(DllCacheCapacity(), 512u);

    // A second function from a library already cached adds no entry.
    void* sine = Bind("libm.so.6", "sin");
    ASSERT_NE(sine, nullptr);
    EXPECT_DOUBLE_EQ(reinterpret_cast<MathFunction>(sine)(0.0), 0.0);
    EXPECT_EQ(DllCacheCount(), before + 1);

    // A function the library lacks binds nothing; the library stays.
    EXPECT_EQ(Bind("LibM.so.6", "no_such_function"), nullptr);
    EXPECT_EQ(Bind("libm.so.6", ""), nullptr);
    EXPECT_EQ(DllCacheCount(), before + 1);
}

// Opens the write end of a named pipe once `delay` has passed, unless the test is done by then, so that a
// reader stuck on the pipe is let go instead of hanging the test.
class PipeReleaser {
  public:
    PipeReleaser(std::string pipe, std::chrono::milliseconds delay)
        : thread_([this, pipe = std::move(pipe), delay] {
              const auto deadline = std::chrono::steady_clock::now() + delay;
              // Waits out the delay in 10 ms steps, stopping early if the test is done.
              while (!done_ && std::chrono::steady_clock::now() < deadline)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              // A non-blocking write open fails while no reader waits, so these opens only ever
              // free a reader that is stuck in its open.
              while (!done_) {
                  // Succeeds only while a reader waits in its open.
                  const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) close(fd);
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          }) {}
    ~PipeReleaser() {
        // Setting done_ before join ends whichever loop the thread is in; a releaser is made and
        // destroyed for each name.
        done_ = true;
        thread_.join();
    }

  private:
    // Declared before thread_, so it is built before the thread starts reading it.
    std::atomic<bool> done_{false};
    std::thread thread_;
};

TEST(BindDllFunction, ALibraryThatCannotLoadBindsNothingAndIsNotCached) {
    ScopedTempFolder temp;
    const std::string pipe = temp.Path() + "/libpipe.so";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const size_t before = DllCacheCount();
    // A missing library, an empty name, a missing folder, a folder, and a FIFO whose open would
    // block.
    for (const std::string& name : {std::string("libno-such-library.so.9"), std::string(""),
                                    std::string("/no/such/folder/libm.so.6"), temp.Path(), pipe}) {
        const PipeReleaser releaser(pipe, std::chrono::seconds(2));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Bind(name.c_str(), "cos"), nullptr) << name;
        // Refused at once, never waiting for a writer to come to the pipe.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << name;
    }
    // No failed load left an entry behind.
    EXPECT_EQ(DllCacheCount(), before);
}

TEST(BindDllFunction, ALibraryWithCapitalsInItsFileNameIsFoundUnderTheNameAsGiven) {
    ScopedTempFolder temp;
    const std::filesystem::path link = temp.Path() + "/LibMaths_Link.so";
    // The link's name keeps its capitals, and binding still finds it under that exact name.
    std::filesystem::create_symlink(MathLibraryFile(), link);
    RtString library(link.c_str());
    void* cosine = nullptr;
    BindDllFunction(library, "cos", cosine);
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(reinterpret_cast<MathFunction>(cosine)(0.0), 1.0);
}

TEST(BindDllFunction, TheCacheGrowsPastItsFirstBlockKeepingItsEntries) {
    const std::filesystem::path file = MathLibraryFile();
    ASSERT_FALSE(file.empty());
    const size_t before = DllCacheCount();
    // The same library under ever longer names: one entry each.
    auto name = [&](int n) {
        // Each extra "./" makes a new cache key for the same file, so n from 1 to 600 adds 600
        // entries.
        std::string path = file.parent_path().string() + "/";
        for (int i = 0; i < n; ++i) path += "./";
        return path + file.filename().string();
    };
    for (int n = 1; n <= 600; ++n) ASSERT_NE(Bind(name(n).c_str(), "cos"), nullptr) << n;
    EXPECT_EQ(DllCacheCount(), before + 600);
    // The capacity is the count rounded up to a multiple of 128: a count of 601 gives 640.
    EXPECT_EQ(DllCacheCapacity(), (before + 600 + 127) / 128 * 128);

    // Entries from before and after the growth are still found.
    for (int n : {1, 300, 513, 600}) {
        void* cosine = Bind(name(n).c_str(), "cos");
        ASSERT_NE(cosine, nullptr);
        EXPECT_DOUBLE_EQ(reinterpret_cast<MathFunction>(cosine)(0.0), 1.0);
    }
    // MathLibraryFile cached this name before the count was taken, so nothing is added.
    EXPECT_NE(Bind("libm.so.6", "cos"), nullptr);
    EXPECT_EQ(DllCacheCount(), before + 600);
}

std::vector<std::string> sentTexts;
void RecordText(const char* text) { sentTexts.push_back(text); }

TEST(BindDllFunction, EveryLoadIsAnnouncedToAnAttachedDebuggerWithDebugOutputOn) {
    // Caches libm first, so the LIBM.SO.6 case below loads nothing and sends nothing.
    Bind("libm.so.6", "cos");
    SetDebugTextSender(RecordText);
    struct Case {
        int32_t debuggerPresent;
        int32_t debugOutputFlag;
        const char* library;
        std::vector<std::string> texts;
    } cases[] = {
        {1, 1, "NO_SUCH_LIB.so", {"Failed to load: no_such_lib.soTX"}},
        {1, 1, "libc.so.6", {"Failed to load: libc.so.6TX"}},  // sent whatever the outcome
        {1, 1, "LIBM.SO.6", {}},                               // cached: nothing is loaded
        {1, 0, "NO_SUCH_LIB.so", {}},
        {0, 1, "NO_SUCH_LIB.so", {}},
    };
    for (const Case& c : cases) {
        sentTexts.clear();
        // A text is sent only when both flags are 1; the last two cases turn off one flag each.
        platform::korvaneDebuggerPresent = c.debuggerPresent;
        debugOutput = c.debugOutputFlag;
        Bind(c.library, "puts");
        EXPECT_EQ(sentTexts, c.texts) << c.library;
    }
    // Puts back the flags and the sender, so later tests send nothing to the recorder.
    platform::korvaneDebuggerPresent = -1;
    debugOutput = 1;
    SetDebugTextSender(nullptr);
}

}  // namespace
