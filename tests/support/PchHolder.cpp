// Holds the tests' precompiled headers (see CMakeLists.txt); the test main it links runs no test.
