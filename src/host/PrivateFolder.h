#pragma once
// The resource folder of one run: created fresh under the temporary folder,
// readable only by the current user, the administrators and the system, and
// removed with everything in it when the holder goes.

#include "host/Result.h"

#include <string>

namespace host {

class PrivateFolder {
public:
    // A new folder, or why none could be made (1603).
    static Result<PrivateFolder> Create();

    PrivateFolder(PrivateFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
    PrivateFolder& operator=(PrivateFolder&&) = delete;
    PrivateFolder(const PrivateFolder&) = delete;
    ~PrivateFolder() { Remove(); }

    // The full path, ending in a backslash.
    const std::wstring& Path() const noexcept { return path_; }
    // Removes the folder now; true when it is gone.
    bool Remove();

private:
    explicit PrivateFolder(std::wstring path) : path_(std::move(path)) {}
    std::wstring path_;
};

}  // namespace host
