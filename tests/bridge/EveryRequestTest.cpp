// Every request id over a real pipe from the test UI program, each reply
// compared with the bytes of the same service called directly in the test.

#include "protocol/PipeNames.h"
#include "bridge/RequestPipe.h"
#include "bridge/RequestServer.h"
#include "services/CustomActionRunner.h"
#include "services/EchoServices.h"
#include "services/RecordServices.h"
#include "services/StateServices.h"
#include "services/TableServices.h"
#include "support/PackageBuilder.h"
#include "support/RequestPackage.h"
#include "support/ProgramFolder.h"
#include "support/WireBytes.h"

#include <msiquery.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testsupport;
using Bytes = std::vector<std::uint8_t>;
using Texts = std::vector<std::wstring>;

namespace {

struct Exchange {
    std::string name;
    Bytes request;
    std::string expectedReply;  // hex
};

class EveryRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        package = std::make_unique<Package>(
            RequestPackage()
                .Property(L"Long", std::wstring(300, L'L'))
                .Binary(L"Large", PatternBytes(5000))
                .Open());
        install = package->Handle();
        ASSERT_EQ(0u, package->Action(L"CostInitialize"));
        ASSERT_EQ(0u, package->Action(L"FileCost"));
        ASSERT_EQ(0u, package->Action(L"CostFinalize"));
        database.reset(MsiGetActiveDatabase(install));
        record.reset(MsiCreateRecord(2));
        MsiRecordSetStringW(record.get(), 0, L"[1] and [2]");
        MsiRecordSetStringW(record.get(), 1, std::wstring(120, L'r').c_str());
        MsiRecordSetInteger(record.get(), 2, 42);
        proxy::StoreInstallHandle(install);
    }

    // Sends every request from the test UI program and answers them here.
    // More lines of the program's script may follow the requests.
    std::vector<std::string> Serve(const std::vector<Bytes>& requests, const std::vector<std::string>& more = {}) {
        std::vector<std::string> script = {"no-ui"};
        for (const Bytes& request : requests) script.push_back("request " + Hex(request));
        script.insert(script.end(), more.begin(), more.end());
        program.WriteScenario(script);
        const std::wstring id = UniqueClientProcessId();
        proxy::UniqueFile pipe = proxy::CreateRequestPipe(wire::RequestPipeName(id));
        StartedProgram started = program.Start(id);
        proxy::ServeRequestPipe(pipe.get(), started.processId, started.process.get());
        pipe.reset();
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(started.process.get(), 30000));
        return program.Events("reply");
    }

    std::unique_ptr<Package> package;
    MSIHANDLE install = 0;
    proxy::UniqueMsiHandle database;
    proxy::UniqueMsiHandle record;
    ProgramFolder program;
};

// A reply's hex as the program logs it.
template <typename... Values>
std::string Reply(const Values&... values) {
    return Hex(Encode(values...));
}

TEST_F(EveryRequestTest, ReadingRequestsAnswerWhatTheServicesAnswerDirectly) {
    const auto h = static_cast<std::uint32_t>(install);
    const auto db = static_cast<std::uint32_t>(database.get());
    const auto rec = static_cast<std::uint32_t>(record.get());
    const Texts columns = {L"B", L"A"}, order = {L"A"};
    const std::wstring noCondition;
    const std::vector<Exchange> exchanges = {
        {"0", Request(0, Texts{L"p", L"q"}), Reply(std::wstring(L"p"))},
        {"1", Request(1, std::wstring(L"x"), 0), Reply(std::wstring(L"x0"))},
        {"2", Request(2, 7, std::wstring(L"a"), std::wstring(L"b")), Reply(std::wstring(L"a7"), std::wstring(L"b7"))},
        {"3", Request(3, h, std::wstring(L"Long")), Reply(proxy::GetProperty(install, L"Long"))},
        {"3 wrong handle", Request(3, std::uint32_t{0}, std::wstring(L"Greeting")), Reply(std::wstring())},
        {"4", Request(4, h, std::wstring(L"<[Greeting]>")), Reply(std::wstring(L"<hello>"))},
        {"5", Request(5, h, std::wstring(L"MainComponent")), Reply(proxy::GetComponentState(install, L"MainComponent"))},
        {"6", Request(6, h, std::wstring(L"Main")), Reply(proxy::GetFeatureState(install, L"Main"))},
        {"6 unknown", Request(6, h, std::wstring(L"Nope")), Reply(proxy::GetFeatureState(install, L"Nope"))},
        {"7", Request(7, h, std::wstring(L"MainComponent"), 0, 3),
         Reply(proxy::EnumComponentCosts(install, L"MainComponent", 0, 3))},
        {"8", Request(8, db, 1603), Reply(std::wstring(L"Failed [1]"))},
        {"9", Request(9, h, rec), Reply(proxy::FormatRecord(install, record.get()))},
        {"10", Request(10, db, std::wstring(L"Pairs"), columns, order, noCondition),
         Reply(std::vector<Texts>{{L"5", L"x"}, {L"", L"y"}, {L"-7", L"z'q"}})},
        {"12", Request(12, rec, 1), Reply(proxy::GetRecordString(record.get(), 1))},
        {"12 handle 0", Request(12, std::uint32_t{0}, 1), Reply(std::int32_t(0x80070057), std::wstring())},
        {"13", Request(13, db, std::wstring(L"A"), std::wstring(L"Pairs"), std::wstring(L"B"), std::wstring(L"z'q")),
         Reply(std::wstring(L"-7"))},
        {"14", Request(14, h, std::wstring(L"Main")), Reply(proxy::GetFeatureValidStates(install, L"Main"))},
        {"15", Request(15, db, std::wstring(L"Pairs")), Reply(std::int64_t{3})},
        {"15 unknown", Request(15, db, std::wstring(L"Nope")), Reply(std::int64_t{0})},
        {"16", Request(16, h, std::wstring(L"Main"), std::uint8_t{0}),
         Reply(proxy::GetFeatureCost(install, L"Main", 0))},
        {"18", Request(18, h, std::wstring(L"Greeting = \"hello\"")), Reply(std::int32_t{MSICONDITION_TRUE})},
        {"23", Request(23), Reply(h)},
        {"24", Request(24, rec, h), Reply(proxy::FormatRecordText(record.get(), install))},
        {"25", Request(25, rec), Reply(proxy::GetRecordFields(record.get()))},
        {"25 not a record", Request(25, h), Reply(Texts{})},
        {"26", Request(26, rec), Reply(std::int32_t{2})},
    };
    std::vector<Bytes> requests;
    for (const auto& exchange : exchanges) requests.push_back(exchange.request);
    const std::vector<std::string> replies = Serve(requests);
    ASSERT_EQ(exchanges.size(), replies.size());
    for (std::size_t i = 0; i < exchanges.size(); ++i)
        EXPECT_EQ(exchanges[i].expectedReply, replies[i]) << "request " << exchanges[i].name;
    // The 300-character property and the 120-character field came whole.
    EXPECT_EQ(Reply(std::wstring(300, L'L')), replies[3]);
}

TEST_F(EveryRequestTest, ChangingRequestsChangeTheInstallation) {
    const auto h = static_cast<std::uint32_t>(install);
    const auto db = static_cast<std::uint32_t>(database.get());
    TempFolder folder;
    const std::wstring extractTo = folder.Path().substr(0, folder.Path().size() - 1);
    const std::vector<Bytes> requests = {
        Request(17, h, std::wstring(L"SETME"), std::wstring(L"value")),
        Request(19, h, std::wstring(L"TARGETDIR"), extractTo),
        Request(20, h, std::wstring(L"Main"), std::int32_t{INSTALLSTATE_ABSENT}),
        Request(21, h),
        Request(21, h),
        Request(22, std::wstring(L"SetIt"), h),
        Request(22, std::wstring(L"setit"), h),
        Request(11, db, extractTo, std::uint32_t{4096}, std::wstring(L"`Name` = 'Small' OR `Name` = 'Large'")),
    };
    // The database handle the last request 21 answered, used in the same session.
    const std::vector<std::string> replies =
        Serve(requests, {RequestLine(15, kDatabaseHandle, std::wstring(L"Binary"))});
    ASSERT_EQ(requests.size() + 1, replies.size());
    EXPECT_EQ(Reply(std::int32_t{0}), replies[0]);
    EXPECT_EQ(L"value", PropertyOf(install, L"SETME"));
    EXPECT_EQ(Reply(std::int32_t{0}), replies[1]);
    EXPECT_EQ(extractTo + L"\\", PropertyOf(install, L"TARGETDIR"));
    EXPECT_EQ(Reply(std::int32_t{0}), replies[2]);
    INSTALLSTATE installed, action;
    ASSERT_EQ(0u, MsiGetFeatureStateW(install, L"Main", &installed, &action));
    EXPECT_EQ(INSTALLSTATE_ABSENT, action);
    // Two new database handles, usable while serving lasts and closed when it ends.
    EXPECT_NE(replies[3], replies[4]);
    EXPECT_EQ(Reply(std::int64_t{2}), replies[8]) << "the handed-out database counted the Binary rows";
    for (const std::string& reply : {replies[3], replies[4]}) {
        MemoryStream bytes(FromHex(reply));
        std::uint32_t opened = 0;
        ASSERT_TRUE(wire::Read(bytes, opened));
        ASSERT_EQ(0u, bytes.Remaining());
        EXPECT_NE(0u, opened);
        EXPECT_EQ(MSIDBSTATE_ERROR, MsiGetDatabaseState(opened)) << "left open after serving";
    }
    EXPECT_EQ(Reply(std::int32_t{0}), replies[5]);
    EXPECT_EQ(L"hello!", PropertyOf(install, L"SET_BY_ACTION"));
    EXPECT_EQ(Reply(std::int32_t{0}), replies[6]);
    const std::vector<proxy::ExtractedFile> expected = {{L"Small", extractTo + L"\\Small", 1}};
    EXPECT_EQ(Reply(expected), replies[7]);
    EXPECT_EQ(PatternBytes(10), ReadFileBytes(extractTo + L"\\Small"));
}

}  // namespace
