#pragma once
// The live installation as the wizard reads and changes it through the
// session's requests: the product's facts, the path it is on, the folder,
// the features, the disk space they need, and what the chosen path asks of
// the installer before it begins. Every call runs on the window's thread.

#include "Activation.h"
#include "FeatureList.h"

#include "uikit/UIKit.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace wizard {

class Installation {
public:
    // What the installer's first call said.
    void Initialize(const uikit::InitializeCall& call);
    uikit::InstallHandle handle() const noexcept { return install_; }
    uikit::UILevel uiLevel() const noexcept { return uiLevel_; }
    const std::wstring& resourceFolder() const noexcept { return resourceFolder_; }
    // Reduced or basic UI: progress only, and the end closes the window.
    bool Compact() const noexcept { return uiLevel_ == uikit::UILevel::Reduced || uiLevel_ == uikit::UILevel::Basic; }

    // Opens the requests; the error when they cannot be opened. The
    // installer waits until they are closed (EndServing).
    std::optional<uikit::Error> Open(uikit::Session& session);
    // Reads the product, its folder and its database.
    void ReadProduct();
    bool Serving() const noexcept { return requests_.has_value(); }
    // The error that failed the requests, if they did.
    std::optional<uikit::Error> Failed() const;
    // An installer property; empty when it is not set or cannot be read.
    std::wstring Property(const std::wstring& name);

    const std::wstring& productName() const noexcept { return productName_; }
    const std::wstring& version() const noexcept { return version_; }
    const std::wstring& manufacturer() const noexcept { return manufacturer_; }

    // The path the properties say the installation is on.
    Path ReadPath();
    // Why a page's switch-off property (CORVELUI_NO...PAGE) leaves it out; nothing when it does not.
    std::optional<std::wstring> PageSwitchedOff(const wchar_t* property);

    const std::wstring& folder() const noexcept { return folder_; }
    // Asks the installer for the folder typed: 0 when it takes it, else its error code.
    std::uint32_t SetFolder(const std::wstring& typed);

    void LoadFeatures();
    const FeatureList& features() const noexcept { return features_; }
    // The installer's error code of switching a feature.
    std::uint32_t ToggleFeature(std::size_t index);
    // Each feature the user switched goes back to what is installed.
    void RevertFeatureChanges();

    // The kilobytes the installation needs on each drive it touches.
    std::map<std::wstring, std::int64_t> RequiredSpace();

    // Asks of the installer what path asks, and lets the installation begin.
    void Begin(Path path, Path firstPath);
    // The user cancelled before the installation began: it goes on doing nothing.
    void CancelBeforeInstall(bool wasInstalled);
    // Closing the request connection lets InitializeEmbeddedUI return: the installation begins.
    void EndServing();

private:
    uikit::InstallHandle install_;
    uikit::DatabaseHandle database_;
    uikit::UILevel uiLevel_ = uikit::UILevel::Full;
    std::wstring resourceFolder_;
    std::optional<uikit::RequestClient> requests_;
    std::wstring productName_, version_, manufacturer_;
    std::wstring folderProperty_, folder_;
    FeatureList features_;
};

}  // namespace wizard
