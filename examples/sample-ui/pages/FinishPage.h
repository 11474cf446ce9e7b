#pragma once
// The end: how the run went, as the state machine's outcome says.

#include "pages/WizardPage.h"

namespace wizard {

class FinishPage final : public WizardPage {
public:
    using WizardPage::WizardPage;
    PageHeading Heading() const override;
    // How the run went, in a few words (also the closing box's).
    std::wstring Title() const;

private:
    std::wstring Text() const;
    // What did not happen of what the path claims.
    std::wstring ShortfallText() const;
};

}  // namespace wizard
