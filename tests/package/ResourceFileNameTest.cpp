// The file names a package's MsiEmbeddedUI rows may give their files in the
// resource folder: plain names with an extension; every name that could
// leave the folder, open a device or not be created is refused with a reason
// that names the file and the rule.

#include "host/HostText.h"
#include "package/ResourceFileName.h"

#include <gtest/gtest.h>

#include <string>

using namespace package;
using namespace hosttest;
using proxy::WideText;
using proxy::Widen;

namespace {

// The names lie just inside the rules. 251 letters and ".dll" make 255 characters, the longest
// name accepted. CONFIG, COM10, com, LPT and nul2 begin like device names but are none, so a check
// by prefix would fail here. The last name is spelled in code units, which keeps its non-ASCII
// letter independent of the source file's encoding.
TEST(ResourceFileName, PlainNamesWithAnExtensionAreAccepted) {
    for (const WideText& name :
         {Widen("UI.dll"), Widen("strings.txt"), Widen("a.b.c"), Widen("CONFIG.dll"), Widen("COM10.dll"),
          Widen("com.dll"), Widen("LPT.txt"), Widen("nul2.txt"), Widen("~$x.tmp"), Widen(std::string(251, 'n') + ".dll"),
          WideText{0xDC, u'b', u'e', u'r', u'.', u'd', u'l', u'l'}})
        EXPECT_TRUE(CheckResourceFileName(name)) << Narrow(name);
}

struct RefusedName {
    const char* name;
    WideText fileName;
    // A part of the reason is enough, so the wording around it can change without touching the
    // table.
    const char* rule;  // what the reason must name
};

void PrintTo(const RefusedName& value, std::ostream* out) { *out << value.name; }

class RefusedResourceFileName : public ::testing::TestWithParam<RefusedName> {};

TEST_P(RefusedResourceFileName, RefusedWithTheRule) {
    const TableResult<void> checked = CheckResourceFileName(GetParam().fileName);
    ASSERT_FALSE(checked);
    EXPECT_TRUE(Mentions(checked.error().reason, GetParam().rule)) << Narrow(checked.error().reason);
    // The reason must also quote the name as it was given, or an author with several rows could
    // not tell which file is meant.
    EXPECT_NE(checked.error().reason.find(GetParam().fileName), WideText::npos) << Narrow(checked.error().reason);
}

// 252 letters and ".dll" make 256 characters, one more than allowed. Some names break two rules,
// and the row fixes which one must be told: CON has no extension either, yet its reason must speak
// of the device. A device name counts in any case, with an extension, and with spaces before the
// dot, as in "con  .txt".
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedResourceFileName,
    ::testing::Values(
        RefusedName{"Empty", Widen(""), "empty"},
        RefusedName{"LongerThan255", Widen(std::string(252, 'n') + ".dll"), "255"},
        RefusedName{"NoExtension", Widen("EmbeddedUI"), "no extension"},
        RefusedName{"OnlyAnExtension", Widen(".dll"), "no extension"},
        RefusedName{"Backslash", Widen("sub\\UI.dll"), "path separator"},
        RefusedName{"Slash", Widen("sub/UI.dll"), "path separator"},
        RefusedName{"ParentFolder", Widen(".."), "\"..\""},
        RefusedName{"DotsInside", Widen("UI..dll"), "\"..\""},
        RefusedName{"Drive", Widen("C:UI.dll"), "drive"},
        RefusedName{"Stream", Widen("UI.dll:hidden"), "stream"},
        RefusedName{"LessThan", Widen("a<b.dll"), "character"},
        RefusedName{"Pipe", Widen("a|b.dll"), "character"},
        RefusedName{"Wildcard", Widen("a*.dll"), "character"},
        RefusedName{"Quote", Widen("a\"b.dll"), "character"},
        RefusedName{"ControlCharacter", Widen("a\tb.dll"), "character"},
        RefusedName{"TrailingDot", Widen("UI.dll."), "dot or a space"},
        RefusedName{"TrailingSpace", Widen("UI.dll "), "dot or a space"},
        RefusedName{"DeviceCon", Widen("CON"), "device"},
        RefusedName{"DeviceNulWithExtension", Widen("nul.dll"), "device"},
        RefusedName{"DeviceAuxMixedCase", Widen("aUx.txt"), "device"},
        RefusedName{"DeviceCom1WithExtension", Widen("COM1.txt"), "device"},
        RefusedName{"DeviceLpt9", Widen("lpt9.dll"), "device"},
        RefusedName{"DeviceConsoleInput", Widen("CONIN$.txt"), "device"},
        RefusedName{"DeviceWithSpacesBeforeTheDot", Widen("con  .txt"), "device"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
