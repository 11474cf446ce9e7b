#pragma once
// Sizes as a person reads them: "less than 1 KB", "221 KB", "2.4 MB",
// "67 GB", in the words and with the decimal separator of the wizard's
// language. Plain C++ without Windows, so that it is also tested natively.

#include <cstdint>
#include <string>

namespace wizard {

// The words of a language (a %1 in each unit's pattern is the number).
struct SizeWords {
    const wchar_t* underKb;   // a size above 0 and under 1 KB
    const wchar_t* kb;
    const wchar_t* mb;
    const wchar_t* gb;
    const wchar_t* decimal;   // the decimal separator
};

// The size of bytes (not negative) in the largest unit whose rounded number
// stays below 1024: whole kilobytes; megabytes and gigabytes with one decimal
// below 100 (a decimal of 0 is left out). 0 is "0 KB": nothing at all is not
// a size under a kilobyte.
std::wstring SizeText(std::int64_t bytes, const SizeWords& words);

}  // namespace wizard
