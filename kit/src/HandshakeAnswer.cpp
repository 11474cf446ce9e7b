/*
 * Asks for actions to be prepared by adding one property, whose value carries the whole list, to
 * the handshake's answer.
 */
#include "uikit/Handler.h"

#include "protocol/PreparationReport.h"
#include "protocol/UICalls.h"

namespace uikit {

HandshakeAnswer&& HandshakeAnswer::Prepare(std::vector<std::wstring> actions) && {
    properties.emplace_back(proxy::Widen(wire::kPrepareProperty), wire::PreparationAsk(actions));
    // Still this same object: move it out before a temporary ends.
    return std::move(*this);
}

std::vector<std::wstring> HandshakeAnswer::PreparationBeforeFirstDialog() {
    std::vector<std::wstring> names;
    for (const std::string_view action : wire::kPreparationActions) names.push_back(proxy::Widen(action));
    return names;
}

}  // namespace uikit
