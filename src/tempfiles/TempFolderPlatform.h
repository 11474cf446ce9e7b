#pragma once
// What choosing the temporary folder and making temporary files needs from
// the system. The decisions are written once against this, so they can be
// driven by a stand-in where the system cannot act (running as LocalSystem).

#include "base/WideText.h"

#include <memory>
#include <optional>

namespace proxy {

// The text a path call of the system wrote, or nullopt when the call failed.
using PathResult = std::optional<WideText>;

// Collects accounts and makes a descriptor that grants each of them full
// access, without inheritance.
class FolderAccessBuilder {
public:
    virtual ~FolderAccessBuilder() = default;
    // False when the account is refused; the builder is then as it was.
    virtual bool AddAccount(const WideText& stringSid) = 0;
    // The descriptor, owned by the builder until the next Build or its end;
    // null when none could be made.
    virtual void* Build() = 0;
};

class TempFolderPlatform {
public:
    virtual ~TempFolderPlatform() = default;
    virtual bool IsLocalSystem() = 0;
    virtual PathResult OrdinaryTempFolder() = 0;
    // Whether the system has its own call for the system temporary folder.
    virtual bool HasSystemTempFolderCall() = 0;
    virtual PathResult SystemTempFolder() = 0;
    virtual PathResult WindowsFolder() = 0;
    virtual bool FolderExists(const WideText& path) = 0;
    virtual std::unique_ptr<FolderAccessBuilder> NewAccessBuilder() = 0;
    // The outcome is not reported: the path is used either way.
    virtual void CreateFolder(const WideText& path, void* descriptor) = 0;
    // A new empty file with a unique name made from prefix, in folder.
    virtual PathResult CreateUniqueFile(const WideText& folder, const WideText& prefix) = 0;
};

}  // namespace proxy
