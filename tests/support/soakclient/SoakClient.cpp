// The UI program's side of the soak: sends rounds of one request of every
// kind, compares each reply with the same request's reply in the second
// round (the first round changes feature states and the target folder), and
// samples the serving process's private bytes and handle count between
// requests.
// Arguments: request pipe, install handle, database handle, record handle,
// requests, sample interval, extraction folder, report file.

#include "support/TimeFactor.h"
#include "base/Holders.h"
#include "support/WireBytes.h"

#include <windows.h>
#include <msi.h>
#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using testsupport::Request;
using Bytes = std::vector<std::uint8_t>;
using Texts = std::vector<std::wstring>;

namespace {

// Each request sits at the index equal to its id, which lets the main loop use one number both to
// pick a request and to name it in the report. A new kind belongs at the end under the next id,
// and the round length follows from the size of the list.
std::vector<Bytes> OneOfEveryKind(std::uint32_t h, std::uint32_t db, std::uint32_t rec, const std::wstring& folder) {
    const std::wstring none;
    return {
        Request(0, Texts{L"p", L"q"}),
        Request(1, std::wstring(L"x"), 7),
        Request(2, 7, std::wstring(L"a"), std::wstring(L"b")),
        Request(3, h, std::wstring(L"Greeting")),
        Request(4, h, std::wstring(L"<[Greeting]>")),
        Request(5, h, std::wstring(L"MainComponent")),
        Request(6, h, std::wstring(L"Main")),
        Request(7, h, std::wstring(L"MainComponent"), 0, 3),
        Request(8, db, 1603),
        Request(9, h, rec),
        Request(10, db, std::wstring(L"Big"), Texts{L"Key", L"Value", L"Number"}, Texts{L"Key"}, none),
        Request(11, db, folder, std::uint32_t{8192}, std::wstring(L"`Name` = 'Small' OR `Name` = 'Large'")),
        Request(12, rec, 1),
        Request(13, db, std::wstring(L"Key"), std::wstring(L"Big"), std::wstring(L"Value"), std::wstring(L"k000005")),
        Request(14, h, std::wstring(L"Main")),
        Request(15, db, std::wstring(L"Big")),
        Request(16, h, std::wstring(L"Main"), std::uint8_t{0}),
        Request(17, h, std::wstring(L"SOAK"), std::wstring(L"value")),
        Request(18, h, std::wstring(L"Greeting = \"hello\"")),
        Request(19, h, std::wstring(L"TARGETDIR"), folder),
        Request(20, h, std::wstring(L"Main"), std::int32_t{INSTALLSTATE_LOCAL}),
        Request(21, h),
        Request(22, std::wstring(L"SetIt"), h),
        Request(23),
        Request(24, rec, h),
        Request(25, rec),
        Request(26, rec),
    };
}

// An index into the list above. This request is still sent and counted as answered; only the
// comparison of its reply is left out.
constexpr std::size_t kNewHandleEveryTime = 21;

// GetProcessHandleCount answers 0 for every process under Wine; the system's
// handle list, filtered by owner, counts the same handles on both systems.
struct SystemHandleEntry {
    // The system fills these fields, so their order and widths must stay as they are. In a 64-bit
    // build the pointer starts at byte 8 and an entry takes 24 bytes, the stride used to walk the
    // list.
    ULONG ownerProcessId;
    UCHAR objectType;
    UCHAR flags;
    USHORT handle;
    PVOID object;
    ACCESS_MASK access;
};
constexpr ULONG kSystemHandleInformation = 16;
constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);

// Sets count only when it returns true; on failure the caller's value stays as it was.
bool CountHandles(DWORD processId, DWORD& count) {
    using Query = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
    // Looked up once, at the first call. ntdll.dll is loaded in every Windows process, so its
    // module handle can be fetched without loading it.
    static const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    static std::vector<std::uint8_t> buffer(1 << 16);
    if (!query) return false;
    LONG status;
    ULONG needed = 0;
    // The list covers the whole system and can grow between two calls, so the buffer doubles (64
    // KiB, 128 KiB, ...) until a call fits. Being static, it keeps its size for later samples.
    while ((status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed)) ==
           kInfoLengthMismatch)
        buffer.resize(buffer.size() * 2);
    if (status != 0) return false;
    ULONG entries = 0;
    std::memcpy(&entries, buffer.data(), sizeof entries);
    // The entry count is a ULONG, but the entries are aligned for their pointer member: they start
    // at byte 8 in a 64-bit build and at byte 4 in a 32-bit one.
    const auto* entry = reinterpret_cast<const SystemHandleEntry*>(buffer.data() + sizeof(void*));
    count = 0;
    for (ULONG i = 0; i < entries; ++i)
        if (entry[i].ownerProcessId == processId) ++count;
    return true;
}

// Needs the pipe in message read mode, because the end of the reply is recognised by the end of
// the message. On false, GetLastError still tells the reason.
bool RoundTrip(HANDLE pipe, const Bytes& request, Bytes& reply) {
    DWORD written = 0;
    if (!WriteFile(pipe, request.data(), static_cast<DWORD>(request.size()), &written, nullptr)) return false;
    reply.clear();
    std::uint8_t chunk[65536];
    for (;;) {
        DWORD got = 0;
        const BOOL ok = ReadFile(pipe, chunk, sizeof chunk, &got, nullptr);
        // Append before looking at the result: a read that ends in ERROR_MORE_DATA has delivered a
        // full chunk. A reply of 150000 bytes takes two such reads of 65536 and a last one of
        // 18928.
        reply.insert(reply.end(), chunk, chunk + got);
        if (ok) return true;
        if (GetLastError() != ERROR_MORE_DATA) return false;
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 9) return 2;
    auto number = [&](int i) { return static_cast<std::uint32_t>(std::wcstoul(argv[i], nullptr, 10)); };
    const long requests = static_cast<long>(number(5)), sampleEvery = static_cast<long>(number(6));
    FILE* report = _wfopen(argv[8], L"w");
    if (!report) return 3;

    proxy::UniqueFile pipe;
    // Scaled: the server under Wine must create its pipe within 4 s.
    for (int attempt = 0; attempt < static_cast<int>(testsupport::Scaled(DWORD{400})) && !pipe; ++attempt) {
        pipe.reset(CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!pipe) Sleep(10);
    }
    ULONG serverId = 0;
    DWORD mode = PIPE_READMODE_MESSAGE;
    if (!pipe || !SetNamedPipeHandleState(pipe.get(), &mode, nullptr, nullptr) ||
        !GetNamedPipeServerProcessId(pipe.get(), &serverId)) {
        std::fprintf(report, "failed cannot connect\n");
        return 4;
    }
    const proxy::UniqueHandle server(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, serverId));
    auto sample = [&](long answered) {
        PROCESS_MEMORY_COUNTERS memory = {};
        memory.cb = sizeof memory;
        DWORD handles = 0;
        if (!GetProcessMemoryInfo(server.get(), &memory, sizeof memory))
            std::fprintf(report, "no memory counters: error %lu\n", GetLastError());
        if (!CountHandles(serverId, handles)) std::fprintf(report, "no handle list\n");
        // The commit charge: on Windows the same as PrivateUsage, which Wine leaves 0.
        std::fprintf(report, "sample %ld %llu %lu\n", answered, static_cast<unsigned long long>(memory.PagefileUsage),
                     static_cast<unsigned long>(handles));
    };

    const std::vector<Bytes> kinds = OneOfEveryKind(number(2), number(3), number(4), argv[7]);
    std::vector<Bytes> expected(kinds.size());
    Bytes reply;
    long answered = 0, differing = 0;
    sample(0);
    for (long i = 0; i < requests; ++i) {
        const std::size_t kind = static_cast<std::size_t>(i) % kinds.size();
        const long round = i / static_cast<long>(kinds.size());
        if (!RoundTrip(pipe.get(), kinds[kind], reply)) {
            std::fprintf(report, "failed request %ld (kind %zu): error %lu\n", i, kind, GetLastError());
            break;
        }
        ++answered;
        if (round == 1) expected[kind] = reply;
        else if (round > 1 && kind != kNewHandleEveryTime && reply != expected[kind]) ++differing;
        if (answered % sampleEvery == 0) sample(answered);
    }
    std::fprintf(report, "answered %ld differing %ld\n", answered, differing);
    std::fclose(report);
    return answered == requests ? 0 : 1;
}
