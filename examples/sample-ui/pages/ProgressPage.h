#pragma once
// The installation at work: the running action, its data, the progress bar
// and the percentage. Also the whole window at reduced and basic UI.

#include "pages/WizardPage.h"

namespace wizard {

class ProgressPage final : public WizardPage {
public:
    using WizardPage::WizardPage;
    void Create(ControlSet& controls) override;
    PageHeading Heading() const override;
    void ShowAction(const std::wstring& title);
    void ShowActionData(const std::wstring& data);
    // position: 0 to kProgressRange.
    void ShowPosition(int position);
    void ShowCancelling();

private:
    // The percentage the bar and its text show; -1 before the first.
    int shownPercent_ = -1;
};

}  // namespace wizard
