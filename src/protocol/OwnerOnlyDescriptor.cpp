#include "protocol/OwnerOnlyDescriptor.h"

#include "base/CurrentUser.h"

#include <sddl.h>

#include <optional>
#include <string>

namespace wire {

proxy::UniqueLocal OwnerOnlyDescriptor() {
    const std::optional<std::wstring> user = proxy::CurrentUserSidText();
    if (!user) return {};
    const std::wstring sddl = L"D:P(A;;GA;;;SY)(A;;GA;;;" + *user + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return {};
    return proxy::UniqueLocal(descriptor);
}

}  // namespace wire
