#pragma once
// The first page of a new install or an upgrade: what the wizard is going to do.

#include "pages/WizardPage.h"

namespace wizard {

class WelcomePage final : public WizardPage {
public:
    using WizardPage::WizardPage;
    PageHeading Heading() const override;
};

}  // namespace wizard
