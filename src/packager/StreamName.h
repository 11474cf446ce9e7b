#pragma once
// How the installer names a row's stream inside the package's compound file:
// "<table>.<key>" packed two characters to a UTF-16 unit where both are
// letters, digits, '.' or '_', and at most 31 units long (the compound
// file's limit of 31 characters), so at most 62 such characters.

#include <cstddef>
#include <optional>
#include <string>

namespace packager {

inline constexpr std::size_t kMaxStoredNameUnits = 31;

// The units the installer stores the name in.
std::size_t StoredNameUnits(const std::wstring& name);

// The stream name as the installer knows it ("MsiEmbeddedUI.CorvelUI") from
// the compound file's name of the element; none for the installer's own
// table streams, which carry a mark of their own.
std::optional<std::wstring> DecodeStoredName(const std::wstring& stored);

}  // namespace packager
