/*
 * Builds the first page's heading from the model at each call: an empty version or manufacturer is
 * shown as the unknown text, and an upgrade gets its own sentence, with the older-version text as
 * an extra argument.
 */
#include "pages/WelcomePage.h"

#include "Text.h"

namespace wizard {

PageHeading WelcomePage::Heading() const {
    const Installation& installation = model_.installation;
    const std::wstring version = installation.version().empty() ? T(text::kUnknown) : installation.version();
    const std::wstring manufacturer = installation.manufacturer().empty() ? T(text::kUnknown) : installation.manufacturer();
    return {T(text::kWelcomeTitle),
            model_.flow.path() == Path::Upgrade
                ? Format(T(text::kUpgradeText), {model_.Product(), T(text::kOlderVersion), version, manufacturer})
                : Format(T(text::kWelcomeText), {model_.Product(), version, manufacturer}),
            true};
}

}  // namespace wizard
