#pragma once
// Which part of a product's life this run of its package is: a first
// install, an upgrade of an older version, or maintenance of the installed
// product (change, repair, remove), decided from the installation's
// properties. Plain C++ without Windows, so that it is also tested natively.

#include <string>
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

// What the installation's properties say.
struct ActivationFacts {
    std::wstring installed;  // Installed: set when the product is on this computer
    std::wstring remove;     // REMOVE, as the command line gave it
    std::wstring reinstall;  // REINSTALL, as the command line gave it
    std::wstring replaced;   // the values of the UpgradeProperties::replaced properties, joined
};

// The path the first page offers: REMOVE=ALL or REINSTALL of an installed
// product is the command line's choice; otherwise an installed product is
// maintenance and a found older version an upgrade.
Path FirstPath(const ActivationFacts& facts);

}  // namespace wizard
