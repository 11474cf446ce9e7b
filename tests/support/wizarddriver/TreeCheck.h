#pragma once
// Whether a tree view shows every item's text whole as it is shown, without
// scrolling across: each item's text must end inside the tree's client area
// (which leaves out the scroll bars). The items' rectangles and texts are
// read through memory of the tree's process, as its messages take pointers.

#include <windows.h>

#include <string>
#include <vector>

namespace driver {

struct TreeReport {
    std::size_t items = 0;
    std::vector<std::wstring> cut;  // one line per item whose text ends behind the edge
    std::wstring widest;            // the item that comes nearest the edge, and its figures
};

TreeReport CutTreeItems(HWND tree);

}  // namespace driver
