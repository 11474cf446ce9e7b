#pragma once
// What the kit's handler and the window share, all on the window's thread:
// the state machine, the installation, the texts and the log.

#include "Installation.h"
#include "Strings.h"
#include "TextTable.h"
#include "WizardFlow.h"
#include "WizardLog.h"

#include "uikit/UIKit.h"

#include <string>

namespace wizard {

struct WizardModel {
    WizardFlow flow;
    Installation installation;
    TextTable texts;
    WizardLog log;
    uikit::Session* session = nullptr;  // set before the window pumps messages

    // The text shown for one of Strings.h's: the package's, else the built-in one.
    const wchar_t* T(const wchar_t* builtIn) const { return texts(builtIn); }
    // The texts that name what the current path does.
    text::PathTexts PathTexts() const { return texts.Path(static_cast<std::size_t>(flow.path())); }
    std::wstring Product() const {
        return installation.productName().empty() ? T(text::kUnnamedProduct) : installation.productName();
    }
};

}  // namespace wizard
