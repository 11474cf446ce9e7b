#include "tempfiles/TempFolderManager.h"
#include "tempfiles/WindowsTempFolderPlatform.h"

namespace proxy {

TempFolderManager& TempFolderManager::Instance() {
    // Function-local statics: made once under the compiler's guard, and
    // destroyed with the library's own exit list at unload.
    static WindowsTempFolderPlatform platform;
    static TempFolderManager manager(platform);
    return manager;
}

PathResult CreateTempFile(const WideText& prefix) { return TempFolderManager::Instance().NewFile(prefix); }

}  // namespace proxy
