#pragma once
// The installer's UI levels (INSTALLUILEVEL) the host is run at.

#include <cstdint>

namespace host {

enum class UILevel : std::uint32_t { None = 2, Basic = 3, Reduced = 4, Full = 5 };

}  // namespace host
