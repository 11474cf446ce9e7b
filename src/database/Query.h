#pragma once
// Views with bound parameters, and single fields as text.

#include "common/MsiHandleHolder.h"
#include "base/WideText.h"

#include <string>

namespace proxy {

// Opens query on database and executes it with whereValues bound, in order, to
// its ? markers. The view is left in view also when the execute fails.
bool OpenAndExecute(MSIHANDLE database, const WideText& query, const WideTextList& whereValues,
                    UniqueMsiHandle& view);

// One record field as text, with an HRESULT-style status, which is what the
// UI program receives: E_INVALIDARG for the record 0, HRESULT_FROM_WIN32 of
// the installer's answer otherwise. text is left as it was on failure.
HRESULT ReadRecordString(MSIHANDLE record, UINT field, WideText& text);

// The first primary-key column of table, or the empty text.
WideText FirstPrimaryKey(MSIHANDLE database, const WideText& table);

}  // namespace proxy
