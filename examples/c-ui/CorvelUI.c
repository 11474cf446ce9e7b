/* A complete UI program in C on the kit's C interface (uikit.dll). It reads
 * the product's name and the package's features while the installer waits
 * for it, then lets the installation run: it writes each action's text and
 * the progress in percent to a log in the temporary folder (CorvelUI.log
 * for CorvelUI.exe: the installer removes the program's own folder), answers the installer's questions (Retry, Yes or OK), and
 * exits when the installation has ended. */
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

#include "uikit/uikit_c.h"

typedef struct Program {
    uikit_uint32 install;
    uikit_progress progress;
    int shown_percent;
    CRITICAL_SECTION log_lock;
} Program;

/* The callbacks run on the kit's thread and main on its own: one line at a time. */
static void Log(Program* program, const wchar_t* format, ...) {
    wchar_t program_path[MAX_PATH], path[MAX_PATH * 2];
    const wchar_t* name;
    const DWORD length = GetModuleFileNameW(NULL, program_path, MAX_PATH);
    const DWORD folder = GetTempPathW(MAX_PATH, path);
    FILE* log;
    va_list arguments;
    if (length < 4 || length >= MAX_PATH || folder == 0 || folder >= MAX_PATH) return;
    program_path[length - 4] = L'\0';
    name = wcsrchr(program_path, L'\\');
    wcscat(path, name ? name + 1 : program_path);
    wcscat(path, L".log");
    EnterCriticalSection(&program->log_lock);
    log = _wfopen(path, L"a, ccs=UTF-8");
    if (log) {
        va_start(arguments, format);
        vfwprintf(log, format, arguments);
        va_end(arguments);
        fputwc(L'\n', log);
        fclose(log);
    }
    LeaveCriticalSection(&program->log_lock);
}

static uikit_intptr UIKIT_CALL OnInitialize(void* user, const uikit_initialize_call* call,
                                            uikit_handshake handshake) {
    Program* program = (Program*)user;
    program->install = call->install;
    uikit_handshake_add_property(handshake, L"CUI_RAN", 5, L"1", 1);
    /* This program is the UI: the installer shows none of its own. */
    return 0;
}

/* The answer to a question: go on where the buttons allow it. */
static uikit_intptr Answer(const uikit_message* message) {
    switch (message->buttons) {
    case MB_RETRYCANCEL:
    case MB_ABORTRETRYIGNORE: return UIKIT_ANSWER_RETRY;
    case MB_YESNO:
    case MB_YESNOCANCEL: return UIKIT_ANSWER_YES;
    default: return UIKIT_ANSWER_OK;
    }
}

static uikit_intptr UIKIT_CALL OnMessage(void* user, const uikit_message* message) {
    Program* program = (Program*)user;
    uikit_int32 percent = 0;
    uikit_progress_on_message(program->progress, message);
    if (uikit_progress_position(program->progress, 100, &percent) == UIKIT_OK && percent != program->shown_percent) {
        program->shown_percent = percent;
        Log(program, L"progress %d%%", (int)percent);
    }
    switch (message->kind) {
    case UIKIT_KIND_ACTION_START:
        Log(program, L"action %.*ls: %.*ls", (int)message->action_name_length, message->action_name,
            (int)message->action_description_length, message->action_description);
        return UIKIT_ANSWER_NOT_HANDLED;
    case UIKIT_KIND_ERROR:
    case UIKIT_KIND_WARNING:
    case UIKIT_KIND_USER: {
        /* A real UI would show the question and wait for a person. */
        const uikit_intptr answer = Answer(message);
        Log(program, L"question: %.*ls -> %d", (int)message->text_length, message->text, (int)answer);
        return answer;
    }
    default: return UIKIT_ANSWER_NOT_HANDLED;
    }
}

static uikit_intptr UIKIT_CALL OnShutdown(void* user) {
    Log((Program*)user, L"shutdown");
    return 0;
}

/* The last failure of session (or of a call without one), to the log. */
static void LogFailure(Program* program, uikit_session session, uikit_status status) {
    wchar_t* text = NULL;
    uikit_uint32 length = 0;
    if (uikit_last_failure(session, &text, &length) == UIKIT_OK)
        Log(program, L"failed %d: %.*ls", (int)status, (int)length, text);
    uikit_free(text);
}

/* While the installer waits for us: its product's name and its features. */
static void ReadInstallation(Program* program, uikit_session session) {
    static const wchar_t* const columns[] = {L"Feature"};
    static const uikit_uint32 column_lengths[] = {7};
    wchar_t* name = NULL;
    uikit_uint32 name_length = 0, database = 0, row;
    uikit_rows* rows = NULL;
    uikit_status status = uikit_get_property(session, program->install, L"ProductName", 11, &name, &name_length);
    if (status == UIKIT_OK) Log(program, L"product %.*ls", (int)name_length, name);
    uikit_free(name);
    if (status == UIKIT_OK) status = uikit_get_active_database(session, program->install, &database);
    if (status == UIKIT_OK)
        status = uikit_select_rows(session, database, L"Feature", 7, columns, column_lengths, 1, NULL, NULL, 0,
                                   NULL, 0, &rows);
    if (status == UIKIT_OK)
        for (row = 0; row < rows->count; ++row)
            if (rows->rows[row].count > 0)
                Log(program, L"feature %.*ls", (int)rows->rows[row].lengths[0], rows->rows[row].texts[0]);
    uikit_free(rows);
    if (status != UIKIT_OK) LogFailure(program, session, status);
}

int wmain(void) {
    const wchar_t* command_line = GetCommandLineW();
    uikit_callbacks callbacks = {sizeof(uikit_callbacks), OnInitialize, OnMessage, NULL, OnShutdown, NULL};
    uikit_uint32 major = 0, minor = 0, patch = 0;
    uikit_session session = NULL;
    uikit_status status;
    Program program;
    program.install = 0;
    program.progress = NULL;
    program.shown_percent = -1;
    InitializeCriticalSection(&program.log_lock);

    /* A DLL older than this header lacks what it declares. */
    if (uikit_version(&major, &minor, &patch) != UIKIT_OK || major != UIKIT_C_VERSION_MAJOR ||
        minor < UIKIT_C_VERSION_MINOR) {
        Log(&program, L"uikit.dll %u.%u.%u is too old", major, minor, patch);
        return 1;
    }
    if (uikit_progress_new(&program.progress) != UIKIT_OK) return 1;
    status = uikit_start(command_line, (uikit_uint32)wcslen(command_line), &callbacks, &program, NULL, &session);
    if (status != UIKIT_OK) {
        LogFailure(&program, NULL, status);
        return status;
    }

    status = uikit_open_requests(session, 30000);
    if (status == UIKIT_OK) {
        ReadInstallation(&program, session);
        /* Lets the installer go on with the installation. */
        uikit_close_requests(session);
    } else {
        LogFailure(&program, session, status);
    }

    /* Ends after the shutdown call, or at once when the installer goes away. */
    status = uikit_wait_for_end(session);
    Log(&program, L"ended %d", (int)status);
    if (status != UIKIT_OK) LogFailure(&program, session, status);
    uikit_session_free(session);
    uikit_progress_free(program.progress);
    return status;
}
