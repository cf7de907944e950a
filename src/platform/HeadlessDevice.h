// The headless back end: keys come from the bytes of a key script, and a snapshot of the screen
// goes to an output stream each time the program begins to wait and when it ends. A snapshot that
// cannot be written ends the run (see writeStandardOutput).
#pragma once

#include <cstdio>
#include <string>

#include "console/Device.h"
#include "console/KeyDecoder.h"

namespace mixchart {

class HeadlessDevice final : public Device {
public:
    // `keys` is the whole key script; snapshots go to `out`, the note about an ended script to
    // `err`.
    HeadlessDevice(std::string keys, std::FILE* out, std::FILE* err);

    void waitBegins(WaitKind kind, const Display& display) override;
    Key readKey(const Display& display) override;
    void beep() override {}
    void pause(int) override {}
    void discardTypeahead() override {}
    void programEnds(int status, const Display& display) override;

    // 0 while every snapshot was written; else the status the run ends with (4, or 141 when the
    // reader of a pipe has gone), the last snapshot's failure included.
    int outputStatus() const { return outputStatus_; }

private:
    void snapshot(const Display& display, const std::string& event);

    std::string keys_;
    std::size_t next_ = 0;
    KeyDecoder decoder_;
    std::FILE* out_;
    std::FILE* err_;
    int snapshots_ = 0;
    int outputStatus_ = 0;
};

}  // namespace mixchart
