/*
 * Runs a program without a screen: each wait writes a numbered snapshot, and keys are decoded from
 * the script byte by byte. outputStatus_ ties the steps together: snapshot sets it, waitBegins
 * turns a failure into the end of the run, and programEnds then writes nothing more.
 */
#include "platform/HeadlessDevice.h"

#include "console/ProgramTermination.h"
#include "platform/DisplayText.h"
#include "platform/StandardOutput.h"

namespace mixchart {

HeadlessDevice::HeadlessDevice(std::string keys, std::FILE* out, std::FILE* err)
    : keys_(std::move(keys)), out_(out), err_(err) {}

void HeadlessDevice::snapshot(const Display& display, const std::string& event) {
    const TextScreen& screen = display.text;
    std::string text = "--- " + std::to_string(++snapshots_) + ' ' +
                       (display.mode == ScreenMode::text ? "text" : "graphics") + ' ' + event + " cursor " +
                       std::to_string(screen.row()) + ',' + std::to_string(screen.column()) + '\n';
    for (int row = 1; row <= screenRows; ++row) {
        text += displayRowUtf8(display, row, GraphicsCells::printedOnly);
        text += '\n';
    }
    outputStatus_ = writeStandardOutput(out_, text, err_);
}

void HeadlessDevice::waitBegins(WaitKind kind, const Display& display) {
    snapshot(display, kind == WaitKind::entry ? "entry" : "key");
    if (outputStatus_ != 0) throw ProgramTermination{outputStatus_};
}

Key HeadlessDevice::readKey(const Display&) {
    for (;;) {
        // Checked before each byte, so a script that stops before the decoder has completed a key
        // ends the run here too.
        if (next_ >= keys_.size()) throw ProgramTermination{exitStatus::keysExhausted};
        if (const std::optional<Key> key = decoder_.character(static_cast<unsigned char>(keys_[next_++]))) return *key;
    }
}

void HeadlessDevice::programEnds(int status, const Display& display) {
    if (outputStatus_ != 0) return;  // the run ended because standard output failed
    snapshot(display, "exit " + std::to_string(status));
    // Tested again because the snapshot just written may itself have failed; the note is then left
    // out.
    if (outputStatus_ == 0 && status == exitStatus::keysExhausted) {
        std::fputs("mixchart: the key script ended while the program waited for input\n", err_);
    }
}

}  // namespace mixchart
