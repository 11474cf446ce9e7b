#include "uikit/RequestClient.h"

#include "ReplyShapes.h"
#include "RequestClientConnection.h"
#include "protocol/Codec.h"

#include <tuple>

namespace uikit {
namespace {

using proxy::wire::Read;
using proxy::wire::Write;
using Texts = std::vector<std::wstring>;

InstallState State(std::int32_t value) { return static_cast<InstallState>(value); }

}  // namespace

RequestClient::RequestClient(std::unique_ptr<Connection> connection) noexcept : connection_(std::move(connection)) {}
RequestClient::RequestClient(RequestClient&&) noexcept = default;
RequestClient& RequestClient::operator=(RequestClient&&) noexcept = default;
RequestClient::~RequestClient() = default;

void RequestClient::EndServing() noexcept { connection_.reset(); }

const Error* RequestClient::Failed() const noexcept {
    return connection_ && connection_->failed ? &*connection_->failed : nullptr;
}

// Writes the request, flushes it as one message and reads its reply. The
// first reply that does not arrive whole stops the client and closes the
// pipe, so the installer stops serving too.
template <int Id, typename... Arguments>
auto RequestClient::Ask(const Arguments&... arguments) {
    using Reply = replies::Shape<Id, std::wstring>;
    using Answer = Result<Reply>;
    if (!connection_) return Answer(Error{Failure::NotServing, L"serving has ended", 0});
    if (connection_->failed) return Answer(*connection_->failed);
    proxy::ByteStream& stream = connection_->stream;
    (void)(Write(stream, std::int32_t{Id}) && (Write(stream, arguments) && ...));
    (void)stream.Flush();
    Reply reply{};
    if (Read(stream, reply)) return Answer(std::move(reply));
    connection_->failed = Error{Failure::RequestFailed,
                                L"the reply to request " + std::to_wstring(Id) + L" did not arrive whole", 0};
    connection_->pipe.reset();
    return Answer(*connection_->failed);
}

// Converts a reply that arrived into the caller's type; a failure passes through.
template <typename To, typename From, typename Convert>
Result<To> Then(Result<From> reply, Convert convert) {
    if (!reply) return reply.error();
    return convert(*reply);
}

Result<std::wstring> RequestClient::EchoFirst(const Texts& texts) { return Ask<0>(texts); }

Result<std::wstring> RequestClient::EchoWithNumber(const std::wstring& text, std::int32_t number) {
    return Ask<1>(text, number);
}

Result<std::pair<std::wstring, std::wstring>> RequestClient::EchoPairWithNumber(std::int32_t number,
                                                                                const std::wstring& first,
                                                                                const std::wstring& second) {
    return Then<std::pair<std::wstring, std::wstring>>(
        Ask<2>(number, first, second),
        [](auto& pair) { return std::make_pair(std::get<0>(pair), std::get<1>(pair)); });
}

Result<std::wstring> RequestClient::GetProperty(MsiHandle install, const std::wstring& name) {
    return Ask<3>(install, name);
}

Result<std::wstring> RequestClient::FormatText(MsiHandle install, const std::wstring& text) {
    return Ask<4>(install, text);
}

Result<ComponentState> RequestClient::GetComponentState(MsiHandle install, const std::wstring& component) {
    return Then<ComponentState>(Ask<5>(install, component), [](auto& r) {
        return ComponentState{State(std::get<0>(r)), State(std::get<1>(r))};
    });
}

Result<FeatureState> RequestClient::GetFeatureState(MsiHandle install, const std::wstring& feature) {
    return Then<FeatureState>(Ask<6>(install, feature),
                              [](auto& r) {
                                  return FeatureState{std::get<0>(r), State(std::get<1>(r)), State(std::get<2>(r))};
                              });
}

Result<ComponentCost> RequestClient::EnumComponentCosts(MsiHandle install, const std::wstring& component,
                                                        std::int32_t index, InstallState state) {
    return Then<ComponentCost>(
        Ask<7>(install, component, index, state),
        [](auto& r) { return ComponentCost{std::get<0>(r), std::get<1>(r), std::get<2>(r), std::get<3>(r)}; });
}

Result<std::wstring> RequestClient::GetErrorMessage(MsiHandle database, std::int32_t errorNumber) {
    return Ask<8>(database, errorNumber);
}

Result<std::wstring> RequestClient::FormatRecord(MsiHandle install, MsiHandle record) {
    return Ask<9>(install, record);
}

Result<std::vector<Row>> RequestClient::SelectRows(MsiHandle database, const std::wstring& table, const Texts& columns,
                                                   const Texts& order, const std::wstring& condition) {
    return Ask<10>(database, table, columns, order, condition);
}

Result<std::vector<ExtractedFile>> RequestClient::ExtractBinaries(MsiHandle database, const std::wstring& folder,
                                                                  std::uint32_t sizeLimit,
                                                                  const std::wstring& condition) {
    return Then<std::vector<ExtractedFile>>(Ask<11>(database, folder, sizeLimit, condition), [](auto& list) {
        std::vector<ExtractedFile> files;
        for (auto& [name, path, flag] : list) files.push_back({name, path, flag != 0});
        return files;
    });
}

Result<RecordString> RequestClient::GetRecordString(MsiHandle record, std::int32_t field) {
    return Then<RecordString>(Ask<12>(record, field),
                              [](auto& r) { return RecordString{std::get<0>(r), std::get<1>(r)}; });
}

Result<std::wstring> RequestClient::LookupValue(MsiHandle database, const std::wstring& keyColumn,
                                                const std::wstring& table, const std::wstring& valueColumn,
                                                const std::wstring& keyValue) {
    return Ask<13>(database, keyColumn, table, valueColumn, keyValue);
}

Result<FeatureValidStates> RequestClient::GetFeatureValidStates(MsiHandle install, const std::wstring& feature) {
    return Then<FeatureValidStates>(Ask<14>(install, feature),
                                    [](auto& r) { return FeatureValidStates{std::get<0>(r), std::get<1>(r)}; });
}

Result<std::int64_t> RequestClient::CountRows(MsiHandle database, const std::wstring& table) {
    return Ask<15>(database, table);
}

Result<std::int32_t> RequestClient::GetFeatureCost(MsiHandle install, const std::wstring& feature, CostTree tree) {
    return Ask<16>(install, feature, tree);
}

Result<std::uint32_t> RequestClient::SetProperty(MsiHandle install, const std::wstring& name,
                                                 const std::wstring& value) {
    return Ask<17>(install, name, value);
}

Result<Condition> RequestClient::EvaluateCondition(MsiHandle install, const std::wstring& condition) {
    return Then<Condition>(Ask<18>(install, condition), [](auto& r) { return static_cast<Condition>(r); });
}

Result<std::uint32_t> RequestClient::SetTargetPath(MsiHandle install, const std::wstring& folder,
                                                   const std::wstring& path) {
    return Ask<19>(install, folder, path);
}

Result<std::uint32_t> RequestClient::SetFeatureState(MsiHandle install, const std::wstring& feature,
                                                     InstallState state) {
    return Ask<20>(install, feature, state);
}

Result<MsiHandle> RequestClient::GetActiveDatabase(MsiHandle install) { return Ask<21>(install); }

Result<std::int32_t> RequestClient::RunCustomAction(const std::wstring& action, MsiHandle install) {
    return Ask<22>(action, install);
}

Result<MsiHandle> RequestClient::GetInstallHandle() { return Ask<23>(); }

Result<std::wstring> RequestClient::FormatRecordText(MsiHandle record, MsiHandle install) {
    return Ask<24>(record, install);
}

Result<std::vector<std::wstring>> RequestClient::GetRecordFields(MsiHandle record) {
    return Ask<25>(record);
}

Result<std::uint32_t> RequestClient::GetRecordFieldCount(MsiHandle record) { return Ask<26>(record); }

}  // namespace uikit
