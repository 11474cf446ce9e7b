#include "packager/EmbeddedUIDll.h"

#include "embeddedui/EmbeddedUIEntryPoints.h"

#include <algorithm>

namespace packager {

std::optional<std::wstring> EmbeddedUIDllFault(const ImageFacts& facts) {
    if (!facts.isImage) return L"is not a Windows DLL (no PE image)";
    if (!facts.isDll) return L"is a program, not a DLL";
    if (!facts.is32Bit)
        return L"is not a 32-bit x86 DLL: the installer loads the embedded-UI DLL into a 32-bit process, also for "
               L"64-bit packages";
    std::wstring missing;
    // The installer finds them with GetProcAddress by these names.
    for (const char* entry : embeddedui::kEntryPointNames)
        if (std::find(facts.exports.begin(), facts.exports.end(), entry) == facts.exports.end())
            missing += (missing.empty() ? L"" : L", ") + std::wstring(entry, entry + std::char_traits<char>::length(entry));
    if (!missing.empty())
        return L"does not export " + missing +
               L": the installer calls InitializeEmbeddedUI, EmbeddedUIHandler and ShutdownEmbeddedUI by these "
               L"undecorated names";
    return std::nullopt;
}

}  // namespace packager
