/*
 * Collects table definitions and rows in memory, then writes them through the installer's SQL into
 * a new database file. The table helpers change only the collected data, so a wrong column type or
 * a repeated key surfaces when Write runs the statements. Write creates each table before
 * inserting its rows, then adds the summary and commits. Open calls Write and hands the path and
 * install handle to a Package, which closes the handle and deletes the file. The remaining
 * functions supply files, folders and sample data for tests.
 */
#include "support/PackageBuilder.h"

#include "common/MsiHandleHolder.h"
#include "embeddedui/InstallerText.h"

#include <msidefs.h>
#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <stdexcept>

namespace testsupport {
namespace {

// Turns an installer status into an exception that names the step: "commit" with 1627 gives
// "commit failed: 1627". Handles held by the callers' scopes are closed as it unwinds.
void Check(UINT result, const std::string& what) {
    if (result != ERROR_SUCCESS) throw std::runtime_error(what + " failed: " + std::to_string(result));
}

// The installer's SQL wants the key clause inside the parentheses with no comma before it, as in
// (Name CHAR(72) NOT NULL, Data OBJECT PRIMARY KEY Name), with each name in backquotes.
std::wstring CreateStatement(const TableDefinition& table) {
    std::wstring sql = L"CREATE TABLE `" + table.name + L"` (";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (i) sql += L", ";
        sql += L"`" + table.columns[i].name + L"` " + table.columns[i].type;
    }
    sql += L" PRIMARY KEY ";
    for (std::size_t i = 0; i < table.primaryKeys.size(); ++i) {
        if (i) sql += L", ";
        sql += L"`" + table.primaryKeys[i] + L"`";
    }
    return sql + L")";
}

// Values travel in a record through question mark markers, so text needs no quoting and streams
// can be inserted too. Cells match columns by position; a row with fewer cells than columns leaves
// the rest null.
void InsertRow(MSIHANDLE database, const TableDefinition& table, const std::vector<Cell>& cells) {
    std::wstring sql = L"INSERT INTO `" + table.name + L"` (";
    std::wstring markers;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (i) {
            sql += L", ";
            markers += L", ";
        }
        sql += L"`" + table.columns[i].name + L"`";
        markers += L"?";
    }
    sql += L") VALUES (" + markers + L")";
    proxy::UniqueMsiHandle view, record;
    Check(MsiDatabaseOpenViewW(database, sql.c_str(), view.put()), "open insert view");
    record.reset(MsiCreateRecord(static_cast<UINT>(table.columns.size())));
    std::vector<std::wstring> streamFiles;
    // Record fields count from 1 and cells from 0, hence i + 1. Null has no branch, because a
    // field of a new record is null until it is set.
    for (UINT i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        if (const int* value = std::get_if<int>(&cell)) {
            Check(MsiRecordSetInteger(record.get(), i + 1, *value), "set integer");
        } else if (const std::wstring* text = std::get_if<std::wstring>(&cell)) {
            Check(MsiRecordSetStringW(record.get(), i + 1, text->c_str()), "set string");
        } else if (const Bytes* bytes = std::get_if<Bytes>(&cell)) {
            // Streams enter a record from a file.
            wchar_t folder[MAX_PATH], file[MAX_PATH];
            // With 0 as its number, GetTempFileNameW picks an unused name and creates the file,
            // which WriteFileBytes then replaces.
            GetTempPathW(MAX_PATH, folder);
            GetTempFileNameW(folder, L"stm", 0, file);
            WriteFileBytes(file, *bytes);
            streamFiles.push_back(file);
            Check(MsiRecordSetStreamW(record.get(), i + 1, file), "set stream");
        }
    }
    // The result is checked only after the cleanup, so the stream files go even when the insert
    // fails. The record is closed before them because it can hold them open, and they must exist
    // until the view has run.
    const UINT executed = MsiViewExecute(view.get(), record.get());
    record.reset();
    for (const auto& file : streamFiles) DeleteFileW(file.c_str());
    Check(executed, "insert into " + std::string(table.name.begin(), table.name.end()));
}

// The revision number holds the package code. A new GUID for each write keeps the installer from
// taking two written packages for the same one.
void WriteSummary(MSIHANDLE database) {
    proxy::UniqueMsiHandle summary;
    // A count above 0 opens the summary for changes; with 0 it would be read-only.
    Check(MsiGetSummaryInformationW(database, nullptr, 20, summary.put()), "summary information");
    MsiSummaryInfoSetPropertyW(summary.get(), PID_TITLE, VT_LPSTR, 0, nullptr, L"Installation Database");
    MsiSummaryInfoSetPropertyW(summary.get(), PID_TEMPLATE, VT_LPSTR, 0, nullptr, L"Intel;1033");
    MsiSummaryInfoSetPropertyW(summary.get(), PID_REVNUMBER, VT_LPSTR, 0, nullptr, NewGuid().c_str());
    MsiSummaryInfoSetPropertyW(summary.get(), PID_PAGECOUNT, VT_I4, 200, nullptr, nullptr);
    MsiSummaryInfoSetPropertyW(summary.get(), PID_WORDCOUNT, VT_I4, 2, nullptr, nullptr);
    Check(MsiSummaryInfoPersist(summary.get()), "persist summary");
}

// A path in the temporary folder that no other test process picks: the
// process id keeps parallel test programs apart, the counter the calls of one.
std::wstring UniqueTempName(const wchar_t* prefix) {
    static std::atomic<unsigned> counter{0};
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    // GetTempPathW ends its answer with a backslash, so the prefix follows directly. The tick
    // count helps avoid names left behind by an earlier process with the same id. Only a name is
    // made here, no file.
    return std::wstring(folder) + prefix + std::to_wstring(GetCurrentProcessId()) + L"_" +
           std::to_wstring(++counter) + L"_" + std::to_wstring(GetTickCount());
}

}  // namespace

std::wstring NewGuid() {
    GUID guid;
    CoCreateGuid(&guid);
    // The text form of a GUID takes 38 characters and a null, so 64 is ample.
    wchar_t text[64] = {};
    StringFromGUID2(guid, text, 64);
    return text;
}

// Defining Property first lets Property find its table at any time. The product and upgrade codes
// are drawn once for each builder, so repeated writes of one builder carry the same codes.
PackageBuilder::PackageBuilder() {
    Table(L"Property", {{L"Property", L"CHAR(72) NOT NULL"}, {L"Value", L"LONGCHAR NOT NULL"}}, {L"Property"});
    Property(L"ProductCode", NewGuid());
    Property(L"ProductName", L"Proxy test package");
    Property(L"ProductVersion", L"1.0.0");
    Property(L"ProductLanguage", L"1033");
    Property(L"Manufacturer", L"Proxy tests");
    Property(L"UpgradeCode", NewGuid());
}

// Looks a table up without moving last_. Throws when it is missing, for example when FeatureLevel
// is called before any Feature table exists.
TableDefinition& PackageBuilder::Find(const std::wstring& name) {
    auto found = std::find_if(tables_.begin(), tables_.end(), [&](const auto& t) { return t.name == name; });
    if (found == tables_.end()) throw std::runtime_error("table not defined");
    return *found;
}

// Selects the table that later Row calls fill. If the name is already known, the given columns and
// keys are ignored and the first definition stays, so new rows must fit that one.
PackageBuilder& PackageBuilder::Table(std::wstring name, std::vector<ColumnDefinition> columns,
                                      std::vector<std::wstring> keys) {
    auto found = std::find_if(tables_.begin(), tables_.end(), [&](const auto& t) { return t.name == name; });
    if (found == tables_.end()) {
        tables_.push_back({std::move(name), std::move(columns), std::move(keys), {}});
        last_ = &tables_.back();
    } else {
        last_ = &*found;
    }
    return *this;
}

// The cells are not compared with the columns here; they are first used when InsertRow binds them.
PackageBuilder& PackageBuilder::Row(std::vector<Cell> cells) {
    if (!last_) throw std::runtime_error("Row before Table");
    last_->rows.push_back(std::move(cells));
    return *this;
}

// Goes through Find and not Table, so it can stand between a Table call and its Row calls without
// diverting them.
PackageBuilder& PackageBuilder::Property(const std::wstring& name, const std::wstring& value) {
    auto& rows = Find(L"Property").rows;
    // A property named again (ProductCode, ProductVersion, ...) takes the new value.
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return std::get<std::wstring>(row[0]) == name; });
    if (found != rows.end()) (*found)[1] = value;
    else rows.push_back({name, value});
    return *this;
}

// Puts last_ back afterwards, so Row calls that follow still go to the table the caller had
// selected. A name used twice breaks the primary key when the package is written.
PackageBuilder& PackageBuilder::Binary(const std::wstring& name, Bytes data) {
    TableDefinition* previous = last_;
    // A nullable Data column: Wine needs it for 0-byte streams.
    Table(L"Binary", {{L"Name", L"CHAR(72) NOT NULL"}, {L"Data", L"OBJECT"}}, {L"Name"});
    last_->rows.push_back({name, std::move(data)});
    last_ = previous ? previous : last_;
    return *this;
}

// Builds the linked rows of four tables, then returns last_ to the caller's table. It can be
// called again for further features, but each feature and component name must be new, since they
// are primary keys.
PackageBuilder& PackageBuilder::FeatureWithComponent(const std::wstring& feature, const std::wstring& component) {
    TableDefinition* previous = last_;
    Table(L"Directory",
          {{L"Directory", L"CHAR(72) NOT NULL"}, {L"Directory_Parent", L"CHAR(72)"}, {L"DefaultDir", L"CHAR(255) NOT NULL"}},
          {L"Directory"});
    // TARGETDIR is added only to an empty table: a second call would otherwise repeat its key.
    if (last_->rows.empty()) last_->rows.push_back({std::wstring(L"TARGETDIR"), Null{}, std::wstring(L"SourceDir")});
    Table(L"Feature",
          {{L"Feature", L"CHAR(38) NOT NULL"}, {L"Feature_Parent", L"CHAR(38)"}, {L"Title", L"CHAR(64)"},
           {L"Description", L"CHAR(255)"}, {L"Display", L"SHORT"}, {L"Level", L"SHORT NOT NULL"},
           {L"Directory_", L"CHAR(72)"}, {L"Attributes", L"SHORT NOT NULL"}},
          {L"Feature"});
    // Cells follow the column order above. Level 1 selects the feature at the installer's default
    // install level, which is 1.
    last_->rows.push_back({feature, Null{}, feature, Null{}, 1, 1, std::wstring(L"TARGETDIR"), 0});
    Table(L"Component",
          {{L"Component", L"CHAR(72) NOT NULL"}, {L"ComponentId", L"CHAR(38)"}, {L"Directory_", L"CHAR(72) NOT NULL"},
           {L"Attributes", L"SHORT NOT NULL"}, {L"Condition", L"CHAR(255)"}, {L"KeyPath", L"CHAR(72)"}},
          {L"Component"});
    last_->rows.push_back({component, NewGuid(), std::wstring(L"TARGETDIR"), 0, Null{}, Null{}});
    Table(L"FeatureComponents", {{L"Feature_", L"CHAR(38) NOT NULL"}, {L"Component_", L"CHAR(72) NOT NULL"}},
          {L"Feature_", L"Component_"});
    last_->rows.push_back({feature, component});
    last_ = previous;
    return *this;
}

// Cell 5 is Level, counting from 0, so a change to the Feature columns must be followed here. A
// feature name that matches no row changes nothing.
PackageBuilder& PackageBuilder::FeatureLevel(const std::wstring& feature, int level) {
    for (auto& row : Find(L"Feature").rows)
        if (std::get<std::wstring>(row[0]) == feature) row[5] = level;
    return *this;
}

// Cell 5 is the KeyPath column, null until set here. A component name that matches no row changes
// nothing.
PackageBuilder& PackageBuilder::KeyPath(const std::wstring& component, const std::wstring& file) {
    for (auto& row : Find(L"Component").rows)
        if (std::get<std::wstring>(row[0]) == component) row[5] = file;
    return *this;
}

PackageBuilder& PackageBuilder::File(const std::wstring& file, const std::wstring& component,
                                     const std::wstring& fileName, int size, int attributes) {
    TableDefinition* previous = last_;
    Table(L"File",
          {{L"File", L"CHAR(72) NOT NULL"}, {L"Component_", L"CHAR(72) NOT NULL"}, {L"FileName", L"CHAR(255) NOT NULL"},
           {L"FileSize", L"LONG NOT NULL"}, {L"Version", L"CHAR(72)"}, {L"Language", L"CHAR(20)"},
           {L"Attributes", L"SHORT"}, {L"Sequence", L"SHORT NOT NULL"}},
          {L"File"});
    // Files are numbered in the order they are added: the first gets 1, the third 3. The last
    // sequence given to UncompressedMedia must therefore reach the number of files.
    const int sequence = static_cast<int>(last_->rows.size()) + 1;
    last_->rows.push_back({file, component, fileName, size, Null{}, Null{}, attributes, sequence});
    last_ = previous ? previous : last_;
    return *this;
}

// The null Cabinet marks files that are not in a cabinet. last_ stays on Media afterwards, unlike
// after File or Binary.
PackageBuilder& PackageBuilder::UncompressedMedia(int lastSequence) {
    return Table(L"Media",
                 {{L"DiskId", L"SHORT NOT NULL"}, {L"LastSequence", L"SHORT NOT NULL"}, {L"DiskPrompt", L"CHAR(64)"},
                  {L"Cabinet", L"CHAR(255)"}, {L"VolumeLabel", L"CHAR(32)"}, {L"Source", L"CHAR(72)"}},
                 {L"DiskId"})
        .Row({1, lastSequence, Null{}, Null{}, Null{}, Null{}});
}

PackageBuilder& PackageBuilder::ExecuteSequence(const std::vector<const wchar_t*>& actions) {
    Table(L"InstallExecuteSequence",
          {{L"Action", L"CHAR(72) NOT NULL"}, {L"Condition", L"CHAR(255)"}, {L"Sequence", L"SHORT"}}, {L"Action"});
    int sequence = 0;
    // The addition comes before the value is used, so the actions get 100, 200, 300 and so on; the
    // eight of kInstallActions end at 800.
    for (const wchar_t* action : actions) Row({std::wstring(action), Null{}, sequence += 100});
    return *this;
}

// Leaves the builder unchanged, so it can be called again and makes a new file each time. The
// database handle closes on return, before Open opens the file as a package.
std::wstring PackageBuilder::Write() const {
    const std::wstring path = UniqueTempName(L"pkg");
    proxy::UniqueMsiHandle database;
    Check(MsiOpenDatabaseW(path.c_str(), MSIDBOPEN_CREATE, database.put()), "create database");
    for (const auto& table : tables_) {
        proxy::UniqueMsiHandle view;
        Check(MsiDatabaseOpenViewW(database.get(), CreateStatement(table).c_str(), view.put()), "open create view");
        Check(MsiViewExecute(view.get(), 0), "create table");
        for (const auto& row : table.rows) InsertRow(database.get(), table, row);
    }
    WriteSummary(database.get());
    // Without the commit, closing the database would discard the tables and rows.
    Check(MsiDatabaseCommit(database.get()), "commit");
    return path;
}

Package PackageBuilder::Open() const {
    const std::wstring path = Write();
    // Keeps installer dialogs from appearing and waiting for input. The setting belongs to the
    // process and stays after this call.
    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    MSIHANDLE install = 0;
    const UINT opened = MsiOpenPackageW(path.c_str(), &install);
    if (opened != ERROR_SUCCESS) {
        // No Package owns the file yet, so it is deleted here before Check throws.
        DeleteFileW(path.c_str());
        Check(opened, "MsiOpenPackageW");
    }
    return Package(path, install);
}

Package::Package(Package&& other) noexcept : path_(std::move(other.path_)), install_(std::move(other.install_)) {
    // A moved-from string may keep its text; clearing it leaves one owner, so the file is not
    // deleted while the new Package still uses it.
    other.path_.clear();
}

Package::~Package() {
    // The handle is closed before the deletion, because an open package can keep its file in use.
    install_.reset();
    if (!path_.empty()) DeleteFileW(path_.c_str());
}

// ReadInstallerText supplies the buffer and length for the call, so no length limit is set here.
std::wstring PropertyOf(MSIHANDLE install, const std::wstring& name) {
    return embeddedui::ReadInstallerText(
               [&](wchar_t* buffer, DWORD* length) { return MsiGetPropertyW(install, name.c_str(), buffer, length); })
        .value_or(std::wstring());
}

Bytes ReadFileBytes(const std::wstring& path) {
    Bytes bytes;
    // Sharing read, write and delete lets the file be read while another process has it open for
    // writing.
    const proxy::UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, 0, nullptr));
    if (!file) return bytes;
    std::uint8_t buffer[65536];
    DWORD read = 0;
    // A successful read of 0 bytes marks the end: a file of 70000 bytes comes as 65536, then 4464,
    // then 0.
    while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read)
        bytes.insert(bytes.end(), buffer, buffer + read);
    return bytes;
}

void WriteFileBytes(const std::wstring& path, const Bytes& bytes) {
    proxy::UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw std::runtime_error("cannot write file");
    DWORD written = 0;
    // For empty data the creation alone leaves the wanted 0-byte file, so WriteFile is skipped.
    const BOOL ok =
        bytes.empty() || WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    file.reset();
    if (!ok || (!bytes.empty() && written != bytes.size())) throw std::runtime_error("short write");
}

std::wstring MakeTempFolder() {
    const std::wstring path = UniqueTempName(L"dir");
    // CreateDirectoryW fails if the path exists, so a folder that is returned is new.
    if (!CreateDirectoryW(path.c_str(), nullptr)) throw std::runtime_error("cannot create folder");
    return path + L"\\";
}

// The folder must end in a backslash, since names and the search pattern are appended directly.
void RemoveFolder(const std::wstring& folder) {
    // An empty path would turn the pattern into a bare asterisk and delete the contents of the
    // current directory.
    if (folder.empty()) return;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            // These entries are the folder itself and its parent; following them would recurse
            // without end or climb out of the folder.
            if (name == L"." || name == L"..") continue;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolder(folder + name + L"\\");
            else
                DeleteFileW((folder + name).c_str());
        } while (FindNextFileW(find, &entry));
        // An open search holds the folder, so it is closed before RemoveDirectoryW, which also
        // needs the folder to be empty.
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

std::wstring BinaryFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring text = path;
    // The + 1 keeps the backslash: in C:\t\a.exe the last one is at 4, so the first 5 characters,
    // C:\t\, remain.
    return text.substr(0, text.find_last_of(L'\\') + 1);
}

// Repeats 36 different characters, so a length of 38 ends in 89ab.
std::wstring SampleText(std::size_t length) {
    const std::wstring alphabet = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::wstring text;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[i % alphabet.size()];
    return text;
}

Bytes PatternBytes(std::size_t size) {
    Bytes bytes(size);
    // 251 is prime, so the pattern does not line up with power-of-two blocks: byte 256 holds 5 and
    // not 0, which exposes a block copied to the wrong place.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
    return bytes;
}

}  // namespace testsupport
