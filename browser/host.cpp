// The host in a web page: the game's bytes go to the page's terminal, keys come from it,
// and every wait is a promise the page resolves (a key, or the next whole second of the
// clock), awaited through Asyncify, so that the tab sleeps meanwhile. A page has no
// signals, no stopping, no end of input and one size of terminal.

#include <algorithm>
#include <ctime>
#include <emscripten.h>

#include "console/terminal.h"

namespace fizz {
namespace {

// The page's side of each call is in page.js, as `Module.page`.
EM_JS(void, pageWrite, (const char* bytes, int size), { Module.page.write(HEAPU8.slice(bytes, bytes + size)); });
// Resolves with 1 once keys are waiting, or with 0 after `milliseconds` (never when < 0).
EM_ASYNC_JS(int, pageKeysWithin, (int milliseconds), { return await Module.page.keysWithin(milliseconds); });
// Resolves with 1 for keys (when `orKeys`), or with 0 once the clock's second has moved on.
EM_ASYNC_JS(int, pageNextSecond, (int orKeys), { return await Module.page.nextSecond(orKeys !== 0); });
EM_JS(int, pageRead, (char* buffer, int size), {
    const keys = Module.page.takeKeys(size);
    HEAPU8.set(keys, buffer);
    return keys.length;
});
EM_JS(void, pageDropKeys, (), { Module.page.dropKeys(); });
EM_JS(void, pageEnded, (), { Module.page.ended(); });

class PageTerminal final : public Host {
public:
    explicit PageTerminal(bool plainText) : plainText_(plainText) {}
    ~PageTerminal() override { pageEnded(); }
    PageTerminal(const PageTerminal&) = delete;
    PageTerminal& operator=(const PageTerminal&) = delete;

    void write(std::string_view bytes) override { pageWrite(bytes.data(), static_cast<int>(bytes.size())); }
    void enterMode(TerminalMode) override {}
    void dropTypedAhead() override { pageDropKeys(); }

    Wakeup waitForInput() override {
        pageKeysWithin(-1);
        return Wakeup::input;
    }
    Wakeup waitForNextSecond(bool orInput) override {
        return pageNextSecond(orInput ? 1 : 0) != 0 ? Wakeup::input : Wakeup::tick;
    }
    bool inputWithin(int milliseconds) override { return pageKeysWithin(milliseconds) != 0; }
    Wakeup waitForInputWithin(int milliseconds) override { return inputWithin(milliseconds) ? Wakeup::input : Wakeup::tick; }
    int terminatingSignal() const override { return 0; }

    // A page's input never ends: a read waits for a key rather than return nothing.
    std::size_t read(char* buffer, std::size_t size) override {
        const int capacity = static_cast<int>(std::min<std::size_t>(size, 1 << 16));
        for (;;) {
            if (const int got = pageRead(buffer, capacity); got > 0) return static_cast<std::size_t>(got);
            pageKeysWithin(-1);
        }
    }

    void suspend() override {}
    bool reportsResizes() const override { return false; }
    bool inputIsTerminal() const override { return true; }
    bool outputIsTerminal() const override { return true; }
    bool plainTextOnly() const override { return plainText_; }
    EditingKeys editingKeys() const override { return {}; }
    std::optional<TerminalSize> terminalSize() const override { return TerminalSize{80, 25}; }
    bool restartsWithSameArguments() const override { return true; }

    std::time_t now() override { return std::time(nullptr); }

private:
    bool plainText_;
};

}  // namespace

std::unique_ptr<Host> openTerminal(bool plainText) { return std::make_unique<PageTerminal>(plainText); }

// A page gets no terminating signal; were one ever reported, the page's run ends as a
// shell would tell it.
int endBySignal(int signal) { return 128 + signal; }

}  // namespace fizz
