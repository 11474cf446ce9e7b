#pragma once
// The wizard's log: what it made of the package's branding files, and what
// it could not use. Each line goes to the wizard's own file (CorvelUI.log in
// the user's temporary folder) and, when the installer's EMBEDDEDUIPROXYLOG
// names a file, to the proxy's diagnostic log too, in the proxy's line format
// ("YYYY-MM-DD hh:mm:ss.mmm [thread] text", UTF-8, CRLF) and marked "wizard:".
// Writing never fails the wizard: a file that cannot be opened is skipped.
// The first line says that the wizard started, so its own file is there after
// every run; the proxy's log is told where that file is.

#include <string>

namespace wizard {

class WizardLog {
public:
    WizardLog();
    // The proxy's log file, from the installer's property; empty for none.
    void AlsoTo(std::wstring proxyLog);
    void Line(const std::wstring& text) const;
    const std::wstring& OwnFile() const noexcept { return ownFile_; }

private:
    std::wstring ownFile_;
    std::wstring proxyLog_;
};

}  // namespace wizard
