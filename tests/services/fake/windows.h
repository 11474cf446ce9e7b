/*
 * Gives Windows names fixed-width types, so that code written for Windows keeps its data sizes
 * where wchar_t and long differ. Text is char16_t, two bytes a unit, and DWORD, LONG and HRESULT
 * stay 32 bits wide. The functions are declared without bodies, and callers pair them with the
 * status codes here, read through GetLastError after a failing call.
 */
#pragma once
// The part of the Windows API that the request services use, for the native
// fuzz build only: the services compile against it unchanged, and
// FakeInstaller.cpp answers the calls from an installation held in memory.

#include <cstdint>

#define WINAPI
// The terminating null counts, so a buffer of this size holds at most 259 characters.
#define MAX_PATH 260

using BOOL = int;
using BYTE = unsigned char;
using INT = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using LONG_PTR = std::intptr_t;
using HRESULT = std::int32_t;
using WCHAR = char16_t;
using LPWSTR = char16_t*;
using LPCWSTR = const char16_t*;
using LPDWORD = DWORD*;
using LPVOID = void*;
using LPCVOID = const void*;
using HANDLE = void*;
using HMODULE = struct FakeModule*;
using HINSTANCE = HMODULE;
using HLOCAL = void*;
using PSID = void*;
using FARPROC = void (*)();
// Declared without members: callers can pass a pointer, such as nullptr, but cannot create one.
struct SECURITY_ATTRIBUTES;
struct OVERLAPPED;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
// Const and not constexpr, because a constant expression may not contain reinterpret_cast.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(LONG_PTR{-1});

inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_MORE_DATA = 234;
inline constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
inline constexpr DWORD ERROR_DIRECTORY = 267;
inline constexpr DWORD ERROR_UNKNOWN_FEATURE = 1606;
inline constexpr DWORD ERROR_UNKNOWN_COMPONENT = 1607;
inline constexpr DWORD ERROR_INVALID_HANDLE_STATE = 1609;
inline constexpr DWORD ERROR_BAD_QUERY_SYNTAX = 1615;
inline constexpr DWORD ERROR_FUNCTION_FAILED = 1627;
inline constexpr DWORD ERROR_INVALID_DATA = 13;
inline constexpr DWORD ERROR_INVALID_DATATYPE = 1804;

inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
// Keeps the low 16 bits and adds the Win32 failure prefix: 87 (0x57) becomes 0x80070057, equal to
// E_INVALIDARG, while 0 stays 0, which is success.
inline constexpr HRESULT HRESULT_FROM_WIN32(DWORD error) {
    return error == 0 ? 0 : static_cast<HRESULT>((error & 0xFFFFu) | 0x80070000u);
}

inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD FILE_SHARE_READ = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

DWORD GetLastError();
void SetLastError(DWORD error);
BOOL CloseHandle(HANDLE handle);
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                   DWORD attributes, HANDLE templateFile);
BOOL WriteFile(HANDLE file, LPCVOID data, DWORD count, LPDWORD written, OVERLAPPED* overlapped);
BOOL DeleteFileW(LPCWSTR path);
HMODULE LoadLibraryExW(LPCWSTR path, HANDLE reserved, DWORD flags);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, const char* name);
// HANDLE, HLOCAL and PSID are all void*, so the compiler does not notice a resource passed to the
// wrong release function.
BOOL FindClose(HANDLE find);
HLOCAL LocalFree(HLOCAL block);
PSID FreeSid(PSID sid);
HANDLE GetProcessHeap();
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);
