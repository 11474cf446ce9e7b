/*
 * Checks the path clean-up and the prefix test of the temp-file code. Each table row is widened,
 * run through NormalizePath or StartsWith and compared, with paths narrowed again so that a
 * failure prints readable text. Characters that would not survive the narrowing have a test of
 * their own that stays wide throughout.
 */
#include "tempfiles/TempPath.h"

#include <gtest/gtest.h>

#include <string>

using proxy::Widen;

namespace {

// Casts each code unit to one char, so the result is faithful for ASCII only; the tables keep to
// ASCII for that reason.
std::string Narrow(const proxy::WideText& text) { return std::string(text.begin(), text.end()); }

struct PathCase {
    const char* input;
    const char* expected;
};

TEST(NormalizePath, StripsLongPrefixesAndCollapsesBackslashes) {
    const PathCase cases[] = {
        {R"(\\?\UNC\srv\share\\tmp\)", R"(\\srv\share\tmp)"},
        {R"(\\?\C:\a\\\b)", R"(C:\a\b)"},
        {R"(\\\srv\share)", R"(\\srv\share)"},
        {R"(\foo)", "foo"},
        {R"(C:\)", "C:"},
        {R"(\\\\)", ""},
        {R"(\)", ""},
        {"", ""},
        {"C:/a//b", "C:/a//b"},
        {R"(C:\Users\u\AppData\Local\Temp\)", R"(C:\Users\u\AppData\Local\Temp)"},
        {R"(C:\a\\b\\\c\\)", R"(C:\a\b\c)"},
        {R"(\\srv\\\share\)", R"(\\srv\share)"},
        {R"(\\?\)", ""},
        {R"(\\?\UNC\)", ""},
        {R"(\\?\UNC\\\\srv\x)", R"(\\srv\x)"},
        {R"(\\?\\C:\x)", R"(C:\x)"},
        // Only the exact prefixes count: case and a missing mark matter.
        {R"(\\?\unc\srv\s)", R"(unc\srv\s)"},
        {R"(\\.\pipe\\x\)", R"(\\.\pipe\x)"},
        {"a", "a"},
        {R"(a\)", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Narrow(proxy::NormalizePath(Widen(c.input)))) << "input: " << c.input;
}

TEST(NormalizePath, KeepsCharactersBeyondSevenBits) {
    const proxy::WideText input = {u'\\', u'\\', u'?', u'\\', u'C', u':', u'\\', 0x00E9, u'\\', u'\\', 0x4E2D, u'\\'};
    const proxy::WideText expected = {u'C', u':', u'\\', 0x00E9, u'\\', 0x4E2D};
    EXPECT_TRUE(proxy::NormalizePath(input) == expected);
}

// An empty prefix answers false even for an empty text, unlike the usual rule that each string
// starts with the empty one.
TEST(StartsWith, ComparesCodeUnitsAndRefusesAnEmptyPrefix) {
    const struct {
        const char* text;
        const char* prefix;
        bool expected;
    } cases[] = {
        {"abc", "ab", true},   {"abc", "abc", true}, {"abc", "abcd", false}, {"abc", "", false},
        {"", "", false},       {"", "a", false},     {"Abc", "ab", false},   {"xabc", "ab", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, proxy::StartsWith(Widen(c.text), Widen(c.prefix)))
            << "text: " << c.text << " prefix: " << c.prefix;
}

}  // namespace
