// Prints what only a working toolchain gives: a value computed on a
// std::thread (the posix thread model), from the C library, and a string
// from the program's own resource.
#include <windows.h>

#include <cstdio>
#include <thread>

extern "C" int answer();

int main() {
  int value = 0;
  std::thread worker([&value] { value = answer(); });
  worker.join();
  wchar_t text[64] = {};
  LoadStringW(GetModuleHandleW(nullptr), 1, text, 64);
  std::printf("thread %d\nresource %ls\n", value, text);
  return 0;
}
