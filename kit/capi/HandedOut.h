#pragma once
// What the DLL hands out: each text or list one block, which uikit_free
// frees whatever it holds.

#include "uikit/RequestClient.h"
#include "uikit/uikit_c.h"

#include <string>
#include <vector>

namespace uikit::capi {

// A terminated copy of text; its length is text.size().
wchar_t* HandOutText(const std::wstring& text);
uikit_text_list* HandOutList(const std::vector<std::wstring>& texts);
uikit_rows* HandOutRows(const std::vector<Row>& rows);
uikit_file_list* HandOutFiles(const std::vector<ExtractedFile>& files);
// Frees a block of the above.
void FreeHandedOut(void* block) noexcept;

}  // namespace uikit::capi
