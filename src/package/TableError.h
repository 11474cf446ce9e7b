#pragma once
// How the MsiEmbeddedUI rules fail: a sentence for a person, naming the row
// at fault. Each tool decides what the failure means for its exit (the host:
// a table it refuses is 1620, one it cannot read 1603).

#include "base/WideText.h"
#include "embeddedui/Outcome.h"

namespace package {

struct TableError {
    proxy::WideText reason;  // a sentence without the program's name
};

// A value or the TableError that stands in its place.
template <typename T>
using TableResult = embeddedui::Outcome<T, TableError>;

}  // namespace package
