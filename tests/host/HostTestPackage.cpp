/*
 * Builds a small installer package from what a test asks for, and tells afterwards what its
 * installation left on the machine. The chained setters only store values; Write turns them into
 * source files, tables and the execute sequence, so it comes after them. Write also picks the
 * registry key that InstalledRegistryValue reads and the destructor deletes. The identity given to
 * Registered serves the product queries and the uninstall in the destructor.
 */
#include "host/HostTestPackage.h"

#include <windows.h>
#include <msi.h>

#include <stdexcept>

using namespace testsupport;

namespace hosttest {
namespace {

const std::string kReadme = "The file the host's test package installs.\r\n";

}  // namespace

HostTestPackage& HostTestPackage::EmbeddedUI(EmbeddedUIFile row) {
    rows_.push_back(std::move(row));
    return *this;
}

// Only the proxy's row carries the embedded-UI bit: 3 is that bit, 1, plus 2 for handling the
// basic UI level. The rows with 0 are plain files that the installer extracts beside it.
HostTestPackage& HostTestPackage::ProxyWithTestProgram(const std::string& scenario) {
    return EmbeddedUI({L"Proxy", L"EmbeddedUIProxy.dll", 3, std::nullopt, BuiltFile(L"EmbeddedUIProxy.dll")})
        .EmbeddedUI({L"Program", L"CorvelUI.exe", 0, std::nullopt, BuiltFile(L"TestUIProgram.exe")})
        .EmbeddedUI({L"Scenario", L"CorvelUI.scenario", 0, std::nullopt, Bytes(scenario.begin(), scenario.end())});
}

// The entry is at once the action's name, the key of its table row and the DLL's export, so it has
// to be unique within a package.
HostTestPackage& HostTestPackage::CustomAction(const std::wstring& entry, Run run) {
    customActions_.emplace_back(entry, run);
    return *this;
}

HostTestPackage& HostTestPackage::UnreadableEmbeddedUITable() {
    unreadableTable_ = true;
    return *this;
}

HostTestPackage& HostTestPackage::RegistryValue(const std::wstring& name, const std::wstring& formattedData) {
    registryValues_.emplace_back(name, formattedData);
    return *this;
}

// Without this call the sequence has no registering actions, and ProductInstalled answers false.
HostTestPackage& HostTestPackage::Registered(const ProductIdentity& identity, std::vector<UpgradeRow> upgrades) {
    registered_ = true;
    identity_ = identity;
    upgrades_ = std::move(upgrades);
    return *this;
}

HostTestPackage& HostTestPackage::Feature(const std::wstring& feature, const std::wstring& fileName, int level) {
    features_.push_back({feature, fileName, level});
    return *this;
}

HostTestPackage& HostTestPackage::Property(const std::wstring& name, const std::wstring& value) {
    properties_.emplace_back(name, value);
    return *this;
}

HostTestPackage& HostTestPackage::LaunchCondition(const std::wstring& condition, const std::wstring& text) {
    launchConditions_.emplace_back(condition, text);
    return *this;
}

std::wstring HostTestPackage::Write() {
    // The result is ignored, so a folder that is already there does no harm.
    CreateDirectoryW(temp_.c_str(), nullptr);
    WriteFileBytes(work_.Path() + L"readme.txt", Bytes(kReadme.begin(), kReadme.end()));
    PackageBuilder builder;
    // The media counts the readme and one file for each added feature: two features give 3.
    builder.FeatureWithComponent(L"Complete", L"MainComponent")
        .File(L"ReadmeFile", L"MainComponent", L"readme.txt", static_cast<int>(kReadme.size()), kUncompressedFile)
        .UncompressedMedia(1 + static_cast<int>(features_.size()));
    // Names derive from the feature's: Extra gives ExtraComponent and ExtraFile. The contents are
    // kReadme again, which FileInstalled compares with.
    for (const auto& extra : features_) {
        WriteFileBytes(work_.Path() + extra.fileName, Bytes(kReadme.begin(), kReadme.end()));
        builder.FeatureWithComponent(extra.feature, extra.feature + L"Component")
            .File(extra.feature + L"File", extra.feature + L"Component", extra.fileName,
                  static_cast<int>(kReadme.size()), kUncompressedFile)
            .KeyPath(extra.feature + L"Component", extra.feature + L"File");
        // The installer selects a feature by default when its level is above 0 and not above
        // INSTALLLEVEL, which is 1 unless set; level 2 is therefore left out unless something asks
        // for it.
        if (extra.level != 1) builder.FeatureLevel(extra.feature, extra.level);
    }
    for (const auto& [name, value] : properties_) builder.Property(name, value);
    // Collects the actions in the order they run, so the place of each block below matters. The
    // pointers refer to literals and to strings in customActions_, which must not change before
    // ExecuteSequence.
    std::vector<const wchar_t*> actions;
    if (!launchConditions_.empty()) {
        builder.Table(L"LaunchCondition", {{L"Condition", L"CHAR(255) NOT NULL"}, {L"Description", L"CHAR(255) NOT NULL"}},
                      {L"Condition"});
        for (const auto& [condition, text] : launchConditions_) builder.Row({condition, text});
    }
    if (registered_) {
        builder.KeyPath(L"MainComponent", L"ReadmeFile")
            .Property(L"ProductCode", identity_.productCode)
            .Property(L"UpgradeCode", identity_.upgradeCode)
            .Property(L"ProductVersion", identity_.version);
        if (!upgrades_.empty()) {
            builder.Table(L"Upgrade",
                          {{L"UpgradeCode", L"CHAR(38) NOT NULL"}, {L"VersionMin", L"CHAR(20)"},
                           {L"VersionMax", L"CHAR(20)"}, {L"Language", L"CHAR(255)"},
                           {L"Attributes", L"LONG NOT NULL"}, {L"Remove", L"CHAR(255)"},
                           {L"ActionProperty", L"CHAR(72) NOT NULL"}},
                          {L"UpgradeCode", L"VersionMin", L"VersionMax", L"Language", L"Attributes"});
            // An empty version becomes null, which leaves that end of the range open.
            const auto text = [](const std::wstring& value) { return value.empty() ? Cell(Null{}) : Cell(value); };
            for (const auto& row : upgrades_)
                builder.Row({identity_.upgradeCode, text(row.versionMin), text(row.versionMax), Null{},
                             row.attributes, Null{}, row.actionProperty});
            actions.push_back(L"FindRelatedProducts");
        }
    }
    // This follows FindRelatedProducts, so a condition can test the property that an upgrade row
    // sets.
    if (!launchConditions_.empty()) actions.push_back(L"LaunchConditions");
    actions.insert(actions.end(), {L"CostInitialize", L"FileCost", L"CostFinalize", L"InstallValidate",
                                   L"InstallInitialize", L"ProcessComponents"});
    // These act when the product is removed; without them the destructor's uninstall would leave
    // files and registry values behind.
    if (registered_) actions.insert(actions.end(), {L"UnpublishFeatures", L"RemoveRegistryValues", L"RemoveFiles"});
    actions.push_back(L"InstallFiles");
    if (!customActions_.empty()) {
        builder.Binary(L"TestActions", BuiltFile(L"TestCustomActions.dll"));
        builder.Table(L"CustomAction",
                      {{L"Action", L"CHAR(72) NOT NULL"}, {L"Type", L"SHORT NOT NULL"}, {L"Source", L"CHAR(72)"},
                       {L"Target", L"CHAR(255)"}},
                      {L"Action"});
        // Type 1: a DLL from the Binary table; 0x400 runs it in the script.
        for (const auto& [entry, run] : customActions_) {
            // Deferred gives 1 + 1024 = 1025, immediate gives 1.
            builder.Row({entry, run == Run::Deferred ? 1 + 0x400 : 1, std::wstring(L"TestActions"), entry});
            // Standing between InstallInitialize and InstallFinalize is what allows a deferred
            // action. It also runs after the files are copied, while an immediate one runs as the
            // script is still being written.
            actions.push_back(entry.c_str());
        }
    }
    if (!registryValues_.empty()) {
        // The process id and tick count keep the values of separate test runs apart.
        registryKey_ = L"Software\\EmbeddedUIHostTests\\" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                       std::to_wstring(GetTickCount());
        builder.Table(L"Registry",
                      {{L"Registry", L"CHAR(72) NOT NULL"}, {L"Root", L"SHORT NOT NULL"}, {L"Key", L"CHAR(255) NOT NULL"},
                       {L"Name", L"CHAR(255)"}, {L"Value", L"LONGCHAR"}, {L"Component_", L"CHAR(72) NOT NULL"}},
                      {L"Registry"});
        int index = 0;
        // Root 1 is HKEY_CURRENT_USER, where InstalledRegistryValue looks. The installer resolves
        // the data as formatted text, so [HOSTTEST_FROM_UI] becomes that property's value.
        for (const auto& [name, data] : registryValues_)
            builder.Row({L"Value" + std::to_wstring(++index), 1, registryKey_, name, data,
                         std::wstring(L"MainComponent")});
        actions.push_back(L"WriteRegistryValues");
    }
    if (registered_) actions.insert(actions.end(), {L"RegisterProduct", L"PublishFeatures", L"PublishProduct"});
    actions.push_back(L"InstallFinalize");
    // After InstallFinalize the new product is already committed, so a failed removal of the old
    // one does not roll it back.
    if (registered_ && !upgrades_.empty()) actions.push_back(L"RemoveExistingProducts");
    builder.ExecuteSequence(actions);
    // This table lacks the Attributes, MessageFilter and Data columns, and it takes precedence
    // over stored rows. With neither the flag nor rows, the package has no such table.
    if (unreadableTable_) {
        builder.Table(L"MsiEmbeddedUI", {{L"MsiEmbeddedUI", L"CHAR(72) NOT NULL"}, {L"FileName", L"CHAR(255) NOT NULL"}},
                      {L"MsiEmbeddedUI"})
            .Row({std::wstring(L"PackageUI"), std::wstring(L"PackageUI.dll")});
    } else if (!rows_.empty()) {
        builder.Table(L"MsiEmbeddedUI",
                      {{L"MsiEmbeddedUI", L"CHAR(72) NOT NULL"}, {L"FileName", L"CHAR(255) NOT NULL"},
                       {L"Attributes", L"SHORT NOT NULL"}, {L"MessageFilter", L"LONG"}, {L"Data", L"OBJECT"}},
                      {L"MsiEmbeddedUI"});
        for (const auto& row : rows_) {
            const Cell filter = row.messageFilter ? Cell(*row.messageFilter) : Cell(Null{});
            builder.Row({row.key, row.fileName, row.attributes, filter, row.data});
        }
    }
    const std::wstring written = builder.Write();
    const std::wstring path = work_.Path() + L"package.msi";
    // Uncompressed files are looked up relative to the package, so it must lie beside them.
    // MoveFileW does not overwrite: a second Write that finds package.msi there throws.
    if (!MoveFileW(written.c_str(), path.c_str())) {
        DeleteFileW(written.c_str());
        throw std::runtime_error("cannot move the package beside its file");
    }
    return path;
}

// Compares the whole contents, so a file cut short does not count as installed.
bool HostTestPackage::FileInstalled() const {
    const Bytes installed = ReadFileBytes(target_ + L"readme.txt");
    return installed == Bytes(kReadme.begin(), kReadme.end());
}

bool HostTestPackage::FileInstalled(const std::wstring& fileName) const {
    return ReadFileBytes(target_ + fileName) == Bytes(kReadme.begin(), kReadme.end());
}

int HostTestPackage::FeatureState(const std::wstring& feature) const {
    return MsiQueryFeatureStateW(identity_.productCode.c_str(), feature.c_str());
}

// The flag is tested first, so no query is made without a product code. A product that is only
// advertised does not count.
bool HostTestPackage::ProductInstalled() const {
    return registered_ && MsiQueryProductStateW(identity_.productCode.c_str()) == INSTALLSTATE_DEFAULT;
}

std::optional<std::wstring> HostTestPackage::InstalledRegistryValue(const std::wstring& name) const {
    wchar_t data[512] = {};
    // The size is in bytes: 512 characters are 1024 bytes. Text over 511 characters, or a value of
    // another type than REG_SZ, gives nullopt.
    DWORD size = sizeof data;
    if (registryKey_.empty() || RegGetValueW(HKEY_CURRENT_USER, registryKey_.c_str(), name.c_str(), RRF_RT_REG_SZ,
                                             nullptr, data, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(data);
}

bool HostTestPackage::TempIsEmpty() const {
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((temp_ + L"*").c_str(), &entry);
    // A folder that cannot be listed, such as a missing one, counts as empty.
    if (find == INVALID_HANDLE_VALUE) return true;
    bool empty = true;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") empty = false;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return empty;
}

// The body runs before members such as work_ are destroyed, so the package's folder outlasts the
// uninstall. The UI level is set to none first, so that no dialog can hold up the tests.
HostTestPackage::~HostTestPackage() {
    if (ProductInstalled()) {
        MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
        MsiConfigureProductW(identity_.productCode.c_str(), INSTALLLEVEL_DEFAULT, INSTALLSTATE_ABSENT);
    }
    // An unregistered package gets no uninstall, so its values go only here.
    if (!registryKey_.empty()) RegDeleteTreeW(HKEY_CURRENT_USER, registryKey_.c_str());
}

Bytes BuiltFile(const std::wstring& name) {
    Bytes bytes = ReadFileBytes(BinaryFolder() + name);
    // Stops here rather than letting an empty stream go into the package.
    if (bytes.empty()) throw std::runtime_error("a built file is missing");
    return bytes;
}

}  // namespace hosttest
