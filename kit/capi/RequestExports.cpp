// One export per request of the installer, each checked at compile time
// against the request contract (RequestShapes.h), each made through the
// kit's typed client.

#include "RequestCall.h"
#include "RequestShapes.h"
#include "protocol/PreparationReport.h"

#include <algorithm>
#include <array>
#include <string_view>

using namespace uikit;
using namespace uikit::capi;

namespace {

InstallHandle Install(uikit_uint32 value) { return InstallHandle{value}; }
DatabaseHandle Database(uikit_uint32 value) { return DatabaseHandle{value}; }
RecordHandle Record(uikit_uint32 value) { return RecordHandle{value}; }

// A reply's value as C holds it.
template <typename Value>
auto Plain(Value value) {
    if constexpr (requires { value.value; })
        return value.value;
    else
        return value;
}

// A request whose reply is one text: its out pointers cleared first, then
// ask (which reads the arguments and makes the request) and the reply handed
// out.
template <typename Ask>
uikit_status TextReply(uikit_session session, wchar_t** text, uikit_uint32* length, Ask ask) {
    return Guard([&] {
        RequestCall call(session);
        call.Out(text, L"the text's out pointer");
        call.Out(length, L"the length's out pointer");
        if (const auto got = ask(call)) PutText(*got, text, length);
        return call.Finish();
    });
}

// A request whose reply is one number or handle.
template <typename Out, typename Ask>
uikit_status ValueReply(uikit_session session, Out* out, Ask ask) {
    return Guard([&] {
        RequestCall call(session);
        call.Out(out, L"the reply's out pointer");
        if (const auto got = ask(call)) *out = static_cast<Out>(Plain(*got));
        return call.Finish();
    });
}

}  // namespace

extern "C" {

uikit_status UIKIT_CALL uikit_echo_first(uikit_session session, const wchar_t* const* texts,
                                         const uikit_uint32* lengths, uikit_uint32 count, wchar_t** first,
                                         uikit_uint32* first_length) {
    return TextReply(session, first, first_length, [&](RequestCall& call) {
        const auto list = call.Texts(texts, lengths, count, L"texts");
        return call.Make([&](RequestClient& c) { return c.EchoFirst(list); });
    });
}

uikit_status UIKIT_CALL uikit_echo_with_number(uikit_session session, const wchar_t* text, uikit_uint32 text_length,
                                               uikit_int32 number, wchar_t** echo, uikit_uint32* echo_length) {
    return TextReply(session, echo, echo_length, [&](RequestCall& call) {
        const auto given = call.Text(text, text_length, L"text");
        return call.Make([&](RequestClient& c) { return c.EchoWithNumber(given, number); });
    });
}

uikit_status UIKIT_CALL uikit_echo_pair_with_number(uikit_session session, uikit_int32 number, const wchar_t* first,
                                                    uikit_uint32 first_length, const wchar_t* second,
                                                    uikit_uint32 second_length, wchar_t** first_echo,
                                                    uikit_uint32* first_echo_length, wchar_t** second_echo,
                                                    uikit_uint32* second_echo_length) {
    return Guard([&] {
        RequestCall call(session);
        call.Out(first_echo, L"first_echo");
        call.Out(first_echo_length, L"first_echo_length");
        call.Out(second_echo, L"second_echo");
        call.Out(second_echo_length, L"second_echo_length");
        const auto a = call.Text(first, first_length, L"first");
        const auto b = call.Text(second, second_length, L"second");
        if (const auto got = call.Make([&](RequestClient& c) { return c.EchoPairWithNumber(number, a, b); })) {
            PutText(got->first, first_echo, first_echo_length);
            PutText(got->second, second_echo, second_echo_length);
        }
        return call.Finish();
    });
}

uikit_status UIKIT_CALL uikit_get_property(uikit_session session, uikit_uint32 install, const wchar_t* name,
                                           uikit_uint32 name_length, wchar_t** value, uikit_uint32* value_length) {
    return TextReply(session, value, value_length, [&](RequestCall& call) {
        const auto property = call.Text(name, name_length, L"name");
        return call.Make([&](RequestClient& c) { return c.GetProperty(Install(install), property); });
    });
}

// Not a request of its own: the property request for the report.
uikit_status UIKIT_CALL uikit_preparation(uikit_session session, uikit_uint32 install, wchar_t** report,
                                          uikit_uint32* length) {
    return TextReply(session, report, length, [&](RequestCall& call) {
        return call.Make([&](RequestClient& c) {
            return c.GetProperty(Install(install), proxy::Widen(wire::kPreparedProperty));
        });
    });
}

uikit_status UIKIT_CALL uikit_format_text(uikit_session session, uikit_uint32 install, const wchar_t* text,
                                          uikit_uint32 text_length, wchar_t** formatted,
                                          uikit_uint32* formatted_length) {
    return TextReply(session, formatted, formatted_length, [&](RequestCall& call) {
        const auto given = call.Text(text, text_length, L"text");
        return call.Make([&](RequestClient& c) { return c.FormatText(Install(install), given); });
    });
}

uikit_status UIKIT_CALL uikit_get_component_state(uikit_session session, uikit_uint32 install, const wchar_t* component,
                                                  uikit_uint32 component_length, uikit_int32* installed,
                                                  uikit_int32* action) {
    return Guard([&] {
        RequestCall call(session);
        call.Out(installed, L"installed");
        call.Out(action, L"action");
        const auto name = call.Text(component, component_length, L"component");
        if (const auto got = call.Make([&](RequestClient& c) { return c.GetComponentState(Install(install), name); })) {
            *installed = static_cast<uikit_int32>(got->installed);
            *action = static_cast<uikit_int32>(got->action);
        }
        return call.Finish();
    });
}

uikit_status UIKIT_CALL uikit_get_feature_state(uikit_session session, uikit_uint32 install, const wchar_t* feature,
                                                uikit_uint32 feature_length, uikit_uint32* status,
                                                uikit_int32* installed, uikit_int32* action) {
    return Guard([&] {
        RequestCall call(session);
        call.Out(status, L"status");
        call.Out(installed, L"installed");
        call.Out(action, L"action");
        const auto name = call.Text(feature, feature_length, L"feature");
        if (const auto got = call.Make([&](RequestClient& c) { return c.GetFeatureState(Install(install), name); })) {
            *status = got->status;
            *installed = static_cast<uikit_int32>(got->installed);
            *action = static_cast<uikit_int32>(got->action);
        }
        return call.Finish();
    });
}

uikit_status UIKIT_CALL uikit_enum_component_costs(uikit_session session, uikit_uint32 install,
                                                   const wchar_t* component, uikit_uint32 component_length,
                                                   uikit_int32 index, uikit_int32 state, uikit_uint32* status,
                                                   wchar_t** drive, uikit_uint32* drive_length, uikit_int32* kilobytes,
                                                   uikit_int32* temporary_kilobytes) {
    return Guard([&] {
        RequestCall call(session);
        call.Out(status, L"status");
        call.Out(drive, L"drive");
        call.Out(drive_length, L"drive_length");
        call.Out(kilobytes, L"kilobytes");
        call.Out(temporary_kilobytes, L"temporary_kilobytes");
        const auto name = call.Text(component, component_length, L"component");
        if (const auto got = call.Make([&](RequestClient& c) {
                return c.EnumComponentCosts(Install(install), name, index, static_cast<InstallState>(state));
            })) {
            *status = got->status;
            PutText(got->drive, drive, drive_length);
            *kilobytes = got->kilobytes;
            *temporary_kilobytes = got->temporaryKilobytes;
        }
        return call.Finish();
    });
}

uikit_status UIKIT_CALL uikit_get_error_message(uikit_session session, uikit_uint32 database, uikit_int32 error_number,
                                                wchar_t** text, uikit_uint32* text_length) {
    return TextReply(session, text, text_length, [&](RequestCall& call) {
        return call.Make([&](RequestClient& c) { return c.GetErrorMessage(Database(database), error_number); });
    });
}

uikit_status UIKIT_CALL uikit_format_record(uikit_session session, uikit_uint32 install, uikit_uint32 record,
                                            wchar_t** text, uikit_uint32* text_length) {
    return TextReply(session, text, text_length, [&](RequestCall& call) {
        return call.Make([&](RequestClient& c) { return c.FormatRecord(Install(install), Record(record)); });
    });
}

uikit_status UIKIT_CALL uikit_select_rows(uikit_session session, uikit_uint32 database, const wchar_t* table,
                                          uikit_uint32 table_length, const wchar_t* const* columns,
                                          const uikit_uint32* column_lengths, uikit_uint32 column_count,
                                          const wchar_t* const* order, const uikit_uint32* order_lengths,
                                          uikit_uint32 order_count, const wchar_t* condition,
                                          uikit_uint32 condition_length, uikit_rows** rows) {
    return Guard([&] {
        RequestCall call(session);
        call.Out(rows, L"rows");
        const auto name = call.Text(table, table_length, L"table");
        if (column_count == 0) call.Refuse(UIKIT_BAD_ARGUMENT, L"columns is empty: a query names at least one column");
        const auto named = call.Texts(columns, column_lengths, column_count, L"columns");
        const auto ordered = call.Texts(order, order_lengths, order_count, L"order");
        const auto where = call.Text(condition, condition_length, L"condition");
        if (const auto got = call.Make(
                [&](RequestClient& c) { return c.SelectRows(Database(database), name, named, ordered, where); }))
            *rows = HandOutRows(*got);
        return call.Finish();
    });
}

uikit_status UIKIT_CALL uikit_extract_binaries(uikit_session session, uikit_uint32 database, const wchar_t* folder,
                                               uikit_uint32 folder_length, uikit_uint32 size_limit,
                                               const wchar_t* condition, uikit_uint32 condition_length,
                                               uikit_file_list** files) {
    return Guard([&] {
        RequestCall call(session);
        call.Out(files, L"files");
        const auto into = call.Text(folder, folder_length, L"folder");
        const auto where = call.Text(condition, condition_length, L"condition");
        if (const auto got = call.Make(
                [&](RequestClient& c) { return c.ExtractBinaries(Database(database), into, size_limit, where); }))
            *files = HandOutFiles(*got);
        return call.Finish();
    });
}

uikit_status UIKIT_CALL uikit_get_record_string(uikit_session session, uikit_uint32 record, uikit_int32 field,
                                                uikit_uint32* status, wchar_t** text, uikit_uint32* text_length) {
    return Guard([&] {
        RequestCall call(session);
        call.Out(status, L"status");
        call.Out(text, L"text");
        call.Out(text_length, L"text_length");
        if (const auto got = call.Make([&](RequestClient& c) { return c.GetRecordString(Record(record), field); })) {
            *status = got->status;
            PutText(got->text, text, text_length);
        }
        return call.Finish();
    });
}

uikit_status UIKIT_CALL uikit_lookup_value(uikit_session session, uikit_uint32 database, const wchar_t* key_column,
                                           uikit_uint32 key_column_length, const wchar_t* table,
                                           uikit_uint32 table_length, const wchar_t* value_column,
                                           uikit_uint32 value_column_length, const wchar_t* key_value,
                                           uikit_uint32 key_value_length, wchar_t** value, uikit_uint32* value_length) {
    return TextReply(session, value, value_length, [&](RequestCall& call) {
        const auto key = call.Text(key_column, key_column_length, L"key_column");
        const auto name = call.Text(table, table_length, L"table");
        const auto column = call.Text(value_column, value_column_length, L"value_column");
        const auto wanted = call.Text(key_value, key_value_length, L"key_value");
        return call.Make(
            [&](RequestClient& c) { return c.LookupValue(Database(database), key, name, column, wanted); });
    });
}

uikit_status UIKIT_CALL uikit_get_feature_valid_states(uikit_session session, uikit_uint32 install,
                                                       const wchar_t* feature, uikit_uint32 feature_length,
                                                       uikit_uint32* status, uikit_uint32* mask) {
    return Guard([&] {
        RequestCall call(session);
        call.Out(status, L"status");
        call.Out(mask, L"mask");
        const auto name = call.Text(feature, feature_length, L"feature");
        if (const auto got =
                call.Make([&](RequestClient& c) { return c.GetFeatureValidStates(Install(install), name); })) {
            *status = got->status;
            *mask = got->mask;
        }
        return call.Finish();
    });
}

uikit_status UIKIT_CALL uikit_count_rows(uikit_session session, uikit_uint32 database, const wchar_t* table,
                                         uikit_uint32 table_length, uikit_int64* count) {
    return ValueReply(session, count, [&](RequestCall& call) {
        const auto name = call.Text(table, table_length, L"table");
        return call.Make([&](RequestClient& c) { return c.CountRows(Database(database), name); });
    });
}

uikit_status UIKIT_CALL uikit_get_feature_cost(uikit_session session, uikit_uint32 install, const wchar_t* feature,
                                               uikit_uint32 feature_length, uikit_uint32 tree, uikit_int32* kilobytes) {
    return ValueReply(session, kilobytes, [&](RequestCall& call) {
        const auto name = call.Text(feature, feature_length, L"feature");
        if (tree > static_cast<uikit_uint32>(CostTree::Parents))
            call.Refuse(UIKIT_BAD_ARGUMENT, L"the cost tree " + std::to_wstring(tree) +
                                                L" is not one of 0 (itself), 1 (with its children), 2 (with its parents)");
        return call.Make(
            [&](RequestClient& c) { return c.GetFeatureCost(Install(install), name, static_cast<CostTree>(tree)); });
    });
}

uikit_status UIKIT_CALL uikit_set_property(uikit_session session, uikit_uint32 install, const wchar_t* name,
                                           uikit_uint32 name_length, const wchar_t* value, uikit_uint32 value_length,
                                           uikit_uint32* status) {
    return ValueReply(session, status, [&](RequestCall& call) {
        const auto property = call.Text(name, name_length, L"name");
        const auto text = call.Text(value, value_length, L"value");
        return call.Make([&](RequestClient& c) { return c.SetProperty(Install(install), property, text); });
    });
}

uikit_status UIKIT_CALL uikit_evaluate_condition(uikit_session session, uikit_uint32 install, const wchar_t* text,
                                                 uikit_uint32 text_length, uikit_int32* condition) {
    return ValueReply(session, condition, [&](RequestCall& call) {
        const auto given = call.Text(text, text_length, L"text");
        return call.Make([&](RequestClient& c) { return c.EvaluateCondition(Install(install), given); });
    });
}

uikit_status UIKIT_CALL uikit_set_target_path(uikit_session session, uikit_uint32 install, const wchar_t* folder,
                                              uikit_uint32 folder_length, const wchar_t* path, uikit_uint32 path_length,
                                              uikit_uint32* status) {
    return ValueReply(session, status, [&](RequestCall& call) {
        const auto name = call.Text(folder, folder_length, L"folder");
        const auto where = call.Text(path, path_length, L"path");
        return call.Make([&](RequestClient& c) { return c.SetTargetPath(Install(install), name, where); });
    });
}

uikit_status UIKIT_CALL uikit_set_feature_state(uikit_session session, uikit_uint32 install, const wchar_t* feature,
                                                uikit_uint32 feature_length, uikit_int32 state, uikit_uint32* status) {
    return ValueReply(session, status, [&](RequestCall& call) {
        const auto name = call.Text(feature, feature_length, L"feature");
        return call.Make([&](RequestClient& c) {
            return c.SetFeatureState(Install(install), name, static_cast<InstallState>(state));
        });
    });
}

uikit_status UIKIT_CALL uikit_get_active_database(uikit_session session, uikit_uint32 install, uikit_uint32* database) {
    return ValueReply(session, database, [&](RequestCall& call) {
        return call.Make([&](RequestClient& c) { return c.GetActiveDatabase(Install(install)); });
    });
}

uikit_status UIKIT_CALL uikit_run_custom_action(uikit_session session, uikit_uint32 install, const wchar_t* action,
                                                uikit_uint32 action_length, uikit_uint32* status) {
    return ValueReply(session, status, [&](RequestCall& call) {
        const auto name = call.Text(action, action_length, L"action");
        return call.Make([&](RequestClient& c) { return c.RunCustomAction(Install(install), name); });
    });
}

uikit_status UIKIT_CALL uikit_get_install_handle(uikit_session session, uikit_uint32* install) {
    return ValueReply(session, install, [&](RequestCall& call) {
        return call.Make([&](RequestClient& c) { return c.GetInstallHandle(); });
    });
}

// No request: the handle came with the open requests.
uikit_status UIKIT_CALL uikit_installation(uikit_session session, uikit_uint32* install) {
    return ValueReply(session, install, [&](RequestCall& call) {
        return call.Make([](RequestClient& c) { return Result<InstallHandle>(c.Installation()); });
    });
}

uikit_status UIKIT_CALL uikit_format_record_text(uikit_session session, uikit_uint32 install, uikit_uint32 record,
                                                 wchar_t** text, uikit_uint32* text_length) {
    return TextReply(session, text, text_length, [&](RequestCall& call) {
        return call.Make([&](RequestClient& c) { return c.FormatRecordText(Install(install), Record(record)); });
    });
}

uikit_status UIKIT_CALL uikit_get_record_fields(uikit_session session, uikit_uint32 record, uikit_text_list** fields) {
    return Guard([&] {
        RequestCall call(session);
        call.Out(fields, L"fields");
        if (const auto got = call.Make([&](RequestClient& c) { return c.GetRecordFields(Record(record)); }))
            *fields = HandOutList(*got);
        return call.Finish();
    });
}

uikit_status UIKIT_CALL uikit_get_record_field_count(uikit_session session, uikit_uint32 record, uikit_uint32* count) {
    return ValueReply(session, count, [&](RequestCall& call) {
        return call.Make([&](RequestClient& c) { return c.GetRecordFieldCount(Record(record)); });
    });
}

}  // extern "C"

// Each export against its request in the contract; the two requests whose
// handles come later on the wire take them first here, as the kit's client
// does.
namespace {

using shapes::kExportFits;
using shapes::Order;

static_assert(kExportFits<"EchoFirst", &uikit_echo_first>);
static_assert(kExportFits<"EchoWithNumber", &uikit_echo_with_number>);
static_assert(kExportFits<"EchoPairWithNumber", &uikit_echo_pair_with_number>);
static_assert(kExportFits<"GetProperty", &uikit_get_property>);
static_assert(kExportFits<"FormatText", &uikit_format_text>);
static_assert(kExportFits<"GetComponentState", &uikit_get_component_state>);
static_assert(kExportFits<"GetFeatureState", &uikit_get_feature_state>);
static_assert(kExportFits<"EnumComponentCosts", &uikit_enum_component_costs>);
static_assert(kExportFits<"GetErrorMessage", &uikit_get_error_message>);
static_assert(kExportFits<"FormatRecord", &uikit_format_record>);
static_assert(kExportFits<"SelectRows", &uikit_select_rows>);
static_assert(kExportFits<"ExtractBinaries", &uikit_extract_binaries>);
static_assert(kExportFits<"GetRecordString", &uikit_get_record_string>);
static_assert(kExportFits<"LookupValue", &uikit_lookup_value>);
static_assert(kExportFits<"GetFeatureValidStates", &uikit_get_feature_valid_states>);
static_assert(kExportFits<"CountRows", &uikit_count_rows>);
static_assert(kExportFits<"GetFeatureCost", &uikit_get_feature_cost>);
static_assert(kExportFits<"SetProperty", &uikit_set_property>);
static_assert(kExportFits<"EvaluateCondition", &uikit_evaluate_condition>);
static_assert(kExportFits<"SetTargetPath", &uikit_set_target_path>);
static_assert(kExportFits<"SetFeatureState", &uikit_set_feature_state>);
static_assert(kExportFits<"GetActiveDatabase", &uikit_get_active_database>);
static_assert(kExportFits<"RunCustomAction", &uikit_run_custom_action, Order<1, 0>>);
static_assert(kExportFits<"GetInstallHandle", &uikit_get_install_handle>);
static_assert(kExportFits<"FormatRecordText", &uikit_format_record_text, Order<1, 0>>);
static_assert(kExportFits<"GetRecordFields", &uikit_get_record_fields>);
static_assert(kExportFits<"GetRecordFieldCount", &uikit_get_record_field_count>);

// Every request of the contract has its export above: a request added to the
// contract without one fails here.
constexpr std::array<std::string_view, 27> kChecked = {
    "EchoFirst",         "EchoWithNumber",     "EchoPairWithNumber", "GetProperty",       "FormatText",
    "GetComponentState", "GetFeatureState",    "EnumComponentCosts", "GetErrorMessage",   "FormatRecord",
    "SelectRows",        "ExtractBinaries",    "GetRecordString",    "LookupValue",       "GetFeatureValidStates",
    "CountRows",         "GetFeatureCost",     "SetProperty",        "EvaluateCondition", "SetTargetPath",
    "SetFeatureState",   "GetActiveDatabase",  "RunCustomAction",    "GetInstallHandle",  "FormatRecordText",
    "GetRecordFields",   "GetRecordFieldCount"};
template <std::size_t... Ids>
consteval bool EveryRequestChecked(std::index_sequence<Ids...>) {
    return ((std::ranges::find(kChecked, wire::contract::RequestAt<Ids>::name) != kChecked.end()) && ...);
}
static_assert(kChecked.size() == wire::contract::kRequestCount &&
                  EveryRequestChecked(std::make_index_sequence<wire::contract::kRequestCount>{}),
              "every request of the contract has an export");

}  // namespace
