#pragma once
// The baseline of the round-trip benchmarks: a pipe that answers each message
// at once, with nothing of ours between the two processes.

#include <windows.h>

#include <cstdint>
#include <vector>

// Waits for the client of pipe (not owned, blocking) and answers each message
// it reads with reply, or with the message itself when reply is null, until
// the client goes.
void ServeBareEcho(HANDLE pipe, const std::vector<std::uint8_t>* reply = nullptr);

// The other end: microseconds of each round trip of callBytes written on the
// connected pipe (not owned, blocking) and answerBytes read back. Fewer than
// iterations when the pipe fails.
std::vector<double> TimeEchoRoundTrips(HANDLE pipe, std::size_t callBytes, std::size_t answerBytes, int iterations);
