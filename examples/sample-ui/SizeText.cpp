#include "SizeText.h"

#include "Text.h"

namespace wizard {

namespace {

// n / d rounded to the nearest whole number, halves up; n and d not negative.
std::int64_t Rounded(std::int64_t n, std::int64_t d) { return n / d + (n % d >= d - n % d ? 1 : 0); }

}  // namespace

std::wstring SizeText(std::int64_t bytes, const SizeWords& words) {
    if (bytes < 0) bytes = 0;
    constexpr std::int64_t kKb = 1024, kMb = kKb * 1024, kGb = kMb * 1024;
    if (bytes > 0 && bytes < kKb) return words.underKb;
    if (const std::int64_t kb = Rounded(bytes, kKb); kb < 1024) return Format(words.kb, {std::to_wstring(kb)});
    // Tenths of the unit, so that 1023.96 MB reads 1 GB rather than 1024 MB.
    const bool inGb = Rounded(bytes, kMb) >= 1024;
    const std::int64_t unit = inGb ? kGb : kMb;
    const std::int64_t tenths = bytes / unit < 100 ? Rounded(bytes * 10 / kKb, unit / kKb) : Rounded(bytes, unit) * 10;
    std::wstring number = std::to_wstring(tenths / 10);
    if (tenths % 10 != 0) number += words.decimal + std::to_wstring(tenths % 10);
    return Format(inGb ? words.gb : words.mb, {number});
}

}  // namespace wizard
