#pragma once
// An embedded-UI library of the package, loaded into the installer's process;
// the chain's calls go to its own three entry points.

#include "base/Holders.h"
#include "common/MessageTally.h"
#include "embeddedui/EmbeddedUIEntryPoints.h"
#include "entry/UIHandler.h"

#include <string>

namespace proxy {

class UILibraryHandler final : public UIHandler {
public:
    explicit UILibraryHandler(const std::wstring& path) noexcept;
    ~UILibraryHandler() override = default;

    UINT Initialize(MSIHANDLE hInstall, LPCWSTR wzResourcePath, LPDWORD pdwInternalUILevel) override;
    INT HandleMessage(UINT uiMessageType, MSIHANDLE hRecord) override;
    DWORD Shutdown() override;
    // A library may be the UI once it is loaded and takes messages; a data
    // file refreshed from the Binary table, or a library that cannot load,
    // is none.
    UIRole Role() const noexcept override;

private:
    UniqueModule module_;
    // Each one the library does not export stays null and its call answers 0.
    embeddedui::EmbeddedUIEntryPoints entries_;
    // For the diagnostic log only; empty while it is off.
    std::wstring name_;
    MessageTally tally_;
};

}  // namespace proxy
