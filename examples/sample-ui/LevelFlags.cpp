/*
 * Decodes the UI level's flag bits and picks the answer for a question that is not shown. Both
 * functions work on their arguments alone and keep no state.
 */
#include "LevelFlags.h"

#include <vector>

namespace wizard {

namespace {
constexpr std::uint32_t kHideCancel = 0x20, kProgressOnly = 0x40, kEndDialog = 0x80;
}  // namespace

LevelFlags ReadLevelFlags(std::uint32_t flags) {
    LevelFlags read;
    read.hideCancel = (flags & kHideCancel) != 0;
    read.progressOnly = (flags & kProgressOnly) != 0;
    read.endDialog = (flags & kEndDialog) != 0 && !read.progressOnly;
    return read;
}

uikit::Answer DefaultAnswer(uikit::Buttons buttons, uikit::DefaultButton defaultButton) {
    using uikit::Answer;
    // The buttons in the order a message box shows them, since the default is given by position.
    std::vector<Answer> order;
    switch (buttons) {
    case uikit::Buttons::OkCancel: order = {Answer::Ok, Answer::Cancel}; break;
    case uikit::Buttons::AbortRetryIgnore: order = {Answer::Abort, Answer::Retry, Answer::Ignore}; break;
    case uikit::Buttons::YesNoCancel: order = {Answer::Yes, Answer::No, Answer::Cancel}; break;
    case uikit::Buttons::YesNo: order = {Answer::Yes, Answer::No}; break;
    case uikit::Buttons::RetryCancel: order = {Answer::Retry, Answer::Cancel}; break;
    default: order = {Answer::Ok}; break;
    }
    // Positions count from 1. With YesNo, a third default gives index 2, past the two buttons, so
    // the answer is Yes.
    const std::size_t index = static_cast<std::size_t>(defaultButton) - 1;
    return index < order.size() ? order[index] : order.front();
}

}  // namespace wizard
