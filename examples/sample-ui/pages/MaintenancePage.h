#pragma once
// An installed product: the choice of Change, Repair or Remove (radio
// buttons), of those the package leaves (ARPNOMODIFY, ARPNOREPAIR and
// ARPNOREMOVE take theirs away).

#include "pages/WizardPage.h"

namespace wizard {

class MaintenancePage final : public WizardPage {
public:
    using WizardPage::WizardPage;
    void Create(ControlSet& controls) override;
    PageHeading Heading() const override;
    void Enter() override;
    bool Leave() override;
    bool NextAllowed() const override;
};

}  // namespace wizard
