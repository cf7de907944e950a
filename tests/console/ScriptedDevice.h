// A device for console tests: keys from a string (script bytes), beeps and waits counted; and a
// printer for them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/ByteSink.h"
#include "console/Device.h"
#include "console/KeyDecoder.h"
#include "console/ProgramTermination.h"

namespace mixchart::testing {

class ScriptedDevice final : public Device {
public:
    explicit ScriptedDevice(std::string keys = {}) : keys_(std::move(keys)) {}

    void type(const std::string& keys) { keys_ += keys; }

    void waitBegins(WaitKind kind, const Display&) override { waits.push_back(kind); }
    Key readKey(const Display&) override {
        for (;;) {
            if (next_ >= keys_.size()) throw ProgramTermination{exitStatus::keysExhausted};
            if (const std::optional<Key> key = decoder_.character(static_cast<unsigned char>(keys_[next_++]))) {
                return *key;
            }
        }
    }
    void beep() override { ++beeps; }

    std::vector<WaitKind> waits;
    int beeps = 0;

private:
    std::string keys_;
    std::size_t next_ = 0;
    KeyDecoder decoder_;
};

// A printer that keeps what it is sent; with a fault, it fails every write with it.
class PrinterSink final : public ByteSink {
public:
    explicit PrinterSink(std::optional<std::string_view> fault = std::nullopt) : fault_(fault) {}

    std::optional<std::string_view> write(std::string_view bytes) override {
        if (fault_) return fault_;
        received += bytes;
        return std::nullopt;
    }

    std::string received;

private:
    std::optional<std::string_view> fault_;
};

}  // namespace mixchart::testing
