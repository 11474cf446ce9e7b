#pragma once
// The live installation as the wizard reads and changes it through the
// session's requests: what the installer prepared, the product's facts, its
// launch conditions, the path it is on, the folder, the features, the disk
// space they need, and the choice the chosen path hands to the installation.
// Every call runs on the window's thread.
//
// The choice survives an execution in a session of its own: it goes to the
// installer as public properties (ChoiceProperties.h). When the installer
// has costed the installation, the feature states and the folder's target
// path are set too, for the costs the pages show, and so that the feature
// states, which the installer hands to the execution as well, say the same.

#include "Activation.h"
#include "ChoiceProperties.h"
#include "FeatureList.h"
#include "FinishCheck.h"
#include "LicenseFile.h"
#include "LevelFlags.h"
#include "PreparedFacts.h"
#include "WizardLog.h"

#include "uikit/UIKit.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace wizard {

class Installation {
public:
    explicit Installation(const WizardLog& log) : log_(log) {}

    // What the installer's first call said.
    void Initialize(const uikit::InitializeCall& call);
    uikit::InstallHandle handle() const noexcept { return install_; }
    // The installer's UI level; Basic too when the package limits its UI (LIMITUI).
    uikit::UILevel uiLevel() const noexcept { return uiLevel_; }
    const LevelFlags& flags() const noexcept { return flags_; }
    const std::wstring& resourceFolder() const noexcept { return resourceFolder_; }
    // Reduced or basic UI: progress only, and the end closes the window.
    bool Compact() const noexcept { return uiLevel_ == uikit::UILevel::Reduced || uiLevel_ == uikit::UILevel::Basic; }

    // Opens the requests; the error when they cannot be opened. The
    // installer waits until they are closed (EndServing).
    std::optional<uikit::Error> Open(uikit::Session& session);
    // Reads the product's name (all that basic UI shows of it) and its code (for the check of its end).
    void ReadProductName();
    // Reads what the installer prepared, the product, its folder and its database.
    void ReadProduct();
    bool Serving() const noexcept { return requests_.has_value(); }
    // The error that failed the requests, if they did.
    std::optional<uikit::Error> Failed() const;
    // An installer property; empty when it is not set or cannot be read.
    std::wstring Property(const std::wstring& name);
    const PreparedFacts& prepared() const noexcept { return prepared_; }

    const std::wstring& productName() const noexcept { return productName_; }
    const std::wstring& version() const noexcept { return version_; }
    const std::wstring& manufacturer() const noexcept { return manufacturer_; }

    // The path the properties say the installation is on.
    Path ReadPath();
    // The same from the command line's properties alone, at basic UI, which
    // reads no tables: an upgrade shows as an install.
    Path ReadBasicPath();
    // The text of the first launch condition that is not met, formatted by
    // the installer; nothing when all are met, or when they cannot be judged
    // because the searches they rest on did not run (logged).
    std::optional<std::wstring> UnmetLaunchCondition();
    // The license the package carries in its own dialogs (PackageLicense.h); nothing when it has none.
    std::optional<License> PackageLicense();
    // The maintenance choices the package leaves (logged when it leaves any out).
    MaintenanceChoices ReadMaintenanceChoices();
    // Why a page's switch-off property (CORVELUI_NO...PAGE) leaves it out; nothing when it does not.
    std::optional<std::wstring> PageSwitchedOff(const wchar_t* property);

    // The folder the files go to; empty when the package chooses it and the
    // installer has not said which (not costed).
    const std::wstring& folder() const noexcept { return folder_; }
    // Whether the package's folder is known before the installation (costed, or set by a property).
    bool FolderKnown() const noexcept { return !packageFolder_.empty(); }
    // Takes the folder typed (empty: the package's, where it is not known):
    // 0 when the installer takes it, else its error code.
    std::uint32_t SetFolder(const std::wstring& typed);

    void LoadFeatures();
    const FeatureList& features() const noexcept { return features_; }
    // The installer's error code of switching a feature.
    std::uint32_t ToggleFeature(std::size_t index);
    // Each feature the user switched goes back to what it was.
    void RevertFeatureChanges();

    // The kilobytes the installation needs on each drive it touches (costed only).
    std::map<std::wstring, std::int64_t> RequiredSpace();

    // Hands the installer what path chose, and lets the installation begin.
    void Begin(Path path, Path firstPath);
    // The user cancelled before the installation began: it goes on doing nothing.
    void CancelBeforeInstall(bool wasInstalled);
    // A launch condition refused the installation: it goes on doing nothing.
    void Refuse();
    // Closing the request connection lets InitializeEmbeddedUI return: the installation begins.
    void EndServing();

    // After the installer reported success: what did not happen of what path
    // claims, from what the installer registered (asked of msi.dll; logged).
    Shortfall CheckClaim(Path path) const;

private:
    void HandOver(const Properties& properties);

    const WizardLog& log_;
    uikit::InstallHandle install_;
    uikit::DatabaseHandle database_;
    uikit::UILevel uiLevel_ = uikit::UILevel::Full;
    LevelFlags flags_;
    std::wstring resourceFolder_;
    std::optional<uikit::RequestClient> requests_;
    PreparedFacts prepared_;
    std::wstring productName_, version_, manufacturer_, productCode_;
    bool productInstalled_ = false;
    std::wstring folderProperty_;
    std::wstring packageFolder_;  // as first read: what the package chose
    std::wstring folder_;
    FeatureList features_;
};

}  // namespace wizard
