/*
 * Builds a security descriptor that grants full access to a chosen set of accounts. AddAccount
 * turns a string SID into a binary one, looks up its account type and queues an access entry;
 * Build then merges the queued entries into an access list and attaches it to a new descriptor.
 * The entries point into SIDs held by ownedSids_, and the descriptor points at the list held by
 * accessList_, so the builder must outlive any use of what Build returns.
 */
#include "tempfiles/SecurityDescriptorBuilder.h"

#include <new>

namespace proxy {
namespace {

using ConvertStringSidToSidFn = BOOL(WINAPI*)(LPCWSTR, PSID*);

// The SID is allocated with LocalAlloc by the converter, hence the UniqueLocal result; it is empty
// when the library, the function or the conversion fails.
UniqueLocal ConvertStringSid(const std::wstring& stringSid) {
    UniqueModule advapi(LoadLibraryW(L"Advapi32.dll"));
    if (!advapi) return {};
    const auto convert = reinterpret_cast<ConvertStringSidToSidFn>(
        reinterpret_cast<void*>(GetProcAddress(advapi.get(), "ConvertStringSidToSidW")));
    if (!convert) return {};
    PSID sid = nullptr;
    if (!convert(stringSid.c_str(), &sid)) return {};
    return UniqueLocal(sid);
}

// The account type of sid on this machine; false when it names no account.
bool LookUpAccountType(PSID sid, SID_NAME_USE& accountType) {
    // First try with MAX_PATH characters; the names are discarded, but the lookup needs room for
    // them to succeed.
    std::wstring name(MAX_PATH, L'\0');
    std::wstring domain(MAX_PATH, L'\0');
    DWORD nameLength = MAX_PATH;
    DWORD domainLength = MAX_PATH;
    accountType = SidTypeWellKnownGroup;
    if (LookupAccountSidW(nullptr, sid, name.data(), &nameLength, domain.data(), &domainLength, &accountType))
        return true;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
    // The lengths now hold what the names need.
    name.assign(nameLength ? nameLength : 1, L'\0');
    // At least one character, so that data() points at a usable buffer even for a reported length
    // of 0.
    domain.assign(domainLength ? domainLength : 1, L'\0');
    nameLength = static_cast<DWORD>(name.size());
    domainLength = static_cast<DWORD>(domain.size());
    return LookupAccountSidW(nullptr, sid, name.data(), &nameLength, domain.data(), &domainLength, &accountType);
}

// Room for one more element, growing from 1 by doubling.
template <typename T>
void MakeRoom(std::vector<T>& list) {
    // Capacity goes 1, 2, 4, 8. With a free slot guaranteed, the push_back that follows does not
    // allocate.
    if (list.size() == list.capacity()) list.reserve(list.empty() ? 1 : list.capacity() * 2);
}

}  // namespace

// A cast would not do, since the two enumerations number their values differently: SidTypeUnknown
// is 8, which as a trustee type means TRUSTEE_IS_COMPUTER.
TRUSTEE_TYPE TrusteeTypeFor(SID_NAME_USE accountType) {
    switch (accountType) {
    case SidTypeUser: return TRUSTEE_IS_USER;
    case SidTypeGroup: return TRUSTEE_IS_GROUP;
    case SidTypeDomain: return TRUSTEE_IS_DOMAIN;
    case SidTypeAlias: return TRUSTEE_IS_ALIAS;
    case SidTypeWellKnownGroup: return TRUSTEE_IS_WELL_KNOWN_GROUP;
    case SidTypeDeletedAccount: return TRUSTEE_IS_DELETED;
    case SidTypeInvalid: return TRUSTEE_IS_INVALID;
    case SidTypeComputer: return TRUSTEE_IS_COMPUTER;
    default: return TRUSTEE_IS_UNKNOWN;
    }
}

// Returns false with both lists' contents unchanged if the SID cannot be converted, names no
// account or finds no memory.
bool SecurityDescriptorBuilder::AddAccount(const std::wstring& stringSid) {
    UniqueLocal sid = ConvertStringSid(stringSid);
    if (!sid) return false;
    SID_NAME_USE accountType;
    if (!LookUpAccountType(sid.get(), accountType)) return false;

    // Both lists grow before either changes, so a failed allocation leaves
    // them as they were.
    try {
        MakeRoom(ownedSids_);
        MakeRoom(accessEntries_);
    } catch (const std::bad_alloc&) {
        return false;
    }
    EXPLICIT_ACCESS_W entry{};
    entry.grfAccessPermissions = GENERIC_ALL;
    entry.grfAccessMode = SET_ACCESS;
    entry.grfInheritance = NO_INHERITANCE;
    entry.Trustee.pMultipleTrustee = nullptr;
    entry.Trustee.MultipleTrusteeOperation = NO_MULTIPLE_TRUSTEE;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TrusteeTypeFor(accountType);
    // With TRUSTEE_IS_SID this field carries the SID pointer, not a name. Moving the owner into
    // ownedSids_ below leaves the SID at the same address.
    entry.Trustee.ptstrName = static_cast<LPWSTR>(sid.get());
    accessEntries_.push_back(entry);
    ownedSids_.push_back(std::move(sid));
    return true;
}

// The result belongs to the builder, and the next call frees it even if that call fails. Null
// means no accounts or a failed step.
PSECURITY_DESCRIPTOR SecurityDescriptorBuilder::Build() {
    accessList_.reset();
    descriptor_.reset();
    if (accessEntries_.empty()) return nullptr;

    PACL acl = nullptr;
    const DWORD made =
        SetEntriesInAclW(static_cast<ULONG>(accessEntries_.size()), accessEntries_.data(), nullptr, &acl);
    if (made != ERROR_SUCCESS) {
        if (acl) LocalFree(acl);
        return nullptr;
    }
    accessList_.reset(acl);

    // Only the fixed header is allocated: the descriptor is in absolute form and refers to the
    // access list by pointer instead of containing it.
    descriptor_.reset(LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH));
    if (!descriptor_) return nullptr;
    // TRUE marks the access list as present and FALSE as set explicitly, not by default.
    if (!InitializeSecurityDescriptor(descriptor_.get(), SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(descriptor_.get(), TRUE, acl, FALSE)) {
        descriptor_.reset();
        return nullptr;
    }
    return descriptor_.get();
}

}  // namespace proxy
