#include "host/SessionChoices.h"

#include "common/MsiHandleHolder.h"
#include "embeddedui/InstallerProperty.h"
#include "embeddedui/InstallerText.h"
#include "host/CostedFolders.h"

#include <msiquery.h>

#include <algorithm>
#include <set>
#include <vector>

namespace host {
namespace {

using proxy::UniqueMsiHandle;

// Every row's texts of a query on the session's database; none when a table is missing.
std::vector<std::vector<std::wstring>> Rows(MSIHANDLE database, const wchar_t* query, UINT fields) {
    std::vector<std::vector<std::wstring>> rows;
    UniqueMsiHandle view, record;
    if (MsiDatabaseOpenViewW(database, query, view.put()) != ERROR_SUCCESS || MsiViewExecute(view.get(), 0) != ERROR_SUCCESS)
        return rows;
    while (MsiViewFetch(view.get(), record.put()) == ERROR_SUCCESS) {
        std::vector<std::wstring> row;
        for (UINT field = 1; field <= fields; ++field)
            row.push_back(embeddedui::ReadInstallerText([&](wchar_t* buffer, DWORD* size) {
                              return MsiRecordGetStringW(record.get(), field, buffer, size);
                          }).value_or(std::wstring()));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::set<std::wstring> CandidateNames(MSIHANDLE install, const PropertyList& given) {
    std::set<std::wstring> names(KnownInstallerProperties().begin(), KnownInstallerProperties().end());
    for (const auto& property : given) names.insert(property.first);
    UniqueMsiHandle database(MsiGetActiveDatabase(install));
    for (const wchar_t* query :
         {L"SELECT `Property` FROM `Property`", L"SELECT `Directory` FROM `Directory`",
          L"SELECT `Property` FROM `AppSearch`", L"SELECT `Property` FROM `Control`",
          L"SELECT `Property` FROM `RadioButton`", L"SELECT `Property` FROM `CheckBox`",
          L"SELECT `Property` FROM `ComboBox`", L"SELECT `Property` FROM `ListBox`",
          L"SELECT `Property` FROM `ListView`", L"SELECT `ActionProperty` FROM `Upgrade`",
          // The session's own property table, where the installer shows it
          // (Wine's does); elsewhere the query fails and the names above count.
          L"SELECT `_Property` FROM `_Property`"})
        for (auto& row : Rows(database.get(), query, 1)) names.insert(row[0]);
    // Custom actions that set a property (51) or a directory (35) name it as their source.
    for (auto& row : Rows(database.get(), L"SELECT `Type`, `Source` FROM `CustomAction`", 2)) {
        const int type = _wtoi(row[0].c_str()) & 0x3F;
        if (type == 51 || type == 35) names.insert(row[1]);
    }
    for (auto& name : SplitNames(embeddedui::InstallerProperty(install, L"SecureCustomProperties"))) names.insert(name);
    std::set<std::wstring> publicNames;
    for (const auto& name : names)
        if (IsPublicPropertyName(name) && name != L"CLIENTPROCESSID") publicNames.insert(name);
    return publicNames;
}

std::vector<FeatureChoice> FeatureStates(MSIHANDLE install) {
    std::vector<FeatureChoice> features;
    UniqueMsiHandle database(MsiGetActiveDatabase(install));
    for (auto& row : Rows(database.get(), L"SELECT `Feature` FROM `Feature`", 1)) {
        INSTALLSTATE installed = INSTALLSTATE_UNKNOWN, action = INSTALLSTATE_UNKNOWN;
        // Fails before costing: the session has no feature states to hand on.
        if (MsiGetFeatureStateW(install, row[0].c_str(), &installed, &action) != ERROR_SUCCESS) return {};
        features.push_back({row[0], static_cast<FeatureState>(installed), static_cast<FeatureState>(action)});
    }
    return features;
}

bool IsAdministrator() {
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                  0, &administrators))
        return false;
    // A filtered token (an administrator's without elevation) holds the group deny-only: not a member.
    BOOL member = FALSE;
    if (!CheckTokenMembership(nullptr, administrators, &member)) member = FALSE;
    FreeSid(administrators);
    return member != FALSE;
}

bool UsersMayPassEveryProperty() {
    DWORD value = 0;
    DWORD size = sizeof value;
    return RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Policies\\Microsoft\\Windows\\Installer", L"EnableUserControl",
                        RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS &&
           value == 1;
}

// The public folders a costing UI phase left at their defaults: the
// execution's to work out again. The snapshots hold public names only; a
// private folder (the system's, such as ProgramFilesFolder) is the session's
// from its opening and only a parent here, so its value now stands for both.
proxy::WideTextList CostedPublicFolders(MSIHANDLE install, const PropertySnapshot& before,
                                        const PropertySnapshot& after) {
    std::vector<DirectoryRow> directories;
    UniqueMsiHandle database(MsiGetActiveDatabase(install));
    for (auto& row : Rows(database.get(), L"SELECT `Directory`, `Directory_Parent`, `DefaultDir` FROM `Directory`", 3))
        directories.push_back({row[0], row[1], row[2]});
    PropertySnapshot folderBefore = before, folderAfter = after;
    for (const DirectoryRow& row : directories)
        if (!IsPublicPropertyName(row.directory)) {
            const std::wstring value = embeddedui::InstallerProperty(install, row.directory.c_str());
            folderBefore[row.directory] = value;
            folderAfter[row.directory] = value;
        }
    proxy::WideTextList costed;
    for (auto& name : CostedFolders(directories, folderBefore, folderAfter))
        if (IsPublicPropertyName(name)) costed.push_back(std::move(name));
    return costed;
}

}  // namespace

PropertySnapshot TakePropertySnapshot(MSIHANDLE install, const PropertyList& given) {
    PropertySnapshot snapshot;
    for (const auto& name : CandidateNames(install, given)) snapshot[name] = embeddedui::InstallerProperty(install, name.c_str());
    return snapshot;
}

HandOffInput ReadChoices(MSIHANDLE install, const PropertySnapshot& before, const PropertyList& given) {
    HandOffInput input;
    input.given = given;
    const PropertySnapshot after = TakePropertySnapshot(install, given);
    input.costedFolders = CostedPublicFolders(install, before, after);
    for (const auto& [name, value] : after) {
        const auto old = before.find(name);
        const bool changed = old == before.end() ? !value.empty() : old->second != value;
        const bool costed =
            std::find(input.costedFolders.begin(), input.costedFolders.end(), name) != input.costedFolders.end();
        if (changed && !costed) input.changed.emplace_back(name, value);
    }
    input.features = FeatureStates(install);
    input.secureCustomProperties = SplitNames(embeddedui::InstallerProperty(install, L"SecureCustomProperties"));
    input.hiddenProperties = SplitNames(embeddedui::InstallerProperty(install, L"MsiHiddenProperties"));
    return input;
}

bool ElevatedForUser(MSIHANDLE install, bool unprivileged) {
    return embeddedui::InstallerProperty(install, L"ALLUSERS") == L"1" && (unprivileged || !IsAdministrator()) &&
           !UsersMayPassEveryProperty();
}

}  // namespace host
