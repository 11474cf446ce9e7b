#pragma once
// Control of the installation in memory that answers the installer functions
// in the native fuzz build.

#include <msi.h>

#include <cstddef>

namespace fake {

// Starts a new installation (properties, features, a database with the
// tables the services read, a small file system) and answers its install
// handle. Every earlier handle is gone.
MSIHANDLE Reset();

// Installer handles open now.
std::size_t OpenHandles();

}  // namespace fake
