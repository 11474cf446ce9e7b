#pragma once
// The typed client of the installer's requests: one method per request, made
// on the request connection, each waiting for its reply.
//
// Argument order: the handle the request works on comes first, then the rest
// in the order the installer's function takes them.
//
// Failure rule: the first request whose reply does not arrive whole (the
// installer ended or closed the pipe, a reply could not be read) puts the
// client into a failed state: that call and every later one answer the same
// Error without touching the pipe. A service that fails inside the installer
// is not a failure of the client: it answers the installer's own values (a
// status, which is the installer's error code and 0 on success; an empty
// text; zero), as documented per method. A text argument longer than the pipe
// carries (16,777,216 characters), or a list of more than 1,048,576 texts, is
// refused with BadArgument before anything is sent: the client goes on
// working.
//
// EndServing closes the connection, and that is what lets the installer's
// InitializeEmbeddedUI return: call it once the program's dialogs no longer
// need the installation. Destroying the client does the same.
//
// Threading: requests may be made from any thread, callbacks included; the
// kit makes them one at a time. Every request waits for its reply at most as long as the installer's process
// runs: the installer answers a request at once, so only a dead or stuck
// installer holds it, and its end ends the wait. EndServing and Failed may
// be called from any thread too; moving or destroying the client may not,
// while another thread uses it.

#include "uikit/Handles.h"
#include "uikit/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace uikit {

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
    std::uint32_t status = 0;
    InstallState installed = InstallState::Unknown;
    InstallState action = InstallState::Unknown;
};

struct ComponentCost {
    std::uint32_t status = 0;  // ERROR_NO_MORE_ITEMS (259) after the last drive
    std::wstring drive;
    std::int32_t kilobytes = 0;  // the installer reports 512-byte units; the kit halves them
    std::int32_t temporaryKilobytes = 0;
    // The installer's own count, in 512-byte units: it tells a cost under a kilobyte from none. Since 2.4.
    std::int32_t units = 0;
};

struct FeatureValidStates {
    std::uint32_t status = 0;
    std::uint32_t mask = 0;  // bit n set: InstallState n is valid
};

struct RecordString {
    std::uint32_t status = 0;
    std::wstring text;
};

// One stream of the Binary table written to a file.
struct ExtractedFile {
    std::wstring name;
    std::wstring path;
    bool whole = false;  // the stream reached the file whole
};

using Row = std::vector<std::wstring>;

// One action of the preparation asked for in the handshake
// (HandshakeAnswer::Prepare), as the installer ran it.
struct PreparedAction {
    enum class Outcome {
        Ran,      // run; result says how it ended
        Skipped,  // not run: its effect was already there
        Refused,  // not run: not an action that may be asked for
    };
    std::wstring name;
    Outcome outcome = Outcome::Ran;
    std::uint32_t result = 0;  // MsiDoActionW's answer when Ran (0: success)
};

class RequestClient {
public:
    RequestClient(RequestClient&&) noexcept;
    RequestClient& operator=(RequestClient&&) noexcept;
    ~RequestClient();

    // Closes the request connection: the installer stops serving and its
    // InitializeEmbeddedUI returns. Every later request fails with NotServing.
    void EndServing() noexcept;

    // The failure that stopped the client, if any; it stays where it is for
    // the client's life.
    const Error* Failed() const noexcept;

    // The installation's handle, as the initialize call gave it: for every
    // request on the installation, with no request made to learn it. Since 2.4.
    InstallHandle Installation() const noexcept;

    // Echoes, for a program's own checks of the connection: the first text;
    // the text and the number; each text with the number.
    Result<std::wstring> EchoFirst(const std::vector<std::wstring>& texts);
    Result<std::wstring> EchoWithNumber(const std::wstring& text, std::int32_t number);
    Result<std::pair<std::wstring, std::wstring>> EchoPairWithNumber(std::int32_t number, const std::wstring& first,
                                                                     const std::wstring& second);

    // The installation.
    // A property's value; empty when unset.
    Result<std::wstring> GetProperty(InstallHandle install, const std::wstring& name);
    // The installer's error code.
    Result<std::uint32_t> SetProperty(InstallHandle install, const std::wstring& name, const std::wstring& value);
    // Text with its [references] resolved.
    Result<std::wstring> FormatText(InstallHandle install, const std::wstring& text);
    Result<Condition> EvaluateCondition(InstallHandle install, const std::wstring& condition);
    // The installer's error code.
    Result<std::uint32_t> SetTargetPath(InstallHandle install, const std::wstring& folder, const std::wstring& path);
    Result<ComponentState> GetComponentState(InstallHandle install, const std::wstring& component);
    // The cost of a component on the index-th drive, for the given state.
    Result<ComponentCost> EnumComponentCosts(InstallHandle install, const std::wstring& component,
                                             std::int32_t index, InstallState state);
    Result<FeatureState> GetFeatureState(InstallHandle install, const std::wstring& feature);
    // The installer's error code.
    Result<std::uint32_t> SetFeatureState(InstallHandle install, const std::wstring& feature, InstallState state);
    Result<FeatureValidStates> GetFeatureValidStates(InstallHandle install, const std::wstring& feature);
    // The cost of a feature, in kilobytes.
    Result<std::int32_t> GetFeatureCost(InstallHandle install, const std::wstring& feature, CostTree tree);
    // Runs a custom action of the package by name; the installer's error code it ended with.
    Result<std::uint32_t> RunCustomAction(InstallHandle install, const std::wstring& action);
    // The installation's handle, as the initialize call gave it.
    Result<InstallHandle> GetInstallHandle();
    // What the installer ran of the preparation asked for in the handshake, in
    // the asked order; empty when it ran nothing (none asked, or an installer
    // that does not prepare). Read with a property request; a report that
    // cannot be read fails with ProtocolError and leaves the client working.
    Result<std::vector<PreparedAction>> Preparation(InstallHandle install);
    // A new handle of the installation's database (value 0 when the installer
    // has none); it stays valid until serving ends.
    Result<DatabaseHandle> GetActiveDatabase(InstallHandle install);

    // The database.
    // The Error table's text for an error number.
    Result<std::wstring> GetErrorMessage(DatabaseHandle database, std::int32_t errorNumber);
    // Rows of a table: the columns named (name at least one: an empty list makes the query fail, which
    // gives no rows, as an empty result does), ordered by the
    // order columns, where condition (a query condition; empty: all rows).
    Result<std::vector<Row>> SelectRows(DatabaseHandle database, const std::wstring& table,
                                        const std::vector<std::wstring>& columns,
                                        const std::vector<std::wstring>& order, const std::wstring& condition);
    // The valueColumn of table's row whose keyColumn is keyValue; empty when there is none.
    Result<std::wstring> LookupValue(DatabaseHandle database, const std::wstring& keyColumn, const std::wstring& table,
                                     const std::wstring& valueColumn, const std::wstring& keyValue);
    Result<std::int64_t> CountRows(DatabaseHandle database, const std::wstring& table);
    // Writes the Binary table's streams (condition as above; at most sizeLimit
    // bytes each) into folder.
    Result<std::vector<ExtractedFile>> ExtractBinaries(DatabaseHandle database, const std::wstring& folder,
                                                       std::uint32_t sizeLimit, const std::wstring& condition);

    // A message's record.
    // The record formatted by the installation (text read up to its terminator).
    Result<std::wstring> FormatRecord(InstallHandle install, RecordHandle record);
    // The same, the text taken by the length the installer reports.
    Result<std::wstring> FormatRecordText(InstallHandle install, RecordHandle record);
    Result<RecordString> GetRecordString(RecordHandle record, std::int32_t field);
    // The record's fields 0 to its field count, as texts; empty for a handle that is not a record.
    Result<std::vector<std::wstring>> GetRecordFields(RecordHandle record);
    // The record's field count (0xFFFFFFFF for a handle that is not a record).
    Result<std::uint32_t> GetRecordFieldCount(RecordHandle record);

private:
    friend class Session;
    struct Connection;
    explicit RequestClient(std::unique_ptr<Connection> connection) noexcept;
    // Makes the request named in the contract and reads its reply.
    template <int Id, typename... Arguments>
    auto Ask(const Arguments&... arguments);

    std::unique_ptr<Connection> connection_;
};

}  // namespace uikit
