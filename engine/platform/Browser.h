#pragma once

#include <string>
#include <vector>

namespace ec {

// Opens web addresses outside the game.
class BrowserBackend {
public:
    virtual ~BrowserBackend() = default;
    virtual bool Open(const std::string& url) = 0;
};

// The system's opener (xdg-open on Linux), started directly with the address as its one argument:
// no shell ever sees the address.
class SystemBrowser final : public BrowserBackend {
public:
    bool Open(const std::string& url) override;
};

class RecordingBrowser final : public BrowserBackend {
public:
    bool Open(const std::string& url) override {
        urls.push_back(url);
        return true;
    }
    std::vector<std::string> urls;
};

class Browser {
public:
    static void SetBackend(BrowserBackend* backend);  // not owned; null is the system browser
    // Opens an http, https or mailto address; anything else is refused (and logged) so that a bad
    // link can never start a local program or open a file.
    static bool OpenURL(const std::string& url);
    static bool IsWebAddress(const std::string& url);
};

}  // namespace ec
