/*
 * Picks the best text control the system offers and fills it with the license. LicenseViewClass
 * comes first, as its class name is needed to create the control; FillLicenseView then asks the
 * control for its class again to learn whether it can take RTF.
 */
#include "LicenseView.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <string>

namespace wizard {

namespace {

LRESULT CALLBACK ReadOnlyTextProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    // Without DLGC_HASSETSEL the dialog does not select the whole text when Tab brings the focus
    // here.
    if (message == WM_GETDLGCODE)
        return DefSubclassProc(window, message, wParam, lParam) & ~(DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_HASSETSEL);
    if (message == WM_NCDESTROY) RemoveWindowSubclass(window, &ReadOnlyTextProc, 0);
    return DefSubclassProc(window, message, wParam, lParam);
}

// EM_STREAMIN's reader: the bytes of an RTF document, piece by piece.
struct RtfSource {
    const std::string* bytes;
    std::size_t at = 0;
};
DWORD CALLBACK ReadRtf(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
    auto* source = reinterpret_cast<RtfSource*>(cookie);
    // The last piece may be short; the call after it gives 0 bytes, which ends the stream.
    const std::size_t count = std::min(static_cast<std::size_t>(wanted), source->bytes->size() - source->at);
    std::copy_n(source->bytes->data() + source->at, count, buffer);
    source->at += count;
    *given = static_cast<LONG>(count);
    return 0;
}

}  // namespace

const wchar_t* LicenseViewClass() {
    // The library is left loaded because the window class lives in it.
    if (LoadLibraryW(L"Msftedit.dll")) return MSFTEDIT_CLASS;
    if (LoadLibraryW(L"Riched20.dll")) return RICHEDIT_CLASSW;
    return WC_EDITW;
}

void GiveKeysBack(HWND control) { SetWindowSubclass(control, &ReadOnlyTextProc, 0, 0); }

std::optional<int> FillLicenseView(HWND control, const License& license) {
    wchar_t className[64] = {};
    GetClassNameW(control, className, 64);
    const bool rich = std::wstring(className) != WC_EDITW;
    SendMessageW(control, rich ? EM_EXLIMITTEXT : EM_SETLIMITTEXT, 0, static_cast<LPARAM>(2 * kLicenseLimit));
    if (license.rtf && !rich) return std::nullopt;
    if (license.rtf) {
        // A local is enough: SendMessageW returns only after the whole stream has been read.
        RtfSource source{&license.rtfBytes};
        EDITSTREAM stream{};
        stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
        stream.pfnCallback = &ReadRtf;
        SendMessageW(control, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    } else {
        SetWindowTextW(control, license.text.c_str());
    }
    return GetWindowTextLengthW(control);
}

}  // namespace wizard
