// A Go program as UI programs in Go are built: it calls Windows through
// syscall.NewLazyDLL and is called back on a thread that Go did not start,
// as a C library's own thread calls a Go program back. It prints what it saw.
package main

import (
	"fmt"
	"os"
	"runtime"
	"syscall"
	"unsafe"
)

var (
	kernel32            = syscall.NewLazyDLL("kernel32.dll")
	createThread        = kernel32.NewProc("CreateThread")
	waitForSingleObject = kernel32.NewProc("WaitForSingleObject")
	getExitCodeThread   = kernel32.NewProc("GetExitCodeThread")
	getCurrentThreadId  = kernel32.NewProc("GetCurrentThreadId")
)

func main() {
	mainThread, _, _ := getCurrentThreadId.Call()
	var calledOn uintptr
	// A thread procedure is WINAPI: stdcall on 386, which NewCallback makes.
	procedure := syscall.NewCallback(func(parameter uintptr) uintptr {
		calledOn, _, _ = getCurrentThreadId.Call()
		return parameter * 2
	})
	thread, _, err := createThread.Call(0, 0, procedure, 21, 0, 0)
	if thread == 0 {
		fmt.Println("CreateThread failed:", err)
		os.Exit(1)
	}
	defer syscall.CloseHandle(syscall.Handle(thread))
	// A bound: the thread only doubles a number.
	if waited, _, _ := waitForSingleObject.Call(thread, 10000); waited != 0 {
		fmt.Println("the thread did not end:", waited)
		os.Exit(1)
	}
	var code uint32
	getExitCodeThread.Call(thread, uintptr(unsafe.Pointer(&code)))
	fmt.Printf("%s/%s, pointers of %d bytes\n", runtime.GOOS, runtime.GOARCH, unsafe.Sizeof(uintptr(0)))
	fmt.Printf("a callback on another thread: %t, it answered %d\n", calledOn != 0 && calledOn != mainThread, code)
}
