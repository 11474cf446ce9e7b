#pragma once
// Case folding of ASCII letters only: what the C runtime's "C" locale does on
// Windows (measured: towlower leaves every other letter alone), so switch
// names and file names compare as the host has always compared them.

#include "base/WideText.h"

#include <algorithm>

namespace proxy {

inline WideText LowerAscii(WideText text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](WideChar c) { return c >= u'A' && c <= u'Z' ? WideChar(c - u'A' + u'a') : c; });
    return text;
}

inline WideText UpperAscii(WideText text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](WideChar c) { return c >= u'a' && c <= u'z' ? WideChar(c - u'a' + u'A') : c; });
    return text;
}

}  // namespace proxy
