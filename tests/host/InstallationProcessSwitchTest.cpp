// The switch the client starts the installation's process with: what the
// client writes is read back whole, and a word that is not a whole switch is
// refused with 1639 before anything is done.

#include "host/HostText.h"
#include "host/InstallationProcessSwitch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace host;
using namespace hosttest;
using proxy::Widen;

namespace {

// The three handoffs are an ordinary one, one with the log handle and clock at zero, and one with
// each field at the largest value its type holds. Zero is accepted for log and clock, while the
// table below has zero refused for the process id and the process handle.
TEST(InstallationProcessSwitch, WhatTheClientWritesIsReadBackWhole) {
    for (const InstallationProcessHandoff& handoff :
         {InstallationProcessHandoff{1234, 0x1C, 0x20, 98765},
          InstallationProcessHandoff{1, 4, 0, 0},
          InstallationProcessHandoff{UINT32_MAX, UINT64_MAX, UINT64_MAX, UINT64_MAX}}) {
        const proxy::WideText word = InstallationProcessSwitch(handoff);
        EXPECT_TRUE(IsInstallationProcessSwitch(word)) << Narrow(word);
        const Result<InstallationProcessHandoff> read = ReadInstallationProcessSwitch(word);
        // Asserted rather than expected, because the field checks below dereference the result.
        ASSERT_TRUE(read) << Narrow(word) << ": " << Narrow(read.error().reason);
        EXPECT_EQ(read->clientProcessId, handoff.clientProcessId);
        EXPECT_EQ(read->clientProcess, handoff.clientProcess);
        EXPECT_EQ(read->logFile, handoff.logFile);
        EXPECT_EQ(read->logClock, handoff.logClock);
    }
    // Pins the exact text, since the round trip above would still pass if writer and reader
    // changed together. Handles are written in decimal: 28 and 32 are the 0x1C and 0x20 of the
    // first handoff.
    EXPECT_EQ(Narrow(InstallationProcessSwitch({1234, 28, 32, 98765})),
              "/installation-process-of-client:pid=1234;process=28;log=32;clock=98765");
}

// The word is kept in ASCII and widened in the test; culprit is the part of the refusal's reason
// that tells one kind of mistake from another.
struct Malformed {
    const char* name;
    std::string word;
    const char* culprit;
};

void PrintTo(const Malformed& value, std::ostream* out) { *out << value.name; }

class MalformedInstallationProcessSwitch : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedInstallationProcessSwitch, IsRefusedWith1639) {
    const proxy::WideText word = Widen(GetParam().word);
    // Recognition has to succeed on a malformed word too: it looks at how the word begins, and the
    // full check is left to the reader. Otherwise a damaged switch would pass for a word of the
    // user's and never reach the 1639 refusal.
    ASSERT_TRUE(IsInstallationProcessSwitch(word));
    const Result<InstallationProcessHandoff> read = ReadInstallationProcessSwitch(word);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, ExitCode::BadCommandLine);
    EXPECT_TRUE(Mentions(read.error().reason, "is the host's own switch")) << Narrow(read.error().reason);
    EXPECT_TRUE(Mentions(read.error().reason, GetParam().culprit)) << Narrow(read.error().reason);
}

// Shared by the cases whose text does not fit the pattern of four named decimal fields in fixed
// order. Words that fit it but carry an unusable value get a reason of their own.
constexpr char kShape[] = "not of the form";

// The two overflow cases fail at different stages. 18446744073709551616 is 2^64, one more than a
// 64-bit field holds, so it counts as a wrong form. 4294967296 is 2^32, which still reads as a
// 64-bit number and is refused only afterwards, as a process id. The "clientele" case shows that a
// longer word with the same beginning is claimed as the switch and then refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedInstallationProcessSwitch,
    ::testing::Values(
        Malformed{"NameAlone", "/installation-process-of-client", "lacks the client's process"},
        Malformed{"NameWithAnotherEnding", "/installation-process-of-clientele", "lacks the client's process"},
        Malformed{"NoFields", "/installation-process-of-client:", kShape},
        Malformed{"FieldMissing", "/installation-process-of-client:pid=1;process=2;log=0", kShape},
        Malformed{"FieldsOutOfOrder", "/installation-process-of-client:process=2;pid=1;log=0;clock=0", kShape},
        Malformed{"FieldWithoutDigits", "/installation-process-of-client:pid=;process=2;log=0;clock=0", kShape},
        Malformed{"NegativeNumber", "/installation-process-of-client:pid=-1;process=2;log=0;clock=0", kShape},
        Malformed{"HexNumber", "/installation-process-of-client:pid=1;process=0x1C;log=0;clock=0", kShape},
        Malformed{"SomethingAfterTheLast", "/installation-process-of-client:pid=1;process=2;log=0;clock=0;", kShape},
        Malformed{"SpaceInside", "/installation-process-of-client:pid=1; process=2;log=0;clock=0", kShape},
        Malformed{"NumberBeyond64Bits",
                  "/installation-process-of-client:pid=1;process=18446744073709551616;log=0;clock=0", kShape},
        Malformed{"ProcessIdZero", "/installation-process-of-client:pid=0;process=2;log=0;clock=0",
                  "the client's process id is not one"},
        Malformed{"ProcessIdBeyond32Bits", "/installation-process-of-client:pid=4294967296;process=2;log=0;clock=0",
                  "the client's process id is not one"},
        Malformed{"NoProcessHandle", "/installation-process-of-client:pid=1;process=0;log=0;clock=0",
                  "no handle of the client's process"}),
    [](const auto& info) { return std::string(info.param.name); });

// The near misses are a shorter word with the same beginning, the full switch without its slash,
// and the full switch with a dash in its place. The empty word must be answered with false as
// well.
TEST(InstallationProcessSwitch, UserWordsAreNotIt) {
    for (const char* word : {"/i", "/installation", "installation-process-of-client:pid=1;process=2;log=0;clock=0",
                             "-installation-process-of-client:pid=1;process=2;log=0;clock=0", ""})
        EXPECT_FALSE(IsInstallationProcessSwitch(Widen(word))) << word;
}

}  // namespace
