// A UI program on the kit behind the real DLL, on real packages: every
// request of the table of the requests through the typed client, and the record's texts with every
// message of a real installation.

#include "bridge/RequestPipe.h"
#include "bridge/UIConnection.h"
#include "protocol/PipeNames.h"
#include "services/EchoServices.h"
#include "support/InstallablePackage.h"
#include "support/PackageBuilder.h"
#include "support/RequestCaseTest.h"
#include "support/RequestCases.h"
#include "support/RequestPackage.h"
#include "support/ProgramFolder.h"
#include "support/TypedText.h"
#include "support/WireBytes.h"
#include "support/uilibrary/EmbeddedUIHost.h"

#include <msidefs.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace testsupport;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

// One installation behind the real DLL, costed, with every case's request
// made in order by the test UI program through the kit's typed client.
struct KitRun {
    KitRun()
        : package(RequestCasePackage().Property(L"CLIENTPROCESSID", UniqueClientProcessId()).Open()),
          record(MsiCreateRecord(2)) {
        const MSIHANDLE install = package.Handle();
        for (const wchar_t* action : {L"CostInitialize", L"FileCost", L"CostFinalize"})
            costed = costed && package.Action(action) == 0;
        database.reset(MsiGetActiveDatabase(install));
        FillRequestRecord(record.get());
        context = {static_cast<std::uint32_t>(install), static_cast<std::uint32_t>(database.get()),
                   static_cast<std::uint32_t>(record.get()), folder.Path().substr(0, folder.Path().size() - 1)};
        std::string line = "typed-replies";
        for (const RequestCase& row : RequestCases()) line += " " + Hex(row.request(context));
        program.WriteScenario({"handshake 0 5", line});
        const EmbeddedUIHost host(program.Folder());
        DWORD level = 5;
        initialized = host.Initialize(install, program.Folder().c_str(), &level);
        // The program logs its end of serving after it, and ends after the shutdown call.
        shutdown = host.Shutdown();
        done = program.Logged("typed-done");
        replies = program.Events("typed-reply");
    }

    Package package;
    proxy::UniqueMsiHandle database;
    proxy::UniqueMsiHandle record;
    TempFolder folder;
    ProgramFolder program;
    RequestContext context;
    bool costed = true, done = false;
    UINT initialized = 1, shutdown = 1;
    std::vector<std::string> replies;
};

class KitRequests : public RequestCaseTest<KitRun> {};

TEST_P(KitRequests, AnswerWhatThePackageHolds) {
    ASSERT_TRUE(run->costed);
    ASSERT_EQ(0u, run->initialized);
    ASSERT_TRUE(run->done);
    ASSERT_EQ(RequestCases().size(), run->replies.size()) << "an answer for every request";
    const std::string& reply = run->replies[GetParam()];
    ASSERT_FALSE(reply.starts_with("failed")) << reply;
    ExpectAnswer(FromHex(reply), run->context);
}

INSTANTIATE_TEST_SUITE_P(Cases, KitRequests, EveryRequestCase(), RequestCaseName);

TEST(KitRequestChanges, TheInstallationHoldsWhatTheChangingRequestsSet) {
    KitRun run;
    ASSERT_EQ(RequestCases().size(), run.replies.size());
    EXPECT_EQ(0u, run.shutdown);
    ExpectChangesMade(run.package.Handle(), run.context);
}

// What a UI program received of one message, from its log line
// "ui-message KIND BUTTONS ICON DEFAULT action=NAME|DESCRIPTION text=TEXT fields=[...]".
struct Received {
    int kind = 0, buttons = 0, icon = 0, defaultButton = 0;
    std::string action, text, fields;
};

std::vector<Received> ReceivedMessages(const ProgramFolder& program) {
    std::vector<Received> messages;
    for (const std::string& line : program.Events("ui-message")) {
        Received m;
        std::sscanf(line.c_str(), "%d %d %d %d", &m.kind, &m.buttons, &m.icon, &m.defaultButton);
        const std::size_t action = line.find(" action="), text = line.find(" text="), fields = line.rfind(" fields=");
        m.action = line.substr(action + 8, text - action - 8);
        m.text = line.substr(text + 6, fields - text - 6);
        m.fields = line.substr(fields + 8);
        messages.push_back(m);
    }
    return messages;
}

// The installer hands back the context pointer given at registration, so the host must outlive the
// registration. The program's answer is returned to the installer unchanged.
INT CALLBACK ForwardToProxy(LPVOID host, UINT type, MSIHANDLE record) {
    return static_cast<const EmbeddedUIHost*>(host)->Message(type, record);
}

TEST(KitMessageRecords, EveryMessageOfARealInstallationReachesTheProgramWithItsTexts) {
    TempFolder work;
    const std::wstring packagePath =
        WriteInstallablePackage(work.Path(), L"Texts.msi", PatternBytes(3000));
    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    MSIHANDLE opened = 0;
    ASSERT_EQ(0u, MsiOpenPackageW(packagePath.c_str(), &opened));
    Package package(packagePath, opened);
    MsiSetPropertyW(package.Handle(), L"CLIENTPROCESSID", UniqueClientProcessId().c_str());
    for (const wchar_t* action : {L"CostInitialize", L"FileCost", L"CostFinalize"}) ASSERT_EQ(0u, package.Action(action));
    const std::wstring target = work.Path() + L"Installed\\";
    ASSERT_EQ(0u, MsiSetTargetPathW(package.Handle(), L"TARGETDIR", target.c_str()));

    ProgramFolder program;
    program.WriteScenario({"message-records", "handshake 0 5", "answer-message 1"});
    const EmbeddedUIHost host(program.Folder());
    DWORD level = 5;
    ASSERT_EQ(0u, host.Initialize(package.Handle(), program.Folder().c_str(), &level));
    MsiSetExternalUIRecord(ForwardToProxy, 0xFFFFFFFF, const_cast<EmbeddedUIHost*>(&host), nullptr);
    EXPECT_EQ(0u, MsiDoActionW(package.Handle(), L"INSTALL"));
    // A message that asks the user to choose, with a template and a field.
    proxy::UniqueMsiHandle question(MsiCreateRecord(1));
    MsiRecordSetStringW(question.get(), 0, L"Disk [1] is full.");
    MsiRecordSetStringW(question.get(), 1, L"C:");
    EXPECT_EQ(IDOK, MsiProcessMessage(package.Handle(),
                                      static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_USER | MB_RETRYCANCEL |
                                                                  MB_ICONWARNING | MB_DEFBUTTON2),
                                      question.get()));
    MsiSetExternalUIRecord(nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(0u, host.Shutdown());
    EXPECT_EQ(PatternBytes(3000), ReadFileBytes(target + kInstalledFileName));

    const std::vector<Received> messages = ReceivedMessages(program);
    ASSERT_FALSE(messages.empty());
    // The start-up message first, with its one field.
    EXPECT_EQ(messages[0].kind, 0x0E);
    EXPECT_EQ(messages[0].text, "PrepareDlg");
    EXPECT_EQ(messages[0].fields, "[PrepareDlg|]");
    std::map<int, int> kinds;
    std::vector<std::string> actions;
    bool progressWithFields = false, actionDataWithText = false;
    std::string installFilesText;
    for (const Received& m : messages) {
        ++kinds[m.kind];
        // An ActionStart message's fields 1 and 2 as its action name and
        // description (the record's fields as "[template|name|description|...]");
        // every other message has neither.
        if (m.kind == 0x08) {
            const std::size_t name = m.fields.find('|') + 1, description = m.fields.find('|', name) + 1;
            EXPECT_EQ(m.action, m.fields.substr(name, m.fields.find('|', description) - name)) << m.fields;
            if (m.action.starts_with("InstallFiles|")) installFilesText = m.text;
        } else {
            EXPECT_EQ(m.action, "|") << m.kind;
        }
        if (m.kind == 0x08) actions.push_back(m.fields.substr(0, m.fields.find('|', m.fields.find('|') + 1)));
        if (m.kind == 0x0A && m.fields.size() > 4 && m.fields != "[]") progressWithFields = true;
        if (m.kind == 0x09 && !m.fields.empty() && m.fields != "[]") actionDataWithText = true;
    }
    // ACTIONSTART names the action in field 1.
    EXPECT_THAT(actions, Contains(HasSubstr("|InstallFiles")));
    EXPECT_THAT(actions, Contains(HasSubstr("|CostFinalize")));
    EXPECT_TRUE(progressWithFields);
    EXPECT_TRUE(actionDataWithText);
    // The formatted text fills in the record's own fields but leaves the
    // installer's property [Time] as it stands: the message is formatted
    // without the installation (docs/ui-program.md, "Action texts").
    EXPECT_EQ(installFilesText, "Action [Time]: InstallFiles. Copying new files");
    // kind 3 (user), buttons 5 (retry, cancel), icon 3 (warning), the second button the default.
    const Received& last = messages.back();
    EXPECT_EQ(last.kind, 0x03);
    EXPECT_EQ(last.buttons, 5);
    EXPECT_EQ(last.icon, 3);
    EXPECT_EQ(last.defaultButton, 2);
    EXPECT_EQ(last.text, "Disk C: is full.");
    EXPECT_EQ(last.fields, "[Disk [1] is full.|C:]");
    EXPECT_GT(kinds[0x0A], 0);
}

// Sends the same two messages to a program with and without "message-records" in its scenario and
// compares the logged bytes of each call.
TEST(KitMessageRecords, TheCallIsTheRecordCallOnlyForAProgramThatAsks) {
    for (const bool asks : {false, true}) {
        SCOPED_TRACE(asks ? "asks" : "does not ask");
        Package package = PackageBuilder().Property(L"CLIENTPROCESSID", UniqueClientProcessId()).Open();
        ProgramFolder program;
        // The answer 6 is IDYES, expected from both messages below.
        std::vector<std::string> scenario = {"handshake 0 3", "answer-message 6"};
        if (asks) scenario.push_back("message-records");
        program.WriteScenario(scenario);
        const EmbeddedUIHost host(program.Folder());
        DWORD level = 5;
        ASSERT_EQ(0u, host.Initialize(package.Handle(), program.Folder().c_str(), &level));
        proxy::UniqueMsiHandle record(MsiCreateRecord(2));
        MsiRecordSetStringW(record.get(), 0, L"[1]+[2]");
        MsiRecordSetStringW(record.get(), 1, L"a");
        MsiRecordSetInteger(record.get(), 2, -4);
        const UINT type = INSTALLMESSAGE_ERROR | MB_YESNO | MB_ICONERROR;
        EXPECT_EQ(IDYES, host.Message(type, record.get()));
        EXPECT_EQ(IDYES, host.Message(INSTALLMESSAGE_INITIALIZE, 0));
        EXPECT_EQ(0u, host.Shutdown());
        const auto handle = static_cast<std::uint32_t>(record.get());
        const std::vector<std::string> calls = program.Events("ui-call");
        // The two messages are the calls at index 1 and 2; one call comes before them and one
        // after.
        ASSERT_EQ(calls.size(), 4u);
        if (asks) {
            // The record call starts with 4 instead of 2 and adds the formatted text and the
            // fields. "[1]+[2]" with "a" and -4 becomes "a+-4", and the integer field travels as
            // the text "-4".
            EXPECT_EQ(calls[1], Hex(Encode(std::int32_t{4}, type, handle, std::wstring(L"a+-4"),
                                           std::vector<std::wstring>{L"[1]+[2]", L"a", L"-4"})));
            // Without a record the text and the list are still sent, both empty.
            EXPECT_EQ(calls[2], Hex(Encode(std::int32_t{4}, std::uint32_t{INSTALLMESSAGE_INITIALIZE}, std::uint32_t{0},
                                           std::wstring(), std::vector<std::wstring>{})));
        } else {
            EXPECT_EQ(calls[1], Hex(Encode(std::int32_t{2}, type, handle)));
            EXPECT_EQ(calls[2], Hex(Encode(std::int32_t{2}, std::uint32_t{INSTALLMESSAGE_INITIALIZE}, std::uint32_t{0})));
        }
    }
}

// An installer whose proxy does not prepare: it sets every pair of the answer
// as a property, the ask among them, and serves at once. This process plays
// it, with the proxy's own connection and request server; the program learns
// that nothing ran.
TEST(KitPreparation, AnInstallerThatDoesNotPrepareIsToldApartByTheMissingReport) {
    const std::wstring id = UniqueClientProcessId();
    Package package = RequestPackage().Property(L"CLIENTPROCESSID", id).Open();
    const MSIHANDLE install = package.Handle();
    ProgramFolder program;
    program.WriteScenario({"handshake 0 5", "prepare before-first-dialog", "typed-preparation Main"});
    const proxy::UniqueFile requests = proxy::CreateRequestPipe(wire::RequestPipeName(id));
    ASSERT_TRUE(requests);
    const StartedProgram started = program.Start(id);
    auto connection = proxy::UIConnection::Connect(wire::UIPipeName(id), started.processId,
                                                   started.process.get(), 20000);
    ASSERT_TRUE(connection);
    const wire::HandshakeResult answer =
        connection->Initialize(static_cast<std::uint32_t>(install), program.Folder(), 5, false);
    for (const wire::PropertyPair& pair : answer.properties)
        MsiSetPropertyW(install, pair.name.c_str(), pair.value.c_str());
    proxy::StoreInstallHandle(install);
    EXPECT_TRUE(proxy::ServeRequestPipe(requests.get(), started.processId, started.process.get()));
    // Closed after the shutdown answer, as the installer closes it.
    EXPECT_EQ(std::exchange(connection, nullptr)->Shutdown(), std::optional<std::int32_t>(0));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(started.process.get(), 20000));

    EXPECT_EQ(PropertyOf(install, L"EmbeddedUIPrepare"),
              L"FindRelatedProducts;AppSearch;CCPSearch;CostInitialize;FileCost;CostFinalize;MigrateFeatureStates");
    EXPECT_EQ(program.Events("prepared"), std::vector<std::string>{"none"});
    // Nothing costed: the feature has no state, so no cost.
    EXPECT_EQ(program.Events("feature-cost"), std::vector<std::string>{"0"});
    EXPECT_EQ(PropertyOf(install, L"CostingComplete"), L"");
}

}  // namespace
