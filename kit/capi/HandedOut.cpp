/*
 * Copies texts, lists, rows and file entries into one malloc block each for a C caller. Build runs
 * the same fill twice over an Arena: first without a base, which only adds up the size, then over
 * the allocated block, where the same steps give the same offsets. So a fill must take the same
 * things in the same order both times, and write only where it got a pointer.
 */
#include "HandedOut.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace uikit::capi {

namespace {

// Lays a block out twice with the same steps: once to measure it, once to
// fill it, so that one allocation holds a whole list and one free ends it.
class Arena {
public:
    explicit Arena(std::byte* base) : base_(base) {}
    // Room for count Ts; null while measuring.
    template <typename T>
    T* Take(std::size_t count) {
        // Rounds up to T's alignment: after 6 bytes of characters, an 8-byte pointer goes to (6 +
        // 7) / 8 * 8 = 8.
        offset_ = (offset_ + alignof(T) - 1) / alignof(T) * alignof(T);
        T* place = base_ ? reinterpret_cast<T*>(base_ + offset_) : nullptr;
        offset_ += sizeof(T) * count;
        return place;
    }
    // A terminated copy of text.
    const wchar_t* Put(const std::wstring& text) {
        // The copy goes by size, so a null inside the text is kept; the length handed out beside
        // the pointer counts, not the terminator.
        wchar_t* chars = Take<wchar_t>(text.size() + 1);
        if (chars) {
            std::memcpy(chars, text.data(), text.size() * sizeof(wchar_t));
            chars[text.size()] = L'\0';
        }
        return chars;
    }
    std::size_t Size() const { return offset_; }

private:
    std::byte* base_;
    std::size_t offset_ = 0;
};

template <typename Head, typename Fill>
Head* Build(Fill fill) {
    Arena measure(nullptr);
    fill(measure);
    void* block = std::malloc(measure.Size());
    // Guard in ExportCall.h turns this exception into UIKIT_OUT_OF_MEMORY.
    if (!block) throw std::bad_alloc();
    Arena place(static_cast<std::byte*>(block));
    fill(place);
    // Holds only because each fill takes its head first, at offset 0: the head's address is then
    // the block's own, the one free needs.
    return static_cast<Head*>(block);
}

void FillList(Arena& arena, uikit_text_list* list, const std::vector<std::wstring>& texts) {
    const wchar_t** pointers = arena.Take<const wchar_t*>(texts.size());
    uikit_uint32* lengths = arena.Take<uikit_uint32>(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Outside the test below, so that the measuring pass counts the characters too.
        const wchar_t* chars = arena.Put(texts[i]);
        // Both arrays are null while measuring and set while filling, so one test covers both.
        if (pointers) {
            pointers[i] = chars;
            lengths[i] = static_cast<uikit_uint32>(texts[i].size());
        }
    }
    if (list) *list = {sizeof(uikit_text_list), static_cast<uikit_uint32>(texts.size()), pointers, lengths};
}

}  // namespace

wchar_t* HandOutText(const std::wstring& text) {
    return Build<wchar_t>([&](Arena& arena) { arena.Put(text); });
}

uikit_text_list* HandOutList(const std::vector<std::wstring>& texts) {
    return Build<uikit_text_list>([&](Arena& arena) { FillList(arena, arena.Take<uikit_text_list>(1), texts); });
}

uikit_rows* HandOutRows(const std::vector<Row>& rows) {
    return Build<uikit_rows>([&](Arena& arena) {
        uikit_rows* head = arena.Take<uikit_rows>(1);
        // The list heads lie side by side, so that C can index them; the rows' pointers, lengths
        // and characters follow behind.
        uikit_text_list* lists = arena.Take<uikit_text_list>(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) FillList(arena, lists ? lists + i : nullptr, rows[i]);
        if (head) *head = {sizeof(uikit_rows), static_cast<uikit_uint32>(rows.size()), lists};
    });
}

uikit_file_list* HandOutFiles(const std::vector<ExtractedFile>& files) {
    return Build<uikit_file_list>([&](Arena& arena) {
        uikit_file_list* head = arena.Take<uikit_file_list>(1);
        uikit_file* entries = arena.Take<uikit_file>(files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            const wchar_t* name = arena.Put(files[i].name);
            const wchar_t* path = arena.Put(files[i].path);
            if (entries)
                entries[i] = {sizeof(uikit_file),
                              files[i].whole ? 1 : 0,
                              name,
                              static_cast<uikit_uint32>(files[i].name.size()),
                              path,
                              static_cast<uikit_uint32>(files[i].path.size())};
        }
        if (head) *head = {sizeof(uikit_file_list), static_cast<uikit_uint32>(files.size()), entries};
    });
}

// One free ends it all, since the pointers inside a block lead only into that same block.
void FreeHandedOut(void* block) noexcept { std::free(block); }

}  // namespace uikit::capi
