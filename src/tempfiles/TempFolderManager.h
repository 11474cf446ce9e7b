#pragma once
// The one place the library makes temporary files: the folder is chosen once,
// by the account the process runs as, and never changes afterwards.

#include "base/WideText.h"
#include "tempfiles/TempFolderPlatform.h"

#include <string>

namespace proxy {

// Platform text buffers hold this many characters, terminator included.
inline constexpr std::size_t kPathBufferLength = 260;

// The accounts that get full access to a system temporary folder we create.
inline constexpr char kLocalSystemSid[] = "S-1-5-18";
inline constexpr char kAdministratorsSid[] = "S-1-5-32-544";

// LocalSystem uses the system temporary folder (created with an access list
// for LocalSystem and Administrators when missing), every other account its
// ordinary one. Normalised; empty when no folder could be learned.
WideText ChooseTempRoot(TempFolderPlatform& platform);

class TempFolderManager {
public:
    explicit TempFolderManager(TempFolderPlatform& platform);
    TempFolderManager(const TempFolderManager&) = delete;
    TempFolderManager& operator=(const TempFolderManager&) = delete;

#ifdef _WIN32
    // The process's manager, made on first use (safe when threads race for it).
    static TempFolderManager& Instance();
#endif

    // A new empty file in fileFolder, its name made from at most the first
    // three characters of prefix; the normalised path, or nullopt on failure.
    // The caller owns the file.
    PathResult NewFile(const WideText& prefix) const;

    const WideText tempRoot;
    const WideText fileFolder;

private:
    TempFolderPlatform& platform_;
};

// TempFolderManager::Instance().NewFile: the temporary files of the custom
// action runner.
PathResult CreateTempFile(const WideText& prefix);

}  // namespace proxy
