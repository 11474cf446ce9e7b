// Which of the installer's messages a row's MessageFilter selects for the
// embedded UI, and how a log writes filters and message types.

#include "package/MessageFilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

using namespace package;

namespace {

// Message types: the kind in the top byte, buttons and icon below.
constexpr std::uint32_t kFatalExit = 0x00000000, kError = 0x01000000, kActionStart = 0x08000000,
                        kProgress = 0x0A000000;
constexpr std::uint32_t kOkCancel = 0x1, kIconInformation = 0x40;
// The kind in the top byte is the number of its filter bit: 0x08000000 gives 8 and so 0x00000100,
// 0x0A000000 gives 10 and so 0x00000400. The kind must stay below 32, because shifting a 32-bit
// value further is undefined.
constexpr std::uint32_t LogMode(std::uint32_t kind) { return std::uint32_t{1} << (kind >> 24); }

struct FilterCase {
    const char* name;
    // An empty optional is a null filter and is not the same as 0: null selects even the unknown
    // kind 0xFF, while 0 does not select kind 0.
    std::optional<std::uint32_t> filter;
    std::uint32_t type;
    bool selected;
};

void PrintTo(const FilterCase& value, std::ostream* out) { *out << value.name; }

class MessageFilterTable : public ::testing::TestWithParam<FilterCase> {};

TEST_P(MessageFilterTable, SelectsTheKindsItsBitsName) {
    EXPECT_EQ(MessageFilterSelects(GetParam().filter, GetParam().type), GetParam().selected);
}

// The last two rows sit on either side of the limit. Kind 0x1F is 31 and has the top bit
// 0x80000000; kind 0x20 is 32 and has no bit, so a filter with all bits set must still leave it
// out.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageFilterTable,
    ::testing::Values(
        FilterCase{"NullSelectsAKnownKind", std::nullopt, kProgress, true},
        FilterCase{"NullSelectsAnUnknownKind", std::nullopt, 0xFF000000, true},
        FilterCase{"ItsOwnKind", LogMode(kActionStart), kActionStart, true},
        FilterCase{"ButtonsAndIconDoNotMatter", LogMode(kError), kError | kOkCancel | kIconInformation, true},
        FilterCase{"AnotherKind", LogMode(kActionStart), kProgress, false},
        FilterCase{"ZeroSelectsNothing", 0u, kFatalExit, false},
        FilterCase{"SeveralKinds", LogMode(kActionStart) | LogMode(kProgress), kProgress, true},
        FilterCase{"HighestKindWithABit", 0x80000000u, 0x1F000000, true},
        FilterCase{"KindBeyondTheBitsIsNeverSelected", 0xFFFFFFFFu, 0x20000000, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageFilter, LogWritesTypesAndFiltersInHex) {
    EXPECT_EQ(MessageTypeText(kActionStart), proxy::Widen("0x08000000"));
    // The bits 0x100 and 0x400 join to 0x500, and the text is filled up to eight digits.
    EXPECT_EQ(FilterText(LogMode(kActionStart) | LogMode(kProgress)), proxy::Widen("0x00000500"));
    EXPECT_NE(FilterText(std::nullopt).find(proxy::Widen("every message")), proxy::WideText::npos);
}

}  // namespace
