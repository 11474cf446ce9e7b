#include "tempfiles/TempFolderManager.h"

#include "tempfiles/TempPath.h"

namespace proxy {
namespace {

// Appends as much of tail as the platform buffer still holds.
WideText AppendBounded(WideText text, WideTextView tail) {
    constexpr std::size_t limit = kPathBufferLength - 1;
    if (text.size() < limit) text.append(tail.substr(0, limit - text.size()));
    return text;
}

void CreateSecuredFolder(TempFolderPlatform& platform, const WideText& path) {
    const auto builder = platform.NewAccessBuilder();
    if (!builder) return;
    // Refused accounts are simply left out; Build works on what was accepted.
    builder->AddAccount(Widen(kLocalSystemSid));
    builder->AddAccount(Widen(kAdministratorsSid));
    if (void* descriptor = builder->Build()) platform.CreateFolder(path, descriptor);
}

}  // namespace

WideText ChooseTempRoot(TempFolderPlatform& platform) {
    PathResult path;
    if (!platform.IsLocalSystem()) {
        path = platform.OrdinaryTempFolder();
    } else {
        if (platform.HasSystemTempFolderCall()) {
            path = platform.SystemTempFolder();
        } else if (PathResult windows = platform.WindowsFolder()) {
            path = AppendBounded(std::move(*windows), Widen("\\SystemTemp\\"));
        }
        if (path && !platform.FolderExists(*path)) CreateSecuredFolder(platform, *path);
    }
    return path ? NormalizePath(*path) : WideText();
}

TempFolderManager::TempFolderManager(TempFolderPlatform& platform)
    : tempRoot(ChooseTempRoot(platform)), fileFolder(tempRoot), platform_(platform) {}

PathResult TempFolderManager::NewFile(const WideText& prefix) const {
    // An empty folder text would make the system put the file in the root of
    // the current drive.
    if (fileFolder.empty()) return std::nullopt;
    const PathResult file = platform_.CreateUniqueFile(fileFolder, prefix);
    if (!file) return std::nullopt;
    return NormalizePath(*file);
}

}  // namespace proxy
