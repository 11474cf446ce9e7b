#pragma once
// Counts of the installer messages a handler passed on, by message kind and
// by answer, for the diagnostic log's summary at shutdown. Kept only while
// the log is on.

#include <windows.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace proxy {

class MessageTally {
public:
    // answer: nullopt when it could not be read. True for the first unreadable answer.
    bool Count(UINT messageType, std::optional<std::int32_t> answer);
    // "12 messages: ACTIONSTART 3, PROGRESS 9; answers: 0 x11, 1 x1; unreadable 0"
    std::wstring Summary() const;

private:
    // The kind is the message type's top byte.
    std::array<std::uint32_t, 256> byKind_{};
    std::map<std::int32_t, std::uint32_t> byAnswer_;
    std::uint32_t total_ = 0;
    std::uint32_t unreadable_ = 0;
};

}  // namespace proxy
