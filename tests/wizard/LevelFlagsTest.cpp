// What the flags given with the UI level ask of the sample wizard, and the
// answer a question gets where no box may ask it.

#include "LevelFlags.h"

#include <gtest/gtest.h>

namespace {

using uikit::Answer;
using uikit::Buttons;
using uikit::DefaultButton;

// Each flag is a bit of its own, so combinations are read bit by bit: 0xA0 is 0x80 and 0x20, which
// hides Cancel and asks for the closing box.
TEST(LevelFlags, EachFlagAsksForItsOwnThing) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        bool hideCancel, progressOnly, endDialog;
    };
    // The bits are independent with one exception: 0x40 overrides 0x80, so 0xC0 gives progressOnly
    // without endDialog. A bit the reader does not use, such as 0x100, leaves all three answers
    // false.
    const Case cases[] = {
        {"none", 0x00, false, false, false},
        {"no Cancel (/qb!)", 0x20, true, false, false},
        {"progress only (/qb-)", 0x40, false, true, false},
        {"a closing box (/qb+, /qn+)", 0x80, false, false, true},
        {"no Cancel and a closing box (/qb+!)", 0xA0, true, false, true},
        {"no Cancel, progress only (/qb-!)", 0x60, true, true, false},
        // A closing box is a modal box, which progress only forbids.
        {"progress only and a closing box", 0xC0, false, true, false},
        {"the source-resolution flag alone", 0x100, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wizard::LevelFlags flags = wizard::ReadLevelFlags(c.flags);
        EXPECT_EQ(c.hideCancel, flags.hideCancel);
        EXPECT_EQ(c.progressOnly, flags.progressOnly);
        EXPECT_EQ(c.endDialog, flags.endDialog);
    }
}

// DefaultAnswer takes the default button as a position in the set's own button order and returns
// the answer of the button standing there. The same position therefore means different things: the
// second is Cancel for OkCancel, Retry for AbortRetryIgnore and No for YesNo.
TEST(LevelFlags, AQuestionNoBoxMayAskTakesItsDefaultButton) {
    struct Case {
        const char* name;
        Buttons buttons;
        DefaultButton defaultButton;
        Answer answer;
    };
    // A position beyond the set falls back to the first button, not to the last. YesNo has two
    // buttons, so Third gives Yes; a caller that wants No there has to ask for Second.
    const Case cases[] = {
        {"OK", Buttons::Ok, DefaultButton::First, Answer::Ok},
        {"OK, Cancel", Buttons::OkCancel, DefaultButton::First, Answer::Ok},
        {"OK, Cancel: the second", Buttons::OkCancel, DefaultButton::Second, Answer::Cancel},
        {"Abort, Retry, Ignore", Buttons::AbortRetryIgnore, DefaultButton::First, Answer::Abort},
        {"Abort, Retry, Ignore: the second", Buttons::AbortRetryIgnore, DefaultButton::Second, Answer::Retry},
        {"Abort, Retry, Ignore: the third", Buttons::AbortRetryIgnore, DefaultButton::Third, Answer::Ignore},
        {"Yes, No, Cancel: the third", Buttons::YesNoCancel, DefaultButton::Third, Answer::Cancel},
        {"Yes, No", Buttons::YesNo, DefaultButton::First, Answer::Yes},
        {"Yes, No: the second", Buttons::YesNo, DefaultButton::Second, Answer::No},
        {"Retry, Cancel", Buttons::RetryCancel, DefaultButton::First, Answer::Retry},
        {"Retry, Cancel: the second", Buttons::RetryCancel, DefaultButton::Second, Answer::Cancel},
        // Past its buttons the default is the first, as a message box takes it.
        {"OK: the fourth", Buttons::Ok, DefaultButton::Fourth, Answer::Ok},
        {"Yes, No: the third", Buttons::YesNo, DefaultButton::Third, Answer::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.answer, wizard::DefaultAnswer(c.buttons, c.defaultButton));
    }
}

}  // namespace
