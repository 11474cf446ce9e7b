#pragma once
// An absolute security descriptor whose DACL grants each added account full
// access, without inheritance: the access list of a system temporary folder.

#include "base/Holders.h"
#include "tempfiles/TempFolderPlatform.h"

#include <aclapi.h>

#include <string>
#include <vector>

namespace proxy {

// The trustee type for the account type the lookup reported.
TRUSTEE_TYPE TrusteeTypeFor(SID_NAME_USE accountType);

class SecurityDescriptorBuilder final : public FolderAccessBuilder {
public:
    SecurityDescriptorBuilder() = default;
    SecurityDescriptorBuilder(const SecurityDescriptorBuilder&) = delete;
    SecurityDescriptorBuilder& operator=(const SecurityDescriptorBuilder&) = delete;

    // Accepts a string SID that names an account of this machine.
    bool AddAccount(const std::wstring& stringSid) override;
    // Null when no account was accepted or the system refused a step. Replaces
    // the descriptor of an earlier Build.
    PSECURITY_DESCRIPTOR Build() override;

private:
    std::vector<UniqueLocal> ownedSids_;
    std::vector<EXPLICIT_ACCESS_W> accessEntries_;
    UniqueLocal descriptor_;
    UniqueLocal accessList_;
};

}  // namespace proxy
