// Where the installer's messages go: to the embedded UI by its row's
// MessageFilter, to the console at basic level; and which answers of the UI
// ask the installer to cancel.

#include "host/MessageFilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

using namespace host;

namespace {

// Message types: the kind in the top byte, buttons and icon below.
constexpr std::uint32_t kFatalExit = 0x00000000, kError = 0x01000000, kWarning = 0x02000000, kUser = 0x03000000,
                        kInfo = 0x04000000, kFilesInUse = 0x05000000, kResolveSource = 0x06000000,
                        kOutOfDiskSpace = 0x07000000, kActionStart = 0x08000000, kActionData = 0x09000000,
                        kProgress = 0x0A000000, kCommonData = 0x0B000000, kInitialize = 0x0C000000,
                        kTerminate = 0x0D000000, kShowDialog = 0x0E000000, kRMFilesInUse = 0x19000000,
                        kInstallStart = 0x1A000000, kInstallEnd = 0x1B000000;
// These values lie far below the top byte, so adding them to a type leaves its kind unchanged:
// kWarning | kRetryCancel | kIconInformation is 0x02000045, still kind 2.
constexpr std::uint32_t kOkCancel = 0x1, kRetryCancel = 0x5, kIconInformation = 0x40;
// The filter bit of a kind: kActionStart >> 24 is 8, so its bit is 1 << 8 = 0x100. Use it only for
// kinds below 32, because a larger shift of a 32-bit value is undefined.
constexpr std::uint32_t LogMode(std::uint32_t kind) { return std::uint32_t{1} << (kind >> 24); }

// An empty filter and a filter of 0 are opposites: the first selects every message, the second
// none.
struct FilterCase {
    const char* name;
    std::optional<std::uint32_t> filter;
    std::uint32_t type;
    bool selected;
};

void PrintTo(const FilterCase& value, std::ostream* out) { *out << value.name; }

class MessageFilterTable : public ::testing::TestWithParam<FilterCase> {};

TEST_P(MessageFilterTable, SelectsTheKindsItsBitsName) {
    EXPECT_EQ(MessageFilterSelects(GetParam().filter, GetParam().type), GetParam().selected);
}

// Kind 0x1F is 31 and owns the top bit, 0x80000000. Kind 0x20 is 32 and has no bit in a 32-bit
// filter, so even a filter with all bits set leaves it out; only the null filter takes such kinds.
// The zero filter is tried with kFatalExit because that is kind 0, where a mistaken test of the
// bit would be easiest to miss.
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

TEST(MessageFilter, BasicUIShowsWhatAPersonReadsAndHidesTheRest) {
    for (const std::uint32_t shown :
         {kFatalExit, kError, kWarning, kUser, kOutOfDiskSpace, kActionStart, kInstallStart, kInstallEnd}) {
        EXPECT_TRUE(ShownByBasicUI(shown)) << std::hex << shown;
        EXPECT_TRUE(ShownByBasicUI(shown | kRetryCancel | kIconInformation)) << std::hex << shown;
    }
    // kInfo is hidden here although it is written to the installer's log, and kActionStart is the
    // reverse, so the two selections cannot share one list of kinds.
    for (const std::uint32_t hidden : {kInfo, kFilesInUse, kResolveSource, kActionData, kProgress, kCommonData,
                                       kInitialize, kTerminate, kShowDialog, kRMFilesInUse})
        EXPECT_FALSE(ShownByBasicUI(hidden)) << std::hex << hidden;
}

// AsksToCancel and CancelsAQuestion divide the cancel answers by the button bits of the message
// type: the same IDCANCEL satisfies the first when there are none and the second when there are
// some.
TEST(MessageFilter, OnlyCancelToAMessageWithoutChoiceAsksToCancel) {
    constexpr long long kIdOk = 1, kIdCancel = 2, kIdRetry = 4;
    // The last type carries an icon but no buttons, so a check for any low bits at all, instead of
    // the button bits, would fail here.
    for (const std::uint32_t withoutChoice : {kProgress, kActionData, kActionStart, kError, kInfo | kIconInformation}) {
        EXPECT_TRUE(AsksToCancel(withoutChoice, kIdCancel)) << std::hex << withoutChoice;
        EXPECT_FALSE(AsksToCancel(withoutChoice, kIdOk)) << std::hex << withoutChoice;
        // Neither 0 nor -1 is a button's id, and neither may be taken for a cancel.
        EXPECT_FALSE(AsksToCancel(withoutChoice, 0)) << std::hex << withoutChoice;
        EXPECT_FALSE(AsksToCancel(withoutChoice, -1)) << std::hex << withoutChoice;
    }
    // With buttons, IDCANCEL is one of the choices the message offered.
    EXPECT_FALSE(AsksToCancel(kError | kOkCancel, kIdCancel));
    EXPECT_FALSE(AsksToCancel(kWarning | kRetryCancel | kIconInformation, kIdCancel));
    EXPECT_FALSE(AsksToCancel(kWarning | kRetryCancel, kIdRetry));
    // That choice is the user's answer to a question, which the installer acts on.
    EXPECT_TRUE(CancelsAQuestion(kError | kOkCancel, kIdCancel));
    EXPECT_TRUE(CancelsAQuestion(kWarning | kRetryCancel | kIconInformation, kIdCancel));
    // Retry is a choice too, but it cancels nothing, so both functions answer false for it.
    EXPECT_FALSE(CancelsAQuestion(kWarning | kRetryCancel, kIdRetry));
    for (const std::uint32_t withoutChoice : {kProgress, kError, kInfo | kIconInformation})
        EXPECT_FALSE(CancelsAQuestion(withoutChoice, kIdCancel)) << std::hex << withoutChoice;
}

TEST(MessageFilter, TheInstallersLogLinesAreItsReportsOfWhatHappened) {
    // The kind alone decides here as well: an error with retry and cancel buttons is logged like a
    // plain one.
    for (const std::uint32_t logged : {kFatalExit, kError, kWarning, kUser, kInfo, kOutOfDiskSpace, kError | kRetryCancel})
        EXPECT_TRUE(WrittenToInstallerLog(logged)) << std::hex << logged;
    for (const std::uint32_t other : {kActionStart, kActionData, kProgress, kCommonData, kInitialize, kTerminate,
                                      kInstallStart, kInstallEnd, kFilesInUse})
        EXPECT_FALSE(WrittenToInstallerLog(other)) << std::hex << other;
}

// Both texts are padded to eight hex digits. ActionStart is bit 8 (0x100) and Progress bit 10
// (0x400), which together give 0x00000500. A null filter is put into words, so that a log reader
// cannot confuse it with a filter of zero.
TEST(MessageFilter, LogWritesTypesAndFiltersInHex) {
    EXPECT_EQ(MessageTypeText(kActionStart), proxy::Widen("0x08000000"));
    EXPECT_EQ(FilterText(LogMode(kActionStart) | LogMode(kProgress)), proxy::Widen("0x00000500"));
    EXPECT_NE(FilterText(std::nullopt).find(proxy::Widen("every message")), proxy::WideText::npos);
}

}  // namespace
