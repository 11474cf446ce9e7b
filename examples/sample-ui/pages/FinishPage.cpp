/*
 * Words the wizard's last page from what the run left in the model. The flow's outcome picks the
 * title and the body text separately, and for NotDone the body is put together from the model's
 * shortfall. The page keeps no text of its own, so the outcome and the shortfall must be set
 * before the heading is asked for. A new outcome needs a case in both switches, or it gets the
 * failed title over the text for an unknown end.
 */
#include "pages/FinishPage.h"

#include "Text.h"

namespace wizard {

PageHeading FinishPage::Heading() const { return {Title(), Text(), true}; }

std::wstring FinishPage::Title() const {
    const text::PathTexts texts = model_.PathTexts();
    switch (model_.flow.outcome()) {
    case Outcome::Succeeded: return texts.doneTitle;
    case Outcome::NotStopped: return T(text::kNotStoppedTitle);
    case Outcome::NotDone: return T(text::kNotDoneTitle);
    case Outcome::Refused: return T(text::kRefusedTitle);
    // Both cancellations share a title; only the body text tells them apart.
    case Outcome::CancelledBeforeInstall:
    case Outcome::Cancelled: return texts.cancelledTitle;
    case Outcome::Lost: return T(text::kLostTitle);
    // Failed lands here along with any outcome not named above.
    default: return texts.failedTitle;
    }
}

std::wstring FinishPage::Text() const {
    switch (model_.flow.outcome()) {
    case Outcome::Succeeded:
        return Format(model_.PathTexts().doneText, {model_.Product(), model_.installation.version()});
    case Outcome::NotStopped: return Format(T(text::kNotStoppedText), {model_.Product()});
    case Outcome::NotDone: return ShortfallText();
    case Outcome::Refused: return Format(T(text::kRefusedText), {model_.flow.refusal()});
    case Outcome::CancelledBeforeInstall:
        // The path's texts play no part here: what counts is whether the product was there before.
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

std::wstring FinishPage::ShortfallText() const {
    const Shortfall& shortfall = model_.shortfall;
    std::wstring text;
    if (shortfall.registration)
        text = Format(T(model_.flow.path() == Path::Remove ? text::kStillRegisteredText : text::kNotRegisteredText),
                      {model_.Product()});
    if (!shortfall.features.empty()) {
        // Each feature with what is there now, the opposite of what was chosen.
        const FeatureList& features = model_.installation.features();
        std::wstring list;
        // The state shown is the reverse of WillInstall: a feature chosen for installing is listed
        // with kNotInstalled, one chosen for removal with kInstalled.
        for (std::size_t index : shortfall.features)
            list += (list.empty() ? L"" : L", ") + features.All()[index].title + L" (" +
                    (features.WillInstall(index) ? T(text::kNotInstalled) : T(text::kInstalled)) + L")";
        // The blank line goes in only when the registration sentence stands before it; with
        // neither shortfall the result is empty.
        text += (text.empty() ? L"" : L"\n\n") + Format(T(text::kFeaturesNotAsChosenText), {list});
    }
    return text;
}

}  // namespace wizard
