#pragma once
// What the progress page shows of an action's data message. The installer
// formats a data record that carries its own template (field 0); one without
// it is to be read through the template of its action's start message (that
// record's field 3). Without either the fields are bare values (a product
// code, a user name) that say nothing to a reader, and nothing is shown.
// Plain C++ without Windows.

#include <string>
#include <vector>

namespace wizard {

// formatted: the installer's text of the record; fields: the record's fields
// 0 to its count; actionTemplate: field 3 of the action's start message.
std::wstring ActionDataText(const std::wstring& formatted, const std::vector<std::wstring>& fields,
                            const std::wstring& actionTemplate);

}  // namespace wizard
