#pragma once
// Services that read and change the state of the running installation:
// properties, component and feature states, costs.

#include "base/WideText.h"

#include <windows.h>
#include <msi.h>

#include <cstdint>
#include <string>
#include <tuple>

namespace proxy {

// Carries no status: a failed query leaves both states at 0.
struct ComponentState {
    std::int32_t installed = 0;
    std::int32_t action = 0;
    static auto Members(auto& self) { return std::tie(self.installed, self.action); }
};

// status is the installer's result code; the states mean something only when it is ERROR_SUCCESS.
struct FeatureState {
    std::int32_t status = 0;
    std::int32_t installed = 0;
    std::int32_t action = 0;
    static auto Members(auto& self) { return std::tie(self.status, self.installed, self.action); }
};

// Costs are in the installer's 512-byte units, unlike GetFeatureCost's kilobytes; drive is empty
// unless status is ERROR_SUCCESS.
struct ComponentCost {
    std::int32_t status = 0;
    WideText drive;
    std::int32_t cost = 0;
    std::int32_t temporaryCost = 0;
    static auto Members(auto& self) { return std::tie(self.status, self.drive, self.cost, self.temporaryCost); }
};

struct FeatureValidStates {
    std::int32_t status = 0;
    std::int32_t mask = 0;
    static auto Members(auto& self) { return std::tie(self.status, self.mask); }
};

// An unset property and a failed read both give an empty text.
WideText GetProperty(MSIHANDLE install, const WideText& name);
ComponentState GetComponentState(MSIHANDLE install, const WideText& component);
FeatureState GetFeatureState(MSIHANDLE install, const WideText& feature);
// index counts from 0; callers raise it until status is no longer ERROR_SUCCESS.
ComponentCost EnumComponentCosts(MSIHANDLE install, const WideText& component, std::int32_t index,
                                 std::int32_t state);
FeatureValidStates GetFeatureValidStates(MSIHANDLE install, const WideText& feature);
// The feature's cost in kilobytes; costTree is the installer's MSICOSTTREE selector.
std::int32_t GetFeatureCost(MSIHANDLE install, const WideText& feature, std::uint8_t costTree);

}  // namespace proxy
