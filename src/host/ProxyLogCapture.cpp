#include "host/ProxyLogCapture.h"

#include "common/DiagnosticLog.h"
#include "base/Holders.h"
#include "embeddedui/InstallerProperty.h"

#include <msiquery.h>

#include <utility>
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

// The file, where the copy has got to, and the thread that copies.
struct ProxyLogCapture::Follower {
    Follower(std::wstring path, unsigned long long offset, bool ownFile, HostLog& log) noexcept
        : path(std::move(path)), offset(offset), ownFile(ownFile), log(log) {}
    ~Follower() {
        file.reset();
        if (ownFile) DeleteFileW(path.c_str());
    }

    // Copies the whole lines that arrived since the last look; at the end, the rest too.
    void CopyNew(bool atEnd) {
        if (!file) {
            // Opened once it exists: the proxy makes it on its first line.
            file.reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!file) return;
            LARGE_INTEGER start;
            start.QuadPart = static_cast<LONGLONG>(offset);
            SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN);
        }
        char piece[65536];
        DWORD read = 0;
        while (ReadFile(file.get(), piece, sizeof piece, &read, nullptr) && read > 0) pending.append(piece, read);
        std::size_t begin = 0;
        for (std::size_t end; (end = pending.find('\n', begin)) != std::string::npos; begin = end + 1)
            Copy(pending.substr(begin, end - begin));
        pending.erase(0, begin);
        if (atEnd && !pending.empty()) Copy(std::exchange(pending, {}));
    }

    void Copy(std::string line) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) return;
        log.Line(L"proxy| " + Wide(line));
        ++lines;
    }

    static DWORD WINAPI Run(LPVOID parameter) {
        auto& self = *static_cast<Follower*>(parameter);
        try {
            do self.CopyNew(false);
            while (WaitForSingleObject(self.stop.get(), kPollMs) == WAIT_TIMEOUT);
        } catch (...) {
            // No memory for a line: the rest is copied at the end.
        }
        return 0;
    }

    std::wstring path;
    unsigned long long offset;
    bool ownFile;
    HostLog& log;
    proxy::UniqueFile file;
    std::string pending;  // the start of a line whose end has not been written yet
    std::size_t lines = 0;
    proxy::UniqueHandle stop{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    proxy::UniqueHandle thread;
    bool finished = false;
};

ProxyLogCapture::ProxyLogCapture(std::unique_ptr<Follower> follower) noexcept : follower_(std::move(follower)) {
    // Without its thread the lines still come, all at the end.
    if (follower_->stop)
        follower_->thread.reset(CreateThread(nullptr, 0, &Follower::Run, follower_.get(), 0, nullptr));
}

ProxyLogCapture::ProxyLogCapture(ProxyLogCapture&& other) noexcept = default;

ProxyLogCapture::~ProxyLogCapture() {
    Finish();
}

std::optional<ProxyLogCapture> ProxyLogCapture::Begin(MSIHANDLE install, const std::wstring& dllPath, HostLog& log) {
    if (!log.IsOpen() || !IsEmbeddedUIProxy(dllPath)) return std::nullopt;
    const std::wstring named = embeddedui::InstallerProperty(install, proxy::kDiagnosticLogProperty);
    if (!named.empty()) {
        // The author's own file: only what this run adds to it is copied.
        log.Line(L"the proxy's diagnostic log goes to the file the command line named; its new lines follow here as "
                 L"they are written");
        return ProxyLogCapture(std::make_unique<Follower>(named, FileSize(named).value_or(0), false, log));
    }
    wchar_t folder[MAX_PATH] = {};
    wchar_t file[MAX_PATH] = {};
    if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"eui", 0, file)) {
        log.Line(L"no file for the proxy's diagnostic log could be made; the log goes without its lines");
        return std::nullopt;
    }
    MsiSetPropertyW(install, proxy::kDiagnosticLogProperty, file);
    log.Line(std::wstring(L"the embedded UI is the proxy: its diagnostic log goes to ") + file +
             L" and its lines follow here as they are written");
    return ProxyLogCapture(std::make_unique<Follower>(file, 0, true, log));
}

void ProxyLogCapture::Finish() {
    if (!follower_ || follower_->finished) return;
    Follower& follower = *follower_;
    follower.finished = true;
    if (follower.thread) {
        SetEvent(follower.stop.get());
        // Our own thread, reading a local file between two short waits.
        WaitForSingleObject(follower.thread.get(), INFINITE);
        follower.thread.reset();
    }
    follower.CopyNew(true);
    if (!follower.file) follower.log.Line(L"proxy| (no diagnostic log was written)");
    else if (follower.lines == 0) follower.log.Line(L"proxy| (the diagnostic log is empty)");
}

}  // namespace host
