#include "bridge/RequestServer.h"

#include "protocol/Codec.h"
#include "services/RequestTable.h"
#include "services/SessionHandles.h"

#include <cstdint>

namespace proxy {

void RequestServer(ByteStream& stream) noexcept {
    for (;;) {
        std::int32_t id = 0;
        if (!wire::Read(stream, id)) break;
        DispatchRequest(stream, id);
    }
    // Nothing can use them once serving has ended.
    CloseSessionHandles();
}

}  // namespace proxy
