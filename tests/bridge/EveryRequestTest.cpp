// Every request's bytes over a real pipe from the test UI program, served by
// the proxy's request server, each reply's bytes checked against the table of
// the requests.

#include "protocol/PipeNames.h"
#include "protocol/RequestContract.h"
#include "bridge/RequestPipe.h"
#include "bridge/RequestServer.h"
#include "services/EchoServices.h"
#include "support/PackageBuilder.h"
#include "support/ProgramFolder.h"
#include "support/RequestArguments.h"
#include "support/RequestCaseTest.h"
#include "support/RequestCases.h"
#include "support/WireBytes.h"

#include <msiquery.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

// The UI program's script with these requests, then more lines; served here
// until the program ends. The replies as the program logged them.
std::vector<std::string> Serve(ProgramFolder& program, const std::vector<Bytes>& requests,
                               const std::vector<std::string>& more = {}) {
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

// One installation, costed, with every case's request served in order.
struct WireRun {
    WireRun() : package(RequestCasePackage().Open()), record(MsiCreateRecord(2)) {
        for (const wchar_t* action : {L"CostInitialize", L"FileCost", L"CostFinalize"})
            costed = costed && package.Action(action) == 0;
        database.reset(MsiGetActiveDatabase(package.Handle()));
        FillRequestRecord(record.get());
        context = {static_cast<std::uint32_t>(package.Handle()), static_cast<std::uint32_t>(database.get()),
                   static_cast<std::uint32_t>(record.get()), folder.Path().substr(0, folder.Path().size() - 1)};
        proxy::StoreInstallHandle(package.Handle());
        std::vector<Bytes> requests;
        for (const RequestCase& row : RequestCases()) requests.push_back(row.request(context));
        replies = Serve(program, requests);
    }

    Package package;
    proxy::UniqueMsiHandle database;
    proxy::UniqueMsiHandle record;
    TempFolder folder;
    ProgramFolder program;
    RequestContext context;
    bool costed = true;
    std::vector<std::string> replies;
};

class EveryRequest : public RequestCaseTest<WireRun> {};

TEST_P(EveryRequest, AnswersWhatThePackageHolds) {
    ASSERT_TRUE(run->costed);
    ASSERT_EQ(RequestCases().size(), run->replies.size()) << "a reply for every request";
    ExpectAnswer(FromHex(run->replies[GetParam()]), run->context);
}

INSTANTIATE_TEST_SUITE_P(Cases, EveryRequest, EveryRequestCase(), RequestCaseName);

// A request added to the contract needs its case here too.
TEST(EveryRequestTable, HasACaseForEveryRequestOfTheContract) {
    std::set<std::int32_t> ids;
    for (const RequestCase& row : RequestCases()) ids.insert(RequestIdIn(row.request(RequestContext{})));
    std::set<std::int32_t> contract;
    for (std::size_t id = 0; id < wire::contract::kRequestCount; ++id) contract.insert(static_cast<std::int32_t>(id));
    EXPECT_EQ(contract, ids);
}

TEST(EveryRequestChanges, TheInstallationHoldsWhatTheChangingRequestsSet) {
    WireRun run;
    ASSERT_EQ(RequestCases().size(), run.replies.size());
    ExpectChangesMade(run.package.Handle(), run.context);
}

// Each request for the installation's database hands out a handle of its own,
// usable by later requests of the session and closed when serving ends.
TEST(EveryRequestDatabases, HandedOutDatabasesServeTheSessionAndCloseWithIt) {
    Package package = RequestCasePackage().Open();
    proxy::StoreInstallHandle(package.Handle());
    const auto install = static_cast<std::uint32_t>(package.Handle());
    constexpr int getDatabase = wire::contract::IdOf<"GetActiveDatabase">();
    ProgramFolder program;
    // kDatabaseHandle: the handle the last of them answered.
    const std::vector<std::string> replies =
        Serve(program, {Request(getDatabase, install), Request(getDatabase, install)},
              {RequestLine(wire::contract::IdOf<"CountRows">(), kDatabaseHandle, std::wstring(L"Binary"))});
    ASSERT_EQ(3u, replies.size());
    EXPECT_NE(replies[0], replies[1]);
    EXPECT_EQ(Hex(Encode(std::int64_t{2})), replies[2]) << "the handed-out database counted the Binary rows";
    for (const std::string& reply : {replies[0], replies[1]}) {
        MemoryStream bytes(FromHex(reply));
        std::uint32_t opened = 0;
        ASSERT_TRUE(wire::Read(bytes, opened));
        ASSERT_EQ(0u, bytes.Remaining());
        EXPECT_NE(0u, opened);
        EXPECT_EQ(MSIDBSTATE_ERROR, MsiGetDatabaseState(opened)) << "left open after serving";
    }
}

}  // namespace
