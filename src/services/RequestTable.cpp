#include "services/RequestTable.h"

#include "services/CustomActionRunner.h"
#include "services/EchoServices.h"
#include "services/RecordServices.h"
#include "services/RequestDispatch.h"
#include "services/SessionHandles.h"
#include "services/StateServices.h"
#include "services/TableServices.h"

#include <msiquery.h>

namespace proxy {

std::span<const RequestEntry> RequestTable() {
    // The position is the request id the UI program sends.
    static constexpr RequestEntry table[] = {
        /* 0 */ ServeRequest<&EchoFirst>,
        /* 1 */ ServeRequest<&EchoWithNumber>,
        /* 2 */ ServeRequest<&EchoPairWithNumber>,
        /* 3 */ ServeRequest<&GetProperty>,
        /* 4 */ ServeRequest<&FormatText>,
        /* 5 */ ServeRequest<&GetComponentState>,
        /* 6 */ ServeRequest<&GetFeatureState>,
        /* 7 */ ServeRequest<&EnumComponentCosts>,
        /* 8 */ ServeRequest<&GetErrorMessage>,
        /* 9 */ ServeRequest<&FormatRecord>,
        /* 10 */ ServeRequest<&SelectRows>,
        /* 11 */ ServeRequest<&ExtractBinaries>,
        /* 12 */ ServeRequest<&GetRecordString>,
        /* 13 */ ServeRequest<&LookupValue>,
        /* 14 */ ServeRequest<&GetFeatureValidStates>,
        /* 15 */ ServeRequest<&CountRows>,
        /* 16 */ ServeRequest<&GetFeatureCost>,
        /* 17 */ ServeRequest<&MsiSetPropertyW>,
        /* 18 */ ServeRequest<&MsiEvaluateConditionW>,
        /* 19 */ ServeRequest<&MsiSetTargetPathW>,
        /* 20 */ ServeRequest<&MsiSetFeatureStateW>,
        /* 21 */ ServeRequest<&OpenActiveDatabase>,
        /* 22 */ ServeRequest<&RunCustomAction>,
        /* 23 */ ServeRequest<&GetInstallHandle>,
        /* 24 */ ServeRequest<&FormatRecordText>,
        /* 25 */ ServeRequest<&GetRecordFields>,
        /* 26 */ ServeRequest<&MsiRecordGetFieldCount>,
    };
    return table;
}

void DispatchRequest(ByteStream& stream, std::int32_t id) noexcept {
    const std::span<const RequestEntry> table = RequestTable();
    if (id < 0 || static_cast<std::size_t>(id) >= table.size()) return;
    table[static_cast<std::size_t>(id)](stream);
}

}  // namespace proxy
