/*
 * Checks what SecurityDescriptorBuilder makes by reading it back through the Windows security
 * calls, and checks the mapping from account types to trustee types. The tests give SID texts to
 * AddAccount and pass the result of Build to ExpectGrants, which has DaclOf check the descriptor's
 * shape and then compares the access entries with the expected accounts by position. DaclBytes
 * copies the raw list instead, for comparing two builds. The descriptors are examined while their
 * builder is still in scope.
 */
#include "tempfiles/SecurityDescriptorBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Grant {
    WELL_KNOWN_SID_TYPE account;
    ACCESS_MASK mask;
    BYTE aceType;
    BYTE aceFlags;
};

// Makes the expected SID from its well-known type, so the comparison does not depend on the
// builder's reading of SID texts. A failed creation also answers false.
bool SidIs(PSID sid, WELL_KNOWN_SID_TYPE account) {
    BYTE expected[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof expected;
    return CreateWellKnownSid(account, nullptr, expected, &size) && EqualSid(sid, expected);
}

// The DACL of an in-memory descriptor, checked to be all there is.
PACL DaclOf(PSECURITY_DESCRIPTOR descriptor) {
    EXPECT_TRUE(IsValidSecurityDescriptor(descriptor));
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    EXPECT_TRUE(GetSecurityDescriptorControl(descriptor, &control, &revision));
    EXPECT_EQ(SECURITY_DESCRIPTOR_REVISION, revision);
    // Absolute, not defaulted, nothing but the DACL.
    EXPECT_EQ(SE_DACL_PRESENT, control);
    PSID owner = nullptr, group = nullptr;
    BOOL defaulted = TRUE;
    EXPECT_TRUE(GetSecurityDescriptorOwner(descriptor, &owner, &defaulted));
    EXPECT_EQ(nullptr, owner);
    EXPECT_TRUE(GetSecurityDescriptorGroup(descriptor, &group, &defaulted));
    EXPECT_EQ(nullptr, group);

    BOOL present = FALSE;
    PACL dacl = nullptr;
    EXPECT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted));
    EXPECT_TRUE(present);
    EXPECT_FALSE(defaulted);
    // Points into the descriptor, not to a copy, so it lasts no longer than the descriptor does.
    // The checks above do not end the function, so null can come back and both callers test for
    // it.
    return dacl;
}

void ExpectGrants(PSECURITY_DESCRIPTOR descriptor, const std::vector<WELL_KNOWN_SID_TYPE>& accounts) {
    ASSERT_NE(nullptr, descriptor);
    const PACL dacl = DaclOf(descriptor);
    ASSERT_NE(nullptr, dacl);
    // Must come before the loop: it keeps the indexes given to GetAce inside the list and catches
    // extra entries.
    ASSERT_EQ(accounts.size(), dacl->AceCount);
    for (DWORD i = 0; i < accounts.size(); ++i) {
        SCOPED_TRACE(i);
        void* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, &ace));
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, allowed->Header.AceType);
        EXPECT_EQ(0, allowed->Header.AceFlags) << "no inheritance flags";
        EXPECT_EQ(static_cast<ACCESS_MASK>(GENERIC_ALL), allowed->Mask);
        // SidStart is just the first DWORD of the SID; the rest follows it inside the entry, so
        // its address serves as the SID pointer.
        EXPECT_TRUE(SidIs(const_cast<DWORD*>(&allowed->SidStart), accounts[i]));
    }
}

std::vector<BYTE> DaclBytes(PSECURITY_DESCRIPTOR descriptor) {
    const PACL dacl = DaclOf(descriptor);
    if (!dacl) return {};
    const auto* first = reinterpret_cast<const BYTE*>(dacl);
    return std::vector<BYTE>(first, first + dacl->AclSize);
}

// Ties the text given to the builder to the type from which SidIs makes the expected SID; both
// must name the same account.
struct Account {
    const wchar_t* sid;
    WELL_KNOWN_SID_TYPE account;
};
const Account kLocalSystem{L"S-1-5-18", WinLocalSystemSid};
const Account kAdministrators{L"S-1-5-32-544", WinBuiltinAdministratorsSid};

TEST(SecurityDescriptorBuilder, GrantsFullAccessToEachAccountInTheOrderItCame) {
    const struct {
        const char* name;
        std::vector<Account> accounts;
    } cases[] = {
        // The system temporary folder's descriptor.
        {"LocalSystem, then Administrators", {kLocalSystem, kAdministrators}},
        {"Administrators, then LocalSystem", {kAdministrators, kLocalSystem}},
        {"one account", {kAdministrators}},
        // Enough accounts for the lists to grow several times: every entry must
        // still point at its own SID afterwards.
        {"many accounts",
         {kLocalSystem, kAdministrators, {L"S-1-1-0", WinWorldSid}, {L"S-1-5-32-545", WinBuiltinUsersSid},
          {L"S-1-5-19", WinLocalServiceSid}, {L"S-1-5-20", WinNetworkServiceSid},
          {L"S-1-5-11", WinAuthenticatedUserSid}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        proxy::SecurityDescriptorBuilder builder;
        // Filled in the order of the AddAccount calls, because ExpectGrants compares by position:
        // the first two cases differ in order alone.
        std::vector<WELL_KNOWN_SID_TYPE> expected;
        for (const Account& account : c.accounts) {
            EXPECT_TRUE(builder.AddAccount(account.sid)) << testing::PrintToString(std::wstring(account.sid));
            expected.push_back(account.account);
        }
        ExpectGrants(builder.Build(), expected);
    }
}

TEST(SecurityDescriptorBuilder, RefusedAccountsLeaveTheBuilderAsItWas) {
    const wchar_t* refused[] = {
        L"", L"S-1-x-18", L"not a sid", L"1-5-18", L"S-",
        L"S-1-5-21-1-2-3-4242",  // well formed, but no account of this machine
    };
    for (const wchar_t* sid : refused) {
        SCOPED_TRACE(testing::Message() << "sid: " << sid);
        proxy::SecurityDescriptorBuilder builder;
        // Each text is tried on an empty builder and again between two good accounts. The final
        // list must hold exactly those two, so a half-added entry would show as a wrong count or
        // SID.
        EXPECT_FALSE(builder.AddAccount(sid));
        EXPECT_EQ(nullptr, builder.Build()) << "nothing accepted yet";
        EXPECT_TRUE(builder.AddAccount(L"S-1-5-18"));
        EXPECT_FALSE(builder.AddAccount(sid));
        EXPECT_TRUE(builder.AddAccount(L"S-1-5-32-544"));
        ExpectGrants(builder.Build(), {WinLocalSystemSid, WinBuiltinAdministratorsSid});
    }
}

TEST(SecurityDescriptorBuilder, BuildWithoutAccountsGivesNull) {
    proxy::SecurityDescriptorBuilder builder;
    EXPECT_EQ(nullptr, builder.Build());
    EXPECT_EQ(nullptr, builder.Build());
}

TEST(SecurityDescriptorBuilder, BuildingAgainGivesTheSameContent) {
    proxy::SecurityDescriptorBuilder builder;
    ASSERT_TRUE(builder.AddAccount(L"S-1-5-18"));
    ASSERT_TRUE(builder.AddAccount(L"S-1-5-32-544"));
    PSECURITY_DESCRIPTOR first = builder.Build();
    ASSERT_NE(nullptr, first);
    // Copied now, so that the comparison does not rely on the first descriptor's memory lasting
    // past the second Build.
    const std::vector<BYTE> firstDacl = DaclBytes(first);

    PSECURITY_DESCRIPTOR second = builder.Build();
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(firstDacl, DaclBytes(second));
    ExpectGrants(second, {WinLocalSystemSid, WinBuiltinAdministratorsSid});

    // An account added between builds shows in the next one only.
    ASSERT_TRUE(builder.AddAccount(L"S-1-1-0"));
    ExpectGrants(builder.Build(), {WinLocalSystemSid, WinBuiltinAdministratorsSid, WinWorldSid});
}

TEST(TrusteeTypeFor, MapsAccountTypesAndFallsBackToUnknown) {
    // The account is an int so that the table can hold 0 and 99, which no SID_NAME_USE enumerator
    // has. SidTypeLabel has no matching trustee type, so it must fall back as well.
    const struct {
        int account;
        TRUSTEE_TYPE trustee;
    } cases[] = {
        {SidTypeUser, TRUSTEE_IS_USER},
        {SidTypeGroup, TRUSTEE_IS_GROUP},
        {SidTypeDomain, TRUSTEE_IS_DOMAIN},
        {SidTypeAlias, TRUSTEE_IS_ALIAS},
        {SidTypeWellKnownGroup, TRUSTEE_IS_WELL_KNOWN_GROUP},
        {SidTypeDeletedAccount, TRUSTEE_IS_DELETED},
        {SidTypeInvalid, TRUSTEE_IS_INVALID},
        {SidTypeUnknown, TRUSTEE_IS_UNKNOWN},
        {SidTypeComputer, TRUSTEE_IS_COMPUTER},
        {SidTypeLabel, TRUSTEE_IS_UNKNOWN},
        {0, TRUSTEE_IS_UNKNOWN},
        {99, TRUSTEE_IS_UNKNOWN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.trustee, proxy::TrusteeTypeFor(static_cast<SID_NAME_USE>(c.account))) << "account " << c.account;
}

}  // namespace
