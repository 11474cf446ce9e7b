// The folders a costed UI phase leaves at costing's defaults, which the
// hand-off leaves to the execution's own actions, against those a user chose.

#include "host/CostedFolders.h"

#include <gtest/gtest.h>

namespace {

using host::CostedFolders;
using host::DirectoryRow;
using proxy::Widen;
using proxy::WideText;
using proxy::WideTextList;
using Values = std::map<WideText, WideText>;

WideText W(const char* text) { return Widen(text); }

// The sample's shape: TARGETDIR, the system's ProgramFilesFolder, the product's folder and a folder in it.
const std::vector<DirectoryRow> kRows = {
    {W("TARGETDIR"), W(""), W("SourceDir")},
    {W("ProgramFilesFolder"), W("TARGETDIR"), W("PFiles")},
    {W("INSTALLDIR"), W("ProgramFilesFolder"), W("CORVEL~1|Corvel Fixture:Source")},
    {W("BIN"), W("INSTALLDIR"), W("bin")},
    {W("SAME"), W("INSTALLDIR"), W(".")},
};
// What the session held before the UI phase. A value found here is its folder's default as it
// stands, so ProgramFilesFolder is compared with this path and not with one built from TARGETDIR
// and PFiles.
const Values kOpened = {{W("ProgramFilesFolder"), W("C:\\Program Files (x86)\\")}};

// One finished UI phase: the properties it left, and the names expected back, in the order of
// kRows.
struct Case {
    const char* name;
    Values after;
    WideTextList costed;
};

TEST(CostedFolders, CostingsDefaultsAreTheCostingsAndAChosenFolderIsNot) {
    // Defaults build up along the parents: TARGETDIR takes ROOTDRIVE, INSTALLDIR adds the long
    // name between | and : to ProgramFilesFolder, and SAME, whose name is a dot, takes its
    // parent's path.
    const Values costed = {{W("ROOTDRIVE"), W("C:\\")},
                           {W("TARGETDIR"), W("C:\\")},
                           {W("ProgramFilesFolder"), W("C:\\Program Files (x86)\\")},
                           {W("INSTALLDIR"), W("C:\\Program Files (x86)\\Corvel Fixture\\")},
                           {W("BIN"), W("C:\\Program Files (x86)\\Corvel Fixture\\bin\\")},
                           {W("SAME"), W("C:\\Program Files (x86)\\Corvel Fixture\\")}};
    Values chosen = costed;
    chosen[W("INSTALLDIR")] = W("D:\\Elsewhere\\");
    // BIN still lies in its parent's new folder, yet is not expected: it is measured against the
    // default path ending in Corvel Fixture\bin\, not against INSTALLDIR's present value.
    chosen[W("BIN")] = W("D:\\Elsewhere\\bin\\");
    chosen[W("SAME")] = W("D:\\Elsewhere\\");
    Values otherCase = costed;
    otherCase[W("INSTALLDIR")] = W("c:\\program files (x86)\\CORVEL FIXTURE");
    // ProgramFilesFolder still equals its value in kOpened, so it alone is expected.
    Values notCosted = {{W("ROOTDRIVE"), W("C:\\")}, {W("ProgramFilesFolder"), W("C:\\Program Files (x86)\\")}};
    const Case cases[] = {
        {"every folder at its default", costed,
         {W("TARGETDIR"), W("ProgramFilesFolder"), W("INSTALLDIR"), W("BIN"), W("SAME")}},
        {"a folder the user chose, and the folders in it", chosen, {W("TARGETDIR"), W("ProgramFilesFolder")}},
        {"the default in other case, without its last backslash", otherCase,
         {W("TARGETDIR"), W("ProgramFilesFolder"), W("INSTALLDIR"), W("BIN"), W("SAME")}},
        {"a session not costed: nothing set, nothing listed", notCosted, {W("ProgramFilesFolder")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.costed, CostedFolders(kRows, kOpened, c.after));
    }
}

TEST(CostedFolders, AFolderSetBeforeTheUIPhaseIsItsOwnDefaultAndALoopHasNone) {
    const std::vector<DirectoryRow> rows = {
        {W("TARGETDIR"), W("TARGETDIR"), W("SourceDir")},
        {W("INSTALLDIR"), W("TARGETDIR"), W("Product")},
        {W("LOOP_A"), W("LOOP_B"), W("a")},
        {W("LOOP_B"), W("LOOP_A"), W("b")},
        {W("ORPHAN"), W("MISSING"), W("o")},
    };
    // The command line named INSTALLDIR: that value is its default, whatever the parent says.
    const Values before = {{W("INSTALLDIR"), W("E:\\Given\\")}};
    // The last three hold plausible paths, but LOOP_A and LOOP_B name each other as parent and
    // MISSING has no row, so there is no default to match. TARGETDIR naming itself is a root, not
    // a loop.
    const Values after = {{W("ROOTDRIVE"), W("C:\\")},       {W("TARGETDIR"), W("C:\\")},
                          {W("INSTALLDIR"), W("E:\\Given\\")}, {W("LOOP_A"), W("C:\\a\\")},
                          {W("LOOP_B"), W("C:\\b\\")},       {W("ORPHAN"), W("C:\\o\\")}};
    EXPECT_EQ((WideTextList{W("TARGETDIR"), W("INSTALLDIR")}), CostedFolders(rows, before, after));
}

}  // namespace
