#pragma once
// Case folding of ASCII letters only: what the C runtime's "C" locale does on
// Windows (measured: towlower leaves every other letter alone), so switch
// names and file names compare as the host has always compared them.

#include "base/WideText.h"

#include <algorithm>

namespace host {

inline proxy::WideText LowerAscii(proxy::WideText text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](proxy::WideChar c) { return c >= u'A' && c <= u'Z' ? proxy::WideChar(c - u'A' + u'a') : c; });
    return text;
}

inline proxy::WideText UpperAscii(proxy::WideText text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](proxy::WideChar c) { return c >= u'a' && c <= u'z' ? proxy::WideChar(c - u'a' + u'A') : c; });
    return text;
}

}  // namespace host
