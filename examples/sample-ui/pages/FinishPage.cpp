#include "pages/FinishPage.h"

#include "Text.h"

namespace wizard {

PageHeading FinishPage::Heading() const { return {Title(), Text(), true}; }

std::wstring FinishPage::Title() const {
    const text::PathTexts texts = model_.PathTexts();
    switch (model_.flow.outcome()) {
    case Outcome::Succeeded: return texts.doneTitle;
    case Outcome::NotStopped: return T(text::kNotStoppedTitle);
    case Outcome::CancelledBeforeInstall:
    case Outcome::Cancelled: return texts.cancelledTitle;
    case Outcome::Lost: return T(text::kLostTitle);
    default: return texts.failedTitle;
    }
}

std::wstring FinishPage::Text() const {
    switch (model_.flow.outcome()) {
    case Outcome::Succeeded:
        return Format(model_.PathTexts().doneText, {model_.Product(), model_.installation.version()});
    case Outcome::NotStopped: return Format(T(text::kNotStoppedText), {model_.Product()});
    case Outcome::CancelledBeforeInstall:
        return model_.flow.WasInstalled() ? T(text::kCancelledUnchangedText) : T(text::kCancelledNothingText);
    case Outcome::Cancelled: return T(text::kCancelledText);
    case Outcome::Failed: return T(text::kFailedText);
    case Outcome::Lost: {
        std::wstring text = Format(T(text::kLostText), {model_.flow.lostReason()});
        // An installer that went away after it had reported success leaves the product installed.
        if (model_.flow.reported() == true) text += std::wstring(L"\n\n") + T(text::kLostAfterSuccess);
        return text + L"\n\n" + Format(T(text::kLostClosing), {std::to_wstring(kLostCloseSeconds)});
    }
    default: return T(text::kEndedUnknownText);
    }
}

}  // namespace wizard
