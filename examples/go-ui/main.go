// CorvelUI in Go: a UI program on the kit's C interface, uikit.dll, with Go's
// standard library alone. It takes over the installation's UI, reads a
// property and a table while the installer waits for it, then writes each
// action's text and the progress in percent as the installation runs,
// answers the installer's questions and ends when the installation ends.
// What it sees goes to the file named by CORVELUI_LOG, or to CorvelUI.log
// (after the program's name) in the temporary folder: the installer removes
// the program's own folder when the installation ends.
// The public property CORVELUI_CANCEL, given on the installer's command line,
// makes it cancel: "question" answers the installer's questions Cancel,
// "progress" answers Cancel to the first progress message, as a Cancel
// button does.
package main

import (
	"log"
	"os"
	"path/filepath"
	"strings"
	"sync/atomic"
	"syscall"
	"unicode/utf16"
	"unsafe"
)

// The kit's structs (uikit/uikit_c.h), field for field: Go lays them out as
// C does on both 386 and amd64.
type textList struct {
	cbSize, count uint32
	texts         **uint16
	lengths       *uint32
}

type rows struct {
	cbSize, count uint32
	rows          *textList
}

type initializeCall struct {
	cbSize, install       uint32
	resourceFolder        *uint16
	resourceFolderLength  uint32
	uiLevel, uiLevelFlags uint32
	limitUI               int32
}

type message struct {
	cbSize, typ, kind, buttons, icon, defaultButton, record uint32
	hasTexts                                                int32
	text                                                    *uint16
	textLength                                              uint32
	fields                                                  textList
	actionName                                              *uint16
	actionNameLength                                        uint32
	actionDescription                                       *uint16
	actionDescriptionLength                                 uint32
}

type callbacks struct {
	cbSize                                            uint32
	initialize, message, startupDone, shutdown, ended uintptr
}

// Values of the header.
const (
	statusOK         = 0
	kindActionStart  = 0x08
	kindError        = 0x01
	kindWarning      = 0x02
	kindUser         = 0x03
	kindOutOfDisk    = 0x07
	kindFatalExit    = 0x00
	kindProgress     = 0x0A
	answerNotHandled = 0
	answerOK         = 1
	answerCancel     = 2
	answerRetry      = 4
	answerYes        = 6
)

// uikit.dll from the program's own folder, where the installer put it beside
// the program, and one proc for each of its functions, found at the first call.
var (
	kit                  = syscall.NewLazyDLL(besideProgram("uikit.dll"))
	uikitVersion         = kit.NewProc("uikit_version")
	uikitStart           = kit.NewProc("uikit_start")
	uikitSessionFree     = kit.NewProc("uikit_session_free")
	uikitOpenRequests    = kit.NewProc("uikit_open_requests")
	uikitCloseRequests   = kit.NewProc("uikit_close_requests")
	uikitWaitForEnd      = kit.NewProc("uikit_wait_for_end")
	uikitLastFailure     = kit.NewProc("uikit_last_failure")
	uikitFree            = kit.NewProc("uikit_free")
	uikitHandshakeAdd    = kit.NewProc("uikit_handshake_add_property")
	uikitGetProperty     = kit.NewProc("uikit_get_property")
	uikitActiveDatabase  = kit.NewProc("uikit_get_active_database")
	uikitSelectRows      = kit.NewProc("uikit_select_rows")
	uikitProgressNew     = kit.NewProc("uikit_progress_new")
	uikitProgressFree    = kit.NewProc("uikit_progress_free")
	uikitProgressMessage = kit.NewProc("uikit_progress_on_message")
	uikitProgressAt      = kit.NewProc("uikit_progress_position")
)

var (
	trace   *log.Logger
	session uintptr
	tracker uintptr
	install uint32
	percent = -1
	// Only the callbacks, one at a time on the kit's thread, touch it.
	progressCancelled bool
	// The answer to each set of buttons: OK, OK-Cancel, Abort-Retry-Ignore, Yes-No-Cancel, Yes-No, Retry-Cancel.
	answered = map[uint32]uintptr{0: answerOK, 1: answerOK, 2: answerRetry, 3: answerYes, 4: answerYes, 5: answerRetry}
	// Cancel where the buttons offer it: OK-Cancel, Yes-No-Cancel, Retry-Cancel.
	cancelled = map[uint32]uintptr{1: answerCancel, 3: answerCancel, 5: answerCancel}
	names     = map[uintptr]string{answerOK: "OK", answerCancel: "Cancel", answerRetry: "Retry", answerYes: "Yes"}
	// CORVELUI_CANCEL, read by the main thread while the installer waits and
	// used by the callbacks on the kit's thread afterwards.
	cancelOn atomic.Value
)

// besideProgram is the path of a file in the program's folder ("" when the
// program's path is unknown: then nothing is loaded from anywhere else).
func besideProgram(name string) string {
	program, err := os.Executable()
	if err != nil {
		return ""
	}
	return filepath.Join(filepath.Dir(program), name)
}

// call runs a function of uikit.dll and answers its status. The DLL writes
// through the pointers it is given while Go may move a goroutine's stack:
// the directive keeps what each argument converted from a pointer in the
// caller's argument list points to on the heap, alive until the call returns.
// It applies to this function only, and only to its uintptr parameters.
//
//go:uintptrescapes
func call(proc *syscall.LazyProc, args ...uintptr) uintptr {
	status, _, _ := proc.Call(args...)
	return status
}

// utf16Of is a Go string as the kit takes it: UTF-16, its length without the terminator.
func utf16Of(s string) ([]uint16, uintptr) {
	text := utf16.Encode([]rune(s + "\x00"))
	return text, uintptr(len(text) - 1)
}

// goString is a text of the kit as a Go string.
func goString(text *uint16, length uint32) string {
	if length == 0 {
		return ""
	}
	return string(utf16.Decode(unsafe.Slice(text, length)))
}

// failure is the kit's text of the last failure of the session.
func failure() string {
	var text *uint16
	var length uint32
	if call(uikitLastFailure, session, uintptr(unsafe.Pointer(&text)), uintptr(unsafe.Pointer(&length))) != statusOK {
		return "no failure text"
	}
	defer call(uikitFree, uintptr(unsafe.Pointer(text)))
	return goString(text, length)
}

func onInitialize(user uintptr, initialize *initializeCall, handshake uintptr) uintptr {
	install = initialize.install
	trace.Printf("initialize: UI level %d, resources in %s", initialize.uiLevel,
		goString(initialize.resourceFolder, initialize.resourceFolderLength))
	// Set by the handshake, read back through the requests below.
	name, nameLength := utf16Of("CORVELUI_LANGUAGE")
	value, valueLength := utf16Of("Go")
	call(uikitHandshakeAdd, handshake, uintptr(unsafe.Pointer(&name[0])), nameLength,
		uintptr(unsafe.Pointer(&value[0])), valueLength)
	// Takes over at every level with UI level none (the DLL's default): at
	// basic, answering basic would show the installer's own progress window
	// beside this program's.
	return 0
}

func onMessage(user uintptr, m *message) uintptr {
	// The tracker moves on progress messages and is full at the installation's end.
	var position int32
	call(uikitProgressMessage, tracker, uintptr(unsafe.Pointer(m)))
	if call(uikitProgressAt, tracker, 100, uintptr(unsafe.Pointer(&position))) == statusOK &&
		int(position) != percent {
		percent = int(position)
		trace.Printf("progress %d%%", percent)
	}
	cancel, _ := cancelOn.Load().(string)
	switch m.kind {
	case kindActionStart:
		trace.Printf("action %s: %s", goString(m.actionName, m.actionNameLength),
			goString(m.actionDescription, m.actionDescriptionLength))
	case kindProgress:
		// A Cancel button's press is the answer to the next progress message.
		if cancel == "progress" && !progressCancelled {
			progressCancelled = true
			trace.Printf("progress: answered Cancel")
			return answerCancel
		}
	case kindFatalExit, kindError, kindWarning, kindUser, kindOutOfDisk:
		if m.textLength == 0 {
			return answerNotHandled
		}
		// A program with a face asks the user here (user32's MessageBoxW
		// answers the same values) and the installer waits for the answer.
		// This one answers by itself: Retry where it may, else OK or Yes;
		// Cancel where there is one when asked to.
		answer := answered[m.buttons]
		if withCancel, ok := cancelled[m.buttons]; ok && cancel == "question" {
			answer = withCancel
		}
		trace.Printf("question: %s -> %s", goString(m.text, m.textLength), names[answer])
		return answer
	}
	return answerNotHandled
}

func onShutdown(user uintptr) uintptr {
	trace.Printf("shutdown at %d%%", percent)
	return 0
}

func onEnded(user, status uintptr, reason *uint16, reasonLength uintptr) uintptr {
	if status != statusOK {
		trace.Printf("ended: %s", goString(reason, uint32(reasonLength)))
	}
	return 0
}

// getProperty reads a property of the installation.
func getProperty(name string) (string, uintptr) {
	text, length := utf16Of(name)
	var value *uint16
	var valueLength uint32
	status := call(uikitGetProperty, session, uintptr(install), uintptr(unsafe.Pointer(&text[0])), length,
		uintptr(unsafe.Pointer(&value)), uintptr(unsafe.Pointer(&valueLength)))
	if status != statusOK {
		return "", status
	}
	defer call(uikitFree, uintptr(unsafe.Pointer(value)))
	return goString(value, valueLength), status
}

// selectRows reads the named columns of every row of a table of the package.
func selectRows(table string, columns ...string) ([][]string, uintptr) {
	var database uint32
	if status := call(uikitActiveDatabase, session, uintptr(install), uintptr(unsafe.Pointer(&database))); status != statusOK {
		return nil, status
	}
	name, nameLength := utf16Of(table)
	pointers := make([]*uint16, len(columns))
	lengths := make([]uint32, len(columns))
	for i, column := range columns {
		text, length := utf16Of(column)
		pointers[i], lengths[i] = &text[0], uint32(length)
	}
	var found *rows
	status := call(uikitSelectRows, session, uintptr(database), uintptr(unsafe.Pointer(&name[0])), nameLength,
		uintptr(unsafe.Pointer(&pointers[0])), uintptr(unsafe.Pointer(&lengths[0])), uintptr(len(columns)),
		0, 0, 0, 0, 0, uintptr(unsafe.Pointer(&found)))
	if status != statusOK {
		return nil, status
	}
	defer call(uikitFree, uintptr(unsafe.Pointer(found)))
	var result [][]string
	for _, row := range unsafe.Slice(found.rows, found.count) {
		texts, lengths := unsafe.Slice(row.texts, row.count), unsafe.Slice(row.lengths, row.count)
		cells := make([]string, row.count)
		for i := range cells {
			cells[i] = goString(texts[i], lengths[i])
		}
		result = append(result, cells)
	}
	return result, status
}

// readInstallation is where the dialogs go: the installer serves requests
// until they are closed.
func readInstallation() {
	for _, name := range []string{"ProductName", "CORVELUI_LANGUAGE"} {
		value, status := getProperty(name)
		trace.Printf("property %s = %s (status %d)", name, value, status)
	}
	// An option: a public property of the installer's command line.
	cancel, status := getProperty("CORVELUI_CANCEL")
	cancelOn.Store(strings.ToLower(cancel))
	trace.Printf("property CORVELUI_CANCEL = %s (status %d)", cancel, status)
	features, status := selectRows("Feature", "Feature", "Title")
	for _, feature := range features {
		trace.Printf("feature %s: %s", feature[0], feature[1])
	}
	if status != statusOK {
		trace.Printf("the features could not be read: %s", failure())
	}
}

func run() uintptr {
	var major, minor, patch uint32
	if err := kit.Load(); err != nil {
		trace.Printf("no uikit.dll: %v", err)
		return 24
	}
	call(uikitVersion, uintptr(unsafe.Pointer(&major)), uintptr(unsafe.Pointer(&minor)), uintptr(unsafe.Pointer(&patch)))
	trace.Printf("uikit.dll %d.%d.%d", major, minor, patch)
	if major != 2 || minor < 2 {
		return 24
	}
	call(uikitProgressNew, uintptr(unsafe.Pointer(&tracker)))
	defer call(uikitProgressFree, tracker)

	// On 386 NewCallback makes stdcall functions, the kit's convention there.
	table := callbacks{
		initialize: syscall.NewCallback(onInitialize),
		message:    syscall.NewCallback(onMessage),
		shutdown:   syscall.NewCallback(onShutdown),
		ended:      syscall.NewCallback(onEnded),
	}
	table.cbSize = uint32(unsafe.Sizeof(table))
	line := syscall.GetCommandLine()
	length := 0
	for *(*uint16)(unsafe.Add(unsafe.Pointer(line), 2*length)) != 0 {
		length++
	}
	if status := call(uikitStart, uintptr(unsafe.Pointer(line)), uintptr(length), uintptr(unsafe.Pointer(&table)),
		0, 0, uintptr(unsafe.Pointer(&session))); status != statusOK {
		trace.Printf("the kit did not start: %s", failure())
		return status
	}
	defer call(uikitSessionFree, session)

	// A bound: the installer answers at once or is not there.
	if status := call(uikitOpenRequests, session, 60000); status == statusOK {
		readInstallation()
		call(uikitCloseRequests, session) // the installation goes on
	} else {
		trace.Printf("no requests: %s", failure())
	}
	// No bound: the installation may wait for a person's answers. It ends
	// at the shutdown call, or at once when the installer's process ends.
	status := call(uikitWaitForEnd, session)
	trace.Printf("the end: status %d", status)
	return status
}

// logPath is CORVELUI_LOG, or the program's name with .log in the temporary
// folder: the program's own folder goes when the installation ends.
func logPath() string {
	if path := os.Getenv("CORVELUI_LOG"); path != "" {
		return path
	}
	name := "CorvelUI"
	if program, err := os.Executable(); err == nil {
		name = strings.TrimSuffix(filepath.Base(program), filepath.Ext(program))
	}
	return filepath.Join(os.TempDir(), name+".log")
}

func main() {
	file, err := os.OpenFile(logPath(), os.O_CREATE|os.O_APPEND|os.O_WRONLY, 0o644)
	if err != nil {
		os.Exit(24)
	}
	trace = log.New(file, "", 0)
	status := run()
	file.Close()
	os.Exit(int(status))
}
