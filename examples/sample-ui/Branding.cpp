/*
 * Reads the branding files from the resource folder and turns them into texts, a license and
 * bitmaps ready to show. Each loader builds its path with InFolder and gets the contents through
 * ReadFileBytes, whose empty result means that the next candidate is tried. For the license and
 * the pictures the first file that can be read decides, even when its contents turn out to be
 * unusable. Problems with contents go to the log and never leave these functions as errors.
 */
#include "Branding.h"

#include "BrandingFiles.h"

#include <windows.h>

#include <objidl.h>
// After objidl.h, whose types it uses.
#include <gdiplus.h>
#include <shlwapi.h>

#include <algorithm>

namespace wizard {

using branding::kTextsLimit;

std::wstring InFolder(const std::wstring& folder, const std::wstring& name) {
    // An empty folder gives the bare name, without a leading backslash that would point to the
    // drive's root.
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
    // Runs until the end of the file or until more than limit bytes are in. With a limit of
    // 262144, four full reads reach exactly the limit, so a fifth is needed to tell whether the
    // file goes on.
    while (bytes.size() <= limit) {
        if (!ReadFile(file, buffer, sizeof(buffer), &read, nullptr)) {
            ok = false;
            break;
        }
        if (read == 0) break;
        bytes.append(buffer, read);
    }
    // Closed before the result is looked at, so a failed read does not leak the handle.
    CloseHandle(file);
    if (!ok) return std::nullopt;
    // The last read can overshoot by almost a whole buffer; the cut leaves limit + 1 bytes, which
    // still tells the caller that the file is too large.
    if (bytes.size() > limit + 1) bytes.resize(limit + 1);
    return bytes;
}

void LoadTexts(const std::wstring& folder, const std::wstring& language, TextTable& texts, const WizardLog& log) {
    // The plain file comes first and the language's second, so that the language's texts are
    // loaded over the plain ones. The check at the end also relies on the language's file being
    // last.
    std::vector<std::wstring> names{branding::kPlainTexts};
    if (!language.empty()) names.push_back(branding::LanguageTexts(language));
    else log.Line(L"the package names no ProductLanguage: no language's texts file is looked for");
    bool any = false;
    for (const std::wstring& name : names) {
        const std::optional<std::string> bytes = ReadFileBytes(InFolder(folder, name), kTextsLimit);
        if (!bytes) continue;
        // Set for a file that is too large as well: it exists, so the package does mean to replace
        // texts.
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
    // Asks for the file's attributes instead of relying on the failed read, so that a file which
    // exists but cannot be opened is not reported as absent.
    if (names.size() > 1 && GetFileAttributesW(InFolder(folder, names.back()).c_str()) == INVALID_FILE_ATTRIBUTES)
        log.Line(L"no " + names.back() + L": the texts of CorvelUI.texts and the built-in English are used");
}

std::optional<License> LoadLicense(const std::wstring& folder, const WizardLog& log) {
    for (const auto& [name, rtf] : branding::kLicenses) {
        const std::optional<std::string> bytes = ReadFileBytes(InFolder(folder, name), kLicenseLimit);
        if (!bytes) continue;
        // From here on this file is the answer: an RTF license that cannot be used does not lead
        // to the .txt one.
        LicenseRead read = ReadLicense(*bytes, rtf);
        if (!read.note.empty())
            log.Line(std::wstring(name) + L": " + read.note + (read.license ? L"" : L"; the wizard goes on without a License page"));
        // The license is a member of read, not a local of its own, so without the move it would be
        // copied.
        return std::move(read.license);
    }
    return std::nullopt;
}

std::optional<Picture> LoadPicture(const std::wstring& folder, const std::wstring& name, int width, int height,
                                   const WizardLog& log) {
    using namespace Gdiplus;
    for (const wchar_t* extension : branding::kPictureExtensions) {
        const std::wstring file = name + extension;
        const std::optional<std::string> bytes = ReadFileBytes(InFolder(folder, file), kImageFileLimit);
        if (!bytes) continue;
        const ImageCheck check = CheckImage(*bytes);
        // The header is checked before GDI+ gets the bytes. A .png refused here ends the search,
        // and a .bmp beside it is not tried.
        if (!check.header) {
            log.Line(file + L": " + check.reason + L"; no picture is shown in its place");
            return std::nullopt;
        }
        IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes->data()), static_cast<UINT>(bytes->size()));
        GpBitmap* decoded = nullptr;
        // Without a stream the decoder is not called, and OutOfMemory takes the same failure path
        // as a decoding error.
        const Status status = stream ? DllExports::GdipCreateBitmapFromStream(stream, &decoded) : OutOfMemory;
        if (stream) stream->Release();
        if (status != Ok || !decoded) {
            log.Line(file + L": cannot be decoded (GDI+ status " + std::to_wstring(status) + L"); no picture is shown in its place");
            return std::nullopt;
        }
        const int w = check.header->width, h = check.header->height;
        const ImageSize fitted = FitImage(*check.header, width, height);
        Picture picture;
        picture.width = fitted.width;
        picture.height = fitted.height;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = picture.width;
        // A negative height makes the rows run from the top down.
        info.bmiHeader.biHeight = -picture.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        picture.bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        HDC dc = CreateCompatibleDC(nullptr);
        bool drawn = false;
        if (picture.bitmap && dc) {
            // The bitmap the DC came with is kept and selected again after drawing: a DC should
            // not be deleted with ours still in it, and ours can be selected into only one DC at a
            // time.
            HGDIOBJ old = SelectObject(dc, picture.bitmap.get());
            // A transparent PNG lies on the window's colour.
            RECT all{0, 0, picture.width, picture.height};
            FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
            GpGraphics* graphics = nullptr;
            if (DllExports::GdipCreateFromHDC(dc, &graphics) == Ok) {
                DllExports::GdipSetInterpolationMode(graphics, InterpolationModeHighQualityBicubic);
                drawn = DllExports::GdipDrawImageRectI(graphics, decoded, 0, 0, picture.width, picture.height) == Ok;
                DllExports::GdipDeleteGraphics(graphics);
            }
            SelectObject(dc, old);
        }
        if (dc) DeleteDC(dc);
        // Past the decoding check each path comes through here, so decoded is released whether or
        // not the drawing worked.
        DllExports::GdipDisposeImage(decoded);
        // Also covers a bitmap, DC or graphics object that could not be created, since drawn then
        // stays false.
        if (!drawn) {
            log.Line(file + L": cannot be drawn; no picture is shown in its place");
            return std::nullopt;
        }
        log.Line(file + L": " + std::to_wstring(w) + L"x" + std::to_wstring(h) + L" pixels, shown at " +
                 std::to_wstring(picture.width) + L"x" + std::to_wstring(picture.height));
        return picture;
    }
    return std::nullopt;
}

}  // namespace wizard
