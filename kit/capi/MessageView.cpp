/*
 * Carries messages between the kit's Message and C's uikit_message. On the way out MessageView
 * copies the numbers but only points at the texts, so the Message must outlive the view unchanged.
 * On the way in MessageFrom copies the texts through the ExportCall's checks, and a failure shows
 * in the call, not in the Message returned.
 */
#include "MessageView.h"

namespace uikit::capi {

namespace {
uikit_uint32 Length(const std::wstring& text) { return static_cast<uikit_uint32>(text.size()); }
}  // namespace

MessageView::MessageView(const Message& message) {
    fields_.reserve(message.fields.size());
    lengths_.reserve(message.fields.size());
    for (const std::wstring& field : message.fields) {
        fields_.push_back(field.c_str());
        lengths_.push_back(Length(field));
    }
    view_.cbSize = sizeof(uikit_message);
    view_.type = message.type;
    view_.kind = static_cast<uikit_uint32>(message.kind);
    view_.buttons = static_cast<uikit_uint32>(message.buttons);
    view_.icon = static_cast<uikit_uint32>(message.icon);
    view_.default_button = static_cast<uikit_uint32>(message.defaultButton);
    view_.record = message.record.value;
    view_.has_texts = message.hasTexts ? 1 : 0;
    view_.text = message.text.c_str();
    view_.text_length = Length(message.text);
    // Taken only after the loop has filled both vectors: growing them later could move the arrays
    // these pointers lead to.
    view_.fields = {sizeof(uikit_text_list), static_cast<uikit_uint32>(fields_.size()), fields_.data(),
                    lengths_.data()};
    view_.action_name = message.actionName.c_str();
    view_.action_name_length = Length(message.actionName);
    view_.action_description = message.actionDescription.c_str();
    view_.action_description_length = Length(message.actionDescription);
}

Message MessageFrom(ExportCall& call, const uikit_message& message) {
    Message made;
    // Sizes come first, the outer one before the list inside it: a struct of another size may have
    // its fields elsewhere.
    if (!call.Sized(message, L"the message") || !call.Sized(message.fields, L"the message's field list")) return made;
    // What the tracker reads: the kind and the record's texts.
    made.type = message.type;
    made.kind = static_cast<MessageKind>(message.kind);
    made.record = RecordHandle{message.record};
    made.hasTexts = message.has_texts != 0;
    made.text = call.Text(message.text, message.text_length, L"the message's text");
    made.fields =
        call.Texts(message.fields.texts, message.fields.lengths, message.fields.count, L"the message's fields");
    // Buttons, icon and action texts stay as Message makes them. After a refusal the later texts
    // are empty, since Text and Texts return at once.
    return made;
}

}  // namespace uikit::capi
