#pragma once

// The steps of the exit that belong to other parts of the program, as typed ports: the dialogs'
// part unloads every dialog, the link's part closes the port of every link object. Each part sets
// its port in AppServices while it is there; the exit runs each once and ignores its failure.

namespace zamo {

class DialogUnloader {
public:
    virtual ~DialogUnloader() = default;
    virtual void UnloadAllDialogs() = 0;
};

class HubCloser {
public:
    virtual ~HubCloser() = default;
    virtual void CloseAllHubs() = 0;
};

} // namespace zamo
