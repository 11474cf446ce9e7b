#pragma once
// Whether the package's embedded UI is used, as Windows Installer decides
// it: not at UI level none, at basic level only when the DLL's row says it
// handles the basic UI, and not when the package or the machine turns
// embedded UIs off. The settings are read elsewhere (UIPolicySettings.h).

#include "base/WideText.h"
#include "host/UILevel.h"

#include <cstdint>
#include <optional>

namespace host {

// What the package and the machine say about embedded UIs.
struct UIPolicySettings {
    proxy::WideText disableProperty;             // the package's MSIDISABLEEEUI
    std::optional<std::uint32_t> machinePolicy;  // MsiDisableEmbeddedUI of the installer's machine policy, when set
    proxy::WideText limitUI;                     // the package's LIMITUI
};

// The level the package runs at: LIMITUI, when set, limits the UI to basic.
UILevel LimitedUILevel(UILevel given, const UIPolicySettings& settings);

struct UIDecision {
    bool useEmbeddedUI = true;
    proxy::WideText reason;  // why not, when it is not used
};

// dllAttributes: the Attributes of the DLL's MsiEmbeddedUI row.
UIDecision DecideEmbeddedUI(UILevel uiLevel, int dllAttributes, const UIPolicySettings& settings);

// InitializeEmbeddedUI's answer when it is a UI level (2 to 5, perhaps with
// the INSTALLUILEVEL flags above): the embedded UI did not take over and the
// installer's own UI carries on at that level. Nothing for any other answer.
std::optional<std::uint32_t> UILevelAnswer(std::uint32_t answer);

// Whether the host prints a line per shown message: at basic level, also
// when an embedded UI wrote that level back (flags above the level aside).
bool PrintsBasicUILines(std::uint32_t uiLevel);

}  // namespace host
