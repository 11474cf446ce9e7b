/*
 * Turns small writes and exact-length reads into blocking WriteFile and ReadFile calls on one
 * handle. Writes pile up in pending_ until DoFlush sends them; reads are served from received_,
 * which is refilled only once it is used up. The two directions share nothing but the handle, so a
 * caller that expects an answer must flush its request first.
 */
#include "bridge/HandleStream.h"

#include <algorithm>
#include <cstring>

namespace proxy {

bool AppendPending(std::vector<std::uint8_t>& pending, const void* data, std::size_t count) noexcept {
    try {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        pending.insert(pending.end(), bytes, bytes + count);
        return true;
    } catch (...) {
        return false;
    }
}

bool HandleStream::DoWrite(const void* data, std::size_t count) noexcept {
    return AppendPending(pending_, data, count);
}

bool HandleStream::DoFlush() noexcept {
    std::size_t sent = 0;
    // WriteFile may take less than it was offered: of 10 bytes with 4 written, the next turn
    // offers the last 6.
    while (sent < pending_.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(pending_.size() - sent);
        if (!WriteFile(handle_, pending_.data() + sent, chunk, &written, nullptr) || written == 0) {
            // The unsent rest is dropped too, so a later flush cannot begin with the tail of a
            // broken message.
            pending_.clear();
            return false;
        }
        sent += written;
    }
    pending_.clear();
    return true;
}

bool HandleStream::DoRead(void* data, std::size_t count) noexcept {
    auto* target = static_cast<std::uint8_t*>(data);
    while (count > 0) {
        if (readPos_ == readEnd_) {
            readPos_ = readEnd_ = 0;
            DWORD got = 0;
            const BOOL ok = ReadFile(handle_, received_, sizeof received_, &got, nullptr);
            // A message longer than the buffer arrives in pieces: ERROR_MORE_DATA is data.
            if (!ok && GetLastError() != ERROR_MORE_DATA) return false;
            // Success without bytes is the end of the data; going on would loop forever.
            if (got == 0) return false;
            readEnd_ = got;
        }
        // With 4 bytes buffered and 10 asked for, this takes 4, the next turn refills, and the
        // last 6 follow.
        const std::size_t take = std::min(count, readEnd_ - readPos_);
        std::memcpy(target, received_ + readPos_, take);
        readPos_ += take;
        target += take;
        count -= take;
    }
    return true;
}

}  // namespace proxy
