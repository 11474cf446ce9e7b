#include "packager/ListCommand.h"

#include "package/EmbeddedUIPlan.h"
#include "package/MessageFilter.h"
#include "packager/ImageFacts.h"
#include "packager/PackageDatabase.h"
#include "packager/PackagerConsole.h"

namespace packager {

PackagerExit RunList(const std::wstring& path) {
    const auto fail = [](const ToolFailure& failure) {
        PrintError(failure.message);
        return failure.code;
    };
    ToolResult<proxy::UniqueMsiHandle> database = OpenPackageForReading(path);
    if (!database) return fail(database.error());
    const ToolResult<bool> table = CheckTableSchema(database->get(), path);
    if (!table) return fail(table.error());
    if (!*table) {
        PrintLine(L"no MsiEmbeddedUI table");
        return PackagerExit::Done;
    }
    const ToolResult<std::vector<package::EmbeddedUIRow>> rows = ReadRows(database->get());
    if (!rows) return fail(rows.error());
    PrintLine(L"row\tFileName\tAttributes\tMessageFilter\tbytes\tversion");
    for (const package::EmbeddedUIRow& row : *rows) {
        const ToolResult<Bytes> data = ReadRowData(database->get(), row.key);
        if (!data) return fail(data.error());
        const ImageFacts facts = ReadImageFacts(*data);
        const std::wstring version = !facts.isImage ? L"-" : facts.version.value_or(L"no version");
        // The filter belongs to the DLL row; a resource row's null is no filter at all.
        const bool dll = (row.attributes & package::kEmbeddedUIAttribute) != 0;
        const std::wstring filter = dll || row.messageFilter ? package::FilterText(row.messageFilter) : L"-";
        PrintLine(row.key + L"\t" + row.fileName + L"\t" + std::to_wstring(row.attributes) + L"\t" + filter + L"\t" +
                  std::to_wstring(data->size()) + L"\t" + version);
    }
    return PackagerExit::Done;
}

}  // namespace packager
