#include "base/CurrentUser.h"

#include <sddl.h>

namespace proxy {

UniqueLocal CurrentTokenUser() noexcept {
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
    DWORD length = 0;
    if (!GetTokenInformation(token.get(), TokenUser, nullptr, 0, &length) &&
        GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return {};
    if (length == 0) return {};
    UniqueLocal user(LocalAlloc(LPTR, length));
    if (!user || !GetTokenInformation(token.get(), TokenUser, user.get(), length, &length)) return {};
    return user;
}

std::optional<std::wstring> CurrentUserSidText() {
    const UniqueLocal user = CurrentTokenUser();
    if (!user) return std::nullopt;
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(static_cast<TOKEN_USER*>(user.get())->User.Sid, &text)) return std::nullopt;
    const UniqueLocal owned(text);
    return std::wstring(text);
}

}  // namespace proxy
