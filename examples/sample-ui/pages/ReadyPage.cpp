/*
 * Puts together the heading of the page that says what is about to happen, and the heading is the
 * whole page. Text reads the path, features, folder and version from the model at each call, so it
 * follows the choices as they stand then. Repair, Remove and Change return from inside the switch;
 * other paths go on to the folder and feature texts below it.
 */
#include "pages/ReadyPage.h"

#include "Text.h"

namespace wizard {

PageHeading ReadyPage::Heading() const { return {model_.PathTexts().readyTitle, Text(), true}; }

std::wstring ReadyPage::Text() const {
    const FeatureList& features = model_.installation.features();
    // A long list is cut short with how many more there are: the page must never cut it off.
    constexpr std::size_t kNamed = 8;
    const auto list = [&](const std::vector<std::wstring>& titles) {
        return titles.empty() ? std::wstring(T(text::kNoFeatureChosen))
                              : ShortList(titles, kNamed, T(text::kMoreFeatures));
    };
    switch (model_.flow.path()) {
    case Path::Repair: return Format(T(text::kRepairReadyText), {model_.Product()});
    case Path::Remove: return Format(T(text::kRemoveReadyText), {model_.Product()});
    case Path::Change: {
        std::vector<std::size_t> added, removed;
        for (std::size_t i : features.ShownInOrder()) {
            // A feature whose state stays the same goes in neither list. Past this line the two
            // differ, so WillInstall alone tells added from removed.
            if (features.WillInstall(i) == features.IsInstalled(i)) continue;
            (features.WillInstall(i) ? added : removed).push_back(i);
        }
        return Format(T(text::kChangeReadyText),
                      {model_.Product(), list(features.TitlesOf(added)), list(features.TitlesOf(removed))});
    }
    default: break;
    }
    const std::wstring& folder = model_.installation.folder();
    const std::wstring shownFolder = folder.empty() ? T(text::kFolderChosenByPackage) : folder;
    const std::wstring shownFeatures = list(features.TitlesToInstall());
    const std::wstring& version = model_.installation.version();
    if (model_.flow.path() == Path::Upgrade)
        return Format(T(text::kUpgradeReadyText),
                      {model_.Product(), version.empty() ? T(text::kUnknown) : version, shownFolder, shownFeatures});
    return Format(T(text::kReadyText), {model_.Product(), shownFolder, shownFeatures});
}

}  // namespace wizard
