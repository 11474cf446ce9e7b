/*
 * Pins the exact text of the UI program's command line and of both pipe names built from one
 * installation id, so a changed switch, space or prefix fails here.
 */
#include "protocol/PipeNames.h"

#include <gtest/gtest.h>

using proxy::Widen;

namespace {

TEST(PipeNames, EndInTheInstallationsClientProcessId) {
    struct Case {
        const char* id;
        const char* commandLine;
        const char* uiPipe;
        const char* requestPipe;
    };
    // An empty id keeps the space after the switch and leaves the bare prefixes.
    const Case cases[] = {
        {"1234", "EmbeddedUI.exe /embeddedui 1234", "\\\\.\\pipe\\ToCorvelUI1234", "\\\\.\\pipe\\ToServer1234"},
        {"", "EmbeddedUI.exe /embeddedui ", "\\\\.\\pipe\\ToCorvelUI", "\\\\.\\pipe\\ToServer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The table is narrow text, so each expected value is widened before comparison.
        EXPECT_EQ(Widen(c.commandLine), wire::UIProgramCommandLine(Widen(c.id)));
        EXPECT_EQ(Widen(c.uiPipe), wire::UIPipeName(Widen(c.id)));
        EXPECT_EQ(Widen(c.requestPipe), wire::RequestPipeName(Widen(c.id)));
    }
}

}  // namespace
