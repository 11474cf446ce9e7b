/*
 * Runs the temporary folder choice and file creation against the real system and its disk. The
 * first test uses the shared manager as this process gets it; the others build a manager of their
 * own from a platform that inherits the real calls and overrides a single answer, to reach a
 * missing folder or the LocalSystem account. The results are compared with what the Windows file
 * calls report.
 */
#include "tempfiles/TempFolderManager.h"
#include "tempfiles/TempPath.h"
#include "tempfiles/WindowsTempFolderPlatform.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <set>
#include <string>

namespace {

// For C:\Temp\a.tmp these two give C:\Temp and a.tmp. Without a backslash both give the whole
// text, since npos + 1 wraps round to 0.
std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }
std::wstring NameOf(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

std::wstring SystemTempPath() {
    wchar_t buffer[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, buffer);
    return buffer;
}

// -1 when the file cannot be opened.
long long FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
    // The high half is widened before the shift, or its bits would be lost: high 1 and low 0 give
    // 4294967296.
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool RunsOnWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

TEST(CreateTempFile, MakesAnEmptyFileNamedFromThePrefixInTheTempRoot) {
    const proxy::TempFolderManager& manager = proxy::TempFolderManager::Instance();
    // This process is an ordinary account: its own temporary folder, without the trailing backslash.
    EXPECT_EQ(proxy::NormalizePath(SystemTempPath()), manager.tempRoot);
    // Stops the test here when the root is empty, because back() on an empty string is undefined.
    ASSERT_FALSE(manager.tempRoot.empty());
    EXPECT_NE(L'\\', manager.tempRoot.back());
    EXPECT_EQ(manager.tempRoot, manager.fileFolder);

    const struct {
        const wchar_t* prefix;
        const wchar_t* nameStart;
    } cases[] = {{L"MyCa", L"MyC"}, {L"Z", L"Z"}, {L"", L""}, {L"\x00e9t\x00e9s", L"\x00e9t\x00e9"}};
    // Serves both as the check for repeated names and as the list of files to delete at the end.
    std::set<std::wstring> seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "prefix: " << c.prefix);
        const proxy::PathResult created = proxy::CreateTempFile(c.prefix);
        ASSERT_TRUE(created);
        const std::wstring& path = *created;
        EXPECT_EQ(manager.tempRoot, FolderOf(path));
        EXPECT_EQ(proxy::NormalizePath(path), path);
        const std::wstring name = NameOf(path);
        // A search from the end limited to position 0 tests whether the name starts with this
        // text; an empty start matches any name.
        EXPECT_EQ(0u, name.rfind(c.nameStart, 0)) << "name: " << name;
        // Also shows that the file exists, since FileSize answers -1 for a missing one.
        EXPECT_EQ(0, FileSize(path));
        EXPECT_TRUE(seen.insert(path).second) << "names are unique";
    }
    // The same file name twice would mean a file was handed out again.
    const proxy::PathResult again = proxy::CreateTempFile(L"MyCa");
    ASSERT_TRUE(again);
    EXPECT_FALSE(seen.count(*again));
    seen.insert(*again);
    for (const auto& path : seen) EXPECT_TRUE(DeleteFileW(path.c_str()));
    EXPECT_EQ(&manager, &proxy::TempFolderManager::Instance());
}

// The real system with one answer changed, for what this process cannot be.
class MissingFolderPlatform : public proxy::WindowsTempFolderPlatform {
public:
    proxy::PathResult OrdinaryTempFolder() override { return SystemTempPath() + L"no such folder\\"; }
};

TEST(TempFolderManager, MissingFolderGivesNoFile) {
    MissingFolderPlatform platform;
    const proxy::TempFolderManager manager(platform);
    const std::wstring expectedRoot = SystemTempPath() + L"no such folder";
    ASSERT_EQ(expectedRoot, manager.tempRoot);
    EXPECT_FALSE(manager.NewFile(L"MyCa"));
    EXPECT_FALSE(PathFileExistsW(expectedRoot.c_str())) << "the folder is not made for a file";
    EXPECT_EQ(expectedRoot, manager.tempRoot);
    EXPECT_EQ(expectedRoot, manager.fileFolder);
}

class LocalSystemPlatform : public proxy::WindowsTempFolderPlatform {
public:
    bool IsLocalSystem() override { return true; }
};

TEST(TempFolderManager, LocalSystemUsesTheSystemTempFolderAndCreatesIt) {
    LocalSystemPlatform platform;
    std::wstring expected;
    if (platform.HasSystemTempFolderCall()) {
        expected = proxy::NormalizePath(platform.SystemTempFolder().value_or(L""));
    } else {
        wchar_t windows[MAX_PATH] = {};
        ASSERT_NE(0u, GetWindowsDirectoryW(windows, MAX_PATH));
        expected = std::wstring(windows) + L"\\SystemTemp";
    }
    ASSERT_FALSE(expected.empty());
    // Only Wine's own prefix is ours to clean; an empty folder is all that can go.
    if (RunsOnWine()) RemoveDirectoryW(expected.c_str());

    // Built after the removal above, because constructing the manager is what has to bring the
    // folder back.
    const proxy::TempFolderManager manager(platform);
    EXPECT_EQ(expected, manager.tempRoot);
    const DWORD attributes = GetFileAttributesW(expected.c_str());
    // Must come before the directory test: INVALID_FILE_ATTRIBUTES has all bits set and would pass
    // it.
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace
