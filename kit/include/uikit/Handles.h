#pragma once
// The installer's handles as the program holds them: numbers valid only in the
// installer's process, usable only as request arguments. Each kind is a type
// of its own, so a record cannot be passed where the installation is meant.

#include <cstdint>

namespace uikit {

// The installation, as the initialize call gives it (or GetInstallHandle).
struct InstallHandle {
    std::uint32_t value = 0;
    friend bool operator==(InstallHandle, InstallHandle) = default;
};

// The installation's database, as GetActiveDatabase gives it; value 0 when the installer gave none.
struct DatabaseHandle {
    std::uint32_t value = 0;
    friend bool operator==(DatabaseHandle, DatabaseHandle) = default;
};

// A message's record, as Message::record gives it; valid while that message is handled.
struct RecordHandle {
    std::uint32_t value = 0;
    friend bool operator==(RecordHandle, RecordHandle) = default;
};

}  // namespace uikit
