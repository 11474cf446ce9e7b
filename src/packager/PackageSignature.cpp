#include "packager/PackageSignature.h"

#include "base/Holders.h"
#include "base/WideText.h"
#include "packager/StreamName.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

namespace packager {
namespace {

using proxy::UniqueInterface;

constexpr const wchar_t* kSignatureNames[] = {L"\x0005" L"DigitalSignature", L"\x0005" L"MsiDigitalSignatureEx"};

bool IsSignatureName(const std::wstring& stored) {
    const std::wstring name = DecodeStoredName(stored).value_or(std::wstring());
    return std::find(std::begin(kSignatureNames), std::end(kSignatureNames), name) != std::end(kSignatureNames);
}

// The signature streams of an open storage, by their stored names.
std::vector<std::wstring> SignatureStreamsIn(IStorage* storage) {
    std::vector<std::wstring> streams;
    UniqueInterface<IEnumSTATSTG> elements;
    if (FAILED(storage->EnumElements(0, nullptr, 0, elements.put()))) return streams;
    for (;;) {
        STATSTG element{};
        ULONG got = 0;
        if (elements.get()->Next(1, &element, &got) != S_OK || got != 1) return streams;
        if (element.type == STGTY_STREAM && element.pwcsName && IsSignatureName(element.pwcsName))
            streams.emplace_back(element.pwcsName);
        CoTaskMemFree(element.pwcsName);
    }
}


// Destroys the signature streams the package holds now (the installer's
// commit may have added a packed copy) in a transacted storage, so that
// nothing reaches the file before its commit; what failed, or nothing.
std::optional<std::wstring> DestroySignatureStreams(const std::wstring& path, bool injectedFailure) {
    const auto failed = [](const std::wstring& what, HRESULT result) {
        return what + L" failed (" + proxy::HexText(static_cast<unsigned long>(result)) + L")";
    };
    UniqueInterface<IStorage> storage;
    HRESULT result =
        StgOpenStorage(path.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED, nullptr, 0, storage.put());
    if (FAILED(result)) return failed(L"opening the package to remove its signature", result);
    for (const std::wstring& stream : SignatureStreamsIn(storage.get())) {
        result = storage.get()->DestroyElement(stream.c_str());
        if (FAILED(result)) return failed(L"removing the signature stream " + SignatureStreamNames({stream}), result);
    }
    if (injectedFailure) return L"removing the signature failed (EMBEDDEDUIPACKAGE_FAIL_AT_STEP)";
    result = storage.get()->Commit(STGC_DEFAULT);
    if (FAILED(result)) return failed(L"committing the removal of the signature", result);
    return std::nullopt;
}

}  // namespace

std::wstring SignatureStreamNames(const std::vector<std::wstring>& streams) {
    std::vector<std::wstring> names;
    for (const std::wstring& stream : streams) {
        const std::wstring name = L"\\005" + DecodeStoredName(stream).value_or(stream).substr(1);
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    std::wstring text;
    for (const std::wstring& name : names) text += (text.empty() ? L"" : L", ") + name;
    return text;
}

std::vector<std::wstring> SignatureStreams(const std::wstring& path) {
    UniqueInterface<IStorage> storage;
    if (FAILED(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, storage.put())))
        return {};
    return SignatureStreamsIn(storage.get());
}

std::optional<std::wstring> SignatureNote(const std::wstring& path) {
    const std::vector<std::wstring> streams = SignatureStreams(path);
    if (streams.empty()) return std::nullopt;
    return L"note: package: signed (" + SignatureStreamNames(streams) +
           L"); the signature covers every stream, so any change after signing breaks it, and check does not verify "
           L"it: osslsigncode verify -in <package.msi> (on Windows: signtool verify /pa <package.msi>)";
}

ToolResult<SignatureRemoval> SignatureRemoval::Begin(const std::wstring& path) {
    const std::wstring folder = path.substr(0, path.find_last_of(L"\\/") + 1);
    wchar_t copy[MAX_PATH + 1] = {};
    if (!GetTempFileNameW(folder.empty() ? L"." : folder.c_str(), L"eup", 0, copy) ||
        !CopyFileW(path.c_str(), copy, FALSE)) {
        const DWORD error = GetLastError();
        if (copy[0]) DeleteFileW(copy);
        return ToolFailure{PackagerExit::NotWritten, L"cannot keep a copy of the signed package beside it (error " +
                                                         std::to_wstring(error) +
                                                         L"); nothing was written, the package is unchanged"};
    }
    return SignatureRemoval(path, copy);
}

SignatureRemoval::SignatureRemoval(SignatureRemoval&& other) noexcept
    : path_(std::move(other.path_)), copy_(std::exchange(other.copy_, std::wstring())), finished_(other.finished_) {}

SignatureRemoval::~SignatureRemoval() {
    // Not finished: the copy holds the package as it was before anything changed.
    if (!finished_) Restore();
    if (!copy_.empty()) DeleteFileW(copy_.c_str());
}

bool SignatureRemoval::Restore() {
    if (copy_.empty() || !MoveFileExW(copy_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return false;
    copy_.clear();
    return true;
}

ToolResult<void> SignatureRemoval::Finish(bool injectedFailure) {
    if (const std::optional<std::wstring> failure = DestroySignatureStreams(path_, injectedFailure)) {
        if (Restore()) return ToolFailure{PackagerExit::NotWritten, *failure + L"; nothing was written, the package is unchanged"};
        return ToolFailure{PackagerExit::NotWritten, *failure + L"; the package holds the new rows and its stale signature, "
                                                                L"and could not be put back: " + copy_ +
                                                                L" is the package as it was"};
    }
    finished_ = true;
    return {};
}

}  // namespace packager
