/*
 * Turns the user's choices into the installer properties that carry them out. ChoiceProperties
 * picks by path; for Change, Install and Upgrade it hands FeatureLists two rules that decide which
 * features are added and which removed. PropertiesText writes the result as one line of text.
 */
#include "ChoiceProperties.h"

#include <array>

namespace wizard {

namespace {

// The properties that add a feature, by the state it is to have, in the order the installer reads them.
struct AddList {
    FeatureState state;
    const wchar_t* property;
};
// ADDLOCAL has to stay first: FeatureLists falls back to index 0 for a state that is not listed
// here.
constexpr AddList kAdds[] = {{FeatureState::Local, L"ADDLOCAL"},
                             {FeatureState::Source, L"ADDSOURCE"},
                             {FeatureState::Advertised, L"ADVERTISE"},
                             {FeatureState::Default, L"ADDDEFAULT"}};
constexpr std::size_t kAddCount = sizeof(kAdds) / sizeof(kAdds[0]);

// The comma goes in only before a second or later id: "A", then "A,B".
void Append(std::wstring& list, const std::wstring& id) { list += (list.empty() ? L"" : L",") + id; }

// ADDLOCAL and the like with the features to add, by their state (local
// when it is none of the others), then REMOVE with those to remove; empty
// lists are left out.
using Rule = bool (*)(const FeatureTree&, std::size_t);
Properties FeatureLists(const FeatureTree& features, Rule adds, Rule removes) {
    std::array<std::wstring, kAddCount> added;
    std::wstring removed;
    for (std::size_t i = 0; i < features.All().size(); ++i) {
        const Feature& feature = features.All()[i];
        if (adds(features, i)) {
            std::size_t k = 0;
            while (k < kAddCount && kAdds[k].state != feature.state) ++k;
            // k equals kAddCount when the search found no match, which would be past the end of
            // added.
            Append(added[k < kAddCount ? k : 0], feature.id);
        }
        if (removes(features, i)) Append(removed, feature.id);
    }
    Properties properties;
    for (std::size_t k = 0; k < kAddCount; ++k)
        if (!added[k].empty()) properties.emplace_back(kAdds[k].property, added[k]);
    if (!removed.empty()) properties.emplace_back(L"REMOVE", removed);
    return properties;
}

}  // namespace

Properties ChoiceProperties(Path path, Path firstPath, const FeatureTree& features,
                            const std::optional<FolderChoice>& folder) {
    switch (path) {
    case Path::Remove: return {{L"REMOVE", L"ALL"}};
    case Path::Repair:
        // The first path is Repair only when the command line gave REINSTALL, so its own values
        // are left as they are.
        if (firstPath == Path::Repair) return {};
        return {{L"REINSTALL", L"ALL"}, {L"REINSTALLMODE", L"omus"}};
    case Path::Change:
        // Compares the choice with what is installed; a feature that stays present or stays absent
        // is in neither list.
        return FeatureLists(
            features, [](const FeatureTree& tree, std::size_t i) { return tree.WillInstall(i) && !tree.IsInstalled(i); },
            [](const FeatureTree& tree, std::size_t i) { return !tree.WillInstall(i) && tree.IsInstalled(i); });
    case Path::Install:
    case Path::Upgrade: {
        Properties properties;
        if (folder) properties.emplace_back(folder->property, folder->path);
        // With no feature switched, no list is passed and the package's own selection holds.
        if (!features.AnySwitched()) return properties;
        // Once one list is given, the installer no longer selects features by install level, so
        // each feature to install is named, not just the switched ones. REMOVE names only those
        // the user switched off.
        const Properties lists = FeatureLists(
            features, [](const FeatureTree& tree, std::size_t i) { return tree.WillInstall(i); },
            [](const FeatureTree& tree, std::size_t i) { return !tree.WillInstall(i) && tree.Switched(i); });
        properties.insert(properties.end(), lists.begin(), lists.end());
        return properties;
    }
    // Maintenance is not a choice yet, so it sets nothing.
    default: return {};
    }
}

std::wstring PropertiesText(const Properties& properties) {
    std::wstring text;
    // The pairs for a repair give REINSTALL="ALL" REINSTALLMODE="omus".
    for (const auto& [name, value] : properties) text += (text.empty() ? L"" : L" ") + name + L"=\"" + value + L"\"";
    return text.empty() ? L"nothing" : text;
}

}  // namespace wizard
