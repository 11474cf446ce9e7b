#include "services/RequestTable.h"

#include "services/CustomActionRunner.h"
#include "services/EchoServices.h"
#include "services/RecordServices.h"
#include "services/RequestDispatch.h"
#include "services/SessionHandles.h"
#include "services/StateServices.h"
#include "services/TableServices.h"

#include <msiquery.h>

#include <array>
#include <initializer_list>

namespace proxy {

namespace {

struct Row {
    int id;
    RequestEntry serve;
};

// The row that serves the contract's request of that name with Service.
template <wire::contract::Name RequestName, auto Service>
consteval Row Serves() {
    constexpr int id = wire::contract::IdOf<RequestName>();
    return {id, &ServeRequest<id, Service>};
}

// Puts each row at its request's id; a request served twice or not at all does not compile.
consteval std::array<RequestEntry, wire::contract::kRequestCount> Place(std::initializer_list<Row> rows) {
    std::array<RequestEntry, wire::contract::kRequestCount> table{};
    for (const Row& row : rows) {
        if (table[static_cast<std::size_t>(row.id)]) throw "a request is served twice";
        table[static_cast<std::size_t>(row.id)] = row.serve;
    }
    for (RequestEntry entry : table)
        if (!entry) throw "a request of the contract has no service";
    return table;
}

// Six requests are served by the installer's own functions.
constexpr std::array<RequestEntry, wire::contract::kRequestCount> kTable = Place({
    Serves<"EchoFirst", &EchoFirst>(),
    Serves<"EchoWithNumber", &EchoWithNumber>(),
    Serves<"EchoPairWithNumber", &EchoPairWithNumber>(),
    Serves<"GetProperty", &GetProperty>(),
    Serves<"FormatText", &FormatText>(),
    Serves<"GetComponentState", &GetComponentState>(),
    Serves<"GetFeatureState", &GetFeatureState>(),
    Serves<"EnumComponentCosts", &EnumComponentCosts>(),
    Serves<"GetErrorMessage", &GetErrorMessage>(),
    Serves<"FormatRecord", &FormatRecord>(),
    Serves<"SelectRows", &SelectRows>(),
    Serves<"ExtractBinaries", &ExtractBinaries>(),
    Serves<"GetRecordString", &GetRecordString>(),
    Serves<"LookupValue", &LookupValue>(),
    Serves<"GetFeatureValidStates", &GetFeatureValidStates>(),
    Serves<"CountRows", &CountRows>(),
    Serves<"GetFeatureCost", &GetFeatureCost>(),
    Serves<"SetProperty", &MsiSetPropertyW>(),
    Serves<"EvaluateCondition", &MsiEvaluateConditionW>(),
    Serves<"SetTargetPath", &MsiSetTargetPathW>(),
    Serves<"SetFeatureState", &MsiSetFeatureStateW>(),
    Serves<"GetActiveDatabase", &OpenActiveDatabase>(),
    Serves<"RunCustomAction", &RunCustomAction>(),
    Serves<"GetInstallHandle", &GetInstallHandle>(),
    Serves<"FormatRecordText", &FormatRecordText>(),
    Serves<"GetRecordFields", &GetRecordFields>(),
    Serves<"GetRecordFieldCount", &MsiRecordGetFieldCount>(),
});

}  // namespace

// The span stays valid for the whole run because kTable has static storage.
std::span<const RequestEntry> RequestTable() { return kTable; }

void DispatchRequest(wire::ByteStream& stream, std::int32_t id) noexcept {
    const std::span<const RequestEntry> table = RequestTable();
    if (id < 0 || static_cast<std::size_t>(id) >= table.size()) return;
    table[static_cast<std::size_t>(id)](stream);
}

}  // namespace proxy
