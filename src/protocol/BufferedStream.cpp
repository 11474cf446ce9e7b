/*
 * Collects writes in pending_ until a flush, and serves reads from received_, where the bytes from
 * readPos_ up to readEnd_ are still unread. ByteStream calls these methods only while the stream
 * has not failed, and a false from any of them fails it for good.
 */
#include "protocol/BufferedStream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace wire {

bool BufferedStream::DoWrite(const void* data, std::size_t count) noexcept {
    // Running out of memory is the stream's failure, like a broken pipe.
    try {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        pending_.insert(pending_.end(), bytes, bytes + count);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool BufferedStream::DoFlush() noexcept {
    // Nothing collected means no transport write, so no empty message goes out.
    if (pending_.empty()) return true;
    const bool sent = transport_.WriteAll(pending_.data(), pending_.size());
    pending_.clear();
    return sent;
}

bool BufferedStream::DoRead(void* data, std::size_t count) noexcept {
    auto* target = static_cast<std::uint8_t*>(data);
    while (count > 0) {
        if (readPos_ == readEnd_) {
            // A long read goes straight to its target, without a copy.
            if (count >= received_.size()) {
                // Reached only with the buffer used up, so bytes keep their order. With 100
                // buffered and 5000 asked for, 100 are copied and the other 4900 are read
                // directly.
                const std::size_t got = transport_.ReadSome(target, count);
                if (got == 0) return false;
                target += got;
                count -= got;
                continue;
            }
            readPos_ = 0;
            readEnd_ = transport_.ReadSome(received_.data(), received_.size());
            if (readEnd_ == 0) return false;
        }
        const std::size_t take = std::min(count, readEnd_ - readPos_);
        std::memcpy(target, received_.data() + readPos_, take);
        readPos_ += take;
        target += take;
        count -= take;
    }
    return true;
}

}  // namespace wire
