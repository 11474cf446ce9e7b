#include "services/EchoServices.h"

#include "base/WideText.h"

#include <atomic>

namespace proxy {
namespace {
std::atomic<MSIHANDLE> storedInstallHandle{0};
}

// A null array, or one whose first pointer is the terminating null, gives an empty text.
WideText EchoFirst(const WideChar* const* texts) { return texts && texts[0] ? WideText(texts[0]) : WideText(); }

WideText EchoWithNumber(const WideText& text, std::int32_t number) { return text + DecimalText(number); }

TextPair EchoPairWithNumber(std::int32_t number, const WideText& first, const WideText& second) {
    const WideText suffix = DecimalText(number);
    return {first + suffix, second + suffix};
}

void StoreInstallHandle(MSIHANDLE install) noexcept { storedInstallHandle = install; }

MSIHANDLE GetInstallHandle() { return storedInstallHandle; }

}  // namespace proxy
