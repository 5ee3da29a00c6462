// Holds the program's and the library's precompiled headers (see the top-level CMakeLists.txt): the
// libraries that reuse them read the header this library compiled.
