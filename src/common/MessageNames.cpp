/*
 * Names a message by its top byte: a table covers the low kinds, a switch three others, and
 * hexadecimal text the rest.
 */
#include "common/MessageNames.h"

#include <msi.h>

#include <cstdio>
#include <iterator>

namespace proxy {

std::wstring MessageKindName(UINT messageType) {
    // Indexed by kind, so the order matters: 0x08000000 >> 24 is 8, ACTIONSTART.
    static const wchar_t* const kinds[] = {
        L"FATALEXIT",  L"ERROR",       L"WARNING",        L"USER",        L"INFO",       L"FILESINUSE",
        L"RESOLVESOURCE", L"OUTOFDISKSPACE", L"ACTIONSTART", L"ACTIONDATA", L"PROGRESS", L"COMMONDATA",
        L"INITIALIZE", L"TERMINATE",   L"SHOWDIALOG"};
    const UINT kind = messageType >> 24;
    if (kind < std::size(kinds)) return kinds[kind];
    // Shifting back leaves the low 24 bits zero, so style flags cannot prevent a match.
    switch (kind << 24) {
    case INSTALLMESSAGE_RMFILESINUSE: return L"RMFILESINUSE";
    case INSTALLMESSAGE_INSTALLSTART: return L"INSTALLSTART";
    case INSTALLMESSAGE_INSTALLEND: return L"INSTALLEND";
    default: {
        wchar_t text[16];
        std::swprintf(text, std::size(text), L"kind 0x%02X", kind);
        return text;
    }
    }
}

}  // namespace proxy
