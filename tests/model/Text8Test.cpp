/*
 * Checks conversion between UTF-8 and a single-byte text form: known pairs both ways, '?' for what
 * cannot be held or read, a cut that keeps whole characters, and a round trip of every nonzero
 * byte.
 */
#include "model/Text8.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(Text8, ConvertsBothWays)
{
    struct Case {
        const char* utf8;
        const char* text8;
    };
    const Case cases[] = {
        {"Plain", "Plain"},
        {"Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale", "Soci\xE9t\xE9 G\xE9n\xE9rale"},
        {"Gl\xC3\xA4ubiger Konto", "Gl\xE4ubiger Konto"},
        {"\xE2\x82\xAC 100", "\x80 100"},       // euro sign
        {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"}, // curly quotes
        {"\xC5\x92uvre", "\x8Cuvre"},            // OE ligature
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Text8FromUtf8(c.utf8), c.text8);
        EXPECT_EQ(Utf8FromText8(c.text8), c.utf8);
    }
}

TEST(Text8, WhatItCannotHoldBecomesQuestionMark)
{
    // A valid character that cannot be held becomes one '?', whatever its length.
    EXPECT_EQ(Text8FromUtf8("\xE6\x97\xA5\xE6\x9C\xAC x"), "?? x"); // CJK
    EXPECT_EQ(Text8FromUtf8("\xF0\x9F\x98\x80!"), "?!");           // emoji
    EXPECT_EQ(Text8FromUtf8("a\xC3"), "a?");                        // cut sequence
    // Malformed input gives one '?' per byte, so these two bytes give two.
    EXPECT_EQ(Text8FromUtf8("\xC0\xAF"), "??");                     // overlong '/'
    EXPECT_EQ(Text8FromUtf8("\xED\xA0\x80"), "???");                // surrogate
}

TEST(Text8, CutNeverSplitsACharacter)
{
    // The limit counts output bytes: two fit, and the third character is dropped whole.
    EXPECT_EQ(Text8FromUtf8("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xE9\xE9");
    EXPECT_EQ(Text8FromUtf8("abc", 0), "");
}

TEST(Text8, EveryByteSurvivesARoundTrip)
{
    for (int b = 1; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(Text8FromUtf8(Utf8FromText8(one)), one) << b;
    }
}

} // namespace
} // namespace tv
