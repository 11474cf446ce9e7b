/*
 * Walks the expanded items of a tree view in another process and sorts them by where their text
 * ends against the client area's right edge. One block reserved in that process serves the whole
 * walk: for each item a handle or description is written into it, a message makes the tree fill it
 * in, and the answer is read back. A failed reservation, write or read throws Failed, and
 * unwinding releases the block before the process handle closes.
 */
#include "TreeCheck.h"

#include "Driver.h"
#include "base/Holders.h"

#include <commctrl.h>

#include <climits>

namespace driver {
namespace {

// A block of memory in another process, freed with it.
class RemoteBlock {
public:
    RemoteBlock(HANDLE process, std::size_t size)
        : process_(process), address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
        if (!address_) throw Failed{L"cannot reserve memory in the wizard's process"};
    }
    ~RemoteBlock() { VirtualFreeEx(process_, address_, 0, MEM_RELEASE); }
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;

    void* at(std::size_t offset = 0) const { return static_cast<char*>(address_) + offset; }
    void Write(std::size_t offset, const void* bytes, std::size_t size) const {
        if (!WriteProcessMemory(process_, at(offset), bytes, size, nullptr)) throw Failed{L"cannot write into the wizard's process"};
    }
    void Read(std::size_t offset, void* bytes, std::size_t size) const {
        if (!ReadProcessMemory(process_, at(offset), bytes, size, nullptr)) throw Failed{L"cannot read the wizard's process"};
    }

private:
    HANDLE process_;
    void* address_;
};

constexpr std::size_t kTextChars = 512;

}  // namespace

TreeReport CutTreeItems(HWND tree) {
    DWORD id = 0;
    GetWindowThreadProcessId(tree, &id);
    const proxy::UniqueHandle process(
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION, FALSE, id));
    if (!process) throw Failed{L"cannot open the wizard's process"};
    BOOL driverOnWow = FALSE, wizardOnWow = FALSE;
    IsWow64Process(GetCurrentProcess(), &driverOnWow);
    IsWow64Process(process.get(), &wizardOnWow);
    // Both sides must agree on pointer size, since handles and TVITEMW are copied as raw bytes: a
    // TVITEMW takes 56 bytes in a 64-bit process but 40 in a 32-bit one.
    if (driverOnWow != wizardOnWow) throw Failed{L"the tree of a wizard of another bitness cannot be read from here"};
    // A rectangle (which carries the item in), then the item's description and its text.
    const RemoteBlock block(process.get(), sizeof(RECT) + sizeof(TVITEMW) + kTextChars * sizeof(wchar_t));
    const std::size_t itemAt = sizeof(RECT), textAt = sizeof(RECT) + sizeof(TVITEMW);

    RECT client{};
    GetClientRect(tree, &client);
    TreeReport report;
    int nearest = INT_MAX;
    for (auto item = reinterpret_cast<HTREEITEM>(Ask(tree, TVM_GETNEXTITEM, TVGN_ROOT)); item;
         item = reinterpret_cast<HTREEITEM>(Ask(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(item)))) {
        ++report.items;
        // The rectangle comes back over the handle, so the handle is written anew for each item.
        block.Write(0, &item, sizeof(item));
        RECT text{};
        // An item that yields no rectangle stays in the count but is not measured.
        if (!Ask(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(block.at()))) continue;
        block.Read(0, &text, sizeof(text));
        TVITEMW described{};
        described.mask = TVIF_TEXT;
        described.hItem = item;
        described.pszText = static_cast<wchar_t*>(block.at(textAt));
        described.cchTextMax = kTextChars;
        block.Write(itemAt, &described, sizeof(described));
        wchar_t label[kTextChars] = {};
        // The last character is left unread, so label stays terminated even when the text fills
        // the buffer.
        if (Ask(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(block.at(itemAt)))) block.Read(textAt, label, sizeof(label) - sizeof(wchar_t));
        const std::wstring figures = L"\"" + std::wstring(label) + L"\" ends at " + std::to_wstring(text.right) +
                                     L" of " + std::to_wstring(client.right) + L" pixels";
        // Text ending exactly on the edge counts as whole. With an edge at 300, 305 is cut, 290
        // leaves 10 and 296 then replaces it with 4; on a tie the earlier item stays.
        if (text.right > client.right) report.cut.push_back(figures);
        else if (client.right - text.right < nearest) {
            nearest = client.right - text.right;
            report.widest = figures;
        }
    }
    return report;
}

}  // namespace driver
