/*
 * Makes typed requests to the installer over one pipe that threads may share. The request methods
 * go through Ask, which checks and packs the arguments, then writes them and reads the reply under
 * the connection's lock; Then turns the wire's reply into the caller's type. A reply that does not
 * arrive whole is stored as the connection's error and ends its use. EndServing ends it too, but
 * through a flag of its own, so the two ends can be told apart.
 */
#include "uikit/RequestClient.h"

#include "RequestClientConnection.h"
#include "WireArgument.h"
#include "protocol/Codec.h"
#include "protocol/PreparationReport.h"
#include "protocol/RequestContract.h"

#include <tuple>

namespace uikit {
namespace {

using wire::contract::IdOf;
using Texts = std::vector<std::wstring>;

InstallState State(std::int32_t value) { return static_cast<InstallState>(value); }
// The conversion is modulo 2^32: -1 becomes 4294967295, and an unsigned status that passes through
// int32_t on its way in keeps its bits.
std::uint32_t Status(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// Ran leaves the switch for the return at the end, which is therefore also the answer for a value
// that has no case.
PreparedAction::Outcome OutcomeOf(wire::PreparedEntry::Outcome outcome) {
    switch (outcome) {
    case wire::PreparedEntry::Outcome::Skipped: return PreparedAction::Outcome::Skipped;
    case wire::PreparedEntry::Outcome::Refused: return PreparedAction::Outcome::Refused;
    case wire::PreparedEntry::Outcome::Ran: break;
    }
    return PreparedAction::Outcome::Ran;
}

}  // namespace

RequestClient::RequestClient(std::unique_ptr<Connection> connection) noexcept : connection_(std::move(connection)) {}
// A client that was moved from holds no connection, which is one reason why the methods test
// connection_ before they use it.
RequestClient::RequestClient(RequestClient&&) noexcept = default;
RequestClient& RequestClient::operator=(RequestClient&&) noexcept = default;
// Defaulted here rather than in the header because destroying the connection needs its complete
// type.
RequestClient::~RequestClient() = default;

// Closes the pipe after a request another thread is making, and keeps the
// rest: Failed's error stays where it was.
void RequestClient::EndServing() noexcept {
    if (!connection_) return;
    // Ask holds this lock from the write to the end of the reply, so this call can block for as
    // long as the installer takes to answer.
    const std::lock_guard<std::mutex> guard(connection_->lock);
    connection_->ended = true;
    connection_->pipe.reset();
}

const Error* RequestClient::Failed() const noexcept {
    if (!connection_) return nullptr;
    const std::lock_guard<std::mutex> guard(connection_->lock);
    // The pointer is used after the lock is released. That works because Ask sets the error once
    // and returns early from then on, so what it points to stays unchanged while the connection
    // lives.
    return connection_->failed ? &*connection_->failed : nullptr;
}

InstallHandle RequestClient::Installation() const noexcept {
    // Without a connection the caller gets a default handle, not an error.
    return connection_ ? connection_->install : InstallHandle{};
}

// Writes request Id with the arguments converted to the contract's wire types
// (an argument of the wrong kind or count does not compile), flushes it as one
// message and reads the reply in the contract's shape. The first reply that
// does not arrive whole stops the client and closes the pipe, so the
// installer stops serving too.
template <int Id, typename... Arguments>
auto RequestClient::Ask(const Arguments&... arguments) {
    using Request = wire::contract::RequestAt<static_cast<std::size_t>(Id)>;
    using Reply = wire::contract::ReplyCarrier<Request, std::wstring>;
    using Replied = Result<Reply>;
    // A lambda, so that the text is only built on the paths that report an error.
    const auto title = [] {
        return L"request " + std::to_wstring(Id) + L" (" + std::wstring(Request::name.begin(), Request::name.end()) +
               L")";
    };
    // Packing and the bounds check come before any look at the connection, so an argument over the
    // bounds is reported as BadArgument even when serving has ended.
    const auto packed = PackArguments<typename Request::Parameters>(arguments...);
    // Refused before a byte is sent: the connection stays as it was.
    if (auto over = ArgumentOverBounds(packed))
        return Replied(Error{Failure::BadArgument, title() + L" was not sent: " + *over, 0});
    if (!connection_) return Replied(Error{Failure::NotServing, L"serving has ended", 0});
    // One request at a time on the pipe, whichever threads make them.
    const std::lock_guard<std::mutex> guard(connection_->lock);
    // Tested before the stored error: once EndServing has run, a client that had failed earlier
    // answers NotServing here, while Failed still returns the first error.
    if (connection_->ended) return Replied(Error{Failure::NotServing, L"serving has ended", 0});
    if (connection_->failed) return Replied(*connection_->failed);
    wire::ByteStream& stream = connection_->stream;
    (void)(wire::Write(stream, std::int32_t{Id}) && wire::Write(stream, packed));
    (void)stream.Flush();
    // The results of the write and the flush are not looked at; whether the reply can be read
    // whole decides alone between success and failure.
    Reply reply{};
    if (wire::Read(stream, reply)) return Replied(std::move(reply));
    // After a partial reply nobody knows where the next one would begin, and a later request could
    // take leftover bytes for its answer. The stored error keeps every later Ask away from the
    // stream.
    connection_->failed = Error{Failure::RequestFailed, L"the reply to " + title() + L" did not arrive whole", 0};
    connection_->pipe.reset();
    return Replied(*connection_->failed);
}

// Converts a reply that arrived into the caller's type; a failure passes through.
template <typename To, typename From, typename Convert>
Result<To> Then(Result<From> reply, Convert convert) {
    // Convert only sees a reply that arrived, so the converters below need no check of their own.
    // It gets an lvalue, which is what lets them take auto&.
    if (!reply) return reply.error();
    return convert(*reply);
}

// The name is resolved to a request id at compile time, and the id selects the parameter and reply
// types. Where the reply already has the caller's type, as here, Then is not needed.
Result<std::wstring> RequestClient::EchoFirst(const Texts& texts) { return Ask<IdOf<"EchoFirst">()>(texts); }

Result<std::wstring> RequestClient::EchoWithNumber(const std::wstring& text, std::int32_t number) {
    return Ask<IdOf<"EchoWithNumber">()>(text, number);
}

Result<std::pair<std::wstring, std::wstring>> RequestClient::EchoPairWithNumber(std::int32_t number,
                                                                                const std::wstring& first,
                                                                                const std::wstring& second) {
    return Then<std::pair<std::wstring, std::wstring>>(
        Ask<IdOf<"EchoPairWithNumber">()>(number, first, second),
        [](auto& pair) { return std::make_pair(std::get<0>(pair), std::get<1>(pair)); });
}

Result<std::wstring> RequestClient::GetProperty(InstallHandle install, const std::wstring& name) {
    return Ask<IdOf<"GetProperty">()>(install, name);
}

Result<std::uint32_t> RequestClient::SetProperty(InstallHandle install, const std::wstring& name,
                                                 const std::wstring& value) {
    // There are two levels of failure: an error in the Result means the request was not answered,
    // while a value is the status from the installer, which may itself report a failure.
    return Then<std::uint32_t>(Ask<IdOf<"SetProperty">()>(install, name, value), Status);
}

Result<std::wstring> RequestClient::FormatText(InstallHandle install, const std::wstring& text) {
    return Ask<IdOf<"FormatText">()>(install, text);
}

Result<Condition> RequestClient::EvaluateCondition(InstallHandle install, const std::wstring& condition) {
    // The number is cast without a range check, so one that matches no enumerator reaches the
    // caller as it came.
    return Then<Condition>(Ask<IdOf<"EvaluateCondition">()>(install, condition),
                           [](std::int32_t r) { return static_cast<Condition>(r); });
}

Result<std::uint32_t> RequestClient::SetTargetPath(InstallHandle install, const std::wstring& folder,
                                                   const std::wstring& path) {
    return Then<std::uint32_t>(Ask<IdOf<"SetTargetPath">()>(install, folder, path), Status);
}

Result<ComponentState> RequestClient::GetComponentState(InstallHandle install, const std::wstring& component) {
    // This reply carries two states and no status, unlike the one for a feature.
    return Then<ComponentState>(Ask<IdOf<"GetComponentState">()>(install, component), [](auto& r) {
        return ComponentState{State(std::get<0>(r)), State(std::get<1>(r))};
    });
}

Result<ComponentCost> RequestClient::EnumComponentCosts(InstallHandle install, const std::wstring& component,
                                                        std::int32_t index, InstallState state) {
    // A count of 5 units becomes 2 kilobytes and -3 becomes -1. The first count is also passed on
    // undivided as the last member, so its odd unit is not lost; the second is only passed on
    // halved.
    return Then<ComponentCost>(Ask<IdOf<"EnumComponentCosts">()>(install, component, index, state), [](auto& r) {
        // The installer counts in units of 512 bytes; two make a kilobyte (truncated toward zero, as the
        // proxy's own feature cost is).
        return ComponentCost{Status(std::get<0>(r)), std::get<1>(r), std::get<2>(r) / 2, std::get<3>(r) / 2,
                             std::get<2>(r)};
    });
}

Result<FeatureState> RequestClient::GetFeatureState(InstallHandle install, const std::wstring& feature) {
    return Then<FeatureState>(Ask<IdOf<"GetFeatureState">()>(install, feature), [](auto& r) {
        return FeatureState{Status(std::get<0>(r)), State(std::get<1>(r)), State(std::get<2>(r))};
    });
}

Result<std::uint32_t> RequestClient::SetFeatureState(InstallHandle install, const std::wstring& feature,
                                                     InstallState state) {
    return Then<std::uint32_t>(Ask<IdOf<"SetFeatureState">()>(install, feature, state), Status);
}

Result<FeatureValidStates> RequestClient::GetFeatureValidStates(InstallHandle install, const std::wstring& feature) {
    return Then<FeatureValidStates>(Ask<IdOf<"GetFeatureValidStates">()>(install, feature), [](auto& r) {
        return FeatureValidStates{Status(std::get<0>(r)), static_cast<std::uint32_t>(std::get<1>(r))};
    });
}

Result<std::int32_t> RequestClient::GetFeatureCost(InstallHandle install, const std::wstring& feature, CostTree tree) {
    // Not halved as the component costs are: the caller gets the number as the reply holds it.
    return Ask<IdOf<"GetFeatureCost">()>(install, feature, tree);
}

Result<std::uint32_t> RequestClient::RunCustomAction(InstallHandle install, const std::wstring& action) {
    // The wire takes the action's name first.
    return Then<std::uint32_t>(Ask<IdOf<"RunCustomAction">()>(action, install), Status);
}

Result<InstallHandle> RequestClient::GetInstallHandle() {
    return Then<InstallHandle>(Ask<IdOf<"GetInstallHandle">()>(), [](std::uint32_t h) { return InstallHandle{h}; });
}

// Has no request of its own: the report is the value of a property, read with GetProperty and
// parsed here.
Result<std::vector<PreparedAction>> RequestClient::Preparation(InstallHandle install) {
    const Result<std::wstring> report = GetProperty(install, proxy::Widen(wire::kPreparedProperty));
    if (!report) return report.error();
    // A report that cannot be parsed fails this call only. The reply itself arrived whole, so the
    // connection stores no error and later requests still go out.
    const auto entries = wire::ParsePreparationReport(*report);
    if (!entries)
        return Error{Failure::ProtocolError, L"the installer's preparation report cannot be read: \"" + *report + L"\"", 0};
    std::vector<PreparedAction> actions;
    // The entries keep the order they have in the report.
    for (const wire::PreparedEntry& entry : *entries)
        actions.push_back({entry.name, OutcomeOf(entry.outcome), entry.result});
    return actions;
}

Result<DatabaseHandle> RequestClient::GetActiveDatabase(InstallHandle install) {
    // The five requests that follow take a handle of this type instead of the installation's.
    return Then<DatabaseHandle>(Ask<IdOf<"GetActiveDatabase">()>(install),
                                [](std::uint32_t h) { return DatabaseHandle{h}; });
}

Result<std::wstring> RequestClient::GetErrorMessage(DatabaseHandle database, std::int32_t errorNumber) {
    return Ask<IdOf<"GetErrorMessage">()>(database, errorNumber);
}

Result<std::vector<Row>> RequestClient::SelectRows(DatabaseHandle database, const std::wstring& table,
                                                   const Texts& columns, const Texts& order,
                                                   const std::wstring& condition) {
    // The columns and the order have the same type, so the compiler would not notice if they were
    // swapped.
    return Ask<IdOf<"SelectRows">()>(database, table, columns, order, condition);
}

Result<std::wstring> RequestClient::LookupValue(DatabaseHandle database, const std::wstring& keyColumn,
                                                const std::wstring& table, const std::wstring& valueColumn,
                                                const std::wstring& keyValue) {
    // The key column goes before the table and the value column after it. All four texts have one
    // type, so only this order tells them apart.
    return Ask<IdOf<"LookupValue">()>(database, keyColumn, table, valueColumn, keyValue);
}

Result<std::int64_t> RequestClient::CountRows(DatabaseHandle database, const std::wstring& table) {
    return Ask<IdOf<"CountRows">()>(database, table);
}

Result<std::vector<ExtractedFile>> RequestClient::ExtractBinaries(DatabaseHandle database, const std::wstring& folder,
                                                                  std::uint32_t sizeLimit,
                                                                  const std::wstring& condition) {
    return Then<std::vector<ExtractedFile>>(
        Ask<IdOf<"ExtractBinaries">()>(database, folder, sizeLimit, condition), [](auto& list) {
            std::vector<ExtractedFile> files;
            // The flag is a byte on the wire, and any value but 0 counts as true.
            for (auto& [name, path, flag] : list) files.push_back({name, path, flag != 0});
            return files;
        });
}

Result<std::wstring> RequestClient::FormatRecord(InstallHandle install, RecordHandle record) {
    return Ask<IdOf<"FormatRecord">()>(install, record);
}

// FormatRecord sends the same two handles the other way round, so neither call can be copied from
// the other.
Result<std::wstring> RequestClient::FormatRecordText(InstallHandle install, RecordHandle record) {
    // The wire takes the record first.
    return Ask<IdOf<"FormatRecordText">()>(record, install);
}

Result<RecordString> RequestClient::GetRecordString(RecordHandle record, std::int32_t field) {
    // The text is handed on whatever the status says, so callers should look at the status first.
    return Then<RecordString>(Ask<IdOf<"GetRecordString">()>(record, field),
                              [](auto& r) { return RecordString{Status(std::get<0>(r)), std::get<1>(r)}; });
}

Result<std::vector<std::wstring>> RequestClient::GetRecordFields(RecordHandle record) {
    // One exchange brings the whole list, where GetRecordString needs one for each field.
    return Ask<IdOf<"GetRecordFields">()>(record);
}

Result<std::uint32_t> RequestClient::GetRecordFieldCount(RecordHandle record) {
    // Status serves only as the cast to unsigned here; the value is a count, not a status code.
    return Then<std::uint32_t>(Ask<IdOf<"GetRecordFieldCount">()>(record), Status);
}

}  // namespace uikit
