#pragma once
// An installable package for the host's tests: one feature, one component,
// the file readme.txt beside the package, an optional registry value, and
// the MsiEmbeddedUI rows a test gives. The test installs it into Target().

#include "support/PackageBuilder.h"

#include <optional>
#include <string>
#include <vector>

namespace hosttest {

struct EmbeddedUIFile {
    std::wstring key;
    std::wstring fileName;
    int attributes = 0;
    std::optional<int> messageFilter;
    testsupport::Bytes data;
};

// Who the package is to the installer: a product it registers, so that it
// can be repaired, upgraded and removed. A test's own codes, never another's.
struct ProductIdentity {
    std::wstring productCode = testsupport::NewGuid();
    std::wstring upgradeCode = testsupport::NewGuid();
    std::wstring version = L"1.0.0";
};

// A row of the Upgrade table: the versions of the UpgradeCode that
// FindRelatedProducts puts into actionProperty.
struct UpgradeRow {
    std::wstring versionMin;  // empty: no lower bound
    std::wstring versionMax;  // empty: no upper bound
    int attributes = 0;       // msidbUpgradeAttributes*
    std::wstring actionProperty;
};

class HostTestPackage {
public:
    HostTestPackage& EmbeddedUI(EmbeddedUIFile row);
    // The proxy as the embedded UI, with the test UI program as CorvelUI.exe
    // playing scenario (tests/support/uiprogram).
    HostTestPackage& ProxyWithTestProgram(const std::string& scenario);
    // An MsiEmbeddedUI table with one row but only two columns of the
    // installer's five, instead of the rows EmbeddedUI gives.
    HostTestPackage& UnreadableEmbeddedUITable();
    // A value under HKCU\Software\EmbeddedUIHostTests\<unique key> whose data is
    // formatted at install time (so "[PROPERTY]" shows a property's value then).
    HostTestPackage& RegistryValue(const std::wstring& name, const std::wstring& formattedData);

    // The product registered under identity, and its removal: the actions that
    // register, publish and remove it, and RemoveExistingProducts for the
    // Upgrade rows.
    HostTestPackage& Registered(const ProductIdentity& identity, std::vector<UpgradeRow> upgrades = {});
    // A LaunchCondition row: the installation stops with text when condition is false.
    HostTestPackage& LaunchCondition(const std::wstring& condition, const std::wstring& text);

    // Another feature with a component of its own that installs fileName
    // (its key path) into the target folder; level 0 leaves it off at first.
    HostTestPackage& Feature(const std::wstring& feature, const std::wstring& fileName, int level = 1);

    // A custom action after InstallFiles: the entry point of that name in the
    // test custom action library (tests/support/customaction), from the
    // Binary table; immediate, or deferred (it runs in the script, after the
    // files are installed).
    enum class Run { Immediate, Deferred };
    HostTestPackage& CustomAction(const std::wstring& entry, Run run = Run::Immediate);

    // A row of the Property table.
    HostTestPackage& Property(const std::wstring& name, const std::wstring& value);

    // Writes the package beside its file; returns its path.
    std::wstring Write();

    // The folder the tests install into (TARGETDIR) and the temporary folder they give the host.
    const std::wstring& Target() const noexcept { return target_; }
    const std::wstring& Temp() const noexcept { return temp_; }
    std::vector<std::wstring> TargetDirArgument() const { return {L"TARGETDIR=" + target_}; }

    bool FileInstalled() const;
    bool FileInstalled(const std::wstring& fileName) const;
    // The installer's registration of a feature of the registered product (INSTALLSTATE_*).
    int FeatureState(const std::wstring& feature) const;
    // Whether the installer has the registered product installed.
    bool ProductInstalled() const;
    const ProductIdentity& Identity() const noexcept { return identity_; }
    // The installed registry value, or nothing.
    std::optional<std::wstring> InstalledRegistryValue(const std::wstring& name) const;
    // True when the host left nothing in its temporary folder.
    bool TempIsEmpty() const;

    // Removes the registered product if a test left it installed.
    ~HostTestPackage();

private:
    testsupport::TempFolder work_;
    std::wstring target_ = work_.Path() + L"Target\\";
    std::wstring temp_ = work_.Path() + L"Temp\\";
    std::wstring registryKey_;
    std::vector<EmbeddedUIFile> rows_;
    bool unreadableTable_ = false;
    bool registered_ = false;
    ProductIdentity identity_;
    std::vector<UpgradeRow> upgrades_;
    std::vector<std::pair<std::wstring, std::wstring>> launchConditions_;
    std::vector<std::pair<std::wstring, std::wstring>> registryValues_;
    struct ExtraFeature {
        std::wstring feature, fileName;
        int level;
    };
    std::vector<ExtraFeature> features_;
    std::vector<std::pair<std::wstring, std::wstring>> properties_;
    std::vector<std::pair<std::wstring, Run>> customActions_;
};

// The bytes of a file the build made (a test DLL, the proxy, the test UI program).
testsupport::Bytes BuiltFile(const std::wstring& name);

}  // namespace hosttest
