// A UI program on the kit behind the real DLL, on real packages: every
// request through the typed client, and the record's texts with every
// message of a real installation.

#include "bridge/RequestPipe.h"
#include "bridge/UIConnection.h"
#include "protocol/PipeNames.h"
#include "services/EchoServices.h"
#include "services/RecordServices.h"
#include "services/StateServices.h"
#include "support/InstallablePackage.h"
#include "support/PackageBuilder.h"
#include "support/RequestPackage.h"
#include "support/ProgramFolder.h"
#include "support/TypedText.h"
#include "support/WireBytes.h"
#include "support/uilibrary/EmbeddedUIHost.h"

#include <msidefs.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace testsupport;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

std::string Narrow(const std::wstring& text) { return TypedText(text); }

TEST(KitRequests, EveryRequestAnswersWhatTheInstallerAnswersDirectly) {
    Package package = RequestPackage().Property(L"CLIENTPROCESSID", UniqueClientProcessId()).Open();
    const MSIHANDLE install = package.Handle();
    for (const wchar_t* action : {L"CostInitialize", L"FileCost", L"CostFinalize"}) ASSERT_EQ(0u, package.Action(action));
    proxy::UniqueMsiHandle record(MsiCreateRecord(2));
    MsiRecordSetStringW(record.get(), 0, L"[1] and [2]");
    MsiRecordSetStringW(record.get(), 1, L"first");
    MsiRecordSetInteger(record.get(), 2, 42);

    ProgramFolder program;
    std::wstring folder = program.Folder();
    folder.pop_back();
    INSTALLSTATE installed = INSTALLSTATE_UNKNOWN, action = INSTALLSTATE_UNKNOWN;
    MsiGetComponentStateW(install, L"MainComponent", &installed, &action);
    const std::string component = TypedText(std::tie(installed, action));
    const UINT featureCode = MsiGetFeatureStateW(install, L"Main", &installed, &action);
    const std::string feature = TypedText(std::tie(featureCode, installed, action));
    DWORD mask = 0;
    const UINT validCode = MsiGetFeatureValidStatesW(install, L"Main", &mask);
    const proxy::ComponentCost cost = proxy::EnumComponentCosts(install, L"MainComponent", 0, INSTALLSTATE_LOCAL);
    const proxy::RecordString field = proxy::GetRecordString(record.get(), 1);
    // Request id -> the same installer call made here, as text.
    const std::map<int, std::string> expected = {
        {0, "p"},
        {1, "x-3"},
        {2, "a7 b7"},
        {3, Narrow(proxy::GetProperty(install, L"Greeting"))},
        {4, "<hello>"},
        {5, component},
        {6, feature},
        // The kit gives kilobytes, and the installer's own 512-byte units.
        {7, TypedText(std::make_tuple(cost.status, cost.drive, cost.cost / 2, cost.temporaryCost / 2, cost.cost))},
        {8, "Failed [1]"},
        {9, Narrow(proxy::FormatRecord(install, record.get()))},
        {10, "[[5|x]|[|y]|[-7|z'q]]"},
        {11, "[Small " + Narrow(folder) + "\\Small 1]"},
        {12, TypedText(std::tie(field.status, field.text))},
        {13, "-7"},
        {14, TypedText(std::tie(validCode, mask))},
        {15, "3"},
        {16, std::to_string(proxy::GetFeatureCost(install, L"Main", MSICOSTTREE_SELFONLY))},
        {17, "0"},
        {18, std::to_string(MSICONDITION_TRUE)},
        {19, "0"},
        {20, "0"},
        {21, "a database"},
        {22, "0"},
        {23, std::to_string(install)},
        {24, Narrow(proxy::FormatRecordText(record.get(), install))},
        {25, TypedText(proxy::GetRecordFields(record.get()))},
        {26, "2"},
    };
    ASSERT_EQ(expected.size(), 27u);

    program.WriteScenario({"handshake 0 5", "typed-requests " + std::to_string(record.get())});
    const EmbeddedUIHost host(program.Folder());
    DWORD level = 5;
    EXPECT_EQ(0u, host.Initialize(install, program.Folder().c_str(), &level));
    EXPECT_TRUE(program.Logged("typed-done"));
    std::map<int, std::string> answered;
    for (const std::string& line : program.Events("typed")) {
        const std::size_t space = line.find(' ');
        answered[std::stoi(line.substr(0, space))] = line.substr(space + 1);
    }
    for (const auto& [id, text] : expected) EXPECT_EQ(answered[id], text) << "request " << id;
    EXPECT_EQ(L"value", PropertyOf(install, L"SETME"));
    EXPECT_EQ(folder + L"\\", PropertyOf(install, L"TARGETDIR"));
    ASSERT_EQ(0u, MsiGetFeatureStateW(install, L"Main", &installed, &action));
    EXPECT_EQ(INSTALLSTATE_ABSENT, action);
    EXPECT_EQ(L"hello!", PropertyOf(install, L"SET_BY_ACTION"));
    EXPECT_EQ(PatternBytes(10), ReadFileBytes(folder + L"\\Small"));
    EXPECT_EQ(0u, host.Shutdown());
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

TEST(KitMessageRecords, TheCallIsTheRecordCallOnlyForAProgramThatAsks) {
    for (const bool asks : {false, true}) {
        SCOPED_TRACE(asks ? "asks" : "does not ask");
        Package package = PackageBuilder().Property(L"CLIENTPROCESSID", UniqueClientProcessId()).Open();
        ProgramFolder program;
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
        ASSERT_EQ(calls.size(), 4u);
        if (asks) {
            EXPECT_EQ(calls[1], Hex(Encode(std::int32_t{4}, type, handle, std::wstring(L"a+-4"),
                                           std::vector<std::wstring>{L"[1]+[2]", L"a", L"-4"})));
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
    const auto connection = proxy::UIConnection::Connect(wire::UIPipeName(id), started.processId,
                                                         started.process.get(), 20000);
    ASSERT_TRUE(connection);
    const wire::HandshakeResult answer =
        connection->Initialize(static_cast<std::uint32_t>(install), program.Folder(), 5, false);
    for (const wire::PropertyPair& pair : answer.properties)
        MsiSetPropertyW(install, pair.name.c_str(), pair.value.c_str());
    proxy::StoreInstallHandle(install);
    EXPECT_TRUE(proxy::ServeRequestPipe(requests.get(), started.processId, started.process.get()));
    EXPECT_EQ(connection->Shutdown(), std::optional<std::int32_t>(0));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(started.process.get(), 20000));

    EXPECT_EQ(PropertyOf(install, L"EmbeddedUIPrepare"),
              L"FindRelatedProducts;AppSearch;CCPSearch;CostInitialize;FileCost;CostFinalize;MigrateFeatureStates");
    EXPECT_EQ(program.Events("prepared"), std::vector<std::string>{"none"});
    // Nothing costed: the feature has no state, so no cost.
    EXPECT_EQ(program.Events("feature-cost"), std::vector<std::string>{"0"});
    EXPECT_EQ(PropertyOf(install, L"CostingComplete"), L"");
}

}  // namespace
