#pragma once

#include <memory>

namespace zamo {

class CommLog;

// The library's notes (Qt log categories "zamo.*", such as which SQLite path its statements take)
// go to the run's communication log once it is open, not to the terminal of every start. Warnings
// and anything else keep Qt's usual way. One run at a time; the routing ends with the object.
class LibraryLogRouting {
public:
    // log: where the run keeps its communication log (AppServices::commLog), read at each note:
    // start-up opens the log after the routing has begun. It outlives the routing.
    explicit LibraryLogRouting(const std::shared_ptr<CommLog>& log);
    ~LibraryLogRouting();
    LibraryLogRouting(const LibraryLogRouting&) = delete;
    LibraryLogRouting& operator=(const LibraryLogRouting&) = delete;
};

} // namespace zamo
