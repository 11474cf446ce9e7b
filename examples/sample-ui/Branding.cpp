#include "Branding.h"

#include <windows.h>

namespace wizard {

namespace {

// A texts file is a few kilobytes; anything this large is not one.
constexpr std::size_t kTextsLimit = 256 * 1024;

}  // namespace

std::wstring InFolder(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) return name;
    return folder + (folder.back() == L'\\' || folder.back() == L'/' ? L"" : L"\\") + name;
}

std::optional<std::string> ReadFileBytes(const std::wstring& path, std::size_t limit) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char buffer[64 * 1024];
    DWORD read = 0;
    bool ok = true;
    while (bytes.size() <= limit) {
        if (!ReadFile(file, buffer, sizeof(buffer), &read, nullptr)) {
            ok = false;
            break;
        }
        if (read == 0) break;
        bytes.append(buffer, read);
    }
    CloseHandle(file);
    if (!ok) return std::nullopt;
    if (bytes.size() > limit + 1) bytes.resize(limit + 1);
    return bytes;
}

void LoadTexts(const std::wstring& folder, const std::wstring& language, TextTable& texts, const WizardLog& log) {
    std::vector<std::wstring> names{L"CorvelUI.texts"};
    if (!language.empty()) names.push_back(L"CorvelUI." + language + L".texts");
    else log.Line(L"the package names no ProductLanguage: no language's texts file is looked for");
    bool any = false;
    for (const std::wstring& name : names) {
        const std::optional<std::string> bytes = ReadFileBytes(InFolder(folder, name), kTextsLimit);
        if (!bytes) continue;
        any = true;
        if (bytes->size() > kTextsLimit) {
            log.Line(name + L": larger than " + std::to_wstring(kTextsLimit / 1024) + L" KB, not used");
            continue;
        }
        const std::vector<std::wstring> problems = texts.Load(*bytes);
        for (const std::wstring& problem : problems) log.Line(name + L": " + problem + L"; the built-in text is used");
        log.Line(L"texts from " + name + (problems.empty() ? L"" : L", with " + std::to_wstring(problems.size()) + L" line(s) not used"));
    }
    if (!any) return;  // no texts files: the built-in texts, nothing to report
    if (names.size() > 1 && !ReadFileBytes(InFolder(folder, names.back()), 0))
        log.Line(L"no " + names.back() + L": the texts of CorvelUI.texts and the built-in English are used");
}

std::optional<License> LoadLicense(const std::wstring& folder, const WizardLog& log) {
    struct Candidate {
        const wchar_t* name;
        bool rtf;
    };
    for (const auto& [name, rtf] : {Candidate{L"CorvelUI.license.rtf", true}, Candidate{L"CorvelUI.license.txt", false}}) {
        const std::optional<std::string> bytes = ReadFileBytes(InFolder(folder, name), kLicenseLimit);
        if (!bytes) continue;
        LicenseRead read = ReadLicense(*bytes, rtf);
        if (!read.note.empty())
            log.Line(std::wstring(name) + L": " + read.note + (read.license ? L"" : L"; the wizard goes on without a License page"));
        return std::move(read.license);
    }
    return std::nullopt;
}

}  // namespace wizard
