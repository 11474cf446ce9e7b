#include "host/ArgumentQuoting.h"

namespace host {

using proxy::WideText;
using proxy::WideTextView;

WideText QuotedArgument(WideTextView word) {
    if (!word.empty() && word.find_first_of(proxy::Widen(" \t\n\v\"")) == WideTextView::npos) return WideText(word);
    // Backslashes are literal except before a quote, where each pair stands
    // for one: so those before a quote, or before the closing one, double.
    WideText quoted(1, u'"');
    std::size_t backslashes = 0;
    for (const proxy::WideChar c : word) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
        quoted += c;
        backslashes = 0;
    }
    quoted.append(2 * backslashes, u'\\');
    return quoted + proxy::WideChar(u'"');
}

WideText JoinedArguments(const std::vector<WideText>& words) {
    WideText line;
    for (const WideText& word : words) {
        if (!line.empty()) line += u' ';
        line += QuotedArgument(word);
    }
    return line;
}

}  // namespace host
