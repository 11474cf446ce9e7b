#pragma once
// Whether the answer to an installer message may wait for a person, decided
// from the message type alone (the proxy does not look at the record). The
// answers that need no person are bounded (UIProgramLimits::messageAnswerMs).

#include <windows.h>

namespace proxy {

// True for the questions, whose answer a person gives: fatal exit, error,
// warning, user, files in use (both kinds), out of disk space; the source
// prompt and the authored dialog, which a program may put before the user
// and answer when they close it; any type that asks for buttons beyond OK;
// and any kind this proxy does not know, since a newer installer's message
// could be a question. False for the reports a program answers from what it
// has: action start and data, progress, info, common data, initialize,
// terminate, performance, install start and end.
bool AnswerWaitsForAPerson(UINT messageType) noexcept;

}  // namespace proxy
