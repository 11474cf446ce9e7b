/*
 * Appends the caller's id text unchanged to fixed prefixes: 42 gives the command line
 * "EmbeddedUI.exe /embeddedui 42" and a pipe name ending in ToServer42.
 */
#include "protocol/PipeNames.h"

namespace proxy {

WideText UIProgramCommandLine(WideTextView clientProcessId) {
    return Widen("EmbeddedUI.exe ") + Widen("/embeddedui ") + WideText(clientProcessId);
}

WideText UIPipeName(WideTextView clientProcessId) {
    return Widen("\\\\.\\pipe\\ToCorvelUI") + WideText(clientProcessId);
}

WideText RequestPipeName(WideTextView clientProcessId) {
    return Widen("\\\\.\\pipe\\ToServer") + WideText(clientProcessId);
}

}  // namespace proxy
