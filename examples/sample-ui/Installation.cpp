/*
 * Carries the wizard's dealings with one installation, from the installer's first call to the
 * check at its end. Initialize keeps the installation and its UI level, and Open makes the client
 * that the later requests go through. ReadProduct comes next, because ReadPath, LoadFeatures and
 * the launch conditions rely on the database and the prepared facts it stores. The page methods
 * then change the folder and the features, which Begin, CancelBeforeInstall or Refuse turn into
 * properties through HandOver, and that ends the serving. CheckClaim works without the requests
 * and reads the installer's registration instead.
 */
#include "Installation.h"

#include "InstalledProduct.h"
#include "LaunchConditions.h"
#include "PackageLicense.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <set>
#include <utility>

namespace wizard {

namespace {

// RequiredSpace counts a component only in these two states.
bool WillRun(uikit::InstallState state) {
    return state == uikit::InstallState::Local || state == uikit::InstallState::Source;
}

// Words for the log line of CheckClaim. Default is what an installed product reports, hence its
// wording; a value without a name here is written as its number.
std::wstring StateName(uikit::InstallState state) {
    switch (state) {
    case uikit::InstallState::Unknown: return L"unknown";
    case uikit::InstallState::Advertised: return L"advertised";
    case uikit::InstallState::Absent: return L"absent";
    case uikit::InstallState::Local: return L"local";
    case uikit::InstallState::Source: return L"from source";
    case uikit::InstallState::Default: return L"installed";
    default: return std::to_wstring(static_cast<int>(state));
    }
}

}  // namespace

void Installation::Initialize(const uikit::InitializeCall& call) {
    install_ = call.install;
    resourceFolder_ = call.resourceFolder;
    uiLevel_ = call.uiLevel;
    flags_ = ReadLevelFlags(call.uiLevelFlags);
    // The prefix, at most eight hex digits and the terminator make 11 characters, so 16 are
    // enough. A value of 5 reads 0x05.
    wchar_t flags[16] = {};
    swprintf(flags, 16, L"0x%02X", static_cast<unsigned>(call.uiLevelFlags));
    // Written before LIMITUI lowers the level below, so that the log keeps the one the installer
    // gave.
    log_.Line(L"the installer's UI level " + std::to_wstring(static_cast<std::uint32_t>(call.uiLevel)) + L", flags " +
              flags + (flags_.hideCancel ? L" (no Cancel)" : L"") + (flags_.progressOnly ? L" (progress only)" : L"") +
              (flags_.endDialog ? L" (a closing box)" : L"") + (call.limitUi ? L", LIMITUI set" : L""));
    // The package limits its own UI to basic: the wizard shows only its basic path, whatever the level.
    if (call.limitUi && (uiLevel_ == uikit::UILevel::Full || uiLevel_ == uikit::UILevel::Reduced)) {
        log_.Line(L"LIMITUI: only the basic path");
        uiLevel_ = uikit::UILevel::Basic;
    }
}

// Nothing returned means success. On an error requests_ is not filled, and the other methods then
// answer with an empty value, an error code or no action.
std::optional<uikit::Error> Installation::Open(uikit::Session& session) {
    uikit::Result<uikit::RequestClient> opened = session.OpenRequests();
    if (!opened) return opened.error();
    requests_.emplace(std::move(*opened));
    return std::nullopt;
}

// Needs no database and no report on the preparation, only two properties. LoadFeatures and
// CheckClaim depend on the product code stored here.
void Installation::ReadProductName() {
    productName_ = Property(L"ProductName");
    productCode_ = Property(L"ProductCode");
}

void Installation::ReadProduct() {
    ReadProductName();
    version_ = Property(L"ProductVersion");
    manufacturer_ = Property(L"Manufacturer");
    productInstalled_ = !Property(L"Installed").empty();
    if (!requests_) return;
    if (auto database = requests_->GetActiveDatabase(install_)) database_ = *database;

    uikit::Result<std::vector<uikit::PreparedAction>> report = requests_->Preparation(install_);
    // A report that cannot be read counts as an empty list of prepared actions, so the wizard goes
    // on and the log line says why.
    prepared_ = ReadPreparedFacts(report ? *report : std::vector<uikit::PreparedAction>{});
    log_.Line(L"the installer prepared: " + prepared_.text +
              (report ? L"" : L" (its report could not be read: " + report.error().message + L")"));
    if (!prepared_.costed)
        log_.Line(L"the installation is not costed: the pages show no costs and no Disk space page; the folder "
                  L"and the features go to the installation as properties only");

    // The folder the package lets the user choose: the one its authoring names, else the usual ones it has.
    std::set<std::wstring> directories;
    // If the table cannot be read the set stays empty, and only names that have a value as a
    // property can be chosen below.
    if (auto rows = requests_->SelectRows(database_, L"Directory", {L"Directory"}, {}, L""))
        for (const uikit::Row& row : *rows)
            if (!row.empty()) directories.insert(row[0]);
    folderProperty_ = Property(L"WIXUI_INSTALLDIR");
    // The first name that fits wins, since a filled folderProperty_ stops the later ones: a
    // package with both INSTALLFOLDER and TARGETDIR, but no INSTALLDIR, gets INSTALLFOLDER.
    for (const wchar_t* name : {L"INSTALLDIR", L"INSTALLFOLDER", L"APPLICATIONFOLDER", L"TARGETDIR"})
        if (folderProperty_.empty() && (directories.count(name) || !Property(name).empty())) folderProperty_ = name;
    // packageFolder_ keeps this first value for Begin, which hands the folder over only when
    // folder_ differs from it.
    if (!folderProperty_.empty()) packageFolder_ = folder_ = Property(folderProperty_);
}

// Without a client there is no failure to tell of here; an error in opening it is returned by Open
// alone.
std::optional<uikit::Error> Installation::Failed() const {
    if (!requests_ || !requests_->Failed()) return std::nullopt;
    return *requests_->Failed();
}

// An empty string stands for a property that is not set, a request that failed and a client that
// is not there; callers cannot tell these apart.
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
            for (const std::wstring& name : ReadUpgradeRows(*rows).replaced) facts.replaced += Property(name) + L";";
    // This is only logged: the path is still worked out from the facts at hand.
    if (!prepared_.relatedFound && facts.installed.empty())
        log_.Line(L"FindRelatedProducts has not run: an older version this package replaces is not known, "
                  L"so an upgrade shows as a first install");
    return FirstPath(facts);
}

MaintenanceChoices Installation::ReadMaintenanceChoices() {
    MaintenanceChoices choices;
    std::wstring leftOut;
    // Each pair ties a property to the choice it takes away. Any value does so, even 0, unlike in
    // PageSwitchedOff.
    for (auto [property, offered] : {std::pair{L"ARPNOMODIFY", &choices.change},
                                     {L"ARPNOREPAIR", &choices.repair},
                                     {L"ARPNOREMOVE", &choices.remove}}) {
        *offered = Property(property).empty();
        if (!*offered) leftOut += std::wstring(leftOut.empty() ? L"" : L", ") + property;
    }
    if (!leftOut.empty()) log_.Line(L"the maintenance page leaves out what the package says it does not offer: " + leftOut);
    return choices;
}

// Reads three properties and no table, so it does not depend on the database_ that ReadProduct
// stores. The replaced products stay empty.
Path Installation::ReadBasicPath() {
    return FirstPath({Property(L"Installed"), Property(L"REMOVE"), Property(L"REINSTALL"), L""});
}

// Returns the message of the first condition, in row order, that does not let the installation go
// on. Nothing returned means that none stood in the way or that they were not judged here, so it
// is no proof that all are met.
std::optional<std::wstring> Installation::UnmetLaunchCondition() {
    if (!requests_) return std::nullopt;
    auto rows = requests_->SelectRows(database_, L"LaunchCondition", {L"Condition", L"Description"}, {}, L"");
    const std::vector<LaunchCondition> conditions =
        ReadLaunchConditionRows(rows ? *rows : std::vector<uikit::Row>{});
    if (conditions.empty()) return std::nullopt;
    // A condition reads what FindRelatedProducts and the searches found: without them it cannot be judged here.
    if (!prepared_.relatedFound || !prepared_.searched) {
        log_.Line(std::to_wstring(conditions.size()) +
                  L" launch condition(s) not judged: FindRelatedProducts, AppSearch and CCPSearch have not all "
                  L"run; the installation's own LaunchConditions action judges them");
        return std::nullopt;
    }
    for (const LaunchCondition& condition : conditions) {
        auto result = requests_->EvaluateCondition(install_, condition.condition);
        // A request that fails is treated like a condition that is not valid.
        const uikit::Condition met = result ? *result : uikit::Condition::Error;
        log_.Line(L"launch condition " + condition.condition + L": " +
                  (met == uikit::Condition::True    ? L"true"
                   : met == uikit::Condition::False ? L"false"
                   : met == uikit::Condition::None  ? L"empty"
                                                    : L"not valid"));
        if (LetsInstall(met)) continue;
        // The description may hold references such as [ProductName], which the installer fills in.
        // If that fails or yields nothing, the text goes out as authored; even an empty one is
        // returned as a value, so the condition still counts as unmet.
        auto text = requests_->FormatText(install_, condition.description);
        return text && !text->empty() ? *text : condition.description;
    }
    return std::nullopt;
}

std::optional<License> Installation::PackageLicense() {
    if (!requests_) return std::nullopt;
    // The backquotes mark Type as a column name in the installer's SQL.
    const std::wstring condition = L"`Type` = '" + std::wstring(kLicenseControlType) + L"'";
    auto rows = requests_->SelectRows(database_, L"Control", {L"Dialog_", L"Control", L"Text"}, {L"Dialog_", L"Control"},
                                      condition);
    std::vector<TextControl> controls;
    if (rows)
        for (const uikit::Row& row : *rows)
            if (row.size() == 3) controls.push_back({row[0], row[1], row[2]});
    // The namespace is needed: inside the class, PackageLicense alone means this method.
    std::optional<wizard::PackageLicense> chosen = ChoosePackageLicense(controls);
    if (!chosen) return std::nullopt;
    log_.Line(L"no license file of the wizard's: the License page shows the package's license, control " +
              chosen->control + L" of dialog " + chosen->dialog);
    return std::move(chosen->license);
}

std::optional<std::wstring> Installation::PageSwitchedOff(const wchar_t* property) {
    const std::wstring value = Property(property);
    // Unset and 0 both keep the page; any other value, such as 1, leaves it out, and the returned
    // text names the property and its value.
    if (value.empty() || value == L"0") return std::nullopt;
    return std::wstring(property) + L"=" + value + L": the page is left out";
}

// Returns 0 when the folder stands or nothing had to change, otherwise an error code, with folder_
// left as it was.
std::uint32_t Installation::SetFolder(const std::wstring& typed) {
    if (typed == folder_ || folderProperty_.empty()) return 0;
    if (!requests_) return ERROR_FUNCTION_FAILED;
    if (!features_.Costed()) {
        // No directory is resolved before costing: the folder goes to the installation as its property only.
        folder_ = typed;
        return 0;
    }
    auto answer = requests_->SetTargetPath(install_, folderProperty_, typed);
    const std::uint32_t code = answer ? *answer : ERROR_FUNCTION_FAILED;
    if (code != 0) return code;
    // Read back because the installer may write the path in its own form; the typed text serves
    // only when the property comes back empty.
    const std::wstring resolved = Property(folderProperty_);
    folder_ = resolved.empty() ? typed : resolved;
    // Costs depend on the target folder, so the features are refreshed after the new one is
    // accepted.
    features_.Refresh(*requests_, install_);
    return 0;
}

void Installation::LoadFeatures() {
    if (!requests_) return;
    if (!prepared_.costed) {
        features_.Assume(*requests_, install_, database_, productCode_, productInstalled_);
        return;
    }
    features_.Load(*requests_, install_, database_);
    // Only a first install takes over the states of older products; an installed product has its
    // own.
    if (prepared_.migrated || productInstalled_) return;
    // MigrateFeatureStates did not run (Wine's installer does not: WineQuirks.h): the older products' feature
    // states are taken here, so that the pages show them and the choice hands them over.
    std::vector<std::wstring> older;
    if (auto rows = requests_->SelectRows(database_, L"Upgrade", {L"ActionProperty", L"Attributes"}, {}, L""))
        for (const std::wstring& name : ReadUpgradeRows(*rows).migrated)
            for (std::wstring& product : FoundProducts(Property(name))) older.push_back(std::move(product));
    if (older.empty()) return;
    std::wstring line = L"MigrateFeatureStates has not run: the features take the states of the older product";
    for (const std::wstring& product : older) line += L" " + product;
    const std::vector<std::wstring> migrated = features_.Migrate(*requests_, install_, older);
    for (const std::wstring& feature : migrated) line += L"; " + feature;
    log_.Line(line + (migrated.empty() ? L"; none differs" : L""));
}

std::uint32_t Installation::ToggleFeature(std::size_t index) {
    if (!requests_) return ERROR_FUNCTION_FAILED;
    return features_.Toggle(*requests_, install_, index);
}

void Installation::RevertFeatureChanges() {
    if (requests_) features_.Revert(*requests_, install_);
}

// Adds up components rather than features, so a component that several features share counts once.
// An empty map can also mean that nothing is costed or that the table could not be read.
std::map<std::wstring, std::int64_t> Installation::RequiredSpace() {
    std::map<std::wstring, std::int64_t> required;  // drive -> kilobytes
    if (!requests_ || !features_.Costed()) return required;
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
            // A drive not yet in the map starts at 0: components of 300 and 200 kilobytes on one
            // drive make 500.
            required[cost->drive] += cost->kilobytes;
        }
    }
    return required;
}

// A refused property is logged and the others are still set. Serving ends here even for an empty
// list, so whatever needs the requests must come before this call.
void Installation::HandOver(const Properties& properties) {
    if (!requests_) return;
    for (const auto& [name, value] : properties) {
        auto set = requests_->SetProperty(install_, name, value);
        if (!set || *set != 0)
            log_.Line(L"the installer refused the property " + name + L" (" +
                      (set ? std::to_wstring(*set) : set.error().message) + L")");
    }
    log_.Line(L"the choice handed to the installation: " + PropertiesText(properties));
    EndServing();
}

void Installation::Begin(Path path, Path firstPath) {
    // The features are switched off before ChoiceProperties reads the tree further down; the other
    // order would hand over the states from before the removal.
    if (!requests_) return;
    // The whole product goes: in a costed installation every feature's state says so too.
    if (path == Path::Remove && features_.Costed()) features_.SwitchAllOff(*requests_, install_);
    std::optional<FolderChoice> folder;
    // A folder the user left alone is not handed over: with C:\App at the start, only a change to,
    // say, D:\App fills this.
    if (!folderProperty_.empty() && !folder_.empty() && folder_ != packageFolder_) folder = {folderProperty_, folder_};
    HandOver(ChoiceProperties(path, firstPath, features_.Tree(), folder));
}

void Installation::CancelBeforeInstall(bool wasInstalled) {
    if (!requests_) return;
    // An installed product must not lose features through a cancel, so its switches are undone,
    // and the empty list serves only to end the serving.
    if (wasInstalled) {
        // Nothing switched, nothing asked: the installed product stays as it is.
        RevertFeatureChanges();
        HandOver({});
        return;
    }
    // The installer may ignore the cancel (Wine's does, WineQuirks.h): then it is to install no feature.
    features_.SwitchAllOff(*requests_, install_);
    // Built like a first install, after the switch-off, so that the properties come from the
    // switched-off tree; no folder goes along.
    HandOver(ChoiceProperties(Path::Install, Path::Install, features_.Tree(), std::nullopt));
}

void Installation::Refuse() {
    // Nothing was chosen; an installation that goes on all the same (its own
    // LaunchConditions action judges them again) is to do nothing.
    CancelBeforeInstall(productInstalled_);
}

void Installation::EndServing() {
    // The client itself stays in place, so Failed can still be asked afterwards.
    if (requests_) requests_->EndServing();
}

Shortfall Installation::CheckClaim(Path path) const {
    const uikit::InstallState product = RegisteredProductState(productCode_);
    // As long as the tree and Unknown throughout, so that indices match. The loop asks only for
    // features that ClaimRestsOn names, the same test the comparison uses, so an entry left
    // Unknown here is not held against the claim.
    std::vector<uikit::InstallState> registered(features_.All().size(), uikit::InstallState::Unknown);
    std::wstring checked = L"checked the installer's registration: product " + productCode_ + L" " + StateName(product);
    for (std::size_t i = 0; i < registered.size(); ++i) {
        if (!ClaimRestsOn(path, features_.Tree(), i)) continue;
        registered[i] = RegisteredFeatureState(productCode_, features_.All()[i].id);
        checked += L", feature " + features_.All()[i].id + L" " + StateName(registered[i]) + L" (asked: " +
                   (features_.WillInstall(i) ? L"installed" : L"not installed") + L")";
    }
    // Qualified to reach the free function; the bare name would find this method.
    const Shortfall shortfall = wizard::CheckClaim(path, features_.Tree(), product, registered);
    log_.Line(checked + (shortfall.None() ? L": as the path claims" : L": NOT as the path claims"));
    return shortfall;
}

}  // namespace wizard
