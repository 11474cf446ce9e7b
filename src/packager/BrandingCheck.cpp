#include "packager/BrandingCheck.h"

#include "BrandingFiles.h"
#include "DialogUnits.h"
#include "ImageFile.h"
#include "LicenseFile.h"
#include "PackageLicense.h"
#include "TextTable.h"
#include "common/TextCase.h"
#include "packager/PackageDatabase.h"

#include <msiquery.h>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace packager {
namespace {

namespace branding = wizard::branding;
using package::EmbeddedUIRow;
using proxy::LowerAscii;

constexpr wchar_t kTextsGuide[] = L"docs/authoring.md, \"The texts file\"";
constexpr wchar_t kPicturesGuide[] = L"docs/authoring.md, \"The pictures\"";

bool StartsWith(const std::wstring& text, const std::wstring& start) { return text.rfind(start, 0) == 0; }
bool EndsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string_view View(const Bytes& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// Whether a program holds the name as UTF-16 text: a program that reads a
// branding file holds its name so (the wizard's names are constants).
bool Holds(const Bytes& program, const wchar_t* name) {
    std::string pattern;
    for (const wchar_t* c = name; *c; ++c) {
        pattern += static_cast<char>(*c & 0xFF);
        pattern += static_cast<char>(*c >> 8);
    }
    return std::search(program.begin(), program.end(), pattern.begin(), pattern.end()) != program.end();
}

class Report {
public:
    Report(MSIHANDLE database, const std::vector<EmbeddedUIRow>& rows) : database_(database), rows_(rows) {}

    void Warn(const EmbeddedUIRow& row, const std::wstring& what, const std::wstring& fix) {
        findings_.push_back({false, L"row " + row.key + L": " + row.fileName + L": " + what + L"; fix: " + fix});
    }
    // The row's data; nothing when it cannot be read (check tells of that on its own).
    std::optional<Bytes> Data(const EmbeddedUIRow& row) const {
        ToolResult<Bytes> data = ReadRowData(database_, row.key);
        if (!data) return std::nullopt;
        return std::move(*data);
    }
    // Whether another row holds the file of that name (whatever its case), which the wizard reads first.
    bool HasFile(const std::wstring& name) const {
        return std::any_of(rows_.begin(), rows_.end(),
                           [&](const EmbeddedUIRow& row) { return LowerAscii(row.fileName) == LowerAscii(name); });
    }
    std::vector<Finding> Take() { return std::move(findings_); }

private:
    MSIHANDLE database_;
    const std::vector<EmbeddedUIRow>& rows_;
    std::vector<Finding> findings_;
};

void CheckTexts(const EmbeddedUIRow& row, Report& report) {
    const std::optional<Bytes> data = report.Data(row);
    if (!data) return;
    if (data->size() > branding::kTextsLimit) {
        report.Warn(row, L"larger than " + std::to_wstring(branding::kTextsLimit / 1024) +
                             L" KB: the wizard does not use it and shows its built-in texts",
                    L"keep only the texts' Key=Value lines in it (" + std::wstring(kTextsGuide) + L")");
        return;
    }
    wizard::TextTable texts;
    const std::vector<std::wstring> problems = texts.Load(View(*data));
    for (std::size_t i = 0; i < problems.size() && i < kTextsLinesShown; ++i)
        report.Warn(row, problems[i] + L": the wizard does not use the line and shows its built-in text",
                    L"correct the line (" + std::wstring(kTextsGuide) + L")");
    if (problems.size() > kTextsLinesShown)
        report.Warn(row, std::to_wstring(problems.size() - kTextsLinesShown) + L" more lines cannot be used",
                    L"write the file as UTF-8, one Key=Value a line (" + std::wstring(kTextsGuide) + L")");
}

void CheckLicense(const EmbeddedUIRow& row, const branding::LicenseName& license, Report& report) {
    // The wizard reads the first license there is.
    for (const branding::LicenseName& first : branding::kLicenses) {
        if (first.name == license.name) break;
        if (report.HasFile(first.name)) {
            report.Warn(row, L"the wizard shows " + std::wstring(first.name) + L" and never reads this file",
                        L"keep one license file");
            return;
        }
    }
    const std::optional<Bytes> data = report.Data(row);
    if (!data) return;
    const wizard::LicenseRead read = wizard::ReadLicense(View(*data), license.rtf);
    if (!read.license)
        report.Warn(row, read.note + L": the wizard shows no License page",
                    L"give it the license as RTF or as UTF-8 text (docs/authoring.md, \"The license\")");
    else if (!read.note.empty())
        report.Warn(row, read.note, L"give it the license as RTF or as UTF-8 text (docs/authoring.md, \"The license\")");
}

void CheckPicture(const EmbeddedUIRow& row, const branding::PictureSlot& slot, const std::wstring& extension,
                  Report& report) {
    const std::wstring png = std::wstring(slot.name) + branding::kPictureExtensions[0];
    const auto known = std::find_if(std::begin(branding::kPictureExtensions), std::end(branding::kPictureExtensions),
                                    [&](const wchar_t* known) { return LowerAscii(known) == extension; });
    if (known == std::end(branding::kPictureExtensions)) {
        report.Warn(row, L"the wizard reads only " + png + L" and " + slot.name + branding::kPictureExtensions[1] +
                             L", and never reads this file",
                    L"save the picture as PNG and name it " + png);
        return;
    }
    // The wizard reads the first of its extensions there is.
    for (auto first = std::begin(branding::kPictureExtensions); first != known; ++first) {
        if (report.HasFile(slot.name + std::wstring(*first))) {
            report.Warn(row, L"the wizard shows " + std::wstring(slot.name) + *first + L" and never reads this file",
                        L"keep one of them");
            return;
        }
    }
    const std::optional<Bytes> data = report.Data(row);
    if (!data) return;
    const wizard::ImageCheck image = wizard::CheckImage(View(*data));
    if (!image.header) {
        report.Warn(row, image.reason + L": the wizard shows no picture in its place",
                    L"give it a PNG or BMP image (" + std::wstring(kPicturesGuide) + L")");
        return;
    }
    // At 96 DPI with the system's dialog font, where the room is smallest.
    const wizard::DialogUnits units;
    const int roomWidth = units.X(slot.width), roomHeight = units.Y(slot.height);
    const wizard::ImageSize shown = wizard::FitImage(*image.header, roomWidth, roomHeight);
    if (shown.width < wizard::kImageMinSide || shown.height < wizard::kImageMinSide)
        report.Warn(row,
                    std::to_wstring(image.header->width) + L"x" + std::to_wstring(image.header->height) +
                        L" pixels: scaled to fit its room of " + std::to_wstring(roomWidth) + L"x" +
                        std::to_wstring(roomHeight) + L" pixels at 96 DPI, it is shown at " +
                        std::to_wstring(shown.width) + L"x" + std::to_wstring(shown.height) + L", less than " +
                        std::to_wstring(wizard::kImageMinSide) + L" on a side",
                    L"draw it in about its room's proportions (" + std::wstring(kPicturesGuide) + L")");
}

// What the UI program reads, by the names it holds.
struct Reads {
    bool texts = false, license = false;
    std::vector<const branding::PictureSlot*> pictures;
};

// A resource the wizard reads, or one named like such a file that it never reads.
void CheckResource(const EmbeddedUIRow& row, const Reads& reads, Report& report) {
    const std::wstring name = LowerAscii(row.fileName);
    const std::wstring prefix = LowerAscii(branding::kTextsPrefix), suffix = LowerAscii(branding::kTextsSuffix);
    if (reads.texts && name == LowerAscii(branding::kPlainTexts)) return CheckTexts(row, report);
    if (reads.texts && StartsWith(name, prefix) && EndsWith(name, suffix) && name.size() > prefix.size() + suffix.size()) {
        const std::wstring language = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (std::all_of(language.begin(), language.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
            return CheckTexts(row, report);
        return report.Warn(row, L"the wizard reads " + std::wstring(branding::kPlainTexts) + L" and " +
                                    branding::LanguageTexts(L"<ProductLanguage>") +
                                    L", the language as a number, and never reads this file",
                           L"name it after the language's number, as ProductLanguage has it: " +
                               branding::LanguageTexts(L"1036") + L" for French (" + kTextsGuide + L")");
    }
    if (reads.license) {
        for (const branding::LicenseName& known : branding::kLicenses)
            if (name == LowerAscii(known.name)) return CheckLicense(row, known, report);
        const std::wstring rtf = LowerAscii(branding::kLicenses[0].name);
        if (StartsWith(name, rtf.substr(0, rtf.find_last_of(L'.') + 1)))
            return report.Warn(row, L"the wizard reads only " + std::wstring(branding::kLicenses[0].name) + L" and " +
                                        branding::kLicenses[1].name + L", and never reads this file",
                               L"give it the license as RTF or as UTF-8 text under one of those names");
    }
    for (const branding::PictureSlot* slot : reads.pictures) {
        const std::wstring start = LowerAscii(slot->name) + L".";
        if (StartsWith(name, start) && name.find(L'.', start.size()) == std::wstring::npos)
            return CheckPicture(row, *slot, name.substr(start.size() - 1), report);
    }
}

// The sample wizard among the rows, with its bytes; nothing when there is none.
const EmbeddedUIRow* UIProgramRow(const std::vector<EmbeddedUIRow>& rows) {
    const auto program = std::find_if(rows.begin(), rows.end(), [](const EmbeddedUIRow& row) {
        return row.fileName == kUIProgramName && !(row.attributes & package::kEmbeddedUIAttribute);
    });
    return program == rows.end() ? nullptr : &*program;
}

// The package's ScrollableText controls, in the order of dialog and control names, as the wizard asks for them.
std::vector<wizard::TextControl> TextControls(MSIHANDLE database) {
    std::vector<wizard::TextControl> controls;
    const std::wstring query = L"SELECT `Dialog_`, `Control`, `Text` FROM `Control` WHERE `Type` = '" +
                               std::wstring(wizard::kLicenseControlType) + L"' ORDER BY `Dialog_`, `Control`";
    proxy::UniqueMsiHandle view;
    if (MsiDatabaseOpenViewW(database, query.c_str(), view.put()) || MsiViewExecute(view.get(), 0)) return controls;
    for (;;) {
        proxy::UniqueMsiHandle record;
        if (MsiViewFetch(view.get(), record.put()) != ERROR_SUCCESS) return controls;
        controls.push_back({package::RecordText(record.get(), 1), package::RecordText(record.get(), 2),
                            package::RecordText(record.get(), 3)});
    }
}

}  // namespace

std::optional<std::wstring> LicenseNote(MSIHANDLE database, const std::vector<EmbeddedUIRow>& rows) {
    const EmbeddedUIRow* program = UIProgramRow(rows);
    if (!program) return std::nullopt;
    ToolResult<Bytes> bytes = ReadRowData(database, program->key);
    if (!bytes || !Holds(*bytes, branding::kLicenses[0].name)) return std::nullopt;
    // The wizard's own file first: the first of its names there is, if it can be shown.
    for (const branding::LicenseName& name : branding::kLicenses) {
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const EmbeddedUIRow& row) {
            return LowerAscii(row.fileName) == LowerAscii(name.name) && !(row.attributes & package::kEmbeddedUIAttribute);
        });
        if (row == rows.end()) continue;
        ToolResult<Bytes> data = ReadRowData(database, row->key);
        if (data && wizard::ReadLicense(View(*data), name.rtf).license)
            return L"the wizard shows the license of its file " + row->fileName + L" (row " + row->key + L")";
        break;
    }
    // A wizard that does not read the package's own license holds no name of its control type.
    if (Holds(*bytes, wizard::kLicenseControlType))
        if (const std::optional<wizard::PackageLicense> own = wizard::ChoosePackageLicense(TextControls(database)))
            return L"the wizard shows the package's own license: control " + own->control + L" of dialog " + own->dialog;
    return L"the wizard shows no license: the package has no license file of its own (" +
           std::wstring(branding::kLicenses[0].name) + L", " + branding::kLicenses[1].name +
           L") nor a ScrollableText control with RTF in its dialogs";
}

std::vector<Finding> BrandingFindings(MSIHANDLE database, const std::vector<EmbeddedUIRow>& rows) {
    Report report(database, rows);
    const EmbeddedUIRow* program = UIProgramRow(rows);
    if (!program) return {};
    const std::optional<Bytes> bytes = report.Data(*program);
    if (!bytes) return {};
    Reads reads;
    reads.texts = Holds(*bytes, branding::kPlainTexts);
    reads.license = Holds(*bytes, branding::kLicenses[0].name);
    for (const branding::PictureSlot* slot : {&branding::kSidePicture, &branding::kBannerPicture})
        if (Holds(*bytes, slot->name)) reads.pictures.push_back(slot);
    for (const EmbeddedUIRow& row : rows)
        if (&row != program && !(row.attributes & package::kEmbeddedUIAttribute)) CheckResource(row, reads, report);
    return report.Take();
}

}  // namespace packager
