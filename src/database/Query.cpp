#include "database/Query.h"

#include "embeddedui/InstallerText.h"

namespace proxy {

bool OpenAndExecute(MSIHANDLE database, const WideText& query, const WideTextList& whereValues,
                    UniqueMsiHandle& view) {
    view.reset();
    if (MsiDatabaseOpenViewW(database, query.c_str(), view.put()) != ERROR_SUCCESS) {
        view.reset();
        return false;
    }
    UniqueMsiHandle parameters;
    // With no values the record stays null and the execute gets handle 0, meaning no parameters.
    if (!whereValues.empty()) {
        parameters.reset(MsiCreateRecord(static_cast<UINT>(whereValues.size())));
        if (!parameters) return false;
        // Record fields count from 1: whereValues[0] goes to field 1, the first ? marker.
        for (UINT i = 0; i < whereValues.size(); ++i)
            if (MsiRecordSetStringW(parameters.get(), i + 1, whereValues[i].c_str()) != ERROR_SUCCESS) return false;
    }
    return MsiViewExecute(view.get(), parameters.get()) == ERROR_SUCCESS;
}

HRESULT ReadRecordString(MSIHANDLE record, UINT field, WideText& text) {
    if (record == 0) return E_INVALIDARG;
    UINT status = ERROR_SUCCESS;
    std::optional<WideText> read = embeddedui::ReadInstallerText(
        [&](WideChar* buffer, DWORD* length) { return MsiRecordGetStringW(record, field, buffer, length); }, &status);
    if (read) text = std::move(*read);
    return HRESULT_FROM_WIN32(status);
}

WideText FirstPrimaryKey(MSIHANDLE database, const WideText& table) {
    UniqueMsiHandle keys;
    if (MsiDatabaseGetPrimaryKeysW(database, table.c_str(), keys.put()) != ERROR_SUCCESS || !keys) return {};
    WideText key;
    if (MsiRecordGetFieldCount(keys.get()) != 0) ReadRecordString(keys.get(), 1, key);
    return key;
}

}  // namespace proxy
