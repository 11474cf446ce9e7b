#pragma once
// The temporary folder operations on the real system.

#include "tempfiles/TempFolderPlatform.h"

#include <string>

namespace proxy {

class WindowsTempFolderPlatform : public TempFolderPlatform {
public:
    // Compares the token's user with LocalSystem; any failure counts as not.
    bool IsLocalSystem() override;
    PathResult OrdinaryTempFolder() override;
    bool HasSystemTempFolderCall() override;
    PathResult SystemTempFolder() override;
    PathResult WindowsFolder() override;
    bool FolderExists(const std::wstring& path) override;
    std::unique_ptr<FolderAccessBuilder> NewAccessBuilder() override;
    void CreateFolder(const std::wstring& path, void* descriptor) override;
    PathResult CreateUniqueFile(const std::wstring& folder, const std::wstring& prefix) override;
};

}  // namespace proxy
