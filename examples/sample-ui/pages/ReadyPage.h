#pragma once
// The last page before the installation: what the chosen path is about to do.

#include "pages/WizardPage.h"

namespace wizard {

class ReadyPage final : public WizardPage {
public:
    using WizardPage::WizardPage;
    PageHeading Heading() const override;

private:
    std::wstring Text() const;
};

}  // namespace wizard
