/*
 * Begin settles which file the proxy logs to and keeps its path and starting size; AppendTo later
 * reads that file from there on and copies its lines into the host log. Begin has to run before
 * the proxy looks up the property, and AppendTo before the object is destroyed, since the
 * destructor deletes a temporary file. The duty to delete is held in ownFile_ and travels with a
 * move.
 */
#include "host/ProxyLogCapture.h"

#include "common/DiagnosticLog.h"
#include "common/Holders.h"
#include "host/InstallerProperty.h"

#include <msiquery.h>

#include <vector>

namespace host {
namespace {

std::optional<unsigned long long> FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301.
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::wstring Wide(const std::string& bytes) {
    if (bytes.empty()) return {};
    // Without an output buffer the call only returns the number of UTF-16 units needed. The
    // explicit byte length keeps a terminator out of that count.
    const int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(size > 0 ? static_cast<std::size_t>(size) : 0, L'\0');
    if (size > 0) MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), size);
    return text;
}

}  // namespace

bool IsEmbeddedUIProxy(const std::wstring& dllPath) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(dllPath.c_str(), &ignored);
    if (size == 0) return false;
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(dllPath.c_str(), 0, size, data.data())) return false;
    void* value = nullptr;
    UINT length = 0;
    // 040904B0 is the block for US English in Unicode; a DLL that keeps its strings under another
    // block is not recognised.
    if (!VerQueryValueW(data.data(), L"\\StringFileInfo\\040904B0\\InternalName", &value, &length) || !value)
        return false;
    return std::wstring(static_cast<const wchar_t*>(value)) == L"EmbeddedUIProxy";
}

ProxyLogCapture::ProxyLogCapture(std::wstring path, unsigned long long startSize, bool ownFile) noexcept
    : path_(std::move(path)), startSize_(startSize), ownFile_(ownFile) {}

ProxyLogCapture::ProxyLogCapture(ProxyLogCapture&& other) noexcept
    : path_(std::move(other.path_)), startSize_(other.startSize_), ownFile_(other.ownFile_) {
    // Begin's return moves a temporary into the optional. If that temporary kept the duty, its
    // destructor would delete the log file before it was read.
    other.ownFile_ = false;
    other.path_.clear();
}

ProxyLogCapture::~ProxyLogCapture() {
    if (ownFile_) DeleteFileW(path_.c_str());
}

std::optional<ProxyLogCapture> ProxyLogCapture::Begin(MSIHANDLE install, const std::wstring& dllPath, HostLog& log) {
    if (!log.IsOpen() || !IsEmbeddedUIProxy(dllPath)) return std::nullopt;
    const std::wstring named = InstallerProperty(install, proxy::kDiagnosticLogProperty);
    if (!named.empty()) {
        // The author's own file: only what this run adds to it is copied.
        log.Line(L"the proxy's diagnostic log goes to the file the command line named; its new lines follow shutdown");
        // A file that does not exist yet counts as size 0, so all of it is copied later; one of
        // 500 bytes is read from byte 500. The false leaves the file in place afterwards.
        return ProxyLogCapture(named, FileSize(named).value_or(0), false);
    }
    wchar_t folder[MAX_PATH] = {};
    wchar_t file[MAX_PATH] = {};
    // With 0 as its number, GetTempFileNameW also creates the empty file, which reserves the name
    // and is why the capture starts at 0 and owns a file to delete.
    if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"eui", 0, file)) {
        log.Line(L"no file for the proxy's diagnostic log could be made; the log goes without its lines");
        return std::nullopt;
    }
    MsiSetPropertyW(install, proxy::kDiagnosticLogProperty, file);
    log.Line(std::wstring(L"the embedded UI is the proxy: its diagnostic log goes to ") + file +
             L" and follows shutdown here");
    return ProxyLogCapture(file, 0, true);
}

void ProxyLogCapture::AppendTo(HostLog& log) const {
    const proxy::UniqueFile file(CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        log.Line(L"proxy| (no diagnostic log was written)");
        return;
    }
    LARGE_INTEGER start;
    start.QuadPart = static_cast<LONGLONG>(startSize_);
    SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN);
    std::string bytes;
    char piece[65536];
    DWORD read = 0;
    while (ReadFile(file.get(), piece, sizeof piece, &read, nullptr) && read > 0) bytes.append(piece, read);
    std::size_t lines = 0;
    // Splitting the bytes before conversion works because a newline byte never occurs inside a
    // longer UTF-8 sequence. From "a\r\n\r\nb" come the lines "a" and "b": the blank one is
    // skipped, and the last needs no newline.
    for (std::size_t begin = 0; begin < bytes.size();) {
        std::size_t end = bytes.find('\n', begin);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) {
            log.Line(L"proxy| " + Wide(line));
            ++lines;
        }
        begin = end + 1;
    }
    if (lines == 0) log.Line(L"proxy| (the diagnostic log is empty)");
}

}  // namespace host
