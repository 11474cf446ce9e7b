// The command line a UI program is started with, parsed by the kit.

#include "uikit/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks ParseCommandLine from both sides: lines that must yield a process id, and lines that must
// fail with BadCommandLine, exit code 2 and a message that shows the expected switch.
TEST(KitCommandLine, ReadsTheInstallersProcessIdAsTheProxyWritesIt) {
    struct Case {
        const wchar_t* line;
        unsigned long id;
    };
    // The switch matches without regard to case, and extra spaces are skipped. Leading zeros do
    // not mean octal: "0012" is 12, not 10. 4294967295 is the largest 32-bit value and still
    // passes.
    for (const Case& c : {Case{L"EmbeddedUI.exe /embeddedui 1234", 1234}, Case{L"EmbeddedUI.exe /EMBEDDEDUI 7", 7},
                          Case{L"\"C:\\Program Files\\UI\\CorvelUI.exe\" /EmbeddedUI 4294967295", 4294967295ul},
                          Case{L"EmbeddedUI.exe  /embeddedui  0012 ", 12}}) {
        SCOPED_TRACE(std::wstring(c.line));
        const uikit::Result<uikit::CommandLine> parsed = uikit::ParseCommandLine(c.line);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->installerProcessId, c.id);
    }
}

TEST(KitCommandLine, RefusesEverythingElseWithAMessage) {
    // 4294967296 is one past the 32-bit range. In the last line the quote never closes, so the
    // switch and number belong to the program's name.
    for (const wchar_t* line :
         {L"", L"EmbeddedUI.exe", L"EmbeddedUI.exe /embeddedui", L"EmbeddedUI.exe /embeddedui 0",
          L"EmbeddedUI.exe /embeddedui 0x1F", L"EmbeddedUI.exe /embeddedui 12a", L"EmbeddedUI.exe /embeddedui -5",
          L"EmbeddedUI.exe /embeddedui 4294967296", L"EmbeddedUI.exe /embeddedui 12 extra",
          L"EmbeddedUI.exe /other 12", L"EmbeddedUI.exe 12", L"\"EmbeddedUI.exe /embeddedui 12"}) {
        SCOPED_TRACE(std::wstring(line));
        const uikit::Result<uikit::CommandLine> parsed = uikit::ParseCommandLine(line);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().failure, uikit::Failure::BadCommandLine);
        EXPECT_EQ(uikit::ExitCode(parsed.error()), 2);
        EXPECT_NE(parsed.error().message.find(L"/embeddedui"), std::wstring::npos) << "says what is expected";
    }
}

}  // namespace
