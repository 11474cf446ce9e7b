#pragma once
// The typed client of the installer's requests: one method per request, made
// on the request connection, each waiting for its reply.
//
// Failure rule: the first request whose reply does not arrive whole (the
// installer ended or closed the pipe, a reply could not be read) puts the
// client into a failed state: that call and every later one answer the same
// Error without touching the pipe. A service that fails inside the installer
// is not a failure of the client: it answers the installer's own values
// (a return code, an empty text, zero), as documented per method.
//
// EndServing closes the connection, and that is what lets the installer's
// InitializeEmbeddedUI return: call it once the program's dialogs no longer
// need the installation. Destroying the client does the same.
//
// One thread at a time may use a client.

#include "uikit/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace uikit {

// Installer handles (installation, database, record) as numbers: valid in the
// installer's process only, usable as request arguments.
using MsiHandle = std::uint32_t;

// The installer's INSTALLSTATE values.
enum class InstallState : std::int32_t {
    NotUsed = -7, BadConfig = -6, Incomplete = -5, SourceAbsent = -4, MoreData = -3, InvalidArg = -2,
    Unknown = -1, Broken = 0, Advertised = 1, Absent = 2, Local = 3, Source = 4, Default = 5,
};

// The installer's MSICONDITION values.
enum class Condition : std::int32_t { False = 0, True = 1, None = 2, Error = 3 };

// Which features a cost counts (the installer's MSICOSTTREE).
enum class CostTree : std::uint8_t { SelfOnly = 0, Children = 1, Parents = 2 };

struct ComponentState {
    InstallState installed = InstallState::Unknown;
    InstallState action = InstallState::Unknown;
};

struct FeatureState {
    std::uint32_t returnCode = 0;  // the installer's error code, 0 on success
    InstallState installed = InstallState::Unknown;
    InstallState action = InstallState::Unknown;
};

struct ComponentCost {
    std::uint32_t returnCode = 0;  // ERROR_NO_MORE_ITEMS after the last drive
    std::wstring drive;
    std::int32_t kilobytes = 0;
    std::int32_t temporaryKilobytes = 0;
};

struct FeatureValidStates {
    std::uint32_t returnCode = 0;
    std::uint32_t mask = 0;  // bit n set: InstallState n is valid
};

struct RecordString {
    std::uint32_t status = 0;  // the installer's error code, 0 on success
    std::wstring text;
};

// One stream of the Binary table written to a file.
struct ExtractedFile {
    std::wstring name;
    std::wstring path;
    bool whole = false;  // the stream reached the file whole
};

using Row = std::vector<std::wstring>;

class RequestClient {
public:
    RequestClient(RequestClient&&) noexcept;
    RequestClient& operator=(RequestClient&&) noexcept;
    ~RequestClient();

    // Closes the request connection: the installer stops serving and its
    // InitializeEmbeddedUI returns. Every later request fails with NotServing.
    void EndServing() noexcept;

    // The failure that stopped the client, if any.
    const Error* Failed() const noexcept;

    // Echoes, for a program's own checks of the connection.
    Result<std::wstring> EchoFirst(const std::vector<std::wstring>& texts);                    // 0
    Result<std::wstring> EchoWithNumber(const std::wstring& text, std::int32_t number);        // 1
    Result<std::pair<std::wstring, std::wstring>> EchoPairWithNumber(std::int32_t number, const std::wstring& first,
                                                                     const std::wstring& second);  // 2
    // A property's value; empty when unset.
    Result<std::wstring> GetProperty(MsiHandle install, const std::wstring& name);                // 3
    // Text with its [references] resolved.
    Result<std::wstring> FormatText(MsiHandle install, const std::wstring& text);                 // 4
    Result<ComponentState> GetComponentState(MsiHandle install, const std::wstring& component);   // 5
    Result<FeatureState> GetFeatureState(MsiHandle install, const std::wstring& feature);         // 6
    // The cost of a component on the index-th drive, for the given state.
    Result<ComponentCost> EnumComponentCosts(MsiHandle install, const std::wstring& component, std::int32_t index,
                                             InstallState state);                                 // 7
    // The Error table's text for an error number.
    Result<std::wstring> GetErrorMessage(MsiHandle database, std::int32_t errorNumber);           // 8
    Result<std::wstring> FormatRecord(MsiHandle install, MsiHandle record);                       // 9
    // Rows of a table: the columns named (all when empty), ordered by the
    // order columns, where condition (a query condition; empty: all rows).
    Result<std::vector<Row>> SelectRows(MsiHandle database, const std::wstring& table,
                                        const std::vector<std::wstring>& columns,
                                        const std::vector<std::wstring>& order,
                                        const std::wstring& condition);                           // 10
    // Writes the Binary table's streams (condition as above; at most sizeLimit
    // bytes each) into folder.
    Result<std::vector<ExtractedFile>> ExtractBinaries(MsiHandle database, const std::wstring& folder,
                                                       std::uint32_t sizeLimit, const std::wstring& condition);  // 11
    Result<RecordString> GetRecordString(MsiHandle record, std::int32_t field);                   // 12
    // The valueColumn of table's row whose keyColumn is keyValue.
    Result<std::wstring> LookupValue(MsiHandle database, const std::wstring& keyColumn, const std::wstring& table,
                                     const std::wstring& valueColumn, const std::wstring& keyValue);  // 13
    Result<FeatureValidStates> GetFeatureValidStates(MsiHandle install, const std::wstring& feature);  // 14
    Result<std::int64_t> CountRows(MsiHandle database, const std::wstring& table);                 // 15
    // The cost of a feature, in kilobytes.
    Result<std::int32_t> GetFeatureCost(MsiHandle install, const std::wstring& feature, CostTree tree);  // 16
    // The installer's error code of each change; 0 on success.
    Result<std::uint32_t> SetProperty(MsiHandle install, const std::wstring& name, const std::wstring& value);  // 17
    Result<Condition> EvaluateCondition(MsiHandle install, const std::wstring& condition);       // 18
    Result<std::uint32_t> SetTargetPath(MsiHandle install, const std::wstring& folder, const std::wstring& path);  // 19
    Result<std::uint32_t> SetFeatureState(MsiHandle install, const std::wstring& feature, InstallState state);  // 20
    // A new handle of the installation's database (0 on failure); the installer never closes it.
    Result<MsiHandle> GetActiveDatabase(MsiHandle install);                                       // 21
    // Runs a custom action of the package by name; its result.
    Result<std::int32_t> RunCustomAction(const std::wstring& action, MsiHandle install);          // 22
    // The installation's handle, as the initialize call gave it.
    Result<MsiHandle> GetInstallHandle();                                                         // 23
    Result<std::wstring> FormatRecordText(MsiHandle record, MsiHandle install);                   // 24
    // The record's fields 0 to its field count, as texts; empty for a handle that is not a record.
    Result<std::vector<std::wstring>> GetRecordFields(MsiHandle record);                          // 25
    // The record's field count (0xFFFFFFFF for a handle that is not a record).
    Result<std::uint32_t> GetRecordFieldCount(MsiHandle record);                                  // 26

private:
    friend class Session;
    struct Connection;
    explicit RequestClient(std::unique_ptr<Connection> connection) noexcept;
    // Writes request Id and reads its reply, of the shape the reply table gives.
    template <int Id, typename... Arguments>
    auto Ask(const Arguments&... arguments);

    std::unique_ptr<Connection> connection_;
};

}  // namespace uikit
