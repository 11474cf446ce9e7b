/*
 * Strips a leading bracketed prefix up to the last ]: "[a][b]Copy" becomes "Copy".
 */
#include "WineQuirks.h"

namespace wizard {

std::wstring ReadableActionName(std::wstring title) {
    if (const std::size_t end = title.rfind(L']'); !title.empty() && title.front() == L'[' && end != std::wstring::npos)
        title.erase(0, end + 1);
    return title;
}

}  // namespace wizard
