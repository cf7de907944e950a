#include "platform/HeadlessDevice.h"

#include "console/ProgramTermination.h"
#include "platform/Cp437.h"

namespace mixchart {

Key keyForScriptByte(unsigned char byte) {
    if (byte >= 0x20 && byte <= 0x7E) return {Key::Kind::character, static_cast<char>(byte)};
    switch (byte) {
    case '\n':
    case '\r': return {Key::Kind::enter};
    case 0x08:
    case 0x7F: return {Key::Kind::backspace};
    case 0x03: return {Key::Kind::interrupt};
    case 0x1B: return {Key::Kind::escape};
    default: return {Key::Kind::other};
    }
}

HeadlessDevice::HeadlessDevice(std::string keys, std::FILE* out, std::FILE* err)
    : keys_(std::move(keys)), out_(out), err_(err) {}

void HeadlessDevice::snapshot(const Display& display, const std::string& event) {
    const TextScreen& screen = display.text;
    std::string text = "--- " + std::to_string(++snapshots_) + ' ' +
                       (display.mode == ScreenMode::text ? "text" : "graphics") + ' ' + event + " cursor " +
                       std::to_string(screen.row()) + ',' + std::to_string(screen.column()) + '\n';
    for (int row = 1; row <= screenRows; ++row) {
        text += cp437ToUtf8(screen.rowText(row));
        text += '\n';
    }
    std::fwrite(text.data(), 1, text.size(), out_);
}

void HeadlessDevice::waitBegins(WaitKind kind, const Display& display) {
    snapshot(display, kind == WaitKind::entry ? "entry" : "key");
}

Key HeadlessDevice::readKey(const Display&) {
    if (next_ >= keys_.size()) throw ProgramTermination{exitStatus::keysExhausted};
    const auto byte = static_cast<unsigned char>(keys_[next_++]);
    if (byte == '\r' && next_ < keys_.size() && keys_[next_] == '\n') ++next_;
    return keyForScriptByte(byte);
}

void HeadlessDevice::programEnds(int status, const Display& display) {
    snapshot(display, "exit " + std::to_string(status));
    std::fflush(out_);
    if (status == exitStatus::keysExhausted) {
        std::fputs("mixchart: the key script ended while the program waited for input\n", err_);
    }
}

}  // namespace mixchart
