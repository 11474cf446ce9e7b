#include "Installation.h"

#include "WineQuirks.h"

#include <windows.h>

namespace wizard {

namespace {

bool WillRun(uikit::InstallState state) {
    return state == uikit::InstallState::Local || state == uikit::InstallState::Source;
}

}  // namespace

void Installation::Initialize(const uikit::InitializeCall& call) {
    install_ = call.install;
    resourceFolder_ = call.resourceFolder;
    uiLevel_ = call.uiLevel;
}

std::optional<uikit::Error> Installation::Open(uikit::Session& session) {
    uikit::Result<uikit::RequestClient> opened = session.OpenRequests();
    if (!opened) return opened.error();
    requests_.emplace(std::move(*opened));
    return std::nullopt;
}

void Installation::ReadProduct() {
    productName_ = Property(L"ProductName");
    version_ = Property(L"ProductVersion");
    manufacturer_ = Property(L"Manufacturer");
    // The folder the package lets the user choose: the one its authoring names, else the usual ones.
    folderProperty_ = Property(L"WIXUI_INSTALLDIR");
    for (const wchar_t* name : {L"INSTALLDIR", L"INSTALLFOLDER", L"APPLICATIONFOLDER", L"TARGETDIR"})
        if (folderProperty_.empty() && !Property(name).empty()) folderProperty_ = name;
    if (!folderProperty_.empty()) folder_ = Property(folderProperty_);
    if (requests_)
        if (auto database = requests_->GetActiveDatabase(install_)) database_ = *database;
}

std::optional<uikit::Error> Installation::Failed() const {
    if (!requests_ || !requests_->Failed()) return std::nullopt;
    return *requests_->Failed();
}

std::wstring Installation::Property(const std::wstring& name) {
    if (!requests_) return {};
    auto value = requests_->GetProperty(install_, name);
    return value ? *value : std::wstring();
}

Path Installation::ReadPath() {
    ActivationFacts facts{Property(L"Installed"), Property(L"REMOVE"), Property(L"REINSTALL"), L""};
    // The properties the Upgrade table names hold the older products once the installer has looked for them.
    if (requests_)
        if (auto rows = requests_->SelectRows(database_, L"Upgrade", {L"ActionProperty", L"Attributes"}, {}, L""))
            for (const std::wstring& name : ReadUpgradeRows(*rows).replaced) facts.replaced += Property(name);
    return FirstPath(facts);
}

std::optional<std::wstring> Installation::PageSwitchedOff(const wchar_t* property) {
    const std::wstring value = Property(property);
    if (value.empty() || value == L"0") return std::nullopt;
    return std::wstring(property) + L"=" + value + L": the page is left out";
}

std::uint32_t Installation::SetFolder(const std::wstring& typed) {
    if (typed == folder_ || folderProperty_.empty()) return 0;
    if (!requests_) return ERROR_FUNCTION_FAILED;
    auto answer = requests_->SetTargetPath(install_, folderProperty_, typed);
    const std::uint32_t code = answer ? *answer : ERROR_FUNCTION_FAILED;
    if (code != 0) return code;
    const std::wstring resolved = Property(folderProperty_);
    folder_ = resolved.empty() ? typed : resolved;
    features_.Refresh(*requests_, install_);
    return 0;
}

void Installation::LoadFeatures() {
    if (requests_) features_.Load(*requests_, install_, database_);
}

std::uint32_t Installation::ToggleFeature(std::size_t index) {
    if (!requests_) return ERROR_FUNCTION_FAILED;
    return features_.Toggle(*requests_, install_, index);
}

void Installation::RevertFeatureChanges() {
    if (!requests_) return;
    // The features the user did not switch were never touched.
    for (std::size_t i = 0; i < features_.All().size(); ++i) {
        if (features_.WillInstall(i) == features_.IsInstalled(i)) continue;
        (void)requests_->SetFeatureState(install_, features_.All()[i].id,
                                         features_.IsInstalled(i) ? uikit::InstallState::Local : uikit::InstallState::Absent);
    }
    features_.Refresh(*requests_, install_);
}

std::map<std::wstring, std::int64_t> Installation::RequiredSpace() {
    std::map<std::wstring, std::int64_t> required;  // drive -> kilobytes
    if (!requests_) return required;
    auto components = requests_->SelectRows(database_, L"Component", {L"Component"}, {}, L"");
    if (!components) return required;
    for (const uikit::Row& row : *components) {
        if (row.empty()) continue;
        auto state = requests_->GetComponentState(install_, row[0]);
        if (!state || !WillRun(state->action)) continue;
        // One answer per drive the component touches, until the installer says there are no more.
        for (std::int32_t drive = 0; drive < 26; ++drive) {
            auto cost = requests_->EnumComponentCosts(install_, row[0], drive, state->action);
            if (!cost || cost->status != 0) break;
            required[cost->drive] += cost->kilobytes;
        }
    }
    return required;
}

void Installation::Begin(Path path, Path firstPath) {
    if (!requests_) return;
    if (path == Path::Remove) {
        AskForRemoval(*requests_, install_, features_);
    } else if (path == Path::Repair && firstPath != Path::Repair) {
        // A repair the command line asked for keeps its own REINSTALLMODE.
        (void)requests_->SetProperty(install_, L"REINSTALL", L"ALL");
        (void)requests_->SetProperty(install_, L"REINSTALLMODE", L"omus");
    }
    EndServing();
}

void Installation::CancelBeforeInstall(bool wasInstalled) {
    if (!requests_) return;
    if (wasInstalled) RevertFeatureChanges();
    else MakeInstallationHarmless(*requests_, install_, features_);
    EndServing();
}

void Installation::EndServing() {
    if (requests_) requests_->EndServing();
}

}  // namespace wizard
