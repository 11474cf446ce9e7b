#include "bridge/UIConnection.h"

#include <new>

namespace proxy {

bool UIConnection::Open(const std::wstring& pipeName) noexcept {
    pipe_.reset(CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
    if (!pipe_) return false;
    stream_.reset(new (std::nothrow) HandleStream(pipe_.get()));
    if (!stream_) pipe_.reset();
    return IsOpen();
}

}  // namespace proxy
