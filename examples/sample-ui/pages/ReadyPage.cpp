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
        for (std::size_t i : features.ShownInOrder()) {
            if (features.WillInstall(i) == features.IsInstalled(i)) continue;
            std::wstring& list = features.WillInstall(i) ? added : removed;
            list += (list.empty() ? L"" : L", ") + features.All()[i].title;
        }
        return Format(T(text::kChangeReadyText), {model_.Product(), added.empty() ? T(text::kNoFeatureChosen) : added,
                                                   removed.empty() ? T(text::kNoFeatureChosen) : removed});
    }
    default: break;
    }
    // A long list is cut short with how many more there are: the page must never cut it off.
    constexpr std::size_t kNamed = 8;
    const std::wstring chosen = ShortList(features.TitlesToInstall(), kNamed, T(text::kMoreFeatures));
    const std::wstring& folder = model_.installation.folder();
    const std::wstring shownFolder = folder.empty() ? T(text::kFolderChosenByPackage) : folder;
    const std::wstring shownFeatures = chosen.empty() ? T(text::kNoFeatureChosen) : chosen;
    const std::wstring& version = model_.installation.version();
    if (model_.flow.path() == Path::Upgrade)
        return Format(T(text::kUpgradeReadyText),
                      {model_.Product(), version.empty() ? T(text::kUnknown) : version, shownFolder, shownFeatures});
    return Format(T(text::kReadyText), {model_.Product(), shownFolder, shownFeatures});
}

}  // namespace wizard
