#pragma once
// An installer message that asks the user something (an error, a warning, a
// user question, files in use, no disk space) shown as a message box with the
// buttons and icon its type asks for; the button pressed is the answer.

#include "uikit/Message.h"

#include <windows.h>

#include <string>

namespace wizard {

// Whether a message of this kind is shown to the user as a question.
bool AsksUser(const uikit::Message& message);

// Shows the message over owner and answers the button the user pressed.
uikit::Answer AskUser(HWND owner, const uikit::Message& message, const std::wstring& caption);

// The answer for the button a message box returns (IDOK, IDCANCEL, ...): the
// one place where the wizard turns Windows' button ids into its answers.
uikit::Answer AnswerOf(int pressed);

}  // namespace wizard
