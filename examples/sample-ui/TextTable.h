#pragma once
// The wizard's texts: the built-in English of Strings.h, with what a
// package's texts file replaces.
//
// A texts file is UTF-8 (a byte-order mark is allowed), one "Key=Value" a
// line, LF or CRLF. Blank lines and lines that start with # or ; are
// comments. Spaces around the key and the value are dropped. In the value,
// \n is a new line, \t a tab, \\ a backslash, \s a space (to keep one at an
// end); %1 to %9 are filled by the wizard, and a value may use only the
// placeholders its built-in text uses. What cannot be used (a line without
// "=", an unknown key, an unknown escape or placeholder, invalid UTF-8, an
// empty value) is skipped with a problem; the built-in text stays.

#include "Strings.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wizard {

class TextTable {
public:
    TextTable();

    // Replaces the texts the file's bytes give; answers what it could not use,
    // one line each ("line 3: ..."), to be logged.
    std::vector<std::wstring> Load(std::string_view bytes);

    // The text shown for one of Strings.h's named texts.
    const wchar_t* operator()(const wchar_t* builtIn) const;
    // The texts of a path (Activation.h's Path, as an index into kPathTexts).
    text::PathTexts Path(std::size_t path) const;
    // The text of a key; nullptr for a key that does not exist.
    const wchar_t* ByKey(std::string_view key) const;

private:
    std::vector<std::wstring> texts_;  // by index of text::kTextKeys
};

}  // namespace wizard
