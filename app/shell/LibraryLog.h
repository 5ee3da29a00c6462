#pragma once

namespace zamo {

struct AppServices;

// The library's notes (Qt log categories "zamo.*", such as which SQLite path its statements take)
// go to the run's communication log once it is open, not to the terminal of every start. Warnings
// and anything else keep Qt's usual way. One run at a time; the routing ends with the object.
class LibraryLogRouting {
public:
    explicit LibraryLogRouting(AppServices& services);
    ~LibraryLogRouting();
    LibraryLogRouting(const LibraryLogRouting&) = delete;
    LibraryLogRouting& operator=(const LibraryLogRouting&) = delete;
};

} // namespace zamo
