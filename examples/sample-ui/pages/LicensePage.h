#pragma once
// The package's license, which the user must accept to go on (a read-only
// rich edit, LicenseView.h, and the check box that accepts it).

#include "pages/WizardPage.h"

#include "LicenseFile.h"

namespace wizard {

class LicensePage final : public WizardPage {
public:
    using WizardPage::WizardPage;
    void Create(ControlSet& controls) override;
    PageHeading Heading() const override;
    bool NextAllowed() const override;
    bool Leave() override { return NextAllowed(); }
    // Puts the license in; whether it shows any text (else the page is left out).
    bool Show(const License& license);
};

}  // namespace wizard
