#pragma once
// What the flags the installer gives with its UI level ask of the wizard,
// and the answer a question gets when no box may ask it. Plain C++ without
// Windows, so that it is also tested natively.

#include "uikit/Message.h"

#include <cstdint>

namespace wizard {

struct LevelFlags {
    bool hideCancel = false;    // INSTALLUILEVEL_HIDECANCEL: no Cancel button anywhere
    bool progressOnly = false;  // INSTALLUILEVEL_PROGRESSONLY: progress only, no modal boxes
    bool endDialog = false;     // INSTALLUILEVEL_ENDDIALOG: a closing box at the end
};

// The flags' bits, as the kit's InitializeCall::uiLevelFlags holds them. A
// closing box is a modal box: progress only wins over it.
LevelFlags ReadLevelFlags(std::uint32_t flags);

// A question no box may ask is answered with the button its message names
// as the default (its MB_DEFBUTTON bits), the one Enter would press; a
// default past its buttons is the first, as a message box takes it.
uikit::Answer DefaultAnswer(uikit::Buttons buttons, uikit::DefaultButton defaultButton);

}  // namespace wizard
