// An in-process embedded-UI DLL (the test UI library, which is not the proxy)
// hosted around a real installation: the UI levels, the message filter, the
// DLL's misbehaviours and the log.

#include "host/HostProcess.h"
#include "host/HostTestPackage.h"
#include "support/uilibrary/UILibraryRecorder.h"

#include <msi.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace hosttest;
using namespace testsupport;
using ::testing::Contains;
using ::testing::Each;
using ::testing::IsEmpty;

namespace {

constexpr wchar_t kDllName[] = L"PackageUI.dll";

std::vector<UILibraryCall> Events(const UILibraryRecorder& recorder, const std::wstring& event) {
    std::vector<UILibraryCall> found;
    for (const auto& call : recorder.Calls())
        if (call.event == event) found.push_back(call);
    return found;
}

std::string LogText(const std::wstring& path) {
    const Bytes bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// A package whose embedded UI is a copy of one test UI library variant.
struct HostedUI {
    UILibraryRecorder recorder;
    HostTestPackage package;
    std::wstring path;

    explicit HostedUI(const wchar_t* variant = kUILibrary, int attributes = 3,
                      std::optional<int> filter = std::nullopt, Bytes data = {}) {
        package.EmbeddedUI({L"PackageUI", kDllName, attributes, filter, data.empty() ? BuiltFile(variant) : data});
        package.EmbeddedUI({L"Strings", L"strings.txt", 0, std::nullopt, Bytes{'h', 'i'}});
        path = package.Write();
    }

    HostRun Run(std::vector<std::wstring> extra = {}) {
        std::vector<std::wstring> arguments = {L"/i", path, L"/l", LogPath()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back(package.TargetDirArgument()[0]);
        return RunHost(arguments, package.Temp());
    }
    std::wstring LogPath() const { return package.Temp() + L"..\\host.log"; }
};

struct LevelCase {
    const char* name;
    std::vector<std::wstring> arguments;
    int attributes;
    std::optional<DWORD> levelSeen;  // nothing: the DLL is not loaded
};

void PrintTo(const LevelCase& value, std::ostream* out) { *out << value.name; }

class HostUILevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(HostUILevelTest, DllUsedOrNotAndInstalledEitherWay) {
    HostedUI ui(kUILibrary, GetParam().attributes);
    const HostRun run = ui.Run(GetParam().arguments);

    EXPECT_EQ(run.exitCode, 0u) << run.errors;
    EXPECT_TRUE(ui.package.FileInstalled());
    EXPECT_TRUE(ui.package.TempIsEmpty());
    const auto inits = Events(ui.recorder, L"init");
    if (!GetParam().levelSeen) {
        EXPECT_THAT(ui.recorder.Calls(), IsEmpty());
        return;
    }
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0].Field(L"seen"), std::to_wstring(*GetParam().levelSeen));
    // The folder path ends in a backslash and holds every row's file while the UI runs.
    const std::wstring folder = inits[0].Field(L"path");
    EXPECT_EQ(folder.back(), L'\\');
    EXPECT_EQ(Events(ui.recorder, L"attach")[0].Field(L"module"), folder + kDllName);
    EXPECT_EQ(Events(ui.recorder, L"shutdown").size(), 1u);
    EXPECT_EQ(Events(ui.recorder, L"detach").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostUILevelTest,
    ::testing::Values(LevelCase{"FullByDefault", {}, 3, INSTALLUILEVEL_FULL},
                      LevelCase{"Full", {L"/qf"}, 1, INSTALLUILEVEL_FULL},
                      LevelCase{"Reduced", {L"/qr"}, 1, INSTALLUILEVEL_REDUCED},
                      LevelCase{"BasicWithBasicBit", {L"/qb"}, 3, INSTALLUILEVEL_BASIC},
                      LevelCase{"BasicWithoutBasicBit", {L"/qb"}, 1, std::nullopt},
                      LevelCase{"None", {L"/qn"}, 3, std::nullopt},
                      LevelCase{"DisabledByProperty", {L"MSIDISABLEEEUI=1"}, 3, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostEmbeddedUI, MessageFilterSelectsOnlyActionStart) {
    HostedUI ui(kUILibrary, 1, INSTALLLOGMODE_ACTIONSTART);
    const HostRun run = ui.Run();
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
    const auto messages = Events(ui.recorder, L"message");
    ASSERT_FALSE(messages.empty());
    std::vector<std::wstring> types;
    for (const auto& message : messages) types.push_back(message.Field(L"type"));
    EXPECT_THAT(types, Each(std::to_wstring(INSTALLMESSAGE_ACTIONSTART)));
}

TEST(HostEmbeddedUI, NullMessageFilterSelectsEveryKind) {
    HostedUI ui(kUILibrary, 1, std::nullopt);
    EXPECT_EQ(ui.Run().exitCode, 0u);
    std::vector<std::wstring> types;
    for (const auto& message : Events(ui.recorder, L"message")) types.push_back(message.Field(L"type"));
    EXPECT_THAT(types, Contains(std::to_wstring(INSTALLMESSAGE_ACTIONSTART)));
    EXPECT_THAT(types, Contains(std::to_wstring(INSTALLMESSAGE_PROGRESS)));
}

struct Misbehaviour {
    const char* name;
    const wchar_t* variant;
    UILibraryBehaviour behaviour;
    DWORD exitCode;
    bool installed;
    const char* message;
};

void PrintTo(const Misbehaviour& value, std::ostream* out) { *out << value.name; }

class HostMisbehavingDllTest : public ::testing::TestWithParam<Misbehaviour> {};

TEST_P(HostMisbehavingDllTest, ReportedWithItsExitCode) {
    HostedUI ui(GetParam().variant);
    ui.recorder.Configure(kDllName, GetParam().behaviour);
    const HostRun run = ui.Run();

    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.errors;
    EXPECT_EQ(ui.package.FileInstalled(), GetParam().installed);
    EXPECT_NE(run.errors.find(GetParam().message), std::string::npos) << run.errors;
    EXPECT_NE(LogText(ui.LogPath()).find(GetParam().message), std::string::npos);
    EXPECT_TRUE(ui.package.TempIsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostMisbehavingDllTest,
    ::testing::Values(
        Misbehaviour{"NoInitializeExport", kUILibraryNoInit, {}, 1603, false, "does not export InitializeEmbeddedUI"},
        Misbehaviour{"NoHandlerExport", kUILibraryNoMessage, {}, 1603, false, "does not export EmbeddedUIHandler"},
        Misbehaviour{"NoExports", kUILibraryNoEntries, {}, 1603, false,
                     "does not export InitializeEmbeddedUI, EmbeddedUIHandler, ShutdownEmbeddedUI"},
        Misbehaviour{"InitializeCancels", kUILibrary, {.init = 1602}, 1602, false, "cancelled the installation"},
        Misbehaviour{"InitializeFails", kUILibrary, {.init = 1603}, 1603, false, "InitializeEmbeddedUI failed with 1603"},
        Misbehaviour{"InitializeAnswersOther", kUILibrary, {.init = 5}, 1603, false, "InitializeEmbeddedUI failed with 5"},
        Misbehaviour{"CrashInInitialize", kUILibrary, {.crash = L"init"}, 1603, false,
                     "InitializeEmbeddedUI crashed: exception 0xC0000005"},
        // The installer is asked to stop; where it does not, the files stay (the installation is whole).
        Misbehaviour{"CrashInHandler", kUILibrary, {.crash = L"message"}, 1603, true,
                     "crashed in EmbeddedUIHandler: exception 0xC0000005"},
        Misbehaviour{"CrashInShutdown", kUILibrary, {.crash = L"shutdown"}, 1603, true,
                     "ShutdownEmbeddedUI crashed: exception 0xC0000005"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostEmbeddedUI, NotALibraryFails) {
    HostedUI ui(kUILibrary, 1, std::nullopt, PatternBytes(2048));
    const HostRun run = ui.Run();
    EXPECT_EQ(run.exitCode, 1603u);
    EXPECT_NE(run.errors.find("not a loadable DLL"), std::string::npos) << run.errors;
    EXPECT_FALSE(ui.package.FileInstalled());
    EXPECT_TRUE(ui.package.TempIsEmpty());
}

TEST(HostEmbeddedUI, CrashedHandlerReceivesNoFurtherMessages) {
    HostedUI ui;
    ui.recorder.Configure(kDllName, {.crash = L"message"});
    EXPECT_EQ(ui.Run().exitCode, 1603u);
    EXPECT_EQ(Events(ui.recorder, L"message").size(), 1u);
    EXPECT_THAT(Events(ui.recorder, L"shutdown"), IsEmpty());
}

// The host reports a cancel only when the installer really stopped; when the
// installer goes on (Wine's does), the run says so and the result is the installer's.
TEST(HostEmbeddedUI, CancelOnProgressIsReportedAsTheInstallerActed) {
    HostedUI ui;
    ui.recorder.Configure(kDllName, {.progress = IDCANCEL});
    const HostRun run = ui.Run();
    const auto messages = Events(ui.recorder, L"message");
    ASSERT_TRUE(std::any_of(messages.begin(), messages.end(), [](const auto& m) {
        return m.Field(L"type") == std::to_wstring(INSTALLMESSAGE_PROGRESS) && m.Field(L"answer") == L"2";
    }));
    const std::string log = LogText(ui.LogPath());
    if (ui.package.FileInstalled()) {
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_NE(log.find("but the installer did not stop"), std::string::npos) << log;
        EXPECT_NE(run.errors.find("but the installer did not stop"), std::string::npos) << run.errors;
    } else {
        EXPECT_EQ(run.exitCode, 1602u);
        EXPECT_NE(log.find("the installer stopped"), std::string::npos) << log;
    }
}

TEST(HostEmbeddedUI, LogRecordsTheRun) {
    HostedUI ui;
    ui.recorder.Configure(kDllName, {.level = INSTALLUILEVEL_REDUCED, .message = IDOK, .shutdown = 7});
    ASSERT_EQ(ui.Run({L"GREETING=hi"}).exitCode, 0u);
    const std::string log = LogText(ui.LogPath());
    for (const char* expected :
         {"command line: ", "property GREETING = \"hi\"",
          "MsiEmbeddedUI row PackageUI: FileName PackageUI.dll, Attributes 3, MessageFilter null (every message)",
          "MsiEmbeddedUI row Strings: FileName strings.txt, Attributes 0", "extracted PackageUI.dll, ",
          "extracted strings.txt, 2 bytes", "MsiDoActionW(CostFinalize) = 0", ", UI level 5) -> 0, UI level out 4, ",
          "EmbeddedUIHandler(0x08000000 ACTIONSTART, record ", ") -> 1 (IDOK), ", "MsiDoActionW(INSTALL) = 0, ",
          "messages: ", "ACTIONSTART ", "ShutdownEmbeddedUI() -> 7, ", "unloaded PackageUI.dll",
          "resource folder removed", "exit code 0"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
}

TEST(HostEmbeddedUI, BasicLevelWrittenBackPrintsALinePerMessage) {
    {
        HostedUI ui;
        ui.recorder.Configure(kDllName, {.level = INSTALLUILEVEL_BASIC});
        const HostRun run = ui.Run();
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_NE(run.output.find("ACTIONSTART: Action [Time]: InstallFiles. Copying new files"), std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("PROGRESS"), std::string::npos) << run.output;
    }
    HostedUI full;
    EXPECT_EQ(full.Run().output, "");
}

}  // namespace
