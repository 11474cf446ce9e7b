#include "pages/ProgressPage.h"

#include "ControlIds.h"
#include "PageGeometry.h"
#include "Text.h"

namespace wizard {

void ProgressPage::Create(ControlSet& controls) {
    // The action and its data wrap (a long path breaks inside its words) rather than being cut.
    constexpr DWORD kWrapping = SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL;
    Own(controls.Add(WC_STATICW, L"", kWrapping, IdActionText, layout::kActionText));
    Own(controls.Add(WC_STATICW, L"", kWrapping, IdActionData, layout::kActionData));
    Own(controls.AddLabel(text::kProgressLabel, layout::kProgressLabel));
    HWND bar = Own(controls.Add(PROGRESS_CLASSW, L"", 0, IdProgressBar, layout::kProgressBar));
    SendMessageW(bar, PBM_SETRANGE32, 0, kProgressRange);
    shownPercent_ = -1;
    Own(controls.Add(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX, IdProgressText, layout::kProgressText));
}

PageHeading ProgressPage::Heading() const {
    // At basic UI the wizard reads only the product's name: its messages alone say what the installation does.
    if (model_.installation.uiLevel() == uikit::UILevel::Basic) return {T(text::kBasicTitle), T(text::kBasicText)};
    return {model_.PathTexts().progressTitle, Format(T(text::kProgressText), {model_.PathTexts().verb, model_.Product()})};
}

void ProgressPage::ShowAction(const std::wstring& title) {
    SetText(IdActionText, title);
    if (!model_.flow.Cancelling()) SetText(IdActionData, L"");
}

void ProgressPage::ShowActionData(const std::wstring& data) {
    if (!model_.flow.Cancelling()) SetText(IdActionData, data);
}

void ProgressPage::ShowPosition(int position) {
    // Drawn only when the percentage changes: most messages move the bar by
    // less than a step one could see, and drawing is the dearest part of a
    // message here (a bar and a text redrawn cost the window about a
    // millisecond under Wine), which the finish page would wait for.
    const int percent = position * 100 / kProgressRange;
    if (percent == shownPercent_) return;
    shownPercent_ = percent;
    // The bar's value is its position: accessibility tools read it from the control itself.
    SendMessageW(Item(IdProgressBar), PBM_SETPOS, static_cast<WPARAM>(position), 0);
    SetText(IdProgressText, Format(T(text::kProgressPercent), {std::to_wstring(percent)}));
}

void ProgressPage::ShowCancelling() { SetText(IdActionData, T(text::kCancelling)); }

}  // namespace wizard
