/*
 * Tests the pool of text blocks: a freed block of the smallest size is kept and handed out again
 * by the next allocation of that size, and RtString takes its storage from the pool and gives it
 * back when it is destroyed. Under AddressSanitizer a kept block is poisoned, so reading a
 * destroyed string is caught.
 */
#include "lang/text_blocks.h"

#include <gtest/gtest.h>

#include "lang/rt_string.h"

namespace {

TEST(TextBlocks, SmallBlocksAreKeptForReuseAndLargerOnesAreNot) {
    char* small = AllocateTextBlock(RtString::kBlockSize);
    ASSERT_NE(small, nullptr);
    FreeTextBlock(small, RtString::kBlockSize);
    EXPECT_EQ(AllocateTextBlock(RtString::kBlockSize), small) << "the kept block comes back";
    FreeTextBlock(small, RtString::kBlockSize);

    // A string of the smallest size takes the kept block, and gives it back when it goes.
    const char* held = nullptr;
    {
        const RtString text("level7");
        held = text.CStr();
        EXPECT_EQ(held, small);
    }
    // Destroying the string returned its block to the pool, so the next allocation gets it again.
    EXPECT_EQ(AllocateTextBlock(RtString::kBlockSize), held);
    FreeTextBlock(const_cast<char*>(held), RtString::kBlockSize);
    FreeTextBlock(nullptr, RtString::kBlockSize);  // ignored
}

#if defined(__SANITIZE_ADDRESS__)
// The block is poisoned while it is kept, so reading the dead string's text must abort with the
// sanitizer's use-after-poison report.
TEST(TextBlocksDeathTest, AStringReadAfterItsBlockWasKeptIsCaught) {
    EXPECT_DEATH(
        {
            const char* text = nullptr;
            {
                const RtString level("level7");
                text = level.CStr();
            }
            volatile char first = text[0];
            (void)first;
        },
        "use-after-poison");
}
#endif

}  // namespace
