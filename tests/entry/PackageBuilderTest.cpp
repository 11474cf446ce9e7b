/*
 * Builds a package with one property and reads it back through the installer API under the same
 * name.
 */
#include "support/PackageBuilder.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(PackageBuilder, OpensARealPackageWithItsProperties) {
    Package package = PackageBuilder().Property(L"Greeting", L"hello").Open();
    wchar_t value[64] = {};
    DWORD size = 64;
    ASSERT_EQ(ERROR_SUCCESS, MsiGetPropertyW(package.Handle(), L"Greeting", value, &size));
    EXPECT_STREQ(L"hello", value);
}
