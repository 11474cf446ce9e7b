#include "host/UIPolicy.h"

#include "package/EmbeddedUIPlan.h"

namespace host {

using proxy::Widen;

UIDecision DecideEmbeddedUI(UILevel uiLevel, int dllAttributes, const UIPolicySettings& settings) {
    if (uiLevel == UILevel::None) return {false, Widen("UI level none (/qn)")};
    if (uiLevel == UILevel::Basic && !(dllAttributes & package::kHandlesBasicAttribute))
        return {false, Widen("UI level basic (/qb) and the DLL row lacks Attributes bit 2")};
    if (settings.disableProperty == Widen("1")) return {false, Widen("MSIDISABLEEEUI=1")};
    if (settings.machinePolicy == 1u) return {false, Widen("the machine policy MsiDisableEmbeddedUI is 1")};
    return {};
}

UILevel LimitedUILevel(UILevel given, const UIPolicySettings& settings) {
    if (settings.limitUI.empty()) return given;
    return given == UILevel::Full || given == UILevel::Reduced ? UILevel::Basic : given;
}

std::optional<std::uint32_t> UILevelAnswer(std::uint32_t answer) {
    constexpr std::uint32_t kFlags = 0x3F8;  // HIDECANCEL, PROGRESSONLY, ENDDIALOG, SOURCERESONLY, UACONLY
    const std::uint32_t level = answer & 0x7;
    // A bit outside level and flags disqualifies the answer: 0x12 is level 2 with a flag and is
    // returned whole, while 1603 (0x643) has 0x400 set and gives nothing, though its low bits read
    // 3.
    if ((answer & ~(kFlags | 0x7)) != 0 || level < static_cast<std::uint32_t>(UILevel::None) ||
        level > static_cast<std::uint32_t>(UILevel::Full))
        return std::nullopt;
    return answer;
}

bool PrintsBasicUILines(std::uint32_t uiLevel) {
    return (uiLevel & 0x7) == static_cast<std::uint32_t>(UILevel::Basic);
}

}  // namespace host
