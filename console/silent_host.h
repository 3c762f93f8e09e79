#pragma once

#include <ctime>

#include "console/host.h"

namespace fizz {

// A host that shows nothing and has no input, for a game played where nobody watches:
// again from its record, or to work out what a screen shows. Every wait ends at once.
// Whoever needs more overrides only that.
class SilentHost : public Host {
public:
    void write(std::string_view) override {}
    void enterMode(TerminalMode) override {}
    void dropTypedAhead() override {}
    Wakeup waitForInput() override { return Wakeup::input; }
    Wakeup waitForNextSecond(bool) override { return Wakeup::tick; }
    bool inputWithin(int) override { return false; }
    Wakeup waitForInputWithin(int) override { return Wakeup::tick; }
    int terminatingSignal() const override { return 0; }
    std::size_t read(char*, std::size_t) override { return 0; }
    void suspend() override {}
    bool reportsResizes() const override { return false; }
    bool inputIsTerminal() const override { return false; }
    EditingKeys editingKeys() const override { return {}; }
    bool outputIsTerminal() const override { return false; }
    bool plainTextOnly() const override { return false; }
    std::optional<TerminalSize> terminalSize() const override { return std::nullopt; }
    std::time_t now() override { return std::time(nullptr); }
};

}  // namespace fizz
