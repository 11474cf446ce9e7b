#include "host/MessageRoute.h"

#include "common/MessageNames.h"
#include "embeddedui/InstallerText.h"
#include "host/Console.h"
#include "host/LeftOutWork.h"
#include "host/MessageKinds.h"
#include "package/MessageFilter.h"

#include <msiquery.h>

namespace host {
namespace {

using proxy::MessageKindName;
using package::MessageFilterSelects;
using package::MessageTypeText;

std::wstring AnswerText(long long answer) {
    static const wchar_t* const names[] = {L"not handled", L"IDOK",     L"IDCANCEL", L"IDABORT",
                                           L"IDRETRY",     L"IDIGNORE", L"IDYES",    L"IDNO"};
    if (answer == -1) return L"-1 (error)";
    // The answer is the index into names, so their order must follow the numbers 0 to 7.
    if (answer >= 0 && answer < 8) return std::to_wstring(answer) + L" (" + names[answer] + L")";
    return std::to_wstring(answer);
}

// Text of a message's record as the installer's template makes it, in the
// session it came from ("Action 10:21:07: InstallFiles. Copying new files");
// INITIALIZE and TERMINATE come without a usable one.
std::wstring RecordText(MSIHANDLE session, MSIHANDLE record) {
    if (!record) return {};
    return embeddedui::ReadInstallerText(
               [&](wchar_t* buffer, DWORD* size) { return MsiFormatRecordW(session, record, buffer, size); })
        .value_or(std::wstring());
}

int WINAPI RouteMessage(LPVOID context, UINT type, MSIHANDLE record) {
    auto& route = *static_cast<MessageRoute*>(context);
    auto& count = route.counts[type >> 24];
    ++count.first;
    if (route.printLines && ShownByBasicUI(type)) {
        const std::wstring text = RecordText(route.session, record);
        PrintLine(MessageKindName(type) + (text.empty() ? L"" : L": " + text));
    }
    // The installer's own log lines name the cause of a failure ("Return value 3").
    if (route.log.IsOpen() && WrittenToInstallerLog(type))
        if (const std::wstring text = RecordText(route.session, record); !text.empty())
            route.log.Line(L"installer| " + MessageKindName(type) + L": " + text);
    if (!route.ui || !route.handler || !MessageFilterSelects(route.filter, type)) return 0;
    ++count.second;
    if constexpr (kWithoutHandlerCall) return 0;
    // The line's text is made only for a log: a message costs no strings without one.
    const auto call = [&] {
        return L"EmbeddedUIHandler(" + MessageTypeText(type) + L" " + MessageKindName(type) + L", record " +
               std::to_wstring(record) + L")";
    };
    const Result<Answered> handled = route.ui->HandleMessage(type, record);
    if (!handled) {
        route.handler = handled.error();
        route.log.Line(call() + L" crashed: " + handled.error().reason);
        // Ask the installer to stop and roll back; the DLL receives nothing more.
        return IDCANCEL;
    }
    if (route.log.IsOpen())
        route.log.Line(call() + L" -> " + AnswerText(handled->answer) + L", " +
                       std::to_wstring(handled->milliseconds) + L" ms");
    if (AsksToCancel(type, handled->answer) || CancelsAQuestion(type, handled->answer))
        KeepCancel(route.cancel, {MessageKindName(type) + L" message " + std::to_wstring(count.first),
                                  CancelsAQuestion(type, handled->answer)});
    return static_cast<int>(handled->answer);
}

}  // namespace

std::wstring MessageRoute::CountsText() const {
    std::wstring text;
    // The map is keyed by the bare kind, so it is shifted back into the top byte for
    // MessageKindName.
    for (const auto& [kind, count] : counts)
        text += (text.empty() ? L"" : L", ") + MessageKindName(kind << 24) + L" " + std::to_wstring(count.first) +
                L" (" + std::to_wstring(count.second) + L" to the UI)";
    return text.empty() ? L"none" : text;
}

ExternalUIRegistration::ExternalUIRegistration(MessageRoute& route) {
    // All kinds are asked for, so the counts are complete; RouteMessage applies the row's filter.
    // The installer keeps a bare pointer to the route, which must outlive this object.
    MsiSetExternalUIRecord(&RouteMessage, 0xFFFFFFFF, &route, nullptr);
}

ExternalUIRegistration::~ExternalUIRegistration() { MsiSetExternalUIRecord(nullptr, 0, nullptr, nullptr); }

}  // namespace host
