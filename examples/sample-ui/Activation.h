#pragma once
// Which part of a product's life this run of its package is: a first
// install, an upgrade of an older version, or maintenance of the installed
// product (change, repair, remove), decided from the installation's
// properties. Plain C++ without Windows, so that it is also tested natively.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wizard {

enum class Path {
    Install,      // the product is not installed and replaces nothing
    Upgrade,      // the package replaces an older version it found
    Maintenance,  // the product is installed; the user chooses what to do
    Change,       // add and remove features of the installed product
    Repair,       // reinstall the whole product
    Remove,       // remove the whole product
};

// The Upgrade table's rows (cells ActionProperty, Attributes), sorted by what
// their properties hold once the installer has looked for related products.
struct UpgradeProperties {
    std::vector<std::wstring> replaced;  // older products this package removes
    std::vector<std::wstring> detected;  // products it only detects (a newer version, say)
    std::vector<std::wstring> migrated;  // of the replaced, those whose feature states the new product takes
};
UpgradeProperties ReadUpgradeRows(const std::vector<std::vector<std::wstring>>& rows);

// The products an Upgrade property names once the installer has looked:
// the items of its ';'-separated list that are product codes
// ({XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} of hexadecimal digits). Anything
// else, such as a default value the package's Property table gives the
// property ("0"), names no product.
std::vector<std::wstring> FoundProducts(std::wstring_view value);

// What the installation's properties say.
struct ActivationFacts {
    std::wstring installed;  // Installed: set when the product is on this computer
    std::wstring remove;     // REMOVE, as the command line gave it
    std::wstring reinstall;  // REINSTALL, as the command line gave it
    std::wstring replaced;   // the values of the UpgradeProperties::replaced properties, joined by ';'
};

// The path the first page offers: REMOVE=ALL or REINSTALL of an installed
// product is the command line's choice; otherwise an installed product is
// maintenance and an older version found (a product code in a replaced
// property) an upgrade.
Path FirstPath(const ActivationFacts& facts);

// The choices the maintenance page offers: the package's ARPNOMODIFY,
// ARPNOREPAIR and ARPNOREMOVE (set to anything) leave theirs out.
struct MaintenanceChoices {
    bool change = true;
    bool repair = true;
    bool remove = true;
};
// The path of the one choice left, when only one is.
std::optional<Path> OnlyChoice(const MaintenanceChoices& choices);

}  // namespace wizard
