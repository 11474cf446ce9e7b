#pragma once
// The package's features as a tree the user switches on and off (with the
// Space key or the button), and what the selected one is, costs and may do.

#include "pages/WizardPage.h"

#include <cstddef>
#include <optional>

namespace wizard {

class FeaturesPage final : public WizardPage {
public:
    using WizardPage::WizardPage;
    void Create(ControlSet& controls) override;
    PageHeading Heading() const override;
    void Enter() override;
    bool OnCommand(int id) override;
    bool OnNotify(const NMHDR& header) override;

private:
    void Fill();
    // The tree as wide as its labels need, within the page (PageGeometry.h).
    void FitColumns();
    void ShowInfo();
    void Toggle();
    std::optional<std::size_t> Selected() const;
    std::wstring StateText(std::size_t index) const;
    // The feature's cost; empty when the installer has not costed the installation.
    std::wstring CostText(std::size_t index) const;
    std::wstring Label(std::size_t index) const;
    bool Changing() const { return model_.flow.path() == Path::Change; }

    ControlSet* controls_ = nullptr;
    HWND treeLabel_ = nullptr, infoLabel_ = nullptr;
    std::vector<HTREEITEM> items_;
    std::vector<std::wstring> labels_;  // what each item shows now
};

}  // namespace wizard
