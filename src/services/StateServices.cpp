#include "services/StateServices.h"

#include "embeddedui/InstallerProperty.h"
#include "embeddedui/InstallerText.h"

#include <msiquery.h>

#include <algorithm>

namespace proxy {
namespace {

// The drive buffer of EnumComponentCosts: enough for any drive the installer
// names; a longer one is reported as ERROR_MORE_DATA and not delivered.
constexpr DWORD kDriveBufferLength = 100;

}  // namespace

WideText GetProperty(MSIHANDLE install, const WideText& name) { return embeddedui::InstallerProperty(install, name.c_str()); }

ComponentState GetComponentState(MSIHANDLE install, const WideText& component) {
    INSTALLSTATE installed = INSTALLSTATE(0);
    INSTALLSTATE action = INSTALLSTATE(0);
    // The installer's answer is not part of the reply: a failure shows as the states left at 0.
    MsiGetComponentStateW(install, component.c_str(), &installed, &action);
    ComponentState result;
    result.installed = installed;
    result.action = action;
    return result;
}

FeatureState GetFeatureState(MSIHANDLE install, const WideText& feature) {
    INSTALLSTATE installed = INSTALLSTATE(0);
    INSTALLSTATE action = INSTALLSTATE(0);
    FeatureState result;
    result.status = static_cast<std::int32_t>(MsiGetFeatureStateW(install, feature.c_str(), &installed, &action));
    result.installed = installed;
    result.action = action;
    return result;
}

ComponentCost EnumComponentCosts(MSIHANDLE install, const WideText& component, std::int32_t index,
                                 std::int32_t state) {
    WideText drive(kDriveBufferLength, u'\0');
    DWORD size = kDriveBufferLength;
    INT cost = 0;
    INT temporaryCost = 0;
    ComponentCost result;
    result.status = static_cast<std::int32_t>(MsiEnumComponentCostsW(install, component.c_str(),
                                                                         static_cast<DWORD>(index),
                                                                         static_cast<INSTALLSTATE>(state),
                                                                         drive.data(), &size, &cost, &temporaryCost));
    // Only a successful call names a drive; after a failure the size variable
    // holds the buffer length or a required length, not a drive text.
    if (result.status == ERROR_SUCCESS) {
        drive.resize(std::min<DWORD>(size, kDriveBufferLength));
        result.drive = WideText(drive.c_str());
    }
    result.cost = cost;
    result.temporaryCost = temporaryCost;
    return result;
}

FeatureValidStates GetFeatureValidStates(MSIHANDLE install, const WideText& feature) {
    DWORD mask = 0;
    FeatureValidStates result;
    result.status = static_cast<std::int32_t>(MsiGetFeatureValidStatesW(install, feature.c_str(), &mask));
    result.mask = static_cast<std::int32_t>(mask);
    return result;
}

std::int32_t GetFeatureCost(MSIHANDLE install, const WideText& feature, std::uint8_t costTree) {
    INSTALLSTATE installed = INSTALLSTATE_UNKNOWN;
    INSTALLSTATE action = INSTALLSTATE_UNKNOWN;
    if (MsiGetFeatureStateW(install, feature.c_str(), &installed, &action) != ERROR_SUCCESS) return 0;
    // With no action set the cost of the state the feature already has.
    const INSTALLSTATE state = action == INSTALLSTATE_UNKNOWN ? installed : action;
    INT cost = 0;
    if (MsiGetFeatureCostW(install, feature.c_str(), static_cast<MSICOSTTREE>(costTree), state, &cost) != ERROR_SUCCESS)
        return 0;
    // 512-byte units to kilobytes; division truncates toward zero, so the sign is kept.
    return cost / 2;
}

}  // namespace proxy
