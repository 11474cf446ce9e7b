// What the progress page shows of an action's data message, from records as
// the installer sends them (seen under Wine: RegisterProduct's and
// PublishProduct's carry the product code alone, InstallFiles' their template).

#include "ActionData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct DataCase {
    const char* name;
    std::wstring formatted;             // the installer's text of the record
    std::vector<std::wstring> fields;   // fields 0 to the count
    std::wstring actionTemplate;        // field 3 of the action's start message
    std::wstring shown;
};

TEST(ActionData, ARecordIsReadThroughItsTemplateOrNotAtAll) {
    const std::wstring code = L"{D960D2AB-C216-4A2F-A6B9-DB8EED3A03C9}";
    const DataCase cases[] = {
        {"a record with its own template: the installer's text", L"File: app.ini,  Size: 26",
         {L"{{InstallFiles: }}File: [1],  Size: [6]", L"app.ini", L"", L"", L"", L"", L"26"}, L"File: [1],  Size: [6]",
         L"File: app.ini,  Size: 26"},
        {"a bare product code, its action without a template: nothing", L"1: " + code + L" ", {L"", code}, L"", L""},
        {"a bare user name and an empty one: nothing", L"1:  ", {L"", L""}, L"", L""},
        {"a bare record read through its action's template", L"1: app.ini 2: 26 ", {L"", L"app.ini", L"26"},
         L"Copying [1] ([2] bytes)", L"Copying app.ini (26 bytes)"},
        {"a field beyond the record reads empty", L"1: x ", {L"", L"x"}, L"[1]/[2]/[12]", L"x//"},
        {"brackets that name no field stay", L"1: x ", {L"", L"x"}, L"[1] [ProductName] [] [1", L"x [ProductName] [] [1"},
        {"no record texts at all", L"", {}, L"Feature: [1]", L"Feature: "},
    };
    for (const DataCase& c : cases)
        EXPECT_EQ(c.shown, wizard::ActionDataText(c.formatted, c.fields, c.actionTemplate)) << c.name;
}

}  // namespace
