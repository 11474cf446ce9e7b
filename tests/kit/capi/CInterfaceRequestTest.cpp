// Every request through uikit.dll's exports against a real package opened
// with the installer's API: this process is the installer (the proxy's own
// request server serves the pipe) and the UI program (the C session), and
// each answer is compared with what the package holds.

#include "bridge/Preparation.h"
#include "bridge/RequestPipe.h"
#include "bridge/UIConnection.h"
#include "base/Holders.h"
#include "protocol/PipeNames.h"
#include "services/EchoServices.h"
#include "support/PackageBuilder.h"
#include "support/ProgramFolder.h"
#include "support/RequestPackage.h"
#include "uikit/uikit_c.h"

#include <msiquery.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace testsupport;

namespace {

using Texts = std::vector<std::wstring>;

uikit_intptr UIKIT_CALL TakeOver(void*, const uikit_initialize_call*, uikit_handshake) { return 0; }
uikit_intptr UIKIT_CALL NotHandled(void*, const uikit_message*) { return 0; }

// A text the DLL handed out, freed.
std::wstring Take(wchar_t* text, uikit_uint32 length) {
    std::wstring copy(text ? std::wstring(text, length) : std::wstring(L"(null)"));
    uikit_free(text);
    return copy;
}
Texts ListOf(const uikit_text_list& list) {
    Texts texts;
    for (uikit_uint32 i = 0; i < list.count; ++i) texts.emplace_back(list.texts[i], list.lengths[i]);
    return texts;
}

class CInterfaceRequests : public ::testing::Test {
protected:
    void SetUp() override {
        package = std::make_unique<Package>(RequestPackage().Open());
        install = package->Handle();
        for (const wchar_t* action : {L"CostInitialize", L"FileCost", L"CostFinalize"})
            ASSERT_EQ(0u, package->Action(action));
        record.reset(MsiCreateRecord(2));
        MsiRecordSetStringW(record.get(), 0, L"[1] and [2]");
        MsiRecordSetStringW(record.get(), 1, std::wstring(120, L'r').c_str());
        MsiRecordSetInteger(record.get(), 2, 42);
        proxy::StoreInstallHandle(install);

        const DWORD self = GetCurrentProcessId();
        const std::wstring line = L"CorvelUI.exe /embeddedui " + std::to_wstring(self);
        const uikit_callbacks callbacks{sizeof(uikit_callbacks), TakeOver, NotHandled, nullptr, nullptr, nullptr};
        // Without the records' texts: no message is sent here.
        const uikit_options options{sizeof(uikit_options), 0, 10000};
        ASSERT_EQ(UIKIT_OK, uikit_start(line.c_str(), static_cast<uikit_uint32>(line.size()), &callbacks, nullptr,
                                        &options, &session));
        selfHandle.reset(OpenProcess(SYNCHRONIZE, FALSE, self));
        pipe = proxy::CreateRequestPipe(wire::RequestPipeName(std::to_wstring(self)));
        ASSERT_TRUE(pipe);
        server = std::thread([this, self] { proxy::ServeRequestPipe(pipe.get(), self, selfHandle.get()); });
        installer =
            proxy::UIConnection::Connect(wire::UIPipeName(std::to_wstring(self)), self, selfHandle.get(), 10000);
        ASSERT_TRUE(installer);
        ASSERT_EQ(0u, installer->Initialize(static_cast<std::uint32_t>(install), L"C:\\folder\\", 5, false).result);
        ASSERT_EQ(UIKIT_OK, uikit_open_requests(session, 10000));
    }
    void TearDown() override {
        EXPECT_EQ(UIKIT_OK, uikit_close_requests(session));
        if (server.joinable()) server.join();
        if (installer) {
            EXPECT_EQ(installer->Shutdown(), std::optional<std::int32_t>(0));
        }
        EXPECT_EQ(UIKIT_OK, uikit_wait_for_end_within(session, 10000));
        EXPECT_EQ(UIKIT_OK, uikit_session_free(session));
    }

    std::wstring Property(const wchar_t* name) {
        wchar_t* value = nullptr;
        uikit_uint32 length = 0;
        EXPECT_EQ(UIKIT_OK, uikit_get_property(session, Install(), name, static_cast<uikit_uint32>(wcslen(name)),
                                               &value, &length));
        return Take(value, length);
    }
    uikit_uint32 Install() const { return static_cast<uikit_uint32>(install); }
    uikit_uint32 Database() {
        uikit_uint32 database = 0;
        EXPECT_EQ(UIKIT_OK, uikit_get_active_database(session, Install(), &database));
        return database;
    }

    std::unique_ptr<Package> package;
    MSIHANDLE install = 0;
    proxy::UniqueMsiHandle record;
    uikit_session session = nullptr;
    proxy::UniqueHandle selfHandle;
    proxy::UniqueFile pipe;
    std::thread server;
    std::shared_ptr<proxy::UIConnection> installer;
};

TEST_F(CInterfaceRequests, TheEchoesAnswerWhatTheyWereGiven) {
    const wchar_t* texts[] = {L"p", L"q"};
    const uikit_uint32 lengths[] = {1, 1};
    wchar_t *a = nullptr, *b = nullptr;
    uikit_uint32 aLength = 0, bLength = 0;
    ASSERT_EQ(UIKIT_OK, uikit_echo_first(session, texts, lengths, 2, &a, &aLength));
    EXPECT_EQ(Take(a, aLength), L"p");
    ASSERT_EQ(UIKIT_OK, uikit_echo_with_number(session, L"x", 1, 0, &a, &aLength));
    EXPECT_EQ(Take(a, aLength), L"x0");
    ASSERT_EQ(UIKIT_OK, uikit_echo_pair_with_number(session, 7, L"a", 1, L"b", 1, &a, &aLength, &b, &bLength));
    EXPECT_EQ(Take(a, aLength), L"a7");
    EXPECT_EQ(Take(b, bLength), L"b7");
    // A character beyond the basic plane, as a pair, travels whole.
    const std::wstring smile = L"\xD83D\xDE00";
    ASSERT_EQ(UIKIT_OK, uikit_echo_with_number(session, smile.c_str(), 2, 5, &a, &aLength));
    EXPECT_EQ(Take(a, aLength), smile + L"5");
}

TEST_F(CInterfaceRequests, TheInstallationIsReadAndChanged) {
    EXPECT_EQ(Property(L"Greeting"), L"hello");
    wchar_t* text = nullptr;
    uikit_uint32 length = 0;
    ASSERT_EQ(UIKIT_OK, uikit_format_text(session, Install(), L"<[Greeting]>", 12, &text, &length));
    EXPECT_EQ(Take(text, length), L"<hello>");
    uikit_int32 condition = -1;
    ASSERT_EQ(UIKIT_OK, uikit_evaluate_condition(session, Install(), L"Greeting = \"hello\"", 18, &condition));
    EXPECT_EQ(condition, MSICONDITION_TRUE);
    uikit_uint32 status = 99;
    ASSERT_EQ(UIKIT_OK, uikit_set_property(session, Install(), L"C_SET", 5, L"value", 5, &status));
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(Property(L"C_SET"), L"value");
    ASSERT_EQ(UIKIT_OK, uikit_run_custom_action(session, Install(), L"SetIt", 5, &status));
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(Property(L"SET_BY_ACTION"), L"hello!");
    uikit_uint32 handle = 0;
    ASSERT_EQ(UIKIT_OK, uikit_get_install_handle(session, &handle));
    EXPECT_EQ(handle, Install());

    INSTALLSTATE installed = INSTALLSTATE_UNKNOWN, action = INSTALLSTATE_UNKNOWN;
    const UINT direct = MsiGetFeatureStateW(install, L"Main", &installed, &action);
    uikit_int32 cInstalled = 99, cAction = 99;
    ASSERT_EQ(UIKIT_OK, uikit_get_feature_state(session, Install(), L"Main", 4, &status, &cInstalled, &cAction));
    EXPECT_EQ(status, direct);
    EXPECT_EQ(cInstalled, installed);
    EXPECT_EQ(cAction, action);
    ASSERT_EQ(UIKIT_OK, uikit_get_component_state(session, Install(), L"MainComponent", 13, &cInstalled, &cAction));
    ASSERT_EQ(0u, MsiGetComponentStateW(install, L"MainComponent", &installed, &action));
    EXPECT_EQ(cInstalled, installed);
    EXPECT_EQ(cAction, action);
    DWORD directMask = 0;
    ASSERT_EQ(0u, MsiGetFeatureValidStatesW(install, L"Main", &directMask));
    uikit_uint32 mask = 0;
    ASSERT_EQ(UIKIT_OK, uikit_get_feature_valid_states(session, Install(), L"Main", 4, &status, &mask));
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(mask, directMask);
    INT directCost = 0;
    ASSERT_EQ(0u, MsiGetFeatureCostW(install, L"Main", MSICOSTTREE_SELFONLY, INSTALLSTATE_LOCAL, &directCost));
    uikit_int32 cost = -1;
    ASSERT_EQ(UIKIT_OK, uikit_get_feature_cost(session, Install(), L"Main", 4, 0, &cost));
    EXPECT_GE(cost, 0);
    wchar_t* drive = nullptr;
    uikit_int32 kilobytes = -1, temporary = -1;
    ASSERT_EQ(UIKIT_OK, uikit_enum_component_costs(session, Install(), L"MainComponent", 13, 0, INSTALLSTATE_LOCAL,
                                                   &status, &drive, &length, &kilobytes, &temporary));
    const std::wstring driveText = Take(drive, length);
    EXPECT_TRUE(status == 0 || status == ERROR_NO_MORE_ITEMS) << status;
    if (status == 0) {
        EXPECT_FALSE(driveText.empty());
    }
    ASSERT_EQ(UIKIT_OK, uikit_set_feature_state(session, Install(), L"Main", 4, INSTALLSTATE_ABSENT, &status));
    EXPECT_EQ(status, 0u);
    ASSERT_EQ(0u, MsiGetFeatureStateW(install, L"Main", &installed, &action));
    EXPECT_EQ(action, INSTALLSTATE_ABSENT);
}

TEST_F(CInterfaceRequests, ThePreparationIsHandedOutAsTheInstallerLeftIt) {
    wchar_t* report = nullptr;
    uikit_uint32 length = 99;
    ASSERT_EQ(UIKIT_OK, uikit_preparation(session, Install(), &report, &length));
    EXPECT_EQ(Take(report, length), L"") << "nothing prepared yet";
    // The proxy's preparation on this installation, costed already.
    proxy::Prepare(install, {L"CostFinalize", L"Format", L"AppSearch"});
    ASSERT_EQ(UIKIT_OK, uikit_preparation(session, Install(), &report, &length));
    EXPECT_EQ(Take(report, length), L"CostFinalize=skipped;Format=refused;AppSearch=0");
}

TEST_F(CInterfaceRequests, TheDatabaseIsReadAndItsBinariesWritten) {
    const uikit_uint32 database = Database();
    ASSERT_NE(database, 0u);
    wchar_t* text = nullptr;
    uikit_uint32 length = 0;
    ASSERT_EQ(UIKIT_OK, uikit_get_error_message(session, database, 1603, &text, &length));
    EXPECT_EQ(Take(text, length), L"Failed [1]");
    const wchar_t* columns[] = {L"B", L"A"};
    const uikit_uint32 columnLengths[] = {1, 1};
    const wchar_t* order[] = {L"A"};
    const uikit_uint32 orderLengths[] = {1};
    uikit_rows* rows = nullptr;
    ASSERT_EQ(UIKIT_OK, uikit_select_rows(session, database, L"Pairs", 5, columns, columnLengths, 2, order,
                                          orderLengths, 1, nullptr, 0, &rows));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->cbSize, sizeof(uikit_rows));
    std::vector<Texts> read;
    for (uikit_uint32 i = 0; i < rows->count; ++i) read.push_back(ListOf(rows->rows[i]));
    uikit_free(rows);
    EXPECT_EQ(read, (std::vector<Texts>{{L"5", L"x"}, {L"", L"y"}, {L"-7", L"z'q"}}));
    ASSERT_EQ(UIKIT_OK,
              uikit_lookup_value(session, database, L"A", 1, L"Pairs", 5, L"B", 1, L"z'q", 3, &text, &length));
    EXPECT_EQ(Take(text, length), L"-7");
    uikit_int64 count = -1;
    ASSERT_EQ(UIKIT_OK, uikit_count_rows(session, database, L"Pairs", 5, &count));
    EXPECT_EQ(count, 3);

    TempFolder folder;
    uikit_file_list* files = nullptr;
    ASSERT_EQ(UIKIT_OK,
              uikit_extract_binaries(session, database, folder.Path().c_str(),
                                     static_cast<uikit_uint32>(folder.Path().size()), 1000, nullptr, 0, &files));
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(files->count, 1u);
    const uikit_file& file = files->files[0];
    EXPECT_EQ(file.cbSize, sizeof(uikit_file));
    EXPECT_EQ(std::wstring(file.name, file.name_length), L"Small");
    EXPECT_EQ(file.whole, 1);
    const std::wstring path(file.path, file.path_length);
    uikit_free(files);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        << std::string(path.begin(), path.end());
    EXPECT_EQ(data.nFileSizeLow, 10u);
}

TEST_F(CInterfaceRequests, ARecordIsReadFieldByFieldAndFormatted) {
    const auto handle = static_cast<uikit_uint32>(record.get());
    uikit_uint32 count = 0;
    ASSERT_EQ(UIKIT_OK, uikit_get_record_field_count(session, handle, &count));
    EXPECT_EQ(count, 2u);
    uikit_text_list* fields = nullptr;
    ASSERT_EQ(UIKIT_OK, uikit_get_record_fields(session, handle, &fields));
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(ListOf(*fields), (Texts{L"[1] and [2]", std::wstring(120, L'r'), L"42"}));
    EXPECT_EQ(fields->texts[1][120], L'\0') << "texts handed out are terminated";
    uikit_free(fields);
    uikit_uint32 status = 99;
    wchar_t* text = nullptr;
    uikit_uint32 length = 0;
    ASSERT_EQ(UIKIT_OK, uikit_get_record_string(session, handle, 1, &status, &text, &length));
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(Take(text, length), std::wstring(120, L'r'));
    const std::wstring formatted = std::wstring(120, L'r') + L" and 42";
    ASSERT_EQ(UIKIT_OK, uikit_format_record(session, Install(), handle, &text, &length));
    EXPECT_EQ(Take(text, length), formatted);
    ASSERT_EQ(UIKIT_OK, uikit_format_record_text(session, Install(), handle, &text, &length));
    EXPECT_EQ(Take(text, length), formatted);
}

}  // namespace
