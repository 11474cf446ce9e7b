#pragma once
// An installed product: the choice of Change, Repair or Remove (radio buttons).

#include "pages/WizardPage.h"

namespace wizard {

class MaintenancePage final : public WizardPage {
public:
    using WizardPage::WizardPage;
    void Create(ControlSet& controls) override;
    PageHeading Heading() const override;
    bool Leave() override;
};

}  // namespace wizard
