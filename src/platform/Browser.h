#pragma once
// Opening a web address or a local page in the user's browser.
//
// The desktop's opener (xdg-open, found in PATH) is started with the address
// as its one argument, through an argument vector and no shell, so a blank or
// a quote in a path reaches it unchanged. The opener hands the page to the
// browser and ends; the program waits for it on a thread of its own and
// keeps nothing: the browser is the desktop's, not a child the program ends.
//
// Open answers false, with the reason, when the opener could not be started
// (none installed); when it starts but ends with an error (no browser
// configured), `late` is called with the reason, on the waiting thread.
//
// The program reaches the browser through GetBrowser; tests install their
// own (SetBrowser) to see what would be opened without starting anything.
#include <functional>
#include <memory>
#include <string>

namespace platform {

class Browser {
public:
    using LateFailure = std::function<void(const std::string& reason)>;

    virtual ~Browser() = default;
    virtual bool Open(const std::string& url, std::string& error, LateFailure late);
};

Browser& GetBrowser();
// Null puts the desktop's browser back.
void SetBrowser(std::unique_ptr<Browser> browser);

// The first executable of the name in PATH; empty when there is none.
std::string FindInPath(const std::string& name);

} // namespace platform
