// FontFace.exe NAME: prints the face that the font mapper gives a font of
// that name: NAME itself when the machine has the font, another face when it
// substitutes one. The prefix test asks it for Marlett, which draws the
// buttons of a title bar.

#include "support/wizarddriver/GdiHolders.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

void CloseDC(HDC h) noexcept { DeleteDC(h); }
using UniqueMemoryDC = proxy::UniqueAny<proxy::detail::HolderTraits<HDC, CloseDC, LONG_PTR{0}>>;

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2 || std::wcslen(argv[1]) >= LF_FACESIZE) {
        std::fprintf(stderr, "usage: FontFace.exe NAME\n");
        return 2;
    }
    LOGFONTW wanted = {};
    wanted.lfHeight = -16;
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::wcscpy(wanted.lfFaceName, argv[1]);
    const driver::UniqueFont font(CreateFontIndirectW(&wanted));
    const UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    if (!font || !dc) return 1;
    const HGDIOBJ previous = SelectObject(dc.get(), font.get());
    wchar_t face[LF_FACESIZE] = {};
    const int length = GetTextFaceW(dc.get(), LF_FACESIZE, face);
    SelectObject(dc.get(), previous);
    if (length == 0) return 1;
    std::printf("%ls\n", face);
    return 0;
}
