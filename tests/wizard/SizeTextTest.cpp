// Sizes and lists as the wizard's pages word them: the unit a size reads in,
// its rounding and decimal separator, and a long list cut short with its count.

#include "SizeText.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using wizard::SizeText;
using wizard::SizeWords;

constexpr SizeWords kEnglish{L"less than 1 KB", L"%1 KB", L"%1 MB", L"%1 GB", L"."};
constexpr SizeWords kFrench{L"moins de 1 Ko", L"%1 Ko", L"%1 Mo", L"%1 Go", L","};

TEST(SizeText, ReadsInTheLargestUnitBelow1024) {
    constexpr std::int64_t kKb = 1024, kMb = 1024 * kKb, kGb = 1024 * kMb;
    struct Case {
        std::int64_t bytes;
        const wchar_t* english;
    };
    const Case cases[] = {
        {0, L"0 KB"},                         // nothing at all
        {1, L"less than 1 KB"},               // a byte is not nothing
        {512, L"less than 1 KB"},             // the installer's smallest unit
        {kKb - 1, L"less than 1 KB"},
        {kKb, L"1 KB"},
        {221 * kKb + 300, L"221 KB"},
        {221 * kKb + 600, L"222 KB"},         // to the nearest
        {1023 * kKb, L"1023 KB"},
        {1023 * kKb + 600, L"1 MB"},          // rounds to 1024 KB: the next unit
        {2 * kMb + 400 * kKb, L"2.4 MB"},
        {2 * kMb, L"2 MB"},                   // no ".0"
        {99 * kMb + 1000 * kKb, L"100 MB"},       // 99.98 MB to one decimal
        {230 * kMb + 300 * kKb, L"230 MB"},   // whole from 100 on
        {1023 * kMb + 1000 * kKb, L"1 GB"},
        {70292084 * kKb, L"67 GB"},           // a drive's free space, as the disk page showed it raw
        {5 * kGb + kGb / 2, L"5.5 GB"},
        {4096 * kGb, L"4096 GB"},             // the largest unit goes on counting
        {-kKb, L"0 KB"},                      // not a size
    };
    for (const Case& c : cases) EXPECT_EQ(c.english, SizeText(c.bytes, kEnglish)) << c.bytes << " bytes";
}

TEST(SizeText, TakesTheLanguagesWordsAndDecimalSeparator) {
    EXPECT_EQ(L"2,4 Mo", SizeText(2 * 1024 * 1024 + 400 * 1024, kFrench));
    EXPECT_EQ(L"moins de 1 Ko", SizeText(512, kFrench));
    EXPECT_EQ(L"67 Go", SizeText(70292084LL * 1024, kFrench));
}

TEST(ShortList, NamesTheFirstAndSaysHowManyMore) {
    const std::vector<std::wstring> nine{L"A", L"B", L"C", L"D", L"E", L"F", L"G", L"H", L"I"};
    struct Case {
        std::vector<std::wstring> names;
        std::size_t shown;
        const wchar_t* expected;
    };
    const std::vector<Case> cases = {
        {{}, 8, L""},
        {{L"A"}, 8, L"A"},
        {{L"A", L"B"}, 8, L"A, B"},
        {{nine.begin(), nine.begin() + 8}, 8, L"A, B, C, D, E, F, G, H"},
        // One more would take the room of its name: it is named.
        {nine, 8, L"A, B, C, D, E, F, G, H, I"},
        {nine, 7, L"A, B, C, D, E, F, G and 2 more"},
        {nine, 2, L"A, B and 7 more"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, wizard::ShortList(c.names, c.shown, L"%1 and %2 more")) << c.names.size() << " names";
}

}  // namespace
