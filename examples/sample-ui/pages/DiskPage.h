#pragma once
// The space the chosen features need on each drive, against what is free there.

#include "pages/WizardPage.h"

namespace wizard {

class DiskPage final : public WizardPage {
public:
    using WizardPage::WizardPage;
    void Create(ControlSet& controls) override;
    PageHeading Heading() const override;
    void Enter() override;
};

}  // namespace wizard
