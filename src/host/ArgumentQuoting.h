#pragma once
// A command line made of words, quoted as the C runtime's parser
// (CommandLineToArgvW and the startup code of every C program) reads them
// back: the same words, whatever spaces, quotes and backslashes they hold.

#include "base/WideText.h"

#include <vector>

namespace host {

// One word, quoted only when it must be.
proxy::WideText QuotedArgument(proxy::WideTextView word);

// The words, each quoted as needed, one space apart.
proxy::WideText JoinedArguments(const std::vector<proxy::WideText>& words);

}  // namespace host
