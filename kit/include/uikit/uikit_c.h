/*
 * The kit's C interface (uikit.dll): a UI program's side of the installation
 * for any language that can call a C function in a DLL. It is the same kit as
 * the C++ library (uikit/Session.h, uikit/RequestClient.h), with its checks,
 * bounds and progress tracker, behind flat functions. docs/c-api.md is the
 * guide; this header is the reference.
 *
 * Conventions
 * - Calling convention: UIKIT_CALL, __stdcall on i686 (what foreign-function
 *   interfaces assume for Windows functions) and the one convention of
 *   x86_64. Callbacks use it too. Exported names are undecorated.
 * - Every function answers a uikit_status; out values go through pointers.
 *   On failure every out pointer is set to null or zero.
 * - Texts are UTF-16 in both directions: a pointer and a length in
 *   characters (no terminator needed; a null pointer only with length 0).
 *   A text that is not valid UTF-16 (an unpaired surrogate) is refused with
 *   UIKIT_BAD_TEXT. Texts the DLL hands out are terminated as well.
 * - What the pipe carries: a text of at most 16,777,216 characters, a list
 *   of at most 1,048,576 texts. A longer one is refused with
 *   UIKIT_BAD_ARGUMENT before anything is sent; the session goes on working.
 * - Memory: what the DLL hands out through a pointer to a pointer (texts,
 *   lists) is one block, freed with uikit_free and nothing else. The DLL never
 *   keeps a caller's pointer past the call, except the user pointer of
 *   uikit_start, which it passes back to the callbacks.
 * - Structs: each starts with cbSize. The caller sets it to sizeof the struct
 *   it passes; a size this DLL does not know is refused with UIKIT_BAD_SIZE.
 *   Structs the DLL fills carry the DLL's own size.
 * - Every pointer argument is required unless its comment says "may be null";
 *   a null one answers UIKIT_BAD_ARGUMENT.
 * - No exception and nothing of C++ leaves the DLL.
 *
 * Threading (the kit's rules)
 * - Callbacks run in one sequence: one at a time, in the order of the
 *   installer's calls, each after the one before has returned, on one thread
 *   of the kit's for the whole session. While one runs the installer waits
 *   for its answer: a callback that asks a person holds the installation
 *   (that is what a question means); any other callback should return soon.
 * - A callback must not call uikit_open_requests or uikit_wait_for_end*
 *   (of any session), nor uikit_session_free of its own session: they would
 *   wait for the callbacks and answer UIKIT_CALLED_FROM_CALLBACK instead.
 * - Requests may be made from any thread, callbacks included; the kit makes
 *   them one at a time.
 * - uikit_session_free may be called while other threads use the session:
 *   only one free of a session answers UIKIT_OK, any other at the same time
 *   or later UIKIT_NO_SESSION. It releases every uikit_wait_for_end* of
 *   other threads at once, which answer UIKIT_NO_SESSION, and waits for a
 *   uikit_open_requests (at most its timeout) or a request (until the
 *   installer answers it) still running on another thread. After it has
 *   returned the DLL calls none of the callbacks again. Only a callback
 *   still running when its 5 s passed may still run, which the DLL cannot
 *   stop: its answer is not used, it may still call the DLL (which answers
 *   UIKIT_NO_SESSION for the freed session), and what user points to must
 *   outlive it.
 *
 * Peers: only the process that started the program (the embedded-UI DLL's
 * process, which on Windows is not the client that the command line names)
 * may connect to the UI pipe and serve the requests.
 *
 * Waits: every wait ends when that process, or the installer's client that
 * the command line names, ends. uikit_wait_for_end
 * has no bound because the installation waits for a person's answers;
 * uikit_wait_for_end_within and uikit_open_requests have one.
 */
#ifndef UIKIT_UIKIT_C_H
#define UIKIT_UIKIT_C_H

#include <stddef.h> /* wchar_t: UTF-16 on Windows */

#if defined(_WIN32)
#define UIKIT_CALL __stdcall
#else
#define UIKIT_CALL
#endif

#if defined(UIKIT_C_BUILDING) || !defined(_WIN32)
#define UIKIT_API
#else
#define UIKIT_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Fixed widths: int is 32 bits on every Windows compiler. */
typedef int uikit_int32;
typedef unsigned int uikit_uint32;
#if defined(__GNUC__)
__extension__ typedef long long uikit_int64;
#else
typedef __int64 uikit_int64;
#endif
/* A pointer-sized integer: what every callback returns. */
#if defined(_WIN64)
#if defined(__GNUC__)
__extension__ typedef long long uikit_intptr;
#else
typedef __int64 uikit_intptr;
#endif
#else
typedef int uikit_intptr;
#endif

/* The version of the kit this header first describes. A caller refuses a DLL
 * whose uikit_version answers another major or a smaller minor. */
#define UIKIT_C_VERSION_MAJOR 2
#define UIKIT_C_VERSION_MINOR 4

/* What every function answers. Values 2 to 14 are the kit's failures and the
 * exit code a program that gives up because of one should end with. */
typedef enum uikit_status_e {
    UIKIT_OK = 0,
    UIKIT_BAD_COMMAND_LINE = 2,   /* not "<program> /embeddedui <process id>" */
    UIKIT_PIPE_NAME_TAKEN = 3,    /* another process holds the UI pipe's name */
    UIKIT_PIPE_FAILED = 4,        /* a pipe could not be created or opened */
    UIKIT_PROXY_NEVER_CAME = 5,   /* the process that started the program did not connect in time, or has ended */
    UIKIT_CONNECTION_ENDED = 6,   /* the UI connection ended before the installer's shutdown call */
    UIKIT_PROTOCOL_ERROR = 7,     /* the installer sent a call the kit cannot read */
    UIKIT_SERVER_REFUSED = 8,     /* the request pipe is served by another process than the one that started the program */
    UIKIT_REQUEST_FAILED = 9,     /* a reply did not arrive whole; every later request fails too */
    UIKIT_NOT_SERVING = 10,       /* no requests: UI level Basic was answered, or they were closed */
    UIKIT_TIMED_OUT = 11,         /* a wait's bound passed */
    UIKIT_CALLED_FROM_CALLBACK = 12, /* called from a callback what would wait for that callback */
    UIKIT_NO_SESSION = 13,        /* not a live session or tracker: null, freed, or never one */
    UIKIT_THREAD_FAILED = 14,     /* the kit's thread could not be started */
    UIKIT_BAD_ARGUMENT = 20,      /* a required pointer is null, a value is out of its range, a text or list too long */
    UIKIT_BAD_SIZE = 21,          /* a struct's cbSize is not one this DLL knows */
    UIKIT_BAD_TEXT = 22,          /* a text is not valid UTF-16 */
    UIKIT_OUT_OF_MEMORY = 23,     /* the DLL could not allocate what it hands out */
    UIKIT_INTERNAL_ERROR = 24     /* anything else the DLL did not expect; the failure text says what */
} uikit_status;

/* The installer's INSTALLUILEVEL values (the low bits of a UI level). */
enum uikit_ui_level_e {
    UIKIT_UI_NO_CHANGE = 0, UIKIT_UI_DEFAULT = 1, UIKIT_UI_NONE = 2, UIKIT_UI_BASIC = 3,
    UIKIT_UI_REDUCED = 4, UIKIT_UI_FULL = 5
};

/* What the message callback answers: a button, "not handled" (the installer
 * does its default) or an internal error. On a message without buttons
 * (progress, action data) UIKIT_ANSWER_CANCEL asks the installer to stop. */
enum uikit_answer_e {
    UIKIT_ANSWER_INTERNAL_ERROR = -1, UIKIT_ANSWER_NOT_HANDLED = 0, UIKIT_ANSWER_OK = 1,
    UIKIT_ANSWER_CANCEL = 2, UIKIT_ANSWER_ABORT = 3, UIKIT_ANSWER_RETRY = 4, UIKIT_ANSWER_IGNORE = 5,
    UIKIT_ANSWER_YES = 6, UIKIT_ANSWER_NO = 7
};

/* A message's kind: the top byte of its type. */
enum uikit_message_kind_e {
    UIKIT_KIND_FATAL_EXIT = 0x00, UIKIT_KIND_ERROR = 0x01, UIKIT_KIND_WARNING = 0x02, UIKIT_KIND_USER = 0x03,
    UIKIT_KIND_INFO = 0x04, UIKIT_KIND_FILES_IN_USE = 0x05, UIKIT_KIND_RESOLVE_SOURCE = 0x06,
    UIKIT_KIND_OUT_OF_DISK_SPACE = 0x07, UIKIT_KIND_ACTION_START = 0x08, UIKIT_KIND_ACTION_DATA = 0x09,
    UIKIT_KIND_PROGRESS = 0x0A, UIKIT_KIND_COMMON_DATA = 0x0B, UIKIT_KIND_INITIALIZE = 0x0C,
    UIKIT_KIND_TERMINATE = 0x0D, UIKIT_KIND_SHOW_DIALOG = 0x0E, UIKIT_KIND_PERFORMANCE = 0x0F,
    UIKIT_KIND_RM_FILES_IN_USE = 0x19, UIKIT_KIND_INSTALL_START = 0x1A, UIKIT_KIND_INSTALL_END = 0x1B
};

/* A session: the UI pipe, the installer's calls and the requests. */
typedef struct uikit_session_s* uikit_session;
/* The answer to the initialize call, being made; valid during that callback only. */
typedef struct uikit_handshake_s* uikit_handshake;
/* A progress tracker (uikit::ProgressTracker). */
typedef struct uikit_progress_s* uikit_progress;

/* A list of texts. Handed out by the DLL as one block (free it with
 * uikit_free), or inside a message for the callback's duration. */
typedef struct uikit_text_list_s {
    uikit_uint32 cbSize;
    uikit_uint32 count;
    const wchar_t* const* texts;  /* count texts, each also terminated */
    const uikit_uint32* lengths;  /* their lengths in characters */
} uikit_text_list;

/* Rows of a table (uikit_select_rows): one block, freed with uikit_free. */
typedef struct uikit_rows_s {
    uikit_uint32 cbSize;
    uikit_uint32 count;
    const uikit_text_list* rows;  /* count rows, each a list of its cells */
} uikit_rows;

/* One stream of the Binary table written to a file. */
typedef struct uikit_file_s {
    uikit_uint32 cbSize;
    uikit_int32 whole;             /* 1: the stream reached the file whole */
    const wchar_t* name;
    uikit_uint32 name_length;
    const wchar_t* path;
    uikit_uint32 path_length;
} uikit_file;

/* The files of uikit_extract_binaries: one block, freed with uikit_free. */
typedef struct uikit_file_list_s {
    uikit_uint32 cbSize;
    uikit_uint32 count;
    const uikit_file* files;
} uikit_file_list;

/* The first call: what the installer tells the program. Valid during the callback only. */
typedef struct uikit_initialize_call_s {
    uikit_uint32 cbSize;
    uikit_uint32 install;          /* the installation's handle, for requests */
    const wchar_t* resource_folder; /* where the package's UI files are */
    uikit_uint32 resource_folder_length;
    uikit_uint32 ui_level;         /* the UI level the installer proposes (uikit_ui_level_e) */
    uikit_uint32 ui_level_flags;   /* the INSTALLUILEVEL flags that came with it */
    uikit_int32 limit_ui;          /* 1: the LIMITUI property is set */
} uikit_initialize_call;

/* An installer message. Valid during the callback only. */
typedef struct uikit_message_s {
    uikit_uint32 cbSize;
    uikit_uint32 type;             /* exactly as the installer passed it */
    uikit_uint32 kind;             /* uikit_message_kind_e */
    uikit_uint32 buttons;          /* MB_TYPEMASK bits: 0 OK ... 5 Retry-Cancel */
    uikit_uint32 icon;             /* MB_ICONMASK bits shifted down: 0 none, 1 error ... 4 information */
    uikit_uint32 default_button;   /* 1 to 4 */
    uikit_uint32 record;           /* the record's handle, for requests while the message is handled */
    uikit_int32 has_texts;         /* 1: the texts below came with the message */
    const wchar_t* text;           /* the record formatted by the installer */
    uikit_uint32 text_length;
    uikit_text_list fields;        /* the record's fields 0 to its field count */
    const wchar_t* action_name;    /* an ActionStart's action (field 1), else empty */
    uikit_uint32 action_name_length;
    const wchar_t* action_description; /* an ActionStart's description (field 2), else empty */
    uikit_uint32 action_description_length;
} uikit_message;

/* The callbacks; each gets the user pointer given to uikit_start and returns
 * a pointer-sized integer.
 * initialize: answers the handshake with its return value: 0 takes over the
 *   UI (the installer shows none of its own; see
 *   uikit_handshake_set_installer_level), 1603 fails the installation, a UI
 *   level 2 to 5 declines (the installer goes on with its own UI at that
 *   level). Required.
 * message: answers with a uikit_answer_e. Required.
 * startup_done: start-up has finished; the answer is ignored. May be null.
 * shutdown: the installation is over; answers what ShutdownEmbeddedUI
 *   returns (0). May be null (answers 0).
 * ended: the UI connection has ended; called once, last, on the kit's
 *   thread (uikit_wait_for_end may return before it has run, and after
 *   uikit_session_free it no longer runs). status is UIKIT_OK after the
 *   shutdown call was answered, the reason otherwise, with its text. The
 *   answer is ignored. May be null.
 * An answer outside the valid set is written to the session's failure text
 * and treated as the kit treats a failed callback: initialize as 0 (take
 * over), message as UIKIT_ANSWER_NOT_HANDLED. */
typedef uikit_intptr(UIKIT_CALL* uikit_initialize_fn)(void* user, const uikit_initialize_call* call,
                                                      uikit_handshake handshake);
typedef uikit_intptr(UIKIT_CALL* uikit_message_fn)(void* user, const uikit_message* message);
typedef uikit_intptr(UIKIT_CALL* uikit_startup_done_fn)(void* user);
typedef uikit_intptr(UIKIT_CALL* uikit_shutdown_fn)(void* user);
typedef uikit_intptr(UIKIT_CALL* uikit_ended_fn)(void* user, uikit_intptr status, const wchar_t* reason,
                                                 uikit_uint32 reason_length);

typedef struct uikit_callbacks_s {
    uikit_uint32 cbSize;
    uikit_initialize_fn initialize;
    uikit_message_fn message;
    uikit_startup_done_fn startup_done;
    uikit_shutdown_fn shutdown;
    uikit_ended_fn ended;
} uikit_callbacks;

typedef struct uikit_options_s {
    uikit_uint32 cbSize;
    uikit_int32 message_records;      /* 1 (default): messages come with their records' texts */
    uikit_uint32 connect_timeout_ms;  /* how long to wait for the installer to connect (default 60000) */
} uikit_options;

/* The DLL's version (2.2.0 and later). */
UIKIT_API uikit_status UIKIT_CALL uikit_version(uikit_uint32* major, uikit_uint32* minor, uikit_uint32* patch);

/* Whether a person can see the program's windows (2.4.0 and later): *reason
 * is 0 when one can; 1 when the process's window station is not visible (a
 * service's), 2 in session 0, where only services run. A program told a
 * reason declines at once, answering the UI level the installer gave. */
UIKIT_API uikit_status UIKIT_CALL uikit_can_show_windows(uikit_uint32* reason);

/* Frees what the DLL handed out; memory may be null. */
UIKIT_API uikit_status UIKIT_CALL uikit_free(void* memory);

/* The text of the last failure of session's calls, of the handshake calls of
 * its initialize callback, or of its callbacks' answers (empty when there was
 * none). With session null: the last failure of a call that had no live
 * session (uikit_start's, a free's of a session freed already, a wait's that
 * another thread's free ended), process-wide. */
UIKIT_API uikit_status UIKIT_CALL uikit_last_failure(uikit_session session, wchar_t** text, uikit_uint32* length);

/* Parses the program's whole command line (GetCommandLineW()), creates the UI
 * pipe and starts serving it on the kit's thread; returns at once. user is
 * passed to every callback; options may be null (the defaults). */
UIKIT_API uikit_status UIKIT_CALL uikit_start(const wchar_t* command_line, uikit_uint32 command_line_length,
                                              const uikit_callbacks* callbacks, void* user,
                                              const uikit_options* options, uikit_session* session);

/* Closes the UI connection, waits at most 5 s for a running callback, and frees the session
 * (see Threading above for other threads that use it meanwhile). */
UIKIT_API uikit_status UIKIT_CALL uikit_session_free(uikit_session session);

/* During the initialize callback: the installer's own UI level from now on
 * when the program takes over (default UIKIT_UI_NONE; UIKIT_UI_BASIC: no requests). */
UIKIT_API uikit_status UIKIT_CALL uikit_handshake_set_installer_level(uikit_handshake handshake, uikit_uint32 level);
/* During the initialize callback: an installer property to set, after those
 * added before, whatever the callback answers. */
UIKIT_API uikit_status UIKIT_CALL uikit_handshake_add_property(uikit_handshake handshake, const wchar_t* name,
                                                               uikit_uint32 name_length, const wchar_t* value,
                                                               uikit_uint32 value_length);

/* During the initialize callback: asks the installer to run standard actions
 * before it serves the first request, so that the first page finds costs,
 * feature states and found products: names separated by ';', in the order to
 * run them, after the properties added before. Only actions that change
 * nothing on the system run (FindRelatedProducts;AppSearch;CCPSearch;
 * CostInitialize;FileCost;CostFinalize;MigrateFeatureStates, the order a UI
 * sequence runs them in); any other name is refused, an action whose effect is
 * already there is skipped, and nothing runs at UI level Basic. An installer
 * that does not prepare sets it as a plain property: uikit_preparation tells.
 * Since 2.3. */
UIKIT_API uikit_status UIKIT_CALL uikit_handshake_prepare(uikit_handshake handshake, const wchar_t* names,
                                                          uikit_uint32 length);

/* Waits, at most timeout_ms, until the initialize call has been answered, then
 * opens the request connection. UIKIT_NOT_SERVING after UI level Basic or
 * once the requests were closed; UIKIT_BAD_ARGUMENT when they are open. */
UIKIT_API uikit_status UIKIT_CALL uikit_open_requests(uikit_session session, uikit_uint32 timeout_ms);
/* Closes the requests: the installer stops serving and the installation goes
 * on. Every later request answers UIKIT_NOT_SERVING. */
UIKIT_API uikit_status UIKIT_CALL uikit_close_requests(uikit_session session);
/* The installation's handle, as the initialize call gave it, which comes with
 * the open requests: for every request on the installation, with no request
 * made to learn it (uikit_get_install_handle makes one). UIKIT_NOT_SERVING
 * while the requests are not open. Since 2.4. */
UIKIT_API uikit_status UIKIT_CALL uikit_installation(uikit_session session, uikit_uint32* install);

/* Waits for the end of the UI connection without a bound (the installation
 * waits for a person); UIKIT_OK after the shutdown call was answered. */
UIKIT_API uikit_status UIKIT_CALL uikit_wait_for_end(uikit_session session);
/* The same, at most timeout_ms; UIKIT_TIMED_OUT when it has not ended. */
UIKIT_API uikit_status UIKIT_CALL uikit_wait_for_end_within(uikit_session session, uikit_uint32 timeout_ms);
/* An event (a HANDLE, owned by the session, valid until it is freed) signalled
 * once the connection has ended, for a program's own wait loop. */
UIKIT_API uikit_status UIKIT_CALL uikit_end_event(uikit_session session, void** event);

/* The requests: one per request of the installer, in the order the installer
 * serves them, each waiting for its reply (as long as the installer runs).
 * The handle a request works on comes first. Installer handles (install,
 * database, record) are numbers valid in the installer only. A service that
 * fails inside the installer is no failure here: it answers the installer's
 * values (its error code, an empty text, zero). */

/* Echoes, for a program's own checks of the connection. */
UIKIT_API uikit_status UIKIT_CALL uikit_echo_first(uikit_session session, const wchar_t* const* texts,
                                                   const uikit_uint32* lengths, uikit_uint32 count,
                                                   wchar_t** first, uikit_uint32* first_length);
UIKIT_API uikit_status UIKIT_CALL uikit_echo_with_number(uikit_session session, const wchar_t* text,
                                                         uikit_uint32 text_length, uikit_int32 number,
                                                         wchar_t** echo, uikit_uint32* echo_length);
UIKIT_API uikit_status UIKIT_CALL uikit_echo_pair_with_number(uikit_session session, uikit_int32 number,
                                                              const wchar_t* first, uikit_uint32 first_length,
                                                              const wchar_t* second, uikit_uint32 second_length,
                                                              wchar_t** first_echo, uikit_uint32* first_echo_length,
                                                              wchar_t** second_echo,
                                                              uikit_uint32* second_echo_length);

/* A property's value; empty when unset. */
UIKIT_API uikit_status UIKIT_CALL uikit_get_property(uikit_session session, uikit_uint32 install, const wchar_t* name,
                                                     uikit_uint32 name_length, wchar_t** value,
                                                     uikit_uint32* value_length);
/* Text with its [references] resolved. */
UIKIT_API uikit_status UIKIT_CALL uikit_format_text(uikit_session session, uikit_uint32 install, const wchar_t* text,
                                                    uikit_uint32 text_length, wchar_t** formatted,
                                                    uikit_uint32* formatted_length);
/* The installer's INSTALLSTATE values. */
UIKIT_API uikit_status UIKIT_CALL uikit_get_component_state(uikit_session session, uikit_uint32 install,
                                                            const wchar_t* component, uikit_uint32 component_length,
                                                            uikit_int32* installed, uikit_int32* action);
UIKIT_API uikit_status UIKIT_CALL uikit_get_feature_state(uikit_session session, uikit_uint32 install,
                                                          const wchar_t* feature, uikit_uint32 feature_length,
                                                          uikit_uint32* status, uikit_int32* installed,
                                                          uikit_int32* action);
/* The cost of a component on the index-th drive for state; status 259 after
 * the last drive. In kilobytes. */
UIKIT_API uikit_status UIKIT_CALL uikit_enum_component_costs(uikit_session session, uikit_uint32 install,
                                                             const wchar_t* component, uikit_uint32 component_length,
                                                             uikit_int32 index, uikit_int32 state,
                                                             uikit_uint32* status, wchar_t** drive,
                                                             uikit_uint32* drive_length, uikit_int32* kilobytes,
                                                             uikit_int32* temporary_kilobytes);
/* The Error table's text for an error number. */
UIKIT_API uikit_status UIKIT_CALL uikit_get_error_message(uikit_session session, uikit_uint32 database,
                                                          uikit_int32 error_number, wchar_t** text,
                                                          uikit_uint32* text_length);
/* A message's record formatted by the installation. */
UIKIT_API uikit_status UIKIT_CALL uikit_format_record(uikit_session session, uikit_uint32 install,
                                                      uikit_uint32 record, wchar_t** text, uikit_uint32* text_length);
/* Rows of table: the columns named (at least one; none is UIKIT_BAD_ARGUMENT),
 * ordered by the order columns (count 0: none), where condition (empty: all
 * rows). */
UIKIT_API uikit_status UIKIT_CALL uikit_select_rows(uikit_session session, uikit_uint32 database, const wchar_t* table,
                                                    uikit_uint32 table_length, const wchar_t* const* columns,
                                                    const uikit_uint32* column_lengths, uikit_uint32 column_count,
                                                    const wchar_t* const* order, const uikit_uint32* order_lengths,
                                                    uikit_uint32 order_count, const wchar_t* condition,
                                                    uikit_uint32 condition_length, uikit_rows** rows);
/* Writes the Binary table's streams (where condition; at most size_limit bytes each) into folder. */
UIKIT_API uikit_status UIKIT_CALL uikit_extract_binaries(uikit_session session, uikit_uint32 database,
                                                         const wchar_t* folder, uikit_uint32 folder_length,
                                                         uikit_uint32 size_limit, const wchar_t* condition,
                                                         uikit_uint32 condition_length, uikit_file_list** files);
UIKIT_API uikit_status UIKIT_CALL uikit_get_record_string(uikit_session session, uikit_uint32 record,
                                                          uikit_int32 field, uikit_uint32* status, wchar_t** text,
                                                          uikit_uint32* text_length);
/* The value_column of table's row whose key_column is key_value; empty when there is none. */
UIKIT_API uikit_status UIKIT_CALL uikit_lookup_value(uikit_session session, uikit_uint32 database,
                                                     const wchar_t* key_column, uikit_uint32 key_column_length,
                                                     const wchar_t* table, uikit_uint32 table_length,
                                                     const wchar_t* value_column, uikit_uint32 value_column_length,
                                                     const wchar_t* key_value, uikit_uint32 key_value_length,
                                                     wchar_t** value, uikit_uint32* value_length);
/* mask bit n set: INSTALLSTATE n is valid. */
UIKIT_API uikit_status UIKIT_CALL uikit_get_feature_valid_states(uikit_session session, uikit_uint32 install,
                                                                 const wchar_t* feature, uikit_uint32 feature_length,
                                                                 uikit_uint32* status, uikit_uint32* mask);
UIKIT_API uikit_status UIKIT_CALL uikit_count_rows(uikit_session session, uikit_uint32 database,
                                                   const wchar_t* table, uikit_uint32 table_length,
                                                   uikit_int64* count);
/* A feature's cost in kilobytes; tree 0 itself, 1 with its children, 2 with its parents. */
UIKIT_API uikit_status UIKIT_CALL uikit_get_feature_cost(uikit_session session, uikit_uint32 install,
                                                         const wchar_t* feature, uikit_uint32 feature_length,
                                                         uikit_uint32 tree, uikit_int32* kilobytes);
/* status: the installer's error code, 0 on success. */
UIKIT_API uikit_status UIKIT_CALL uikit_set_property(uikit_session session, uikit_uint32 install, const wchar_t* name,
                                                     uikit_uint32 name_length, const wchar_t* value,
                                                     uikit_uint32 value_length, uikit_uint32* status);
/* condition: the installer's MSICONDITION (0 false, 1 true, 2 none, 3 error). */
UIKIT_API uikit_status UIKIT_CALL uikit_evaluate_condition(uikit_session session, uikit_uint32 install,
                                                           const wchar_t* text, uikit_uint32 text_length,
                                                           uikit_int32* condition);
UIKIT_API uikit_status UIKIT_CALL uikit_set_target_path(uikit_session session, uikit_uint32 install,
                                                        const wchar_t* folder, uikit_uint32 folder_length,
                                                        const wchar_t* path, uikit_uint32 path_length,
                                                        uikit_uint32* status);
UIKIT_API uikit_status UIKIT_CALL uikit_set_feature_state(uikit_session session, uikit_uint32 install,
                                                          const wchar_t* feature, uikit_uint32 feature_length,
                                                          uikit_int32 state, uikit_uint32* status);
/* A new handle of the installation's database (0 when it has none), valid until serving ends. */
UIKIT_API uikit_status UIKIT_CALL uikit_get_active_database(uikit_session session, uikit_uint32 install,
                                                            uikit_uint32* database);
/* Runs a custom action of the package; status: the error code it ended with. */
UIKIT_API uikit_status UIKIT_CALL uikit_run_custom_action(uikit_session session, uikit_uint32 install,
                                                          const wchar_t* action, uikit_uint32 action_length,
                                                          uikit_uint32* status);
/* The installation's handle, as the initialize call gave it. */
UIKIT_API uikit_status UIKIT_CALL uikit_get_install_handle(uikit_session session, uikit_uint32* install);
/* A record formatted by the installation, taken by the length it reports. */
UIKIT_API uikit_status UIKIT_CALL uikit_format_record_text(uikit_session session, uikit_uint32 install,
                                                           uikit_uint32 record, wchar_t** text,
                                                           uikit_uint32* text_length);
/* A record's fields 0 to its field count; none for a handle that is not a record. */
UIKIT_API uikit_status UIKIT_CALL uikit_get_record_fields(uikit_session session, uikit_uint32 record,
                                                          uikit_text_list** fields);
/* 0xFFFFFFFF for a handle that is not a record. */
UIKIT_API uikit_status UIKIT_CALL uikit_get_record_field_count(uikit_session session, uikit_uint32 record,
                                                               uikit_uint32* count);

/* What the installer ran of the preparation asked for with
 * uikit_handshake_prepare, as the text it left: one entry per asked name, in
 * the asked order, separated by ';', each "Name=Outcome", where Outcome is the
 * action's result in decimal (0: success), "skipped" (its effect was already
 * there) or "refused" (never run). Empty when nothing ran: none asked, or an
 * installer that does not prepare. Read with a property request. Since 2.3. */
UIKIT_API uikit_status UIKIT_CALL uikit_preparation(uikit_session session, uikit_uint32 install, wchar_t** report,
                                                    uikit_uint32* length);

/* The progress tracker: the installer's progress messages turned into one
 * position for the whole installation that never moves back, stays below the
 * range until the installation has ended and is full once it has
 * (docs/ui-program.md, "Progress"). For one thread at a time. */
UIKIT_API uikit_status UIKIT_CALL uikit_progress_new(uikit_progress* tracker);
UIKIT_API uikit_status UIKIT_CALL uikit_progress_free(uikit_progress tracker);
/* Feed it every message (it needs their texts); it picks what it needs. */
UIKIT_API uikit_status UIKIT_CALL uikit_progress_on_message(uikit_progress tracker, const uikit_message* message);
/* 0 to range (range > 0): how far the installation has come. */
UIKIT_API uikit_status UIKIT_CALL uikit_progress_position(uikit_progress tracker, uikit_int32 range,
                                                          uikit_int32* position);
/* Whether the end has come, the current pass is the script's generation, it runs backward (a rollback). */
UIKIT_API uikit_status UIKIT_CALL uikit_progress_state(uikit_progress tracker, uikit_int32* ended,
                                                       uikit_int32* generating, uikit_int32* rolling_back);

#ifdef __cplusplus
}
#endif

#endif /* UIKIT_UIKIT_C_H */
