// What the host does by a message's kind: which messages the console shows
// at basic level and the installer's log writes, and which answers of the UI
// ask the installer to cancel.

#include "host/MessageKinds.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace host;

namespace {

// Message types: the kind in the top byte, buttons and icon below.
constexpr std::uint32_t kFatalExit = 0x00000000, kError = 0x01000000, kWarning = 0x02000000, kUser = 0x03000000,
                        kInfo = 0x04000000, kFilesInUse = 0x05000000, kResolveSource = 0x06000000,
                        kOutOfDiskSpace = 0x07000000, kActionStart = 0x08000000, kActionData = 0x09000000,
                        kProgress = 0x0A000000, kCommonData = 0x0B000000, kInitialize = 0x0C000000,
                        kTerminate = 0x0D000000, kShowDialog = 0x0E000000, kRMFilesInUse = 0x19000000,
                        kInstallStart = 0x1A000000, kInstallEnd = 0x1B000000;
constexpr std::uint32_t kOkCancel = 0x1, kRetryCancel = 0x5, kIconInformation = 0x40;

TEST(MessageKinds, BasicUIShowsWhatAPersonReadsAndHidesTheRest) {
    for (const std::uint32_t shown :
         {kFatalExit, kError, kWarning, kUser, kOutOfDiskSpace, kActionStart, kInstallStart, kInstallEnd}) {
        EXPECT_TRUE(ShownByBasicUI(shown)) << std::hex << shown;
        EXPECT_TRUE(ShownByBasicUI(shown | kRetryCancel | kIconInformation)) << std::hex << shown;
    }
    for (const std::uint32_t hidden : {kInfo, kFilesInUse, kResolveSource, kActionData, kProgress, kCommonData,
                                       kInitialize, kTerminate, kShowDialog, kRMFilesInUse})
        EXPECT_FALSE(ShownByBasicUI(hidden)) << std::hex << hidden;
}

TEST(MessageKinds, OnlyCancelToAMessageWithoutChoiceAsksToCancel) {
    constexpr long long kIdOk = 1, kIdCancel = 2, kIdRetry = 4;
    for (const std::uint32_t withoutChoice : {kProgress, kActionData, kActionStart, kError, kInfo | kIconInformation}) {
        EXPECT_TRUE(AsksToCancel(withoutChoice, kIdCancel)) << std::hex << withoutChoice;
        EXPECT_FALSE(AsksToCancel(withoutChoice, kIdOk)) << std::hex << withoutChoice;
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
    EXPECT_FALSE(CancelsAQuestion(kWarning | kRetryCancel, kIdRetry));
    for (const std::uint32_t withoutChoice : {kProgress, kError, kInfo | kIconInformation})
        EXPECT_FALSE(CancelsAQuestion(withoutChoice, kIdCancel)) << std::hex << withoutChoice;
}

TEST(MessageKinds, TheInstallersLogLinesAreItsReportsOfWhatHappened) {
    for (const std::uint32_t logged : {kFatalExit, kError, kWarning, kUser, kInfo, kOutOfDiskSpace, kError | kRetryCancel})
        EXPECT_TRUE(WrittenToInstallerLog(logged)) << std::hex << logged;
    for (const std::uint32_t other : {kActionStart, kActionData, kProgress, kCommonData, kInitialize, kTerminate,
                                      kInstallStart, kInstallEnd, kFilesInUse})
        EXPECT_FALSE(WrittenToInstallerLog(other)) << std::hex << other;
}

}  // namespace
