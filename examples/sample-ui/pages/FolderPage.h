#pragma once
// Where the product goes: the folder the package names, which the user may
// type or browse for; the installer says whether it takes it.

#include "pages/WizardPage.h"

namespace wizard {

class FolderPage final : public WizardPage {
public:
    using WizardPage::WizardPage;
    void Create(ControlSet& controls) override;
    PageHeading Heading() const override;
    void Enter() override;
    bool Leave() override;
    bool OnCommand(int id) override;

private:
    void Browse();
};

}  // namespace wizard
