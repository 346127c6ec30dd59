/*
 * Checks an address and hands it to a replaceable backend, or to the system's opener when none is
 * set. OpenURL is the way in: it tests the address with IsWebAddress first, so a backend reached
 * through it sees only addresses that passed.
 */
#include "engine/platform/Browser.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

#if defined(__linux__) || defined(__FreeBSD__)
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace ec {

namespace {
BrowserBackend* g_backend = nullptr;

bool StartsWith(const std::string& s, const char* prefix) {
    const std::string p(prefix);
    if (s.size() <= p.size()) return false;
    return std::equal(p.begin(), p.end(), s.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}
}  // namespace

bool SystemBrowser::Open(const std::string& url) {
#if defined(__linux__) || defined(__FreeBSD__)
    // Fork twice so the opener is adopted by init and never left as a zombie of the game.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // A new session detaches the opener from the game's terminal and its signals.
        setsid();
        if (fork() == 0) {
            char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            execvp("xdg-open", argv);
        }
        // Reached by the middle process, and by the inner one if execvp fails. _exit skips the
        // exit handlers and stream buffers copied from the game, which exit would run and flush a
        // second time.
        _exit(0);
    }
    int status = 0;
    // The middle process exits at once, so this wait is short. True therefore means the first fork
    // worked; the opener's own result is not awaited.
    waitpid(child, &status, 0);
    return true;
#else
    Log::Write("Browser: opening addresses is not built for this platform: " + url);
    return false;
#endif
}

void Browser::SetBackend(BrowserBackend* backend) { g_backend = backend; }

bool Browser::IsWebAddress(const std::string& url) {
    if (!(StartsWith(url, "https://") || StartsWith(url, "http://") || StartsWith(url, "mailto:"))) return false;
    // Control characters are refused anywhere in the address. The cast lets UTF-8 bytes from 0x80
    // up pass; as signed chars they would be negative and fall below 0x20.
    return std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

bool Browser::OpenURL(const std::string& url) {
    if (!IsWebAddress(url)) {
        Log::Write("Browser: not a web address, not opened: " + url);
        return false;
    }
    static SystemBrowser system;
    return (g_backend ? *g_backend : static_cast<BrowserBackend&>(system)).Open(url);
}

}  // namespace ec
