#pragma once
// Several installations at once, each its own host process (so its own
// CLIENTPROCESSID and pipe names) with the proxy and its own UI program
// scenario: the program's handshake property, a property set by one of its
// requests, and its answer to messages each carry the installation's number,
// so whatever reached the wrong program shows in the installation's results.

#include <string>
#include <vector>

namespace hosttest {

struct ConcurrentResult {
    unsigned long exitCode = 0;
    bool fileInstalled = false;
    std::wstring fromHandshake;  // the registry value formatted from the handshake's property
    std::wstring fromRequest;    // the registry value formatted from the property request 17 set
    std::wstring expectedHandshake, expectedRequest;
    int messagesWithOwnAnswer = 0;  // forwarded messages answered as this installation's program answers
    int messagesWithOtherAnswer = 0;
    std::string log;  // the host's log, for failures
};

// Starts count installations together and waits for all; seconds: wall time of the whole run.
std::vector<ConcurrentResult> RunConcurrentInstallations(int count, double& seconds);

}  // namespace hosttest
