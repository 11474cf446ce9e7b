/*
 * Sorts the Upgrade table's properties by what they will hold, then picks the path for this run
 * from plain property strings. FirstPath puts the joined values of the replaced properties through
 * FoundProducts, so only a real product code makes an upgrade. No state is kept between calls.
 */
#include "Activation.h"

#include "Text.h"

#include <algorithm>
#include <cwctype>

namespace wizard {

namespace {
// The Upgrade table's Attributes bits: "migrate features" (the new product takes the
// found one's feature states) and "only detect" (the product found is not removed).
constexpr std::int64_t kMigrateFeatures = 1, kOnlyDetect = 2;

bool SameText(const std::wstring& a, const wchar_t* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::towupper(a[i]) != std::towupper(b[i])) return false;
    return i == a.size() && !b[i];
}
}  // namespace

UpgradeProperties ReadUpgradeRows(const std::vector<std::vector<std::wstring>>& rows) {
    UpgradeProperties properties;
    for (const std::vector<std::wstring>& row : rows) {
        if (row.size() < 2 || row[0].empty()) continue;
        // Attributes 1 puts the property in replaced and migrated; 3 puts it in detected alone,
        // since a product that stays hands over no feature states.
        const std::int64_t attributes = Number(row[1]);
        (attributes & kOnlyDetect ? properties.detected : properties.replaced).push_back(row[0]);
        if ((attributes & kMigrateFeatures) && !(attributes & kOnlyDetect)) properties.migrated.push_back(row[0]);
    }
    return properties;
}

std::vector<std::wstring> FoundProducts(std::wstring_view value) {
    const auto productCode = [](std::wstring_view item) {
        constexpr std::wstring_view kShape = L"{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
        // Equal lengths keep the index into kShape in range below.
        if (item.size() != kShape.size()) return false;
        for (std::size_t i = 0; i < item.size(); ++i)
            if (kShape[i] == L'X' ? !std::iswxdigit(item[i]) : item[i] != kShape[i]) return false;
        return true;
    };
    std::vector<std::wstring> products;
    // For "0;1" at goes 0, 2, 4 and the loop ends; an empty value gives one empty item, which
    // fails the length test.
    for (std::size_t at = 0; at <= value.size();) {
        const std::size_t end = std::min(value.find(L';', at), value.size());
        if (productCode(value.substr(at, end - at))) products.emplace_back(value.substr(at, end - at));
        at = end + 1;
    }
    return products;
}

Path FirstPath(const ActivationFacts& facts) {
    if (!facts.installed.empty()) {
        // Tested before REINSTALL, so it wins when both are set; a REMOVE that lists features
        // falls through.
        if (SameText(facts.remove, L"ALL")) return Path::Remove;
        if (!facts.reinstall.empty()) return Path::Repair;
        return Path::Maintenance;
    }
    return FoundProducts(facts.replaced).empty() ? Path::Install : Path::Upgrade;
}

std::optional<Path> OnlyChoice(const MaintenanceChoices& choices) {
    // The flags add up as 0 or 1, so none left, or two or more, gives no path.
    if (choices.change + choices.repair + choices.remove != 1) return std::nullopt;
    return choices.change ? Path::Change : choices.repair ? Path::Repair : Path::Remove;
}

}  // namespace wizard
