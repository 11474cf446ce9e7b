#pragma once
// Which of a session's directory properties are the costing's own work and
// not a choice. Costing resolves every directory that no property names yet:
// its parent's path and the target name of its DefaultDir. A UI phase that
// costs (to show costs) therefore leaves each folder set to that default,
// before any of the package's own actions ran; handed on, it would override
// what the execution's own actions (a type-51 directory setter) decide. A
// folder the user chose differs from the default and is handed on.

#include "base/WideText.h"

#include <map>
#include <vector>

namespace host {

struct DirectoryRow {
    proxy::WideText directory;
    proxy::WideText parent;      // empty (or the row's own name) for a root
    proxy::WideText defaultDir;  // "[short|]long[:[short|]long]"; the target part comes first
};

// The Directory rows whose property in `after` is the path costing gives
// them by default: a row's own value from `before` when it had one (a system
// folder, a command line's), a root's the root drive (ROOTDRIVE in
// `after`), any other its parent's default and its target name. Paths are
// compared without regard to case or a trailing backslash.
proxy::WideTextList CostedFolders(const std::vector<DirectoryRow>& rows,
                                  const std::map<proxy::WideText, proxy::WideText>& before,
                                  const std::map<proxy::WideText, proxy::WideText>& after);

}  // namespace host
