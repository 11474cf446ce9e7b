// An installation in memory behind the installer functions the request
// services call, for fuzzing them natively. It answers as the real functions
// do where the services can tell: handles that must be valid, the two-call
// text protocol with ERROR_MORE_DATA, truncation, null fields, streams read
// in pieces, unknown names and handles, and a few texts far longer than any
// first buffer. Queries are understood as far as the services build them.

#include "services/fake/FakeInstaller.h"

#include "base/WideText.h"
#include "tempfiles/TempFolderManager.h"

#include <msiquery.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fake {
namespace {

using Text = std::u16string;
using Bytes = std::vector<unsigned char>;

// The first alternative of Field, so a default-made Field is null. MsiCreateRecord relies on this
// for its empty fields.
struct Null {};
// The bytes are shared between the table and every record fetched from it.
struct Stream {
    std::shared_ptr<const Bytes> bytes;
    // The position belongs to each copy of the Stream. Table rows are never read from directly, so
    // every fetched record starts at byte 0.
    std::size_t read = 0;
};
using Field = std::variant<Null, int, Text, Stream>;

// Element 0 exists in every record made here. MsiFormatRecordW reads it unchecked and
// MsiRecordGetFieldCount subtracts it, so a new place that makes records must supply it too.
struct Record {
    std::vector<Field> fields;  // field 0 first
};

struct Column {
    Text name;
    Text type;  // s72, i2, v0, ...
};
// Each row holds one Field per column, in column order, because a fetch indexes the row with the
// column's index.
struct Table {
    std::vector<Column> columns;
    std::vector<std::vector<Field>> rows;
};

// OpenView fills the table, columns and condition, MsiViewExecute the matches, and MsiViewFetch
// moves next along them. The table pointer stays valid because Reset keeps the tables for the life
// of the process.
struct View {
    const Table* table = nullptr;
    std::vector<std::size_t> columns;  // into table->columns
    Text whereColumn;
    std::optional<Field> whereValue;  // a literal; otherwise the first parameter
    bool whereParameter = false;
    std::vector<std::size_t> matches;
    std::size_t next = 0;
    bool executed = false;
};

// Database and Install carry no data. Their type within Object is what lets Find refuse a handle
// of the wrong kind.
struct Database {};
struct Install {};

using Object = std::variant<Install, Database, View, Record>;

struct Feature {
    INSTALLSTATE installed = INSTALLSTATE_ABSENT;
    INSTALLSTATE action = INSTALLSTATE_UNKNOWN;
    int cost = 2048;  // in 512-byte units
};

// All that one run can change and the next must not see. Reset replaces it whole, so new state of
// this sort belongs here.
struct State {
    std::map<MSIHANDLE, Object> handles;
    // Starts at 1 because 0 means no handle. Numbers only count up within a run, so a closed
    // handle's number does not come to mean another object.
    MSIHANDLE nextHandle = 1;
    std::map<Text, Text> properties;
    std::map<Text, Feature> features;
    // Read-only, so made once: a run pays only for what it changes.
    const std::map<Text, Table>* tablesOf = nullptr;
    // Keys are compared exactly, including case, and a folder's key has no backslash at its end.
    std::map<Text, Bytes> files;  // the file system: full paths
    std::map<HANDLE, Text> openFiles;
    // Handle values are only map keys and are never dereferenced.
    std::uintptr_t nextFile = 0x1000;
    // Every function that writes properties must set this. Otherwise Reset carries the changed
    // values over into the next run.
    bool propertiesChanged = false;
    DWORD lastError = 0;
    const std::map<Text, Table>& tables() const { return *tablesOf; }
};

// The one state behind all the functions below. No lock guards it, so calls must come from one
// thread at a time.
State& Current() {
    static State state;
    return state;
}

Field T(const char* ascii) { return proxy::Widen(ascii); }

// Takes over the object and returns its new number. Map nodes do not move, so a pointer that Find
// gave earlier survives an Add and dies only when its own handle is erased.
MSIHANDLE Add(Object object) {
    State& s = Current();
    const MSIHANDLE handle = s.nextHandle++;
    s.handles.emplace(handle, std::move(object));
    return handle;
}

// Gives null both for an unknown number and for a handle of another kind, so callers answer both
// with the same error.
template <typename T>
T* Find(MSIHANDLE handle) {
    State& s = Current();
    auto found = s.handles.find(handle);
    return found == s.handles.end() ? nullptr : std::get_if<T>(&found->second);
}

// A null or a stream gives empty text and a number its decimal digits, so -150 becomes "-150".
// Conditions compare through this, which makes a null equal to an empty text.
Text TextOf(const Field& field) {
    if (const Text* text = std::get_if<Text>(&field)) return *text;
    if (const int* number = std::get_if<int>(&field)) {
        const std::string digits = std::to_string(*number);
        return Text(digits.begin(), digits.end());
    }
    return {};
}

// The two-call protocol of every text out of the installer: the length
// without the terminator in *length; ERROR_MORE_DATA and a cut copy when the
// buffer is too small.
UINT CopyOut(const Text& text, LPWSTR buffer, DWORD* length) {
    if (!length) return ERROR_INVALID_PARAMETER;
    // The same variable brings the buffer's size in and takes the text's length out, so the size
    // must be saved first.
    const DWORD room = *length;
    *length = static_cast<DWORD>(text.size());
    if (!buffer) return ERROR_SUCCESS;
    // Equality is too small as well, since the terminator needs a unit. A text of 5 units in a
    // buffer of 5 yields 4 units, a terminator, length 5 and ERROR_MORE_DATA; a buffer of 6
    // succeeds.
    if (room <= text.size()) {
        if (room > 0) {
            std::copy_n(text.begin(), room - 1, buffer);
            buffer[room - 1] = 0;
        }
        return ERROR_MORE_DATA;
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return ERROR_SUCCESS;
}

Text Read(LPCWSTR text) { return text ? Text(text) : Text(); }

// Names between backticks, in order, from part of a query.
std::vector<Text> QuotedNames(const Text& part) {
    std::vector<Text> names;
    // Each pass takes one opening and one closing backtick, then looks for the next pair, so
    // `a`,`b` gives a and b. A last backtick without a partner is ignored.
    for (std::size_t at = part.find(u'`'); at != Text::npos;) {
        const std::size_t end = part.find(u'`', at + 1);
        if (end == Text::npos) break;
        names.push_back(part.substr(at + 1, end - at - 1));
        at = part.find(u'`', end + 1);
    }
    return names;
}

std::optional<std::size_t> ColumnIndex(const Table& table, const Text& name) {
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        if (table.columns[i].name == name) return i;
    return std::nullopt;
}

// SELECT `a`,`b` FROM `T` [WHERE `c` = ? | 'text' | number] [ORDER BY ...]
UINT OpenView(const Text& query, View& view) {
    const State& s = Current();
    const std::size_t from = query.find(proxy::Widen(" FROM "));
    // Searching backwards from position 0 can match only at the start, so this tests how the query
    // begins. Keywords must be in capitals with single spaces around them.
    if (query.rfind(proxy::Widen("SELECT "), 0) != 0 || from == Text::npos) return ERROR_BAD_QUERY_SYNTAX;
    const std::size_t where = query.find(proxy::Widen(" WHERE "), from);
    const std::size_t order = query.find(proxy::Widen(" ORDER BY "), from);
    // npos is the largest value, so the minimum is whichever clause comes first, or npos when
    // there is neither; substr then runs to the end of the query.
    const std::size_t tableEnd = std::min(where, order);
    const std::vector<Text> tableName = QuotedNames(query.substr(from, tableEnd - from));
    if (tableName.size() != 1) return ERROR_BAD_QUERY_SYNTAX;
    const auto table = s.tables().find(tableName[0]);
    if (table == s.tables().end()) return ERROR_BAD_QUERY_SYNTAX;
    view.table = &table->second;

    // "SELECT " is 7 units long. In SELECT `a`,`b` FROM `T` the FROM part starts at 14, so the 7
    // units between are `a`,`b`.
    const Text selected = query.substr(7, from - 7);
    if (selected == proxy::Widen("*")) {
        for (std::size_t i = 0; i < view.table->columns.size(); ++i) view.columns.push_back(i);
    } else {
        const std::vector<Text> names = QuotedNames(selected);
        if (names.empty()) return ERROR_BAD_QUERY_SYNTAX;
        for (const Text& name : names) {
            const std::optional<std::size_t> index = ColumnIndex(*view.table, name);
            if (!index) return ERROR_BAD_QUERY_SYNTAX;
            // Indexes keep the order of the query, not of the table, so field n of a fetched
            // record is the nth selected column.
            view.columns.push_back(*index);
        }
    }
    // The ordering columns are only checked to exist. Matches are returned in table order.
    if (order != Text::npos)
        for (const Text& name : QuotedNames(query.substr(order)))
            if (!ColumnIndex(*view.table, name)) return ERROR_BAD_QUERY_SYNTAX;
    if (where == Text::npos) return ERROR_SUCCESS;

    // " WHERE " is also 7 units, and " ORDER BY " begins with its own space, so the condition ends
    // exactly at its value. The tests below depend on that, as they look at the value's last unit.
    const Text condition = query.substr(where + 7, (order == Text::npos ? query.size() : order) - where - 7);
    const std::vector<Text> names = QuotedNames(condition);
    const std::size_t equals = condition.find(proxy::Widen(" = "));
    if (names.empty() || equals == Text::npos || !ColumnIndex(*view.table, names[0])) return ERROR_BAD_QUERY_SYNTAX;
    view.whereColumn = names[0];
    const Text value = condition.substr(equals + 3);
    // One of the parameter, quoted text or number must match the whole value. This guarantees
    // MsiViewExecute something to compare with whenever whereColumn is set.
    if (value == proxy::Widen("?")) {
        view.whereParameter = true;
    } else if (value.size() >= 2 && value.front() == u'\'' && value.back() == u'\'') {
        view.whereValue = value.substr(1, value.size() - 2);
    } else if (!value.empty() && std::all_of(value.begin(), value.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }) &&
               value.size() < 10) {
        // At most nine digits get here, so the largest value, 999999999, fits an int. "42" goes
        // through 4 to 4 * 10 + 2.
        int number = 0;
        for (char16_t c : value) number = number * 10 + (c - u'0');
        view.whereValue = number;
    } else {
        return ERROR_BAD_QUERY_SYNTAX;
    }
    return ERROR_SUCCESS;
}

// Bytes count from 0 to 250 and start again. As 251 is prime, the pattern does not line up with
// pieces of a power of two, so equal pieces at different offsets differ.
Bytes Pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i % 251);
    return bytes;
}

// Used twice: for the rows of the Property table and for the live properties. Later property
// changes do not reach the table.
std::map<Text, Text> FirstProperties() {
    std::map<Text, Text> properties;
    // A value longer than any first buffer, and one with every kind of unit.
    properties[proxy::Widen("ProductName")] = proxy::Widen("Fuzzed Product");
    properties[proxy::Widen("Long")] = Text(70000, u'L');
    // 0xD83D and 0xDE00 are a surrogate pair, one character in two units, so the length of this
    // value is 7 units. Brackets and backslash have a meaning in formatted texts.
    properties[proxy::Widen("Mixed")] = Text{u'a', 0x00E9, 0xD83D, 0xDE00, u'[', u']', u'\\'};
    properties[proxy::Widen("TARGETDIR")] = proxy::Widen("C:\\Target\\");
    return properties;
}

Stream Streamed(std::size_t size) { return Stream{std::make_shared<const Bytes>(Pattern(size))}; }

std::map<Text, Table> MakeTables() {
    std::map<Text, Table> tables;
    Table& property = tables[proxy::Widen("Property")];
    property.columns = {{proxy::Widen("Property"), proxy::Widen("s72")}, {proxy::Widen("Value"), proxy::Widen("l0")}};
    for (const auto& [name, value] : FirstProperties()) property.rows.push_back({name, value});

    Table& binary = tables[proxy::Widen("Binary")];
    binary.columns = {{proxy::Widen("Name"), proxy::Widen("s72")}, {proxy::Widen("Data"), proxy::Widen("v0")}};
    binary.rows.push_back({T("Small"), Streamed(10)});
    // A null instead of a stream of no bytes: MsiRecordIsNull is true for it and
    // MsiRecordReadStream answers ERROR_INVALID_DATATYPE.
    binary.rows.push_back({T("Empty"), Null{}});
    binary.rows.push_back({T("Large"), Streamed(120000)});
    binary.rows.push_back({T("Library"), Streamed(300)});

    Table& action = tables[proxy::Widen("CustomAction")];
    action.columns = {{proxy::Widen("Action"), proxy::Widen("s72")}, {proxy::Widen("Type"), proxy::Widen("i2")}, {proxy::Widen("Source"), proxy::Widen("S72")}, {proxy::Widen("Target"), proxy::Widen("S255")}};
    // To the installer, type 51 sets the property in Source to the formatted Target, and type 1
    // calls the entry Target in a DLL from the Binary table, here the Library row above.
    action.rows.push_back({T("SetIt"), 51, T("SET_BY_ACTION"), T("[ProductName]!")});
    action.rows.push_back({T("CallLib"), 1, T("Library"), T("Entry")});
    action.rows.push_back({T("Odd"), Null{}, Null{}, Null{}});

    Table& error = tables[proxy::Widen("Error")];
    error.columns = {{proxy::Widen("Error"), proxy::Widen("i2")}, {proxy::Widen("Message"), proxy::Widen("L0")}};
    // The message mixes a record field with a property, so formatting it takes both kinds of
    // replacement.
    error.rows.push_back({1603, T("[1] failed in [ProductName]")});
    error.rows.push_back({2, Text(5000, u'E')});

    Table& feature = tables[proxy::Widen("Feature")];
    feature.columns = {{proxy::Widen("Feature"), proxy::Widen("s38")}, {proxy::Widen("Feature_Parent"), proxy::Widen("S38")}, {proxy::Widen("Title"), proxy::Widen("L64")},
                       {proxy::Widen("Level"), proxy::Widen("i2")}, {proxy::Widen("Temp"), proxy::Widen("g0")}, {proxy::Widen("Other"), proxy::Widen("j4")}};
    feature.rows.push_back({T("Main"), Null{}, T("Main feature"), 1, T("t"), 5});
    // The parent names the row above, and the other columns are null, whether they are declared as
    // text or as numbers.
    feature.rows.push_back({T("Child"), T("Main"), Null{}, Null{}, Null{}, Null{}});

    // Enough rows that a read of it makes many records.
    Table& big = tables[proxy::Widen("Big")];
    big.columns = {{proxy::Widen("Key"), proxy::Widen("s72")}, {proxy::Widen("Number"), proxy::Widen("i4")}};
    // Keys run from "0" to "299" and numbers from -150 to 149, so negative values and zero are
    // read as well.
    for (int i = 0; i < 300; ++i) big.rows.push_back({TextOf(i), i - 150});
    return tables;
}

}  // namespace

// Starts a run: a new State with the first properties, features and folders, and one open handle,
// the installation, which is returned. It must be called before anything that reads the tables, as
// it sets the pointer to them.
MSIHANDLE Reset() {
    static const std::map<Text, Table> tables = MakeTables();
    static const std::map<Text, Text> properties = FirstProperties();
    State& s = Current();
    // The properties are copied again only when a run changed them: the long
    // value makes the copy the dearest part of a run that did not.
    std::map<Text, Text> kept = s.propertiesChanged ? properties : std::move(s.properties);
    // The very first run has no properties to keep, so it takes the copy too. So does a run after
    // one that left none.
    if (kept.empty()) kept = properties;
    // The kept properties must have been moved out before this, because the assignment throws away
    // everything in the old state.
    s = State{};
    s.tablesOf = &tables;
    s.properties = std::move(kept);
    s.features[proxy::Widen("Main")] = Feature{};
    s.features[proxy::Widen("Child")] = Feature{INSTALLSTATE_LOCAL, INSTALLSTATE_UNKNOWN, 7};
    s.files[proxy::Widen("C:\\Temp")] = {};  // folders are names without contents
    s.files[proxy::Widen("C:\\Extract")] = {};
    // The first handle after the reset, so its number is 1.
    return Add(Install{});
}

// Counts the installation's handle too, so the count right after Reset is 1. A leak shows as a
// difference from that count, not from zero.
std::size_t OpenHandles() { return Current().handles.size(); }

}  // namespace fake

using fake::Current;

// ---- the kernel ---------------------------------------------------------------

DWORD GetLastError() { return Current().lastError; }
void SetLastError(DWORD error) { Current().lastError = error; }

// Access, sharing and disposition are ignored: every successful open creates the file or empties
// the one that is there.
HANDLE CreateFileW(LPCWSTR path, DWORD, DWORD, SECURITY_ATTRIBUTES*, DWORD, DWORD, HANDLE) {
    auto& s = Current();
    const fake::Text name = path ? fake::Text(path) : fake::Text();
    // For C:\Temp\a.txt the folder looked up is C:\Temp, which Reset has put in the map. A name
    // without a backslash has no folder and is refused.
    const std::size_t slash = name.rfind(u'\\');
    // The file's folder must exist, and the name must not be a folder.
    if (slash == fake::Text::npos || !s.files.count(name.substr(0, slash)) || name.back() == u'\\') {
        s.lastError = ERROR_PATH_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }
    s.files[name].clear();
    const HANDLE handle = reinterpret_cast<HANDLE>(s.nextFile++);
    // The handle leads to the path, not to the contents, so WriteFile looks the file up again by
    // name.
    s.openFiles[handle] = name;
    return handle;
}

BOOL WriteFile(HANDLE file, LPCVOID data, DWORD count, LPDWORD written, OVERLAPPED*) {
    auto& s = Current();
    const auto open = s.openFiles.find(file);
    if (open == s.openFiles.end()) {
        s.lastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    fake::Bytes& content = s.files[open->second];
    // There is no file position: each write goes to the end and takes all of count.
    content.insert(content.end(), bytes, bytes + count);
    if (written) *written = count;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) { return Current().openFiles.erase(handle) ? TRUE : FALSE; }
// The entry goes even while a handle to the file is open; a later write through that handle makes
// the entry anew.
BOOL DeleteFileW(LPCWSTR path) { return path && Current().files.erase(path) ? TRUE : FALSE; }

// No library of the package can run here: loading fails as for a file that
// is not a library.
HMODULE LoadLibraryExW(LPCWSTR, HANDLE, DWORD) {
    Current().lastError = ERROR_MOD_NOT_FOUND;
    return nullptr;
}
BOOL FreeLibrary(HMODULE) { return TRUE; }
FARPROC GetProcAddress(HMODULE, const char*) { return nullptr; }
BOOL FindClose(HANDLE) { return TRUE; }
// Null is what LocalFree and FreeSid return on success.
HLOCAL LocalFree(HLOCAL) { return nullptr; }
PSID FreeSid(PSID) { return nullptr; }

namespace proxy {
// The custom action runner's temporary files, in the fake file system.
PathResult CreateTempFile(const WideText& prefix) {
    // Lives outside State, so Reset does not restart it and names stay different across runs in
    // one process.
    static int counter = 0;
    const std::string number = std::to_string(++counter);
    // Only the first three units of the prefix are used: "abcdef" with number 7 gives
    // C:\Temp\abc7.tmp.
    WideText path = proxy::Widen("C:\\Temp\\") + prefix.substr(0, 3) + WideText(number.begin(), number.end()) + proxy::Widen(".tmp");
    // The index operator creates the entry, so the file exists, empty, before anyone opens it.
    Current().files[path].clear();
    return path;
}
}  // namespace proxy

// ---- handles, databases, views and records -----------------------------------

UINT WINAPI MsiCloseHandle(MSIHANDLE handle) {
    // Closing 0 succeeds, while closing a number twice gives ERROR_INVALID_HANDLE the second time.
    if (handle == 0) return ERROR_SUCCESS;
    return Current().handles.erase(handle) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

UINT WINAPI MsiCloseAllHandles() {
    auto& s = Current();
    // Counted before the map is cleared. The installation's own handle is among those closed.
    const auto count = static_cast<UINT>(s.handles.size());
    s.handles.clear();
    return count;
}

MSIHANDLE WINAPI MsiGetActiveDatabase(MSIHANDLE install) {
    // Every call makes a new handle, even for the same installation, and the caller must close
    // each one.
    return fake::Find<fake::Install>(install) ? fake::Add(fake::Database{}) : 0;
}

UINT WINAPI MsiDatabaseOpenViewW(MSIHANDLE database, LPCWSTR query, MSIHANDLE* view) {
    if (!view) return ERROR_INVALID_PARAMETER;
    *view = 0;
    if (!fake::Find<fake::Database>(database)) return ERROR_INVALID_HANDLE;
    // The view is built outside the handle map and added only on success, so a refused query
    // leaves no handle open.
    fake::View opened;
    const UINT result = fake::OpenView(fake::Read(query), opened);
    if (result == ERROR_SUCCESS) *view = fake::Add(std::move(opened));
    return result;
}

UINT WINAPI MsiDatabaseGetPrimaryKeysW(MSIHANDLE database, LPCWSTR table, MSIHANDLE* record) {
    if (!record) return ERROR_INVALID_PARAMETER;
    *record = 0;
    if (!fake::Find<fake::Database>(database)) return ERROR_INVALID_HANDLE;
    const auto found = Current().tables().find(fake::Read(table));
    // A null or empty name also ends here, since no table is named so; the text can therefore be
    // built from the pointer below. Field 0 of the result is the table's name and field 1 its
    // first column, the key.
    if (found == Current().tables().end()) return ERROR_INVALID_DATA;
    *record = fake::Add(fake::Record{{fake::Text(table), found->second.columns[0].name}});
    return ERROR_SUCCESS;
}

UINT WINAPI MsiViewExecute(MSIHANDLE handle, MSIHANDLE parameters) {
    fake::View* view = fake::Find<fake::View>(handle);
    if (!view) return ERROR_INVALID_HANDLE;
    std::optional<fake::Field> wanted = view->whereValue;
    if (view->whereParameter) {
        const fake::Record* record = fake::Find<fake::Record>(parameters);
        // The parameter is taken from field 1, so the record needs at least two elements, counting
        // field 0.
        if (!record || record->fields.size() < 2) return ERROR_INVALID_PARAMETER;
        wanted = record->fields[1];
    }
    // Executing again starts over: old matches are dropped and fetching begins at the first row.
    view->matches.clear();
    view->next = 0;
    const auto where = view->whereColumn.empty() ? std::nullopt : fake::ColumnIndex(*view->table, view->whereColumn);
    for (std::size_t row = 0; row < view->table->rows.size(); ++row) {
        // Both sides are compared as text, so a Type of 51 matches the number 51 and the text '51'
        // alike. Without a condition every row passes.
        if (where && fake::TextOf(view->table->rows[row][*where]) != fake::TextOf(*wanted)) continue;
        view->matches.push_back(row);
    }
    view->executed = true;
    return ERROR_SUCCESS;
}

UINT WINAPI MsiViewFetch(MSIHANDLE handle, MSIHANDLE* record) {
    if (!record) return ERROR_INVALID_PARAMETER;
    *record = 0;
    fake::View* view = fake::Find<fake::View>(handle);
    if (!view) return ERROR_INVALID_HANDLE;
    if (!view->executed) return ERROR_FUNCTION_FAILED;
    if (view->next >= view->matches.size()) return ERROR_NO_MORE_ITEMS;
    const auto& row = view->table->rows[view->matches[view->next++]];
    // Field 0 is null and the selected columns follow from field 1. Streams are copied with their
    // bytes shared.
    fake::Record fetched{{fake::Null{}}};
    for (std::size_t column : view->columns) fetched.fields.push_back(row[column]);
    *record = fake::Add(std::move(fetched));
    return ERROR_SUCCESS;
}

UINT WINAPI MsiViewClose(MSIHANDLE handle) {
    fake::View* view = fake::Find<fake::View>(handle);
    if (!view) return ERROR_INVALID_HANDLE;
    // Only ends the fetching. The handle stays open until MsiCloseHandle, and the view can be
    // executed again.
    view->executed = false;
    return ERROR_SUCCESS;
}

UINT WINAPI MsiViewGetColumnInfo(MSIHANDLE handle, MSICOLINFO kind, MSIHANDLE* record) {
    if (!record) return ERROR_INVALID_PARAMETER;
    *record = 0;
    fake::View* view = fake::Find<fake::View>(handle);
    if (!view) return ERROR_INVALID_HANDLE;
    fake::Record info{{fake::Null{}}};
    // Works on a view that was not executed, since OpenView already settled the columns. Field n
    // describes the nth selected column.
    for (std::size_t column : view->columns) {
        const fake::Column& c = view->table->columns[column];
        info.fields.push_back(kind == MSICOLINFO_NAMES ? c.name : c.type);
    }
    *record = fake::Add(std::move(info));
    return ERROR_SUCCESS;
}

MSIHANDLE WINAPI MsiCreateRecord(UINT fields) {
    if (fields > 65535) return 0;
    // One more than asked for, to hold field 0, and all of them null.
    return fake::Add(fake::Record{std::vector<fake::Field>(fields + 1)});
}

UINT WINAPI MsiRecordGetFieldCount(MSIHANDLE handle) {
    const fake::Record* record = fake::Find<fake::Record>(handle);
    // Field 0 is not counted. A bad handle gives the largest UINT, since 0 is a valid count.
    return record ? static_cast<UINT>(record->fields.size() - 1) : static_cast<UINT>(-1);
}

namespace {
// Null means a bad handle or a field past the end. Callers that must tell these apart look the
// record up themselves.
const fake::Field* FieldOf(MSIHANDLE handle, UINT field) {
    const fake::Record* record = fake::Find<fake::Record>(handle);
    if (!record || field >= record->fields.size()) return nullptr;
    return &record->fields[field];
}
}  // namespace

BOOL WINAPI MsiRecordIsNull(MSIHANDLE handle, UINT field) {
    const fake::Field* value = FieldOf(handle, field);
    // A missing field and an empty text count as null; the number 0 and any stream do not.
    return !value || std::holds_alternative<fake::Null>(*value) ||
           (std::holds_alternative<fake::Text>(*value) && std::get<fake::Text>(*value).empty());
}

int WINAPI MsiRecordGetInteger(MSIHANDLE handle, UINT field) {
    const fake::Field* value = FieldOf(handle, field);
    const int* number = value ? std::get_if<int>(value) : nullptr;
    // Text is not converted: a field holding "5" gives MSI_NULL_INTEGER, just as a null or missing
    // field does.
    return number ? *number : MSI_NULL_INTEGER;
}

UINT WINAPI MsiRecordGetStringW(MSIHANDLE handle, UINT field, LPWSTR buffer, DWORD* length) {
    if (!fake::Find<fake::Record>(handle)) return ERROR_INVALID_HANDLE;
    const fake::Field* value = FieldOf(handle, field);
    if (value && std::holds_alternative<fake::Stream>(*value)) return ERROR_INVALID_DATATYPE;
    // A field past the end reads as empty text with success; only a bad handle or a stream is
    // refused before this.
    return fake::CopyOut(value ? fake::TextOf(*value) : fake::Text(), buffer, length);
}

UINT WINAPI MsiRecordSetStringW(MSIHANDLE handle, UINT field, LPCWSTR text) {
    fake::Record* record = fake::Find<fake::Record>(handle);
    if (!record) return ERROR_INVALID_HANDLE;
    if (field >= record->fields.size()) return ERROR_INVALID_PARAMETER;
    // Replaces whatever the field held, a number or stream included. Null text is stored as an
    // empty one, which MsiRecordIsNull reports as null.
    record->fields[field] = fake::Read(text);
    return ERROR_SUCCESS;
}

UINT WINAPI MsiRecordDataSize(MSIHANDLE handle, UINT field) {
    const fake::Field* value = FieldOf(handle, field);
    if (!value) return 0;
    // The full size of the stream, however much has been read already.
    if (const fake::Stream* stream = std::get_if<fake::Stream>(value)) return static_cast<UINT>(stream->bytes->size());
    if (std::holds_alternative<int>(*value)) return sizeof(int);
    return static_cast<UINT>(fake::TextOf(*value).size());
}

UINT WINAPI MsiRecordReadStream(MSIHANDLE handle, UINT field, char* buffer, DWORD* length) {
    fake::Record* record = fake::Find<fake::Record>(handle);
    if (!record) return ERROR_INVALID_HANDLE;
    if (!length || field >= record->fields.size()) return ERROR_INVALID_PARAMETER;
    fake::Stream* stream = std::get_if<fake::Stream>(&record->fields[field]);
    if (!stream) return ERROR_INVALID_DATATYPE;
    // What remains limits the piece: 10 bytes read by 4 give 4, 4, 2 and then 0, and that 0 with
    // ERROR_SUCCESS is the end of the stream.
    const std::size_t take = std::min<std::size_t>(*length, stream->bytes->size() - stream->read);
    // Without a buffer nothing is copied, but the position still moves on.
    if (buffer) std::memcpy(buffer, stream->bytes->data() + stream->read, take);
    stream->read += take;
    *length = static_cast<DWORD>(take);
    return ERROR_SUCCESS;
}

UINT WINAPI MsiFormatRecordW(MSIHANDLE install, MSIHANDLE handle, LPWSTR buffer, DWORD* length) {
    const fake::Record* record = fake::Find<fake::Record>(handle);
    if (!record) return ERROR_INVALID_HANDLE;
    // An installation of 0 is allowed and means formatting without properties; any other number
    // must be a real installation.
    const bool withInstall = install != 0 && fake::Find<fake::Install>(install);
    if (install != 0 && !withInstall) return ERROR_INVALID_HANDLE;
    // The template is field 0. With "x" in field 1, "[1] failed in [ProductName]" becomes "x
    // failed in Fuzzed Product".
    const fake::Text format = fake::TextOf(record->fields[0]);
    fake::Text out;
    // [n] is field n, [NAME] a property (with an installation), anything else stays.
    for (std::size_t i = 0; i < format.size(); ++i) {
        const std::size_t close = format[i] == u'[' ? format.find(u']', i) : fake::Text::npos;
        if (close == fake::Text::npos) {
            out.push_back(format[i]);
            continue;
        }
        const fake::Text inside = format.substr(i + 1, close - i - 1);
        // Up to five digits count as a field number, enough for the 65535 fields a record may
        // have. Longer digits are treated as a name.
        const bool number = !inside.empty() && inside.size() < 6 &&
                            std::all_of(inside.begin(), inside.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
        if (number) {
            std::size_t field = 0;
            for (char16_t c : inside) field = field * 10 + (c - u'0');
            // A field past the end adds nothing, and so does an unknown property below. Inserted
            // values are not searched for brackets again, as the loop walks the template only.
            if (field < record->fields.size()) out += fake::TextOf(record->fields[field]);
        } else if (withInstall) {
            const auto found = Current().properties.find(inside);
            if (found != Current().properties.end()) out += found->second;
        } else {
            out += format.substr(i, close - i + 1);
        }
        // Moves to the closing bracket; the loop's own step then passes it.
        i = close;
    }
    return fake::CopyOut(out, buffer, length);
}

MSIHANDLE WINAPI MsiGetLastErrorRecord() { return 0; }

// ---- the installation ---------------------------------------------------------

UINT WINAPI MsiGetPropertyW(MSIHANDLE install, LPCWSTR name, LPWSTR buffer, DWORD* length) {
    if (!fake::Find<fake::Install>(install)) return ERROR_INVALID_HANDLE;
    const auto found = Current().properties.find(fake::Read(name));
    // An unset property is not an error but an empty text. For "Long" a first call with a small
    // buffer reports 70000, and the second needs room for 70001 units.
    return fake::CopyOut(found == Current().properties.end() ? fake::Text() : found->second, buffer, length);
}

UINT WINAPI MsiSetPropertyW(MSIHANDLE install, LPCWSTR name, LPCWSTR value) {
    if (!fake::Find<fake::Install>(install)) return ERROR_INVALID_HANDLE;
    if (!name || !*name) return ERROR_INVALID_PARAMETER;
    Current().propertiesChanged = true;
    // An empty value removes the property, so none is ever stored empty. MsiEvaluateConditionW can
    // therefore test for presence alone.
    if (!value || !*value)
        Current().properties.erase(name);
    else
        Current().properties[name] = value;
    return ERROR_SUCCESS;
}

MSICONDITION WINAPI MsiEvaluateConditionW(MSIHANDLE install, LPCWSTR condition) {
    if (!fake::Find<fake::Install>(install)) return MSICONDITION_ERROR;
    const fake::Text text = fake::Read(condition);
    if (text.empty()) return MSICONDITION_NONE;
    // A property name is true when the property is set.
    for (char16_t c : text)
        if (!(c == u'_' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return MSICONDITION_ERROR;
    return Current().properties.count(text) ? MSICONDITION_TRUE : MSICONDITION_FALSE;
}

UINT WINAPI MsiSetTargetPathW(MSIHANDLE install, LPCWSTR folder, LPCWSTR path) {
    if (!fake::Find<fake::Install>(install)) return ERROR_INVALID_HANDLE;
    if (fake::Read(folder) != proxy::Widen("TARGETDIR")) return ERROR_DIRECTORY;
    fake::Text value = fake::Read(path);
    if (value.empty()) return ERROR_INVALID_PARAMETER;
    // The stored path always ends with one added backslash if it had none: C:\New becomes C:\New\.
    if (value.back() != u'\\') value.push_back(u'\\');
    Current().propertiesChanged = true;
    Current().properties[proxy::Widen("TARGETDIR")] = value;
    return ERROR_SUCCESS;
}

UINT WINAPI MsiGetComponentStateW(MSIHANDLE install, LPCWSTR component, INSTALLSTATE* installed,
                                  INSTALLSTATE* action) {
    if (!fake::Find<fake::Install>(install)) return ERROR_INVALID_HANDLE;
    if (fake::Read(component) != proxy::Widen("Comp")) return ERROR_UNKNOWN_COMPONENT;
    if (installed) *installed = INSTALLSTATE_ABSENT;
    if (action) *action = INSTALLSTATE_LOCAL;
    return ERROR_SUCCESS;
}

UINT WINAPI MsiGetFeatureStateW(MSIHANDLE install, LPCWSTR name, INSTALLSTATE* installed, INSTALLSTATE* action) {
    if (!fake::Find<fake::Install>(install)) return ERROR_INVALID_HANDLE;
    const auto found = Current().features.find(fake::Read(name));
    if (found == Current().features.end()) return ERROR_UNKNOWN_FEATURE;
    if (installed) *installed = found->second.installed;
    if (action) *action = found->second.action;
    return ERROR_SUCCESS;
}

UINT WINAPI MsiSetFeatureStateW(MSIHANDLE install, LPCWSTR name, INSTALLSTATE state) {
    if (!fake::Find<fake::Install>(install)) return ERROR_INVALID_HANDLE;
    const auto found = Current().features.find(fake::Read(name));
    if (found == Current().features.end()) return ERROR_UNKNOWN_FEATURE;
    if (state != INSTALLSTATE_ABSENT && state != INSTALLSTATE_LOCAL && state != INSTALLSTATE_SOURCE &&
        state != INSTALLSTATE_ADVERTISED)
        return ERROR_INVALID_PARAMETER;
    // Only the requested action changes; the installed state stays as Reset set it.
    found->second.action = state;
    return ERROR_SUCCESS;
}

UINT WINAPI MsiGetFeatureValidStatesW(MSIHANDLE install, LPCWSTR name, DWORD* states) {
    if (!fake::Find<fake::Install>(install)) return ERROR_INVALID_HANDLE;
    if (!Current().features.count(fake::Read(name))) return ERROR_UNKNOWN_FEATURE;
    // One bit per state, at the position of the state's value: absent is 2 and local 3, so the
    // mask is 4 + 8 = 12.
    if (states) *states = (1u << INSTALLSTATE_ABSENT) | (1u << INSTALLSTATE_LOCAL);
    return ERROR_SUCCESS;
}

UINT WINAPI MsiGetFeatureCostW(MSIHANDLE install, LPCWSTR name, MSICOSTTREE tree, INSTALLSTATE, INT* cost) {
    if (!fake::Find<fake::Install>(install)) return ERROR_INVALID_HANDLE;
    const auto found = Current().features.find(fake::Read(name));
    if (found == Current().features.end()) return ERROR_UNKNOWN_FEATURE;
    // The tree must be one of the three known kinds, but the cost is the feature's own for each of
    // them.
    if (tree != MSICOSTTREE_SELFONLY && tree != MSICOSTTREE_CHILDREN && tree != MSICOSTTREE_PARENTS)
        return ERROR_INVALID_PARAMETER;
    if (cost) *cost = found->second.cost;
    return ERROR_SUCCESS;
}

UINT WINAPI MsiEnumComponentCostsW(MSIHANDLE install, LPCWSTR component, DWORD index, INSTALLSTATE,
                                   LPWSTR drive, DWORD* driveLength, INT* cost, INT* temporaryCost) {
    if (!fake::Find<fake::Install>(install)) return ERROR_INVALID_HANDLE;
    const fake::Text name = fake::Read(component);
    // An empty or null component is accepted and gives the same drives and costs as "Comp".
    if (!name.empty() && name != proxy::Widen("Comp")) return ERROR_UNKNOWN_COMPONENT;
    // There are two drives, at index 0 and 1; the next index ends the enumeration.
    if (index > 1) return ERROR_NO_MORE_ITEMS;
    // The second drive's name is longer than any drive buffer.
    const fake::Text driveName = index == 0 ? proxy::Widen("C:") : fake::Text(300, u'D');
    const UINT copied = fake::CopyOut(driveName, drive, driveLength);
    // When the drive's name does not fit, the costs are left unwritten and the caller has to
    // repeat the call with the same index.
    if (copied != ERROR_SUCCESS) return copied;
    if (cost) *cost = 4096;
    if (temporaryCost) *temporaryCost = 16;
    return ERROR_SUCCESS;
}
