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
    return AnswerOf(MessageBoxW(owner, text.c_str(), caption.c_str(), flags | MB_SETFOREGROUND));
}

uikit::Answer AnswerOf(int pressed) {
    switch (pressed) {
    case IDOK: return uikit::Answer::Ok;
    case IDCANCEL: return uikit::Answer::Cancel;
    case IDABORT: return uikit::Answer::Abort;
    case IDRETRY: return uikit::Answer::Retry;
    case IDIGNORE: return uikit::Answer::Ignore;
    case IDYES: return uikit::Answer::Yes;
    case IDNO: return uikit::Answer::No;
    // The box could not be shown: the installer decides.
    default: return uikit::Answer::NotHandled;
    }
}

}  // namespace wizard
