#pragma once
// A package's digital signature: the streams \005DigitalSignature and
// \005MsiDigitalSignatureEx of its root storage, which a signing tool
// (osslsigncode, signtool) writes. The signature covers every other stream
// of the package, so any change to the package breaks it: add removes it
// (unless told to keep it) and says that the package must be signed again.
// The streams are read and removed through the compound file's own API
// (structured storage), which sees them under the names the file format
// gives them, whatever the installer's database API shows of them.

#include "packager/PackagerExit.h"

#include <optional>
#include <string>
#include <vector>

namespace packager {

// The signature streams' names as the tool prints them.
std::wstring SignatureStreamNames(const std::vector<std::wstring>& streams);

// The signature streams the package holds, by their stored names (none for
// an unsigned package or a file that is no compound file). A stream stored
// under the installer's packed form of such a name counts too: Wine's
// installer writes a copy of each so when it commits a signed package.
std::vector<std::wstring> SignatureStreams(const std::wstring& path);

// check's line on a signed package: the tool does not verify the signature,
// so it says how to; nothing for an unsigned one.
std::optional<std::wstring> SignatureNote(const std::wstring& path);

// add's removal of a stale signature, in two steps around the change of the
// database: Begin keeps a copy of the package beside it, Finish (after the
// database has been committed and closed) removes the signature streams it
// then holds.
// Unless Finish succeeded, the copy goes back over the package when the
// removal ends, so that any failure after Begin (of the database's change or
// of Finish) leaves the package byte for byte as it was.
class SignatureRemoval {
public:
    static ToolResult<SignatureRemoval> Begin(const std::wstring& path);
    SignatureRemoval(SignatureRemoval&& other) noexcept;
    SignatureRemoval& operator=(SignatureRemoval&&) = delete;
    ~SignatureRemoval();

    // injectedFailure (the tool's test hook) fails the step after the
    // streams are destroyed and before the storage is committed.
    ToolResult<void> Finish(bool injectedFailure);

private:
    SignatureRemoval(std::wstring path, std::wstring copy) : path_(std::move(path)), copy_(std::move(copy)) {}
    // Puts the copy back over the package; false when that failed too.
    bool Restore();

    std::wstring path_, copy_;  // copy_ empty: nothing left to put back or delete
    bool finished_ = false;
};

}  // namespace packager
