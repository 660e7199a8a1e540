#pragma once
// Failed X requests. Xlib's own answer to one is to end the process at once: nothing saved, the
// window directory's entries left behind. A request fails for reasons outside the program (a
// window of another program that went, an output that lost its monitor, a driver that cannot
// serve a context), and none of them is a reason to end it: the layer reports the failure and
// goes on, and the call that made the request answers its failure as it would have anyway. A lost
// connection to the server is another matter and still ends the program (Xlib's I/O error).

namespace platform::user {

// Puts the layer's error handler in place on every connection of the process. Called before SDL
// opens its connection and again after, since SDL puts its own in place, which ends the program
// through the one it found.
void CatchXErrors();

// While one lives on a thread, the errors of the requests that thread makes are only noted: the
// caller syncs and asks whether any came.
class XErrorTrap {
public:
    XErrorTrap();
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    bool Caught() const;
};

} // namespace platform::user
