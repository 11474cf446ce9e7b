// Every request of the table of the requests through uikit.dll's exports
// against a real package opened with the installer's API: this process is the
// installer (the proxy's own request server serves the pipe) and the UI
// program (the C session), and each answer is checked against the table.

#include "bridge/Preparation.h"
#include "bridge/RequestPipe.h"
#include "bridge/UIConnection.h"
#include "base/Holders.h"
#include "protocol/PipeNames.h"
#include "services/EchoServices.h"
#include "support/PackageBuilder.h"
#include "support/ProgramFolder.h"
#include "support/RequestArguments.h"
#include "support/RequestCaseTest.h"
#include "support/RequestCases.h"
#include "uikit/uikit_c.h"

#include <msiquery.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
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

// A text's length as the C interface takes it.
uikit_uint32 Size(const std::wstring& text) { return static_cast<uikit_uint32>(text.size()); }
// A list of texts as the C interface takes it.
struct CTexts {
    explicit CTexts(const Texts& texts) {
        for (const std::wstring& text : texts) {
            pointers.push_back(text.c_str());
            lengths.push_back(static_cast<uikit_uint32>(text.size()));
        }
    }
    std::vector<const wchar_t*> pointers;
    std::vector<uikit_uint32> lengths;
    uikit_uint32 count() const { return static_cast<uikit_uint32>(pointers.size()); }
};

// A request's bytes made through uikit.dll's export for its id instead, with
// the arguments read from the bytes; the answer turned back into the reply's
// wire form. The C interface gives costs in kilobytes: they come back as the
// installer's 512-byte units (twice as many). Each export must answer
// UIKIT_OK; what it hands out is checked for its own form here.
Bytes CReply(uikit_session session, const Bytes& request) {
    using wire::contract::IdOf;
    using I32 = std::int32_t;
    wchar_t* text = nullptr;
    uikit_uint32 length = 0;
    uikit_uint32 status = 0;
    auto ok = [](uikit_status result) {
        if (result != UIKIT_OK) throw std::runtime_error("the export failed: " + std::to_string(result));
    };
    switch (RequestIdIn(request)) {
    case IdOf<"EchoFirst">(): {
        auto [texts] = ArgumentsIn<"EchoFirst">(request);
        const CTexts list(texts);
        ok(uikit_echo_first(session, list.pointers.data(), list.lengths.data(), list.count(), &text, &length));
        return Encode(Take(text, length));
    }
    case IdOf<"EchoWithNumber">(): {
        auto [value, n] = ArgumentsIn<"EchoWithNumber">(request);
        ok(uikit_echo_with_number(session, value.c_str(), Size(value), n, &text, &length));
        return Encode(Take(text, length));
    }
    case IdOf<"EchoPairWithNumber">(): {
        auto [n, first, second] = ArgumentsIn<"EchoPairWithNumber">(request);
        wchar_t* other = nullptr;
        uikit_uint32 otherLength = 0;
        ok(uikit_echo_pair_with_number(session, n, first.c_str(), Size(first), second.c_str(),
                                       Size(second), &text, &length, &other, &otherLength));
        const std::wstring a = Take(text, length);
        return Encode(a, Take(other, otherLength));
    }
    case IdOf<"GetProperty">(): {
        auto [h, name] = ArgumentsIn<"GetProperty">(request);
        ok(uikit_get_property(session, h, name.c_str(), Size(name), &text, &length));
        return Encode(Take(text, length));
    }
    case IdOf<"FormatText">(): {
        auto [h, value] = ArgumentsIn<"FormatText">(request);
        ok(uikit_format_text(session, h, value.c_str(), Size(value), &text, &length));
        return Encode(Take(text, length));
    }
    case IdOf<"GetComponentState">(): {
        auto [h, component] = ArgumentsIn<"GetComponentState">(request);
        I32 installed = 99, action = 99;
        ok(uikit_get_component_state(session, h, component.c_str(), Size(component), &installed,
                                     &action));
        return Encode(installed, action);
    }
    case IdOf<"GetFeatureState">(): {
        auto [h, feature] = ArgumentsIn<"GetFeatureState">(request);
        I32 installed = 99, action = 99;
        ok(uikit_get_feature_state(session, h, feature.c_str(), Size(feature), &status, &installed,
                                   &action));
        return Encode(static_cast<I32>(status), installed, action);
    }
    case IdOf<"EnumComponentCosts">(): {
        auto [h, component, index, state] = ArgumentsIn<"EnumComponentCosts">(request);
        I32 kilobytes = -1, temporary = -1;
        ok(uikit_enum_component_costs(session, h, component.c_str(), Size(component), index, state,
                                      &status, &text, &length, &kilobytes, &temporary));
        return Encode(static_cast<I32>(status), Take(text, length), kilobytes * 2, temporary * 2);
    }
    case IdOf<"GetErrorMessage">(): {
        auto [db, error] = ArgumentsIn<"GetErrorMessage">(request);
        ok(uikit_get_error_message(session, db, error, &text, &length));
        return Encode(Take(text, length));
    }
    case IdOf<"FormatRecord">(): {
        auto [h, r] = ArgumentsIn<"FormatRecord">(request);
        ok(uikit_format_record(session, h, r, &text, &length));
        return Encode(Take(text, length));
    }
    case IdOf<"SelectRows">(): {
        auto [db, table, columns, order, condition] = ArgumentsIn<"SelectRows">(request);
        const CTexts c(columns), o(order);
        uikit_rows* rows = nullptr;
        ok(uikit_select_rows(session, db, table.c_str(), Size(table), c.pointers.data(),
                             c.lengths.data(), c.count(), o.pointers.data(), o.lengths.data(), o.count(),
                             condition.empty() ? nullptr : condition.c_str(), Size(condition), &rows));
        if (!rows) throw std::runtime_error("no rows handed out");
        EXPECT_EQ(rows->cbSize, sizeof(uikit_rows));
        std::vector<Texts> read;
        for (uikit_uint32 i = 0; i < rows->count; ++i) read.push_back(ListOf(rows->rows[i]));
        uikit_free(rows);
        return Encode(read);
    }
    case IdOf<"ExtractBinaries">(): {
        auto [db, folder, limit, condition] = ArgumentsIn<"ExtractBinaries">(request);
        uikit_file_list* files = nullptr;
        ok(uikit_extract_binaries(session, db, folder.c_str(), Size(folder),
                                  static_cast<uikit_uint32>(limit), condition.c_str(), Size(condition),
                                  &files));
        if (!files) throw std::runtime_error("no files handed out");
        std::vector<std::tuple<std::wstring, std::wstring, std::uint8_t>> read;
        for (uikit_uint32 i = 0; i < files->count; ++i) {
            const uikit_file& file = files->files[i];
            EXPECT_EQ(file.cbSize, sizeof(uikit_file));
            read.emplace_back(std::wstring(file.name, file.name_length), std::wstring(file.path, file.path_length),
                              static_cast<std::uint8_t>(file.whole));
        }
        uikit_free(files);
        return Encode(read);
    }
    case IdOf<"GetRecordString">(): {
        auto [r, field] = ArgumentsIn<"GetRecordString">(request);
        ok(uikit_get_record_string(session, r, field, &status, &text, &length));
        // No text handed out (a failure) reads as the empty text the wire carries.
        const std::wstring value = text ? Take(text, length) : std::wstring();
        return Encode(static_cast<I32>(status), value);
    }
    case IdOf<"LookupValue">(): {
        auto [db, key, table, value, keyValue] = ArgumentsIn<"LookupValue">(request);
        ok(uikit_lookup_value(session, db, key.c_str(), Size(key), table.c_str(),
                              Size(table), value.c_str(), Size(value), keyValue.c_str(),
                              Size(keyValue), &text, &length));
        return Encode(Take(text, length));
    }
    case IdOf<"GetFeatureValidStates">(): {
        auto [h, feature] = ArgumentsIn<"GetFeatureValidStates">(request);
        uikit_uint32 mask = 0;
        ok(uikit_get_feature_valid_states(session, h, feature.c_str(), Size(feature), &status, &mask));
        return Encode(static_cast<I32>(status), static_cast<I32>(mask));
    }
    case IdOf<"CountRows">(): {
        auto [db, table] = ArgumentsIn<"CountRows">(request);
        uikit_int64 count = -1;
        ok(uikit_count_rows(session, db, table.c_str(), Size(table), &count));
        return Encode(static_cast<std::int64_t>(count));
    }
    case IdOf<"GetFeatureCost">(): {
        auto [h, feature, tree] = ArgumentsIn<"GetFeatureCost">(request);
        I32 kilobytes = -1;
        ok(uikit_get_feature_cost(session, h, feature.c_str(), Size(feature), tree, &kilobytes));
        return Encode(kilobytes);
    }
    case IdOf<"SetProperty">(): {
        auto [h, name, value] = ArgumentsIn<"SetProperty">(request);
        ok(uikit_set_property(session, h, name.c_str(), Size(name), value.c_str(),
                              Size(value), &status));
        return Encode(static_cast<I32>(status));
    }
    case IdOf<"EvaluateCondition">(): {
        auto [h, condition] = ArgumentsIn<"EvaluateCondition">(request);
        I32 result = -1;
        ok(uikit_evaluate_condition(session, h, condition.c_str(), Size(condition), &result));
        return Encode(result);
    }
    case IdOf<"SetTargetPath">(): {
        auto [h, folder, path] = ArgumentsIn<"SetTargetPath">(request);
        ok(uikit_set_target_path(session, h, folder.c_str(), Size(folder), path.c_str(),
                                 Size(path), &status));
        return Encode(static_cast<I32>(status));
    }
    case IdOf<"SetFeatureState">(): {
        auto [h, feature, state] = ArgumentsIn<"SetFeatureState">(request);
        ok(uikit_set_feature_state(session, h, feature.c_str(), Size(feature), state, &status));
        return Encode(static_cast<I32>(status));
    }
    case IdOf<"GetActiveDatabase">(): {
        auto [h] = ArgumentsIn<"GetActiveDatabase">(request);
        uikit_uint32 database = 0;
        ok(uikit_get_active_database(session, h, &database));
        return Encode(std::uint32_t{database});
    }
    case IdOf<"RunCustomAction">(): {
        auto [action, h] = ArgumentsIn<"RunCustomAction">(request);
        ok(uikit_run_custom_action(session, h, action.c_str(), Size(action), &status));
        return Encode(static_cast<I32>(status));
    }
    case IdOf<"GetInstallHandle">(): {
        ArgumentsIn<"GetInstallHandle">(request);
        uikit_uint32 handle = 0;
        ok(uikit_get_install_handle(session, &handle));
        return Encode(std::uint32_t{handle});
    }
    case IdOf<"FormatRecordText">(): {
        auto [r, h] = ArgumentsIn<"FormatRecordText">(request);
        ok(uikit_format_record_text(session, h, r, &text, &length));
        return Encode(Take(text, length));
    }
    case IdOf<"GetRecordFields">(): {
        auto [r] = ArgumentsIn<"GetRecordFields">(request);
        uikit_text_list* fields = nullptr;
        ok(uikit_get_record_fields(session, r, &fields));
        if (!fields) throw std::runtime_error("no fields handed out");
        const Texts read = ListOf(*fields);
        for (uikit_uint32 i = 0; i < fields->count; ++i)
            EXPECT_EQ(fields->texts[i][fields->lengths[i]], L'\0') << "texts handed out are terminated";
        uikit_free(fields);
        return Encode(read);
    }
    case IdOf<"GetRecordFieldCount">(): {
        auto [r] = ArgumentsIn<"GetRecordFieldCount">(request);
        uikit_uint32 count = 0;
        ok(uikit_get_record_field_count(session, r, &count));
        return Encode(static_cast<I32>(count));
    }
    default: throw std::invalid_argument("a request the contract does not name");
    }
}

// One installation, costed, and this process both its installer (the
// proxy's own request server on a thread) and its UI program (the C session).
class CSession {
public:
    CSession() : package_(RequestCasePackage().Open()), record_(MsiCreateRecord(2)) {}

    // Costs the installation and starts the session; false when a step failed.
    bool Start() {
        const MSIHANDLE install = package_.Handle();
        for (const wchar_t* action : {L"CostInitialize", L"FileCost", L"CostFinalize"})
            if (package_.Action(action) != 0) return false;
        FillRequestRecord(record_.get());
        database_.reset(MsiGetActiveDatabase(install));
        context = {static_cast<std::uint32_t>(install), static_cast<std::uint32_t>(database_.get()),
                   static_cast<std::uint32_t>(record_.get()), folder_.Path().substr(0, folder_.Path().size() - 1)};
        proxy::StoreInstallHandle(install);
        const DWORD self = GetCurrentProcessId();
        const std::wstring line = L"CorvelUI.exe /embeddedui " + std::to_wstring(self);
        const uikit_callbacks callbacks{sizeof(uikit_callbacks), TakeOver, NotHandled, nullptr, nullptr, nullptr};
        // Without the records' texts: no message is sent here.
        const uikit_options options{sizeof(uikit_options), 0, 10000};
        if (uikit_start(line.c_str(), static_cast<uikit_uint32>(line.size()), &callbacks, nullptr, &options,
                        &session) != UIKIT_OK)
            return false;
        selfHandle_.reset(OpenProcess(SYNCHRONIZE, FALSE, self));
        pipe_ = proxy::CreateRequestPipe(wire::RequestPipeName(std::to_wstring(self)));
        if (!pipe_) return false;
        server_ = std::thread([this, self] { proxy::ServeRequestPipe(pipe_.get(), self, selfHandle_.get()); });
        installer_ =
            proxy::UIConnection::Connect(wire::UIPipeName(std::to_wstring(self)), self, selfHandle_.get(), 10000);
        if (!installer_ ||
            installer_->Initialize(static_cast<std::uint32_t>(install), L"C:\\folder\\", 5, false).result != 0)
            return false;
        return uikit_open_requests(session, 10000) == UIKIT_OK;
    }
    // Ends serving and the session; false when a step failed.
    bool End() {
        bool ended = uikit_close_requests(session) == UIKIT_OK;
        if (server_.joinable()) server_.join();
        // Closed after the shutdown answer, as the installer closes it.
        if (installer_) ended = std::exchange(installer_, nullptr)->Shutdown() == std::optional<std::int32_t>(0) && ended;
        ended = uikit_wait_for_end_within(session, 10000) == UIKIT_OK && ended;
        ended = uikit_session_free(session) == UIKIT_OK && ended;
        session = nullptr;
        return ended;
    }
    ~CSession() {
        if (session) End();
    }
    MSIHANDLE Install() const { return package_.Handle(); }

    uikit_session session = nullptr;
    RequestContext context;

private:
    Package package_;
    proxy::UniqueMsiHandle record_;
    proxy::UniqueMsiHandle database_;
    TempFolder folder_;
    proxy::UniqueHandle selfHandle_;
    proxy::UniqueFile pipe_;
    std::thread server_;
    std::shared_ptr<proxy::UIConnection> installer_;
};

// Every case in order on one session: each reply, or why the export failed.
struct CRun {
    CRun() {
        started = session.Start();
        if (!started) return;
        for (const RequestCase& row : RequestCases()) {
            try {
                replies.push_back(CReply(session.session, row.request(session.context)));
                failures.emplace_back();
            } catch (const std::exception& e) {
                replies.emplace_back();
                failures.emplace_back(e.what());
            }
        }
        ended = session.End();
    }
    CSession session;
    bool started = false, ended = false;
    std::vector<Bytes> replies;
    std::vector<std::string> failures;
};

class CInterfaceEveryRequest : public RequestCaseTest<CRun> {};

TEST_P(CInterfaceEveryRequest, AnswersWhatThePackageHolds) {
    ASSERT_TRUE(run->started);
    ASSERT_TRUE(run->ended);
    ASSERT_EQ(RequestCases().size(), run->replies.size());
    ASSERT_EQ("", run->failures[GetParam()]);
    ExpectAnswer(run->replies[GetParam()], run->session.context);
}

INSTANTIATE_TEST_SUITE_P(Cases, CInterfaceEveryRequest, EveryRequestCase(), RequestCaseName);

TEST(CInterfaceRequestChanges, TheInstallationHoldsWhatTheChangingRequestsSet) {
    CRun run;
    ASSERT_TRUE(run.started);
    ExpectChangesMade(run.session.Install(), run.session.context);
}

TEST(CInterfacePreparation, ThePreparationIsHandedOutAsTheInstallerLeftIt) {
    CSession s;
    ASSERT_TRUE(s.Start());
    wchar_t* report = nullptr;
    uikit_uint32 length = 99;
    ASSERT_EQ(UIKIT_OK, uikit_preparation(s.session, s.context.install, &report, &length));
    EXPECT_EQ(Take(report, length), L"") << "nothing prepared yet";
    // The proxy's preparation on this installation, costed already.
    proxy::Prepare(s.Install(), {L"CostFinalize", L"Format", L"AppSearch"});
    ASSERT_EQ(UIKIT_OK, uikit_preparation(s.session, s.context.install, &report, &length));
    EXPECT_EQ(Take(report, length), L"CostFinalize=skipped;Format=refused;AppSearch=0");
    EXPECT_TRUE(s.End());
}

}  // namespace
