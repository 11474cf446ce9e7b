// CorvelUI in Go: a UI program on the kit's C interface, uikit.dll, with Go's
// standard library alone. It takes over the installation's UI, reads a
// property and a table while the installer waits for it, then writes each
// action's text and the progress in percent as the installation runs,
// answers the installer's questions and ends when the installation ends.
// What it sees goes to the file named by CORVELUI_LOG, or to CorvelUI.log
// beside the program.
package main

import (
	"log"
	"os"
	"path/filepath"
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
	answerNotHandled = 0
	answerOK         = 1
	answerRetry      = 4
	answerYes        = 6
)

var (
	kit     *syscall.LazyDLL
	trace   *log.Logger
	session uintptr
	tracker uintptr
	install uint32
	percent = -1
	// The answer to each set of buttons: OK, OK-Cancel, Abort-Retry-Ignore, Yes-No-Cancel, Yes-No, Retry-Cancel.
	answered = map[uint32]uintptr{0: answerOK, 1: answerOK, 2: answerRetry, 3: answerYes, 4: answerYes, 5: answerRetry}
	names    = map[uintptr]string{answerOK: "OK", answerRetry: "Retry", answerYes: "Yes"}
)

// call runs a function of uikit.dll and answers its status.
func call(name string, args ...uintptr) uintptr {
	status, _, _ := kit.NewProc(name).Call(args...)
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
	if call("uikit_last_failure", session, uintptr(unsafe.Pointer(&text)), uintptr(unsafe.Pointer(&length))) != statusOK {
		return "no failure text"
	}
	defer call("uikit_free", uintptr(unsafe.Pointer(text)))
	return goString(text, length)
}

func onInitialize(user uintptr, initialize *initializeCall, handshake uintptr) uintptr {
	install = initialize.install
	trace.Printf("initialize: UI level %d, resources in %s", initialize.uiLevel,
		goString(initialize.resourceFolder, initialize.resourceFolderLength))
	// Set by the handshake, read back through the requests below.
	name, nameLength := utf16Of("CORVELUI_LANGUAGE")
	value, valueLength := utf16Of("Go")
	call("uikit_handshake_add_property", handshake, uintptr(unsafe.Pointer(&name[0])), nameLength,
		uintptr(unsafe.Pointer(&value[0])), valueLength)
	// Takes over at every level with UI level none (the DLL's default): at
	// basic, answering basic would show the installer's own progress window
	// beside this program's.
	return 0
}

func onMessage(user uintptr, m *message) uintptr {
	// The tracker moves on progress messages and is full at the installation's end.
	var position int32
	call("uikit_progress_on_message", tracker, uintptr(unsafe.Pointer(m)))
	if call("uikit_progress_position", tracker, 100, uintptr(unsafe.Pointer(&position))) == statusOK &&
		int(position) != percent {
		percent = int(position)
		trace.Printf("progress %d%%", percent)
	}
	switch m.kind {
	case kindActionStart:
		trace.Printf("action %s: %s", goString(m.actionName, m.actionNameLength),
			goString(m.actionDescription, m.actionDescriptionLength))
	case kindFatalExit, kindError, kindWarning, kindUser, kindOutOfDisk:
		if m.textLength == 0 {
			return answerNotHandled
		}
		// A program with a face asks the user here (user32's MessageBoxW
		// answers the same values) and the installer waits for the answer.
		// This one answers by itself: Retry where it may, else OK or Yes.
		answer := answered[m.buttons]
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
	status := call("uikit_get_property", session, uintptr(install), uintptr(unsafe.Pointer(&text[0])), length,
		uintptr(unsafe.Pointer(&value)), uintptr(unsafe.Pointer(&valueLength)))
	if status != statusOK {
		return "", status
	}
	defer call("uikit_free", uintptr(unsafe.Pointer(value)))
	return goString(value, valueLength), status
}

// selectRows reads the named columns of every row of a table of the package.
func selectRows(table string, columns ...string) ([][]string, uintptr) {
	var database uint32
	if status := call("uikit_get_active_database", session, uintptr(install), uintptr(unsafe.Pointer(&database))); status != statusOK {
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
	status := call("uikit_select_rows", session, uintptr(database), uintptr(unsafe.Pointer(&name[0])), nameLength,
		uintptr(unsafe.Pointer(&pointers[0])), uintptr(unsafe.Pointer(&lengths[0])), uintptr(len(columns)),
		0, 0, 0, 0, 0, uintptr(unsafe.Pointer(&found)))
	if status != statusOK {
		return nil, status
	}
	defer call("uikit_free", uintptr(unsafe.Pointer(found)))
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
	call("uikit_version", uintptr(unsafe.Pointer(&major)), uintptr(unsafe.Pointer(&minor)), uintptr(unsafe.Pointer(&patch)))
	trace.Printf("uikit.dll %d.%d.%d", major, minor, patch)
	if major != 2 || minor < 2 {
		return 24
	}
	call("uikit_progress_new", uintptr(unsafe.Pointer(&tracker)))
	defer call("uikit_progress_free", tracker)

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
	if status := call("uikit_start", uintptr(unsafe.Pointer(line)), uintptr(length), uintptr(unsafe.Pointer(&table)),
		0, 0, uintptr(unsafe.Pointer(&session))); status != statusOK {
		trace.Printf("the kit did not start: %s", failure())
		return status
	}
	defer call("uikit_session_free", session)

	// A bound: the installer answers at once or is not there.
	if status := call("uikit_open_requests", session, 60000); status == statusOK {
		readInstallation()
		call("uikit_close_requests", session) // the installation goes on
	} else {
		trace.Printf("no requests: %s", failure())
	}
	// No bound: the installation may wait for a person's answers. It ends
	// at the shutdown call, or at once when the installer's process ends.
	status := call("uikit_wait_for_end", session)
	trace.Printf("the end: status %d", status)
	return status
}

func main() {
	program, _ := os.Executable()
	folder := filepath.Dir(program)
	path := os.Getenv("CORVELUI_LOG")
	if path == "" {
		path = filepath.Join(folder, "CorvelUI.log")
	}
	file, err := os.OpenFile(path, os.O_CREATE|os.O_APPEND|os.O_WRONLY, 0o644)
	if err != nil {
		os.Exit(24)
	}
	trace = log.New(file, "", 0)
	// From the program's own folder, where the installer put it beside the program.
	kit = syscall.NewLazyDLL(filepath.Join(folder, "uikit.dll"))
	status := run()
	file.Close()
	os.Exit(int(status))
}
