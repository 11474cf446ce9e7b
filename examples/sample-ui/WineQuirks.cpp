#include "WineQuirks.h"

namespace wizard {

std::wstring ReadableActionName(std::wstring title) {
    if (const std::size_t end = title.rfind(L']'); !title.empty() && title.front() == L'[' && end != std::wstring::npos)
        title.erase(0, end + 1);
    return title;
}

void AskForRemoval(uikit::RequestClient& requests, uikit::InstallHandle install, const FeatureList& features) {
    for (const Feature& feature : features.All())
        (void)requests.SetFeatureState(install, feature.id, uikit::InstallState::Absent);
    (void)requests.SetProperty(install, L"REMOVE", L"ALL");
}

void MakeInstallationHarmless(uikit::RequestClient& requests, uikit::InstallHandle install, const FeatureList& features) {
    for (const Feature& feature : features.All())
        (void)requests.SetFeatureState(install, feature.id, uikit::InstallState::Absent);
}

}  // namespace wizard
