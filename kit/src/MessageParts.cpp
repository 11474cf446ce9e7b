/*
 * Splits a received call's packed type into the message's enums and moves its texts over, so
 * nothing may read them from the call afterwards.
 */
#include "MessageParts.h"

namespace uikit {

Message MessageFromCall(wire::ReceivedUICall call) {
    Message message;
    const std::uint32_t type = call.messageType;
    message.type = type;
    message.kind = static_cast<MessageKind>(type >> 24);
    // MB_TYPEMASK, MB_ICONMASK and MB_DEFMASK of the low bits.
    message.buttons = static_cast<Buttons>(type & 0x0F);
    // For type 0x01000124 the kind is 1, the buttons 4, the icon 2 and the default button 1 + 1 =
    // 2.
    message.icon = static_cast<Icon>((type & 0xF0) >> 4);
    message.defaultButton = static_cast<DefaultButton>(((type & 0xF00) >> 8) + 1);
    message.record = RecordHandle{call.recordHandle};
    message.hasTexts = call.id == wire::UICall::MessageRecord;
    message.text = std::move(call.formattedText);
    message.fields = std::move(call.fields);
    if (message.kind == MessageKind::ActionStart && message.hasTexts) {
        // A short record leaves the name or description empty.
        if (message.fields.size() > 1) message.actionName = message.fields[1];
        if (message.fields.size() > 2) message.actionDescription = message.fields[2];
    }
    return message;
}

}  // namespace uikit
