#include "bridge/UIProgramHandler.h"

namespace proxy {
UIProgramHandler::UIProgramHandler(std::wstring programPath) noexcept : programPath_(std::move(programPath)) {}
UIProgramHandler::~UIProgramHandler() = default;
UINT UIProgramHandler::Initialize(MSIHANDLE, LPCWSTR, LPDWORD) { return 0; }
INT UIProgramHandler::HandleMessage(UINT, MSIHANDLE) { return 0; }
DWORD UIProgramHandler::Shutdown() { return 0; }
}  // namespace proxy
