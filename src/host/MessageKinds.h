#pragma once
// What the host does by a message's kind and buttons: which messages go to
// the console at basic level and to the installer's log, and which of the
// UI's answers ask the installer to cancel. Which go to the embedded UI is
// its row's MessageFilter (package/MessageFilter.h).

#include <cstdint>

namespace host {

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

}  // namespace host
