#pragma once
// Builds a real installation package with the installer's own database API and
// opens it with MsiOpenPackageW, handing the test a real install handle.
// Everything (handles, the package file) is released by scope.

#include "common/MsiHandleHolder.h"

#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <cstdint>
#include <deque>
#include <string>
#include <variant>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;
struct Null {};
// A cell: null, an integer, a text, or the bytes of a stream.
using Cell = std::variant<Null, int, std::wstring, Bytes>;

struct ColumnDefinition {
    std::wstring name;
    std::wstring type;  // the installer's SQL type, e.g. L"CHAR(72) NOT NULL", L"SHORT", L"OBJECT"
};

struct TableDefinition {
    std::wstring name;
    std::vector<ColumnDefinition> columns;
    std::vector<std::wstring> primaryKeys;
    std::vector<std::vector<Cell>> rows;
};

class Package;

// File attributes of a file that lies uncompressed beside its package.
inline constexpr int kUncompressedFile = 0x2000;
// The execute sequence of a small real installation.
inline const std::vector<const wchar_t*> kInstallActions = {
    L"CostInitialize",    L"FileCost",          L"CostFinalize", L"InstallValidate",
    L"InstallInitialize", L"ProcessComponents", L"InstallFiles", L"InstallFinalize"};

class PackageBuilder {
public:
    // Starts with the properties every package needs (ProductCode, ProductName, ...).
    PackageBuilder();

    PackageBuilder& Table(std::wstring name, std::vector<ColumnDefinition> columns, std::vector<std::wstring> keys);
    // Adds a row to the last table named.
    PackageBuilder& Row(std::vector<Cell> cells);
    // Sets a property; one named before takes the new value.
    PackageBuilder& Property(const std::wstring& name, const std::wstring& value);
    // A row of the Binary table (made on first use).
    PackageBuilder& Binary(const std::wstring& name, Bytes data);
    // A feature with one component in TARGETDIR, for state and cost tests.
    PackageBuilder& FeatureWithComponent(const std::wstring& feature, const std::wstring& component);
    // Sets the install level of a feature made by FeatureWithComponent; 0 disables it.
    PackageBuilder& FeatureLevel(const std::wstring& feature, int level);
    // Makes file the key path of a component made by FeatureWithComponent, so
    // that the installer can tell whether it is installed.
    PackageBuilder& KeyPath(const std::wstring& component, const std::wstring& file);
    // A row of the File table (made on first use): a file of size bytes that
    // component installs into its folder, for cost tests.
    PackageBuilder& File(const std::wstring& file, const std::wstring& component, const std::wstring& fileName,
                         int size, int attributes = 0);
    // The one disk of a package whose files lie uncompressed beside it
    // (File attributes 0x2000), up to file sequence lastSequence.
    PackageBuilder& UncompressedMedia(int lastSequence);
    // The InstallExecuteSequence table: the actions in order, 100 apart.
    PackageBuilder& ExecuteSequence(const std::vector<const wchar_t*>& actions);

    // Writes the package to a new file and opens it for installation.
    Package Open() const;
    // Writes the package and returns its path (the caller deletes it).
    std::wstring Write() const;

private:
    TableDefinition& Find(const std::wstring& name);
    // A deque: last_ and the helpers' saved table pointers stay valid as tables are added.
    std::deque<TableDefinition> tables_;
    TableDefinition* last_ = nullptr;
};

class Package {
public:
    Package(std::wstring path, MSIHANDLE install) noexcept : path_(std::move(path)), install_(install) {}
    Package(Package&& other) noexcept;
    Package& operator=(Package&&) = delete;
    Package(const Package&) = delete;
    ~Package();

    MSIHANDLE Handle() const noexcept { return install_.get(); }
    const std::wstring& Path() const noexcept { return path_; }
    // Runs a standard action (CostInitialize, FileCost, CostFinalize, ...).
    UINT Action(const wchar_t* name) const { return MsiDoActionW(install_.get(), name); }

private:
    std::wstring path_;
    proxy::UniqueMsiHandle install_;
};

// A new GUID in braces, upper case, as product and component codes are written.
std::wstring NewGuid();

// A property's value as the installer holds it (empty when unset or unreadable).
std::wstring PropertyOf(MSIHANDLE install, const std::wstring& name);

// Bytes of a file, or empty when it cannot be read.
Bytes ReadFileBytes(const std::wstring& path);
// A file of bytes; throws std::runtime_error when it cannot be written.
void WriteFileBytes(const std::wstring& path, const Bytes& bytes);
// A new empty folder under the temporary folder, ending in a backslash.
std::wstring MakeTempFolder();
// Removes a folder and everything in it.
void RemoveFolder(const std::wstring& folder);
// The folder of the running test program, ending in a backslash: every binary
// of the build is there.
std::wstring BinaryFolder();
// Text that shows a cut, a shift or a lost character, unlike a run of one letter.
std::wstring SampleText(std::size_t length);
// Bytes whose value is their position modulo 251, for copy checks.
Bytes PatternBytes(std::size_t size);

// A folder removed by scope.
class TempFolder {
public:
    TempFolder() : path_(MakeTempFolder()) {}
    ~TempFolder() { RemoveFolder(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::wstring& Path() const noexcept { return path_; }

private:
    std::wstring path_;
};

}  // namespace testsupport
