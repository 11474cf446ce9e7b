#pragma once
// Parts of the host's work that a benchmark's own build of the host's
// library leaves out, one at a time, to price each by the difference
// (bench/CMakeLists.txt builds the library again with one of these macros
// defined). The shipped host defines none: it does all of its work, and the
// branches that skip a part are not compiled into it.

namespace host {

#ifdef EMBEDDEDUIHOST_WITHOUT_GUARDED_THREAD
// EmbeddedUIHandler runs on the installer's thread, not the guarded one.
inline constexpr bool kWithoutGuardedThread = true;
#else
inline constexpr bool kWithoutGuardedThread = false;
#endif

#ifdef EMBEDDEDUIHOST_WITHOUT_HANDLER_CALL
// The route counts and filters each message but never passes it to the DLL.
inline constexpr bool kWithoutHandlerCall = true;
#else
inline constexpr bool kWithoutHandlerCall = false;
#endif

}  // namespace host
