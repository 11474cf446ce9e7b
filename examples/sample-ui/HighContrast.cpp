/*
 * Asks Windows for the high contrast setting, and answers false when the query itself fails.
 */
#include "HighContrast.h"

#include <windows.h>

namespace wizard {

bool HighContrastOn() {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

}  // namespace wizard
