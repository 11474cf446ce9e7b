#include "bridge/RequestServer.h"

#include "protocol/Codec.h"
#include "services/RequestTable.h"

#include <cstdint>

namespace proxy {

void RequestServer(ByteStream& stream) noexcept {
    for (;;) {
        std::int32_t id = 0;
        if (!wire::Read(stream, id)) return;
        ServeRequest(stream, id);
    }
}

}  // namespace proxy
