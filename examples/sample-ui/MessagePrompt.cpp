#include "MessagePrompt.h"

namespace wizard {

using uikit::MessageKind;

bool AsksUser(const uikit::Message& message) {
    switch (message.kind) {
    case MessageKind::FatalExit:
    case MessageKind::Error:
    case MessageKind::Warning:
    case MessageKind::User:
    case MessageKind::FilesInUse:
    case MessageKind::OutOfDiskSpace:
        return true;
    default:
        return false;
    }
}

uikit::Answer AskUser(HWND owner, const uikit::Message& message, const std::wstring& caption) {
    UINT flags = message.type & (MB_TYPEMASK | MB_ICONMASK | MB_DEFMASK);
    // These two only make sense as "try again or give up" when the type names no buttons.
    if ((message.kind == MessageKind::FilesInUse || message.kind == MessageKind::OutOfDiskSpace) &&
        (flags & MB_TYPEMASK) == MB_OK)
        flags |= MB_RETRYCANCEL;
    if ((flags & MB_ICONMASK) == 0) {
        switch (message.kind) {
        case MessageKind::FatalExit:
        case MessageKind::Error: flags |= MB_ICONERROR; break;
        case MessageKind::User: flags |= MB_ICONINFORMATION; break;
        default: flags |= MB_ICONWARNING; break;
        }
    }
    std::wstring text = message.text;
    // Files in use: the record's fields name the programs that hold them.
    if (message.kind == MessageKind::FilesInUse)
        for (std::size_t i = 1; i < message.fields.size(); ++i)
            if (!message.fields[i].empty()) text += L"\n" + message.fields[i];
    // The box answers IDOK to IDNO, which are the Answer values; 0 when it could not be shown.
    return static_cast<uikit::Answer>(MessageBoxW(owner, text.c_str(), caption.c_str(), flags | MB_SETFOREGROUND));
}

}  // namespace wizard
