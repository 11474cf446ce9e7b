// A package's texts file over the wizard's built-in texts: what can be used
// is used, every other line is a problem to log, the built-in text fills the gaps.

#include "TextTable.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

namespace {

using wizard::TextTable;
namespace text = wizard::text;

// Texts files, given as byte strings, are loaded into a TextTable and looked up in three ways: by
// the built-in text itself, by key name and by path index. Load returns a message for a line it
// cannot use and carries on with the next, so one bad line does not cost the others. Loads on the
// same table add up: a later one replaces the keys it names and leaves the earlier replacements of
// other keys.
TEST(TextTable, TheKeysAreUniqueAndUntouchedTablesShowTheBuiltInTexts) {
    std::set<std::string> keys;
    // insert reports false in second when the key is already in the set, so a duplicate fails here
    // by name.
    for (const text::TextKey& key : text::kTextKeys) EXPECT_TRUE(keys.insert(key.key).second) << key.key;
    const TextTable table;
    // Every path's texts, field by field, as Strings.h has them.
    for (std::size_t path = 0; path < std::size(text::kPathTexts); ++path) {
        const text::PathTexts shown = table.Path(path), builtIn = text::kPathTexts[path];
        // The characters are compared, not the addresses, so the table is free to hand out copies.
        // The fields are listed by hand: one added to PathTexts goes unchecked until it gets a
        // line here.
        EXPECT_STREQ(shown.readyTitle, builtIn.readyTitle) << path;
        EXPECT_STREQ(shown.readyButton, builtIn.readyButton) << path;
        EXPECT_STREQ(shown.progressTitle, builtIn.progressTitle) << path;
        EXPECT_STREQ(shown.verb, builtIn.verb) << path;
        EXPECT_STREQ(shown.doneTitle, builtIn.doneTitle) << path;
        EXPECT_STREQ(shown.doneText, builtIn.doneText) << path;
        EXPECT_STREQ(shown.cancelledTitle, builtIn.cancelledTitle) << path;
        EXPECT_STREQ(shown.failedTitle, builtIn.failedTitle) << path;
    }
    EXPECT_STREQ(table(text::kNext), text::kNext);
    EXPECT_STREQ(table.ByKey("LicenseAccept"), text::kLicenseAccept);
    EXPECT_STREQ(table.Path(5).readyButton, L"&Remove");
    // A key nobody defined gives a null pointer rather than an empty text, so a caller of ByKey
    // has to check before using the result.
    EXPECT_EQ(table.ByKey("NoSuchKey"), nullptr);
}

TEST(TextTable, EachLineIsUsedOrReported) {
    struct Case {
        const char* name;
        std::string file;
        // This need not be the key in the file. For a misspelt key the case looks at Next, to see
        // that the bad line left it alone.
        const char* key;           // the key looked at afterwards
        const wchar_t* shown;      // what it shows then
        std::wstring problem;      // the one problem reported, empty for none
    };
    const Case cases[] = {
        {"a plain replacement", "Next=&Weiter >\n", "Next", L"&Weiter >", L""},
        {"spaces around key and value", "  Next \t=  &Weiter >  \n", "Next", L"&Weiter >", L""},
        {"CRLF line ends", "Back=< &Zur\xC3\xBC" "ck\r\nNext=&Weiter >\r\n", "Back", L"< &Zur\u00FCck", L""},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBFNext=&Weiter >\n", "Next", L"&Weiter >", L""},
        {"no new line at the end", "Next=&Weiter >", "Next", L"&Weiter >", L""},
        {"comments and blank lines", "# the German texts\n; also a comment\n\nNext=&Weiter >\n", "Next", L"&Weiter >", L""},
        {"escapes", "WelcomeText=a\\nb\\tc\\\\d\\s\n", "WelcomeText", L"a\nb\tc\\d ", L""},
        {"the last of two lines wins", "Next=A\nNext=B\n", "Next", L"B", L""},
        {"an equals sign in the value", "Next=a=b\n", "Next", L"a=b", L""},
        {"the placeholders the text fills", "WelcomeText=%3: %1 %2\n", "WelcomeText", L"%3: %1 %2", L""},
        {"fewer placeholders than filled", "WelcomeText=Hallo %1\n", "WelcomeText", L"Hallo %1", L""},
        {"a path's text", "Install.ReadyButton=&Installieren\n", "Install.ReadyButton", L"&Installieren", L""},
        {"a script beyond Latin", "WelcomeTitle=\xE3\x82\x88\xE3\x81\x86\xE3\x81\x93\xE3\x81\x9D\n", "WelcomeTitle",
         L"\u3088\u3046\u3053\u305D", L""},
        {"an unknown key", "Nxet=Weiter\n", "Next", text::kNext, L"line 1: unknown key Nxet"},
        {"a key read no more names the one that replaced it", "DiskLine=%1\tbesoin %2 Ko\tlibre %3 Ko\n",
         "DiskSpaceLine", text::kDiskSpaceLine,
         L"line 1: DiskLine is read no more: sizes come with their unit now; DiskSpaceLine replaces it"},
        {"a line that is not key=value", "\nNext Weiter\n", "Next", text::kNext, L"line 2: not Key=Value"},
        {"a placeholder the code does not fill", "Next=Weiter %1\n", "Next", text::kNext,
         L"line 1: Next: placeholder %1 is not filled here (none is)"},
        {"a placeholder beyond those filled", "WelcomeText=%1 %4\n", "WelcomeText", text::kWelcomeText,
         L"line 1: WelcomeText: placeholder %4 is not filled here (up to %3)"},
        {"invalid UTF-8 in the value", "Next=Weiter \xC3\n", "Next", text::kNext, L"line 1: not valid UTF-8"},
        {"an overlong UTF-8 form", "Next=\xC0\xAF\n", "Next", text::kNext, L"line 1: not valid UTF-8"},
        {"a UTF-8 surrogate", "Next=\xED\xA0\x80\n", "Next", text::kNext, L"line 1: not valid UTF-8"},
        {"an unknown escape", "Next=a\\qb\n", "Next", text::kNext, L"line 1: Next: unknown escape \\q"},
        {"a backslash at the end", "Next=a\\\n", "Next", text::kNext, L"line 1: Next: unknown escape \\"},
        {"an empty value", "Next=\n", "Next", text::kNext, L"line 1: Next: empty text"},
        {"UTF-16 is not UTF-8", std::string("\xFF\xFEN\0e\0x\0t\0=\0A\0", 14), "Next", text::kNext,
         L"line 1: not valid UTF-8"},
        {"a missing key keeps the built-in text", "Back=Zur\xC3\xBC" "ck\n", "Next", text::kNext, L""},
    };
    for (const Case& c : cases) {
        // A fresh table for each case keeps one case's replacements from hiding a missing one in
        // the next.
        TextTable table;
        const std::vector<std::wstring> problems = table.Load(c.file);
        EXPECT_STREQ(table.ByKey(c.key), c.shown) << c.name;
        if (c.problem.empty()) EXPECT_TRUE(problems.empty()) << c.name << ": " << (problems.empty() ? "" : "a problem");
        else EXPECT_EQ(problems, std::vector<std::wstring>{c.problem}) << c.name;
    }
}

TEST(TextTable, TheGoodLinesOfABrokenFileAreUsed) {
    TextTable table;
    const auto problems = table.Load("Next=&Weiter >\nbroken line\nNxet=x\nBack=\xFF\nCancel=Abbrechen\n");
    // The three are the line without an equals sign, the unknown key Nxet and the value that is
    // not valid UTF-8. The lines before and after them still take effect.
    EXPECT_EQ(problems.size(), 3u);
    EXPECT_STREQ(table(text::kNext), L"&Weiter >");
    EXPECT_STREQ(table(text::kCancel), L"Abbrechen");
    EXPECT_STREQ(table(text::kBack), text::kBack);
    // A second file (the plain one under the language's) fills only what it names.
    EXPECT_TRUE(table.Load("Back=Zur\xC3\xBC" "ck\n").empty());
    // Back was refused in the first file and is filled by the second, while Next keeps what the
    // first one gave it.
    EXPECT_STREQ(table(text::kBack), L"Zur\u00FCck");
    EXPECT_STREQ(table(text::kNext), L"&Weiter >");
}

TEST(TextTable, PathTextsAreReplacedPathByPath) {
    // Install and Upgrade share the same built-in button text: each key replaces only its own.
    TextTable table;
    EXPECT_TRUE(table.Load("Upgrade.ReadyButton=&Aktualisieren\nRemove.DoneText=%1 ist entfernt.\n").empty());
    // Paths are reached by index here and by name in the file: 0 is Install, 1 is Upgrade and 5 is
    // Remove.
    EXPECT_STREQ(table.Path(0).readyButton, L"&Install");
    EXPECT_STREQ(table.Path(1).readyButton, L"&Aktualisieren");
    EXPECT_STREQ(table.Path(5).doneText, L"%1 ist entfernt.");
    // Only DoneText was replaced for this path, so its other texts must still be the built-in
    // ones.
    EXPECT_STREQ(table.Path(5).failedTitle, L"Removal failed");
}

}  // namespace
