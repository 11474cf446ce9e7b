#pragma once
// An installer message as the UI program receives it: its type split into
// its parts, the record's handle and, when the program asked for them (the
// default), the record's texts; and what the program answers.

#include "uikit/Handles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace uikit {

// The kind of message: the top byte of the type.
enum class MessageKind : std::uint8_t {
    FatalExit = 0x00, Error = 0x01, Warning = 0x02, User = 0x03, Info = 0x04, FilesInUse = 0x05,
    ResolveSource = 0x06, OutOfDiskSpace = 0x07, ActionStart = 0x08, ActionData = 0x09, Progress = 0x0A,
    CommonData = 0x0B, Initialize = 0x0C, Terminate = 0x0D, ShowDialog = 0x0E, Performance = 0x0F,
    RMFilesInUse = 0x19, InstallStart = 0x1A, InstallEnd = 0x1B,
};

// The buttons a message asks for (its MB_TYPEMASK bits).
enum class Buttons : std::uint8_t { Ok = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };

// The icon a message asks for (its MB_ICONMASK bits, shifted down).
enum class Icon : std::uint8_t { None = 0, Error = 1, Question = 2, Warning = 3, Information = 4 };

// Which of its buttons is the default (its MB_DEFMASK bits).
enum class DefaultButton : std::uint8_t { First = 1, Second = 2, Third = 3, Fourth = 4 };

// What Handler::OnMessage answers: a button, "not handled" (the installer does
// its default) or an internal error. On a message without buttons (progress,
// action data) Cancel asks the installer to stop.
enum class Answer : std::int32_t {
    InternalError = -1, NotHandled = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7,
};

struct Message {
    std::uint32_t type = 0;  // exactly as the installer passed it
    MessageKind kind = MessageKind::FatalExit;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    DefaultButton defaultButton = DefaultButton::First;
    RecordHandle record;     // valid in the installer's process only, while the message is handled

    bool hasTexts = false;   // whether the texts below came with the message
    std::wstring text;       // the record formatted by the installer (empty when it has no record)
    std::vector<std::wstring> fields;  // the record's fields 0 to its field count, as texts

    // An ActionStart message's record, when its texts came (else both empty):
    // the action's name (field 1, "InstallFiles") and its description (field
    // 2, the ActionText table's Description or the installer's own text). The
    // formatted text above is the installer's line made of them, with the
    // property references it leaves unresolved (docs/ui-program.md, "Action texts").
    std::wstring actionName;
    std::wstring actionDescription;

    // Set when the kit has already answered this report with
    // Options::reportAnswer; OnMessage's answer is then not used, and the
    // record's handle is no longer valid (the installer has moved on): the
    // texts above are what the message said.
    std::optional<Answer> answered;
};

}  // namespace uikit
