#pragma once
// The C interface's failure text of a session (null: the process-wide one), as a test reads it.

#include "uikit/uikit_c.h"

#include <string>

inline std::wstring LastFailure(uikit_session session) {
    wchar_t* text = nullptr;
    uikit_uint32 length = 0;
    if (uikit_last_failure(session, &text, &length) != UIKIT_OK) return L"(no failure text)";
    std::wstring copy(text, length);
    uikit_free(text);
    return copy;
}
