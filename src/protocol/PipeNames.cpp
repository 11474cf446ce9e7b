#include "protocol/PipeNames.h"

namespace wire {

proxy::WideText UIProgramCommandLine(proxy::WideTextView clientProcessId) {
    return proxy::Widen("EmbeddedUI.exe ") + proxy::Widen("/embeddedui ") + proxy::WideText(clientProcessId);
}

proxy::WideText UIPipeName(proxy::WideTextView clientProcessId) {
    return proxy::Widen("\\\\.\\pipe\\ToCorvelUI") + proxy::WideText(clientProcessId);
}

proxy::WideText RequestPipeName(proxy::WideTextView clientProcessId) {
    return proxy::Widen("\\\\.\\pipe\\ToServer") + proxy::WideText(clientProcessId);
}

}  // namespace wire
