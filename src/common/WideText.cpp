/*
 * Makes decimal texts by widening the ASCII output of std::to_string.
 */
#include "common/WideText.h"

#include <string>

namespace proxy {

WideText DecimalText(long long value) { return Widen(std::to_string(value)); }

WideText UnsignedDecimalText(unsigned long value) { return Widen(std::to_string(value)); }

}  // namespace proxy
