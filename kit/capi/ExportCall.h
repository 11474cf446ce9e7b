#pragma once
// One call of an exported function: its arguments read and checked, the
// first refusal kept (later checks change nothing once one has failed), and
// the status it answers. Every export runs inside Guard, so that no
// exception leaves the DLL.

#include "FailureText.h"
#include "uikit/Result.h"
#include "uikit/uikit_c.h"

#include <new>
#include <string>
#include <vector>

namespace uikit::capi {

class ExportCall {
public:
    explicit operator bool() const noexcept { return status_ == UIKIT_OK; }

    // The first refusal wins.
    void Refuse(uikit_status status, std::wstring text) {
        if (status_ != UIKIT_OK) return;
        status_ = status;
        text_ = std::move(text);
    }
    // A failure of the kit, with its own text.
    void Refuse(const Error& error) {
        Refuse(error.failure == Failure::BadArgument ? UIKIT_BAD_ARGUMENT : static_cast<uikit_status>(error.failure),
               error.message);
    }

    // A required pointer.
    template <typename T>
    bool Require(const T* pointer, const wchar_t* what) {
        if (!pointer) Refuse(UIKIT_BAD_ARGUMENT, std::wstring(what) + L" is null");
        return pointer != nullptr;
    }
    // An out value: required, and cleared at once so that it reads as nothing on
    // failure.
    template <typename T>
    void Out(T* pointer, const wchar_t* what) {
        if (Require(pointer, what)) *pointer = T{};
    }
    // A struct's size, which must be the one this DLL knows.
    template <typename Struct>
    bool Sized(const Struct& value, const wchar_t* what) {
        if (value.cbSize != sizeof(Struct))
            Refuse(UIKIT_BAD_SIZE, std::wstring(what) + L"'s cbSize is " + std::to_wstring(value.cbSize) +
                                       L", this DLL knows " + std::to_wstring(sizeof(Struct)));
        return value.cbSize == sizeof(Struct);
    }

    // A caller's text: pointer and length, valid UTF-16, no longer than the
    // pipe carries.
    std::wstring Text(const wchar_t* chars, uikit_uint32 length, const wchar_t* what);
    // A caller's list of texts, no more than the pipe carries.
    std::vector<std::wstring> Texts(const wchar_t* const* texts, const uikit_uint32* lengths, uikit_uint32 count,
                                    const wchar_t* what);

    // Keeps the refusal's text where the caller can read it, and answers the
    // status.
    uikit_status Finish(FailureText& failures) {
        if (status_ != UIKIT_OK) failures.Set(std::move(text_));
        return status_;
    }

private:
    uikit_status status_ = UIKIT_OK;
    std::wstring text_;
};

// Runs an export's body; what it throws becomes a status and a failure text.
template <typename Body>
uikit_status Guard(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        SessionlessFailure().Set(L"uikit.dll ran out of memory");
        return UIKIT_OUT_OF_MEMORY;
    } catch (...) {
        try {
            SessionlessFailure().Set(L"an unexpected failure inside uikit.dll");
        } catch (...) {
        }
        return UIKIT_INTERNAL_ERROR;
    }
}

}  // namespace uikit::capi
