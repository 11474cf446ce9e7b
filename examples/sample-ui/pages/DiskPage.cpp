#include "pages/DiskPage.h"

#include "ControlIds.h"
#include "PageGeometry.h"
#include "Text.h"

#include <algorithm>

namespace wizard {

void DiskPage::Create(ControlSet& controls) {
    Own(controls.AddLabel(text::kDiskLabel, layout::kDiskLabel));
    // Lines longer than the list scroll sideways.
    Own(controls.Add(WC_LISTBOXW, L"",
                     WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | LBS_NOSEL,
                     IdDiskList, layout::kDiskList));
}

PageHeading DiskPage::Heading() const { return {T(text::kDiskTitle), T(text::kDiskText)}; }

void DiskPage::Enter() {
    HWND list = Item(IdDiskList);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    const int tabs[] = {40, 140};  // dialog units, as the list box measures them
    SendMessageW(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(tabs));
    const std::map<std::wstring, std::int64_t> required = model_.installation.RequiredSpace();
    HDC dc = GetDC(list);
    HGDIOBJ previous = dc ? SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0))) : nullptr;
    TEXTMETRICW metrics{};
    if (dc) GetTextMetricsW(dc, &metrics);
    int widest = 0;
    auto add = [&](const std::wstring& line) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        if (!dc) return;
        // The last column starts at the last tab stop; the list measures its stops in quarters of a character.
        const std::size_t tab = line.rfind(L'\t');
        const std::wstring last = tab == std::wstring::npos ? line : line.substr(tab + 1);
        SIZE size{};
        GetTextExtentPoint32W(dc, last.c_str(), static_cast<int>(last.size()), &size);
        const int start = tab == std::wstring::npos ? 0 : MulDiv(tabs[1], metrics.tmAveCharWidth, 4);
        widest = std::max(widest, start + static_cast<int>(size.cx));
    };
    for (const auto& [drive, kilobytes] : required) {
        ULARGE_INTEGER available{};
        const std::wstring root = drive + (drive.empty() || drive.back() == L'\\' ? L"" : L"\\");
        GetDiskFreeSpaceExW(root.c_str(), &available, nullptr, nullptr);
        const std::int64_t free = static_cast<std::int64_t>(available.QuadPart / 1024);
        add(Format(kilobytes > free ? T(text::kDiskSpaceShort) : T(text::kDiskSpaceLine),
                   {drive, model_.Size(kilobytes * 1024), model_.Size(free * 1024)}));
    }
    if (required.empty()) add(T(text::kDiskNothing));
    if (dc) {
        SelectObject(dc, previous);
        ReleaseDC(list, dc);
    }
    // The horizontal scroll bar shows only when a line is wider than the list.
    SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8), 0);
}

}  // namespace wizard
