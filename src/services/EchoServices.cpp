#include "services/EchoServices.h"

#include "common/WideText.h"

#include <atomic>

namespace proxy {
namespace {
std::atomic<MSIHANDLE> storedInstallHandle{0};
}

std::wstring EchoFirst(const wchar_t* const* texts) { return texts && texts[0] ? texts[0] : L""; }

std::wstring EchoWithNumber(const std::wstring& text, std::int32_t number) { return text + DecimalText(number); }

TextPair EchoPairWithNumber(std::int32_t number, const std::wstring& first, const std::wstring& second) {
    const std::wstring suffix = DecimalText(number);
    return {first + suffix, second + suffix};
}

void StoreInstallHandle(MSIHANDLE install) noexcept { storedInstallHandle = install; }

MSIHANDLE GetInstallHandle() { return storedInstallHandle; }

}  // namespace proxy
