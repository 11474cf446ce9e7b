#pragma once
// Whether the answer to an installer message may wait for a person, decided
// from the message type alone (the record is not read). Both ends use it:
// the proxy bounds the answers that need no person, and the kit can answer
// them at once when a program asks it to.

#include <cstdint>

namespace wire {

// True for the questions, whose answer a person gives: fatal exit, error,
// warning, user, files in use (both kinds), out of disk space; the source
// prompt and the authored dialog, which a program may put before the user
// and answer when they close it; any type that asks for buttons beyond OK;
// and any kind not known here, since a newer installer's message could be a
// question. False for the reports a program answers from what it has:
// action start and data, progress, info, common data, initialize,
// terminate, performance, install start and end.
bool AnswerWaitsForAPerson(std::uint32_t messageType) noexcept;

}  // namespace wire
