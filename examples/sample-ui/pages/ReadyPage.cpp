#include "pages/ReadyPage.h"

#include "Text.h"

namespace wizard {

PageHeading ReadyPage::Heading() const { return {model_.PathTexts().readyTitle, Text(), true}; }

std::wstring ReadyPage::Text() const {
    const FeatureList& features = model_.installation.features();
    switch (model_.flow.path()) {
    case Path::Repair: return Format(T(text::kRepairReadyText), {model_.Product()});
    case Path::Remove: return Format(T(text::kRemoveReadyText), {model_.Product()});
    case Path::Change: {
        std::wstring added, removed;
        for (std::size_t i = 0; i < features.All().size(); ++i) {
            if (features.WillInstall(i) == features.IsInstalled(i)) continue;
            std::wstring& list = features.WillInstall(i) ? added : removed;
            list += (list.empty() ? L"" : L", ") + features.All()[i].title;
        }
        return Format(T(text::kChangeReadyText), {model_.Product(), added.empty() ? T(text::kNoFeatureChosen) : added,
                                                   removed.empty() ? T(text::kNoFeatureChosen) : removed});
    }
    default: break;
    }
    // A long list is cut short with its count: the page must never cut it off.
    constexpr std::size_t kNamed = 8;
    std::wstring chosen;
    std::size_t count = 0;
    for (std::size_t i = 0; i < features.All().size(); ++i) {
        if (!features.WillInstall(i)) continue;
        if (++count <= kNamed) chosen += (chosen.empty() ? L"" : L", ") + features.All()[i].title;
    }
    if (count > kNamed) chosen += L", ... (" + std::to_wstring(count) + L")";
    const std::wstring& folder = model_.installation.folder();
    return Format(T(text::kReadyText), {model_.Product(), folder.empty() ? T(text::kFolderChosenByPackage) : folder,
                                        chosen.empty() ? T(text::kNoFeatureChosen) : chosen});
}

}  // namespace wizard
