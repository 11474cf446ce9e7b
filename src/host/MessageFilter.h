#pragma once
// Which of the installer's messages go where: to the embedded UI by its
// row's MessageFilter (INSTALLLOGMODE bits, bit n selecting the kind n << 24),
// to the console at basic level; and which of the UI's answers ask the
// installer to cancel.

#include "base/WideText.h"

#include <cstdint>
#include <optional>

namespace host {

// A null filter selects every message; a message whose kind has no bit in
// the filter (unknown kinds included) is not selected.
bool MessageFilterSelects(std::optional<std::uint32_t> filter, std::uint32_t messageType);

// The kinds a basic UI shows; the log, progress and data messages stay out of sight.
bool ShownByBasicUI(std::uint32_t messageType);

// IDCANCEL to a message without buttons asks the installer to cancel; with
// buttons it is only the user's choice among them.
bool AsksToCancel(std::uint32_t messageType, long long answer);

// IDCANCEL to a message with buttons: the user's answer to a question, which
// the installer acts on (an action that asked gives up).
bool CancelsAQuestion(std::uint32_t messageType, long long answer);

// The kinds whose text the installer writes to its own log and that name what
// went wrong: fatal exit, error, warning, user, info and out of disk space.
bool WrittenToInstallerLog(std::uint32_t messageType);

// How the log writes a message type ("0x08000000") and a filter ("null (every message)" or its bits).
proxy::WideText MessageTypeText(std::uint32_t messageType);
proxy::WideText FilterText(std::optional<std::uint32_t> filter);

}  // namespace host
