#pragma once
// The holder line for installer handles (MsiCloseHandle, 0 when empty).

#include "base/Holders.h"

#include <msi.h>
#include <msiquery.h>

namespace proxy {

namespace detail {
struct MsiTraits {
    using Type = MSIHANDLE;
    static MSIHANDLE Invalid() noexcept { return 0; }
    static void Close(MSIHANDLE value) noexcept { MsiCloseHandle(value); }
};
}  // namespace detail

using UniqueMsiHandle = UniqueAny<detail::MsiTraits>;

}  // namespace proxy
