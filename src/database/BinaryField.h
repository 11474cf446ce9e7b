#pragma once
// Streams of the package's Binary table written to files.

#include "base/WideText.h"
#include "common/MsiHandleHolder.h"

#include <string>

namespace proxy {

// The record of the Binary row named name, its Data in field 1; an empty
// holder when there is no such row or the query fails. The installer's last
// error record of a failed query is dropped, so it cannot surface later.
UniqueMsiHandle FetchBinaryRow(MSIHANDLE database, const WideText& name);

// Writes stream field of a fetched record to the file at path, replacing an
// existing file. True only when the whole stream reached the file; a null
// field (an empty stream) makes an empty file.
bool WriteBinaryField(MSIHANDLE record, UINT field, const WideText& path);

}  // namespace proxy
