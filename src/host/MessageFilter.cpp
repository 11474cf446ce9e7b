#include "host/MessageFilter.h"

namespace host {

bool MessageFilterSelects(std::optional<DWORD> filter, UINT messageType) {
    if (!filter) return true;
    const UINT kind = messageType >> 24;
    return kind < 32 && (*filter & (DWORD{1} << kind)) != 0;
}

}  // namespace host
