/*
 * Keeps one text per key, starting from the built-in ones, and lets a texts file overwrite them.
 * Load takes the bytes line by line and stores a value only after every check has passed, so a
 * rejected line changes no text. The lookups find their entry by address, path or key in the same
 * vector, whose order is that of kTextKeys. They hand out pointers into its strings, so a later
 * Load that replaces a text leaves the old pointer invalid.
 */
#include "TextTable.h"

#include "Utf8.h"

#include <algorithm>
#include <iterator>

namespace wizard {

namespace {

constexpr std::size_t kKeyCount = std::size(text::kTextKeys);
constexpr std::size_t kPathFields = sizeof(text::PathTexts) / sizeof(const wchar_t*);
constexpr std::size_t kPathCount = std::size(text::kPathTexts);
// The path texts are the last entries of the keys, path by path, field by field.
constexpr std::size_t kFirstPathKey = kKeyCount - kPathCount * kPathFields;
// The unsigned subtraction above would wrap if the path texts outnumbered the keys; at least one
// named text must come first.
static_assert(kKeyCount > kPathCount * kPathFields);

std::size_t IndexOf(std::string_view key) {
    for (std::size_t i = 0; i < kKeyCount; ++i)
        if (key == text::kTextKeys[i].key) return i;
    return kKeyCount;
}

// The highest %N a text uses: 0 when none.
int HighestPlaceholder(std::wstring_view text) {
    int highest = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == L'%' && text[i + 1] >= L'1' && text[i + 1] <= L'9') highest = std::max(highest, text[i + 1] - L'0');
    return highest;
}

std::string_view Trim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// Copies byte by byte, which is right only for ASCII; Load decodes unknown keys as UTF-8 instead.
std::wstring Widen(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The value with its escapes read; false (with the escape) when one is unknown.
bool Unescape(std::wstring_view raw, std::wstring& out, std::wstring& bad) {
    out.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != L'\\') {
            out += raw[i];
            continue;
        }
        // A backslash at the very end gives a zero here, so the reported escape is the backslash
        // alone.
        const wchar_t next = i + 1 < raw.size() ? raw[i + 1] : L'\0';
        switch (next) {
        case L'n': out += L'\n'; break;
        case L't': out += L'\t'; break;
        case L's': out += L' '; break;
        case L'\\': out += L'\\'; break;
        default: bad = std::wstring(L"\\") + (next ? std::wstring(1, next) : L""); return false;
        }
        ++i;
    }
    return true;
}

}  // namespace

TextTable::TextTable() {
    texts_.reserve(kKeyCount);
    for (const text::TextKey& key : text::kTextKeys) texts_.emplace_back(key.builtIn);
}

std::vector<std::wstring> TextTable::Load(std::string_view bytes) {
    std::vector<std::wstring> problems;
    bytes = WithoutUtf8Bom(bytes);
    std::size_t number = 0;
    while (!bytes.empty()) {
        ++number;
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::wstring where = L"line " + std::to_wstring(number) + L": ";
        line = Trim(line);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        // Only the first = splits, so a value may contain more of them.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            problems.push_back(where + L"not Key=Value");
            continue;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        // Trimming comes before the escapes are read, so a \s or \t at an end survives.
        const std::optional<std::wstring> raw = DecodeUtf8(Trim(line.substr(equals + 1)));
        // The key is checked too, because the unknown-key message below dereferences its decoded
        // form.
        if (!raw || !DecodeUtf8(key)) {
            problems.push_back(where + L"not valid UTF-8");
            continue;
        }
        const std::size_t index = IndexOf(key);
        if (index == kKeyCount) {
            const auto retired = std::find_if(std::begin(text::kRetiredKeys), std::end(text::kRetiredKeys),
                                              [&](const text::RetiredKey& old) { return key == old.key; });
            if (retired == std::end(text::kRetiredKeys))
                problems.push_back(where + L"unknown key " + *DecodeUtf8(key));
            else
                problems.push_back(where + Widen(key) + L" is read no more: sizes come with their unit now; " +
                                   Widen(retired->replacement) + L" replaces it");
            continue;
        }
        std::wstring value, bad;
        if (!Unescape(*raw, value, bad)) {
            problems.push_back(where + Widen(key) + L": unknown escape " + bad);
            continue;
        }
        if (value.empty()) {
            problems.push_back(where + Widen(key) + L": empty text");
            continue;
        }
        // Measured against the built-in text, not the current one, so an earlier replacement with
        // fewer placeholders does not narrow the limit. A built-in "%1 of %2" gives 2: a value
        // with %1 alone passes, one with %3 is refused.
        const int allowed = HighestPlaceholder(text::kTextKeys[index].builtIn);
        if (const int used = HighestPlaceholder(value); used > allowed) {
            problems.push_back(where + Widen(key) + L": placeholder %" + std::to_wstring(used) + L" is not filled here" +
                               (allowed ? L" (up to %" + std::to_wstring(allowed) + L")" : L" (none is)"));
            continue;
        }
        // A key given twice keeps its last usable value.
        texts_[index] = std::move(value);
    }
    return problems;
}

// Compares addresses, not contents, so a pointer that is not a named text's own comes back as it
// is, without the package's replacement.
const wchar_t* TextTable::operator()(const wchar_t* builtIn) const {
    // The named texts come before the path texts, each its own array: the address tells the key.
    for (std::size_t i = 0; i < kFirstPathKey; ++i)
        if (text::kTextKeys[i].builtIn == builtIn) return texts_[i].c_str();
    return builtIn;
}

text::PathTexts TextTable::Path(std::size_t path) const {
    // An index past the end takes the last path. With 8 fields, path 1 begins 8 entries after
    // kFirstPathKey.
    const std::size_t base = kFirstPathKey + std::min(path, kPathCount - 1) * kPathFields;
    auto at = [&](std::size_t field) { return texts_[base + field].c_str(); };
    return {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7)};
}

const wchar_t* TextTable::ByKey(std::string_view key) const {
    const std::size_t index = IndexOf(key);
    return index == kKeyCount ? nullptr : texts_[index].c_str();
}

}  // namespace wizard
