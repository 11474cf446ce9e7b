// Feeds arbitrary bytes to the request server as the UI program's requests:
// the real request table, the real services and the real table reader, with
// the installer's functions answered by an installation held in memory.
//
// What must hold: no crash or sanitizer report, whatever the ids, counts,
// texts and handle numbers; serving ends at the end of the input; and every
// installer handle that serving opened is closed when it has ended.

#include "bridge/RequestServer.h"
#include "protocol/MemoryStream.h"
#include "services/EchoServices.h"
#include "services/fake/FakeInstaller.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MSIHANDLE install = fake::Reset();
    proxy::StoreInstallHandle(install);
    const std::size_t before = fake::OpenHandles();

    testsupport::MemoryStream requests(testsupport::Bytes(data, data + size));
    proxy::RequestServer(requests);

    if (fake::OpenHandles() != before) std::abort();
    return 0;
}
