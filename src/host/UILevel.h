#pragma once
// The installer's UI levels (INSTALLUILEVEL) the host is run at: the one type
// the UI programs speak of too.

#include "embeddedui/UILevel.h"

namespace host {

using embeddedui::UILevel;

// The flags the installer's command line adds above the level (INSTALLUILEVEL_*).
inline constexpr std::uint32_t kHideCancelFlag = 0x20;    // "!": no Cancel button
inline constexpr std::uint32_t kProgressOnlyFlag = 0x40;  // "-": progress only, no modal box
inline constexpr std::uint32_t kEndDialogFlag = 0x80;     // "+": a box at the end

}  // namespace host
