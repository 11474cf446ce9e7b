#include "services/SessionHandles.h"

#include "common/MsiHandleHolder.h"

#include <msiquery.h>

#include <vector>

namespace proxy {
namespace {

// Serving runs on the installer's one thread: no lock.
std::vector<UniqueMsiHandle>& Handed() {
    static std::vector<UniqueMsiHandle> handles;
    return handles;
}

}  // namespace

MSIHANDLE OpenActiveDatabase(MSIHANDLE install) {
    UniqueMsiHandle database(MsiGetActiveDatabase(install));
    if (!database) return 0;
    // Kept before it is handed out: a handle the list cannot hold is closed, not leaked.
    Handed().push_back(std::move(database));
    return Handed().back().get();
}

void CloseSessionHandles() noexcept { Handed().clear(); }

}  // namespace proxy
