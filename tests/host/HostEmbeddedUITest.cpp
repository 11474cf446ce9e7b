// An in-process embedded-UI DLL (the test UI library, which is not the proxy)
// hosted around a real installation: the UI levels, the message filter, the
// DLL's misbehaviours and the log.

#include "common/Utf8.h"
#include "host/HostProcess.h"
#include "host/HostTestPackage.h"
#include "support/uilibrary/UILibraryRecorder.h"

#include <msi.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

using namespace hosttest;
using namespace testsupport;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::Each;
using ::testing::HasSubstr;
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

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The log's lines without their stamps; a line without a stamp ("  0.123 ") fails the test.
std::vector<std::string> LogLines(const std::wstring& path) {
    static const std::regex stamped(R"(^ *[0-9]+\.[0-9]{3} (.*)\r$)");
    std::vector<std::string> lines;
    std::istringstream text(LogText(path));
    for (std::string line; std::getline(text, line);) {
        std::smatch parts;
        EXPECT_TRUE(std::regex_match(line, parts, stamped)) << line;
        lines.push_back(parts.size() > 1 ? parts[1].str() : line);
    }
    return lines;
}

// A package whose embedded UI is a copy of one test UI library variant.
struct HostedUI {
    UILibraryRecorder recorder;
    HostTestPackage package;
    std::wstring path;

    explicit HostedUI(const wchar_t* variant = kUILibrary, int attributes = 3,
                      std::optional<int> filter = std::nullopt, Bytes data = {},
                      const std::vector<std::pair<std::wstring, std::wstring>>& properties = {}) {
        for (const auto& [name, value] : properties) package.Property(name, value);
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
    std::vector<std::pair<std::wstring, std::wstring>> packageProperties = {};
};

void PrintTo(const LevelCase& value, std::ostream* out) { *out << value.name; }

class HostUILevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(HostUILevelTest, DllUsedOrNotAndInstalledEitherWay) {
    HostedUI ui(kUILibrary, GetParam().attributes, std::nullopt, {}, GetParam().packageProperties);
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
                      LevelCase{"Reduced", {L"/qr"}, 1, INSTALLUILEVEL_REDUCED},
                      LevelCase{"BasicWithoutBasicBit", {L"/qb"}, 1, std::nullopt},
                      LevelCase{"None", {L"/qn"}, 3, std::nullopt},
                      LevelCase{"DisabledByProperty", {L"MSIDISABLEEEUI=1"}, 3, std::nullopt},
                      LevelCase{"DisabledByThePackage", {}, 3, std::nullopt, {{L"MSIDISABLEEEUI", L"1"}}},
                      // The command line's modifiers reach the DLL above the level.
                      LevelCase{"BasicNoCancel", {L"/qb!"}, 3, INSTALLUILEVEL_BASIC | INSTALLUILEVEL_HIDECANCEL},
                      LevelCase{"BasicEndBox", {L"/qb+"}, 3, INSTALLUILEVEL_BASIC | INSTALLUILEVEL_ENDDIALOG},
                      LevelCase{"BasicProgressOnly", {L"/qb-"}, 3, INSTALLUILEVEL_BASIC | INSTALLUILEVEL_PROGRESSONLY},
                      LevelCase{"BasicEndBoxNoCancel", {L"/qb+!"}, 3,
                                INSTALLUILEVEL_BASIC | INSTALLUILEVEL_ENDDIALOG | INSTALLUILEVEL_HIDECANCEL},
                      LevelCase{"BasicProgressOnlyNoCancel", {L"/qb-!"}, 3,
                                INSTALLUILEVEL_BASIC | INSTALLUILEVEL_PROGRESSONLY | INSTALLUILEVEL_HIDECANCEL},
                      LevelCase{"NoneEndBox", {L"/qn+"}, 3, std::nullopt},
                      // A package's LIMITUI makes full and reduced UI basic, flags kept.
                      LevelCase{"LimitUI", {}, 3, INSTALLUILEVEL_BASIC, {{L"LIMITUI", L"1"}}},
                      LevelCase{"LimitUIReduced", {L"/qr"}, 3, INSTALLUILEVEL_BASIC, {{L"LIMITUI", L"1"}}},
                      LevelCase{"LimitUIWithoutBasicBit", {}, 1, std::nullopt, {{L"LIMITUI", L"1"}}}),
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
        // A UI level answered: the embedded UI did not take over, and the installation runs at that level.
        Misbehaviour{"InitializeAnswersALevel", kUILibrary, {.init = 5}, 0, true,
                     "did not take over (InitializeEmbeddedUI answered UI level 5); the installer's own UI at level 5 applies"},
        Misbehaviour{"InitializeAnswersOther", kUILibrary, {.init = 7}, 1603, false, "InitializeEmbeddedUI failed with 7"},
        Misbehaviour{"CrashInInitialize", kUILibrary, {.crash = L"init"}, 1603, false,
                     "InitializeEmbeddedUI crashed: exception 0xC0000005"},
        // The installer is asked to stop; where it does not, the files stay (the installation is whole).
        Misbehaviour{"CrashInHandler", kUILibrary, {.crash = L"message"}, 1603, true,
                     "crashed in EmbeddedUIHandler: exception 0xC0000005"},
        // A thread ended from inside the call tells nobody; the host finds it gone.
        Misbehaviour{"HandlerEndsItsThread", kUILibrary, {.crash = L"message:exit"}, 1603, true,
                     "crashed in EmbeddedUIHandler: the DLL ended the thread of its call"},
        Misbehaviour{"CrashInShutdown", kUILibrary, {.crash = L"shutdown"}, 1603, true,
                     "ShutdownEmbeddedUI crashed: exception 0xC0000005"},
        // The crash decides the exit code; the earlier failure is still told.
        Misbehaviour{"InitializeCancelsThenShutdownCrashes", kUILibrary, {.init = 1602, .crash = L"shutdown"}, 1603,
                     false, "cancelled the installation before it began; then ShutdownEmbeddedUI crashed"}),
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

// Wine 8's installer goes on when the UI answers IDCANCEL to its progress
// messages (measured: three PROGRESS messages answered IDCANCEL, INSTALL
// answered 0, the file installed). The host never reports a cancel that did
// not happen: the run succeeds and says, on the console and in the log, that
// the installer did not stop. An installer that stops makes the run end with
// 1602 (InstallationOutcomeTest).
TEST(HostEmbeddedUI, CancelTheInstallerIgnoresIsToldAndTheRunSucceeds) {
    HostedUI ui;
    ui.recorder.Configure(kDllName, {.progress = IDCANCEL});
    const HostRun run = ui.Run();
    const auto messages = Events(ui.recorder, L"message");
    ASSERT_TRUE(std::any_of(messages.begin(), messages.end(), [](const auto& m) {
        return m.Field(L"type") == std::to_wstring(INSTALLMESSAGE_PROGRESS) && m.Field(L"answer") == L"2";
    }));
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
    EXPECT_TRUE(ui.package.FileInstalled());
    EXPECT_THAT(run.errors, AllOf(HasSubstr("PROGRESS"), HasSubstr("did not stop")));
    EXPECT_THAT(LogText(ui.LogPath()), AllOf(HasSubstr("PROGRESS"), HasSubstr("did not stop")));
}

// Wine 8's installer goes on past a cancel on a progress message but stops
// at a question answered Cancel (the action that asked gives up). The run
// names that answer, not the ignored cancel before it.
TEST(HostEmbeddedUI, TheCancelAnsweredToAQuestionIsTheOneTold) {
    UILibraryRecorder recorder;
    recorder.Configure(kDllName, {.progress = IDCANCEL, .question = IDCANCEL});
    HostTestPackage package;
    package.EmbeddedUI({L"PackageUI", kDllName, 3, std::nullopt, BuiltFile(kUILibrary)})
        .CustomAction(L"AskLicenseServer", HostTestPackage::Run::Deferred);
    const std::wstring log = package.Temp() + L"..\\host.log";
    const HostRun run = RunHost({L"/i", package.Write(), L"/l", log, package.TargetDirArgument()[0]}, package.Temp());
    const auto messages = Events(recorder, L"message");
    const auto question = std::find_if(messages.begin(), messages.end(), [](const auto& m) {
        return (std::stoul(m.Field(L"type")) >> 24) == 1 && m.Field(L"answer") == L"2";
    });
    ASSERT_NE(question, messages.end()) << run.errors << LogText(log);
    // A progress message was answered Cancel before the question.
    EXPECT_TRUE(std::any_of(messages.begin(), question, [](const auto& m) {
        return m.Field(L"type") == std::to_wstring(INSTALLMESSAGE_PROGRESS) && m.Field(L"answer") == L"2";
    }));
    EXPECT_EQ(run.exitCode, 1602u) << run.errors;
    const std::string told = "the embedded UI cancelled at ERROR message 1 (Cancel, the answer to a question); "
                             "the installer stopped";
    EXPECT_THAT(run.errors, HasSubstr(told));
    EXPECT_THAT(LogText(log), HasSubstr(told));
    // Wine 8's installer rolls nothing back: the file the script installed
    // before the question stays (the guide says so; Windows removes it).
    EXPECT_TRUE(package.FileInstalled());
}

// A run that fails because a custom action answers 1603: the host's log
// holds the installer's own log lines, which name the action that failed
// (Wine writes "Return value 0" for it, Windows 3), with or without the
// embedded UI. A run without a log formats none of them.
TEST(HostEmbeddedUI, AFailedRunsLogHoldsTheInstallersLinesThatNameTheCause) {
    const std::regex failedAction(R"(installer\| INFO: Action ended [0-9:]+: FixedAnswer\. Return value [023]\.)");
    for (const bool embeddedUI : {true, false}) {
        UILibraryRecorder recorder;
        HostTestPackage package;
        if (embeddedUI) package.EmbeddedUI({L"PackageUI", kDllName, 3, std::nullopt, BuiltFile(kUILibrary)});
        package.CustomAction(L"FixedAnswer");
        const std::wstring log = package.Temp() + L"..\\host.log";
        const HostRun run = RunHost({L"/i", package.Write(), L"/l", log, package.TargetDirArgument()[0]}, package.Temp());
        const std::string text = LogText(log);
        EXPECT_EQ(run.exitCode, 1603u) << run.errors;
        EXPECT_THAT(text, HasSubstr("installer| INFO: Action start ")) << embeddedUI;
        EXPECT_TRUE(std::regex_search(text, failedAction)) << text;
        // The installer's lines come before the host's judgement of the result.
        EXPECT_LT(text.find("FixedAnswer. Return value"), text.find("MsiDoActionW(INSTALL) = 1603")) << text;
    }
}

// The /l log is what a person reads after a run: UTF-8 lines, each stamped;
// the run's decisions (the property set, the embedded UI used) and every call
// into the DLL with what it answered, in the order they happened, and the
// exit code last. The DLL's own record says what the calls were.
TEST(HostEmbeddedUI, LogTellsTheDecisionsAndEachCallWithItsAnswer) {
    HostedUI ui;
    ui.recorder.Configure(kDllName, {.level = INSTALLUILEVEL_REDUCED, .message = IDOK, .shutdown = 7});
    ASSERT_EQ(ui.Run({L"GREETING=hi"}).exitCode, 0u);
    const std::vector<std::string> lines = LogLines(ui.LogPath());
    ASSERT_FALSE(lines.empty());
    const auto first = [&](const std::string& part) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return Has(line, part); });
    };

    const auto property = first("GREETING");
    ASSERT_NE(property, lines.end());
    EXPECT_TRUE(Has(*property, "hi")) << *property;
    const auto used = first("PackageUI.dll used");
    EXPECT_NE(used, lines.end());

    const auto inits = Events(ui.recorder, L"init");
    ASSERT_EQ(inits.size(), 1u);
    const auto initialize = first("InitializeEmbeddedUI(");
    ASSERT_NE(initialize, lines.end());
    // The folder the DLL was given, and the level it wrote back.
    EXPECT_TRUE(Has(*initialize, proxy::Utf8(inits[0].Field(L"path")))) << *initialize;
    EXPECT_TRUE(Has(*initialize, "out 4")) << *initialize;

    std::vector<std::string> handled;
    for (const auto& line : lines)
        if (Has(line, "EmbeddedUIHandler(")) handled.push_back(line);
    EXPECT_EQ(handled.size(), Events(ui.recorder, L"message").size());
    EXPECT_THAT(handled, Each(HasSubstr("IDOK")));
    EXPECT_THAT(handled, Contains(HasSubstr("ACTIONSTART")));
    EXPECT_THAT(handled, Contains(HasSubstr("PROGRESS")));

    const auto shutdown = first("ShutdownEmbeddedUI()");
    ASSERT_NE(shutdown, lines.end());
    EXPECT_TRUE(Has(*shutdown, "7")) << *shutdown;

    EXPECT_LT(used, initialize);
    EXPECT_LT(initialize, first("EmbeddedUIHandler("));
    EXPECT_LT(first("EmbeddedUIHandler("), shutdown);
    EXPECT_TRUE(Has(lines.back(), "exit code 0")) << lines.back();
}

TEST(HostEmbeddedUI, BasicLevelWrittenBackPrintsALinePerMessage) {
    {
        HostedUI ui;
        ui.recorder.Configure(kDllName, {.level = INSTALLUILEVEL_BASIC});
        const HostRun run = ui.Run();
        EXPECT_EQ(run.exitCode, 0u);
        // Each line as the installer's template makes it, the time in its place.
        EXPECT_TRUE(std::regex_search(
            run.output, std::regex(R"(\nACTIONSTART: Action [0-9]{1,2}:[0-9]{2}:[0-9]{2}: InstallFiles\. Copying new files)")))
            << run.output;
        EXPECT_THAT(run.output, ::testing::Not(HasSubstr("[Time]")));
        EXPECT_EQ(run.output.find("PROGRESS"), std::string::npos) << run.output;
    }
    // At full level the console has only the package that ran and the summary.
    HostedUI full;
    const std::string output = full.Run().output;
    EXPECT_EQ(output.find("ACTIONSTART"), std::string::npos) << output;
    EXPECT_THAT(output, HasSubstr("install: package "));
    EXPECT_THAT(output, HasSubstr("EmbeddedUIHost: install, embedded UI PackageUI.dll, exit code 0"));
}

}  // namespace
