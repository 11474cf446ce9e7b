/* Compiled as C into a static library: the archiver of the toolchain made it. */
int answer(void) { return 42; }
