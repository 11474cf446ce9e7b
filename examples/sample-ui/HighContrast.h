#pragma once
// Whether the user has asked for high contrast. Then the wizard shows only
// what the system's colours draw: the package's pictures, whose colours are
// their own, are left out and the pages' texts take their room.

namespace wizard {

bool HighContrastOn();

}  // namespace wizard
