#pragma once
// The installer's UI levels (INSTALLUILEVEL, the low bits of a UI level), as
// one type for every program that speaks of them: the host, the packaging
// tool and the UI programs' kit.

#include <cstdint>

namespace embeddedui {

enum class UILevel : std::uint32_t { NoChange = 0, Default = 1, None = 2, Basic = 3, Reduced = 4, Full = 5 };

}  // namespace embeddedui
