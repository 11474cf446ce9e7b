// Which installer messages may wait for a person, from their type alone,
// checked against the installer's own header.

#include "protocol/MessageAnswerWait.h"

#include <windows.h>

#include <msi.h>

#include <gtest/gtest.h>

namespace {

struct MessageWait {
    const char* name;
    UINT type;
    bool person;
};

const MessageWait kMessageWaits[] = {
    // The questions, with the buttons they come with and without any.
    {"FatalExit", INSTALLMESSAGE_FATALEXIT | MB_OK | MB_ICONERROR, true},
    {"Error", INSTALLMESSAGE_ERROR | MB_OK, true},
    {"ErrorRetryCancel", INSTALLMESSAGE_ERROR | MB_RETRYCANCEL | MB_ICONERROR, true},
    {"Warning", INSTALLMESSAGE_WARNING, true},
    {"User", INSTALLMESSAGE_USER | MB_YESNO, true},
    {"FilesInUse", INSTALLMESSAGE_FILESINUSE, true},
    {"RMFilesInUse", INSTALLMESSAGE_RMFILESINUSE, true},
    {"OutOfDiskSpace", INSTALLMESSAGE_OUTOFDISKSPACE, true},
    {"ResolveSource", INSTALLMESSAGE_RESOLVESOURCE, true},
    {"ShowDialog", INSTALLMESSAGE_SHOWDIALOG, true},
    {"UnknownKind", 0x1C000000, true},
    // A report that asks for buttons is a question all the same.
    {"InfoWithYesNo", INSTALLMESSAGE_INFO | MB_YESNO, true},
    {"ProgressWithOkCancel", INSTALLMESSAGE_PROGRESS | MB_OKCANCEL, true},
    // The reports.
    {"ActionStart", INSTALLMESSAGE_ACTIONSTART, false},
    {"ActionData", INSTALLMESSAGE_ACTIONDATA, false},
    {"Progress", INSTALLMESSAGE_PROGRESS, false},
    {"Info", INSTALLMESSAGE_INFO, false},
    {"InfoWithAnIcon", INSTALLMESSAGE_INFO | MB_ICONINFORMATION, false},
    {"CommonData", INSTALLMESSAGE_COMMONDATA, false},
    {"Initialize", INSTALLMESSAGE_INITIALIZE, false},
    {"Terminate", INSTALLMESSAGE_TERMINATE, false},
    {"Performance", 0x0F000000, false},
    {"InstallStart", INSTALLMESSAGE_INSTALLSTART, false},
    {"InstallEnd", INSTALLMESSAGE_INSTALLEND, false},
};

class MessageAnswerWait : public ::testing::TestWithParam<MessageWait> {};

TEST_P(MessageAnswerWait, WaitsForAPersonOnlyForAQuestion) {
    EXPECT_EQ(GetParam().person, wire::AnswerWaitsForAPerson(GetParam().type));
}

INSTANTIATE_TEST_SUITE_P(MessageTypes, MessageAnswerWait, ::testing::ValuesIn(kMessageWaits),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
