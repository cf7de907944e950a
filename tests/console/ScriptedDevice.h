// A device for console tests: keys from a string (script bytes), beeps and waits counted.
#pragma once

#include <string>
#include <vector>

#include "console/Device.h"
#include "console/ProgramTermination.h"
#include "platform/HeadlessDevice.h"

namespace mixchart::testing {

class ScriptedDevice final : public Device {
public:
    explicit ScriptedDevice(std::string keys = {}) : keys_(std::move(keys)) {}

    void type(const std::string& keys) { keys_ += keys; }

    void waitBegins(WaitKind kind, const Display&) override { waits.push_back(kind); }
    Key readKey(const Display&) override {
        if (next_ >= keys_.size()) throw ProgramTermination{exitStatus::keysExhausted};
        return keyForScriptByte(static_cast<unsigned char>(keys_[next_++]));
    }
    void beep() override { ++beeps; }
    void pause(int) override {}
    void discardTypeahead() override {}
    void programEnds(int, const Display&) override {}

    std::vector<WaitKind> waits;
    int beeps = 0;

private:
    std::string keys_;
    std::size_t next_ = 0;
};

}  // namespace mixchart::testing
