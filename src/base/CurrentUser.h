#pragma once
// The account the process runs as, read from its token.

#include "base/Holders.h"

#include <optional>
#include <string>

namespace proxy {

// The token's TOKEN_USER block (its Sid member names the account), or an
// empty holder when the token cannot be read.
UniqueLocal CurrentTokenUser() noexcept;

// The account's SID as text (S-1-5-...), or nullopt.
std::optional<std::wstring> CurrentUserSidText();

}  // namespace proxy
