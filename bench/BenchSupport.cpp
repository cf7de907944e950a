#include "BenchSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/MainLoop.h"
#include "console/Console.h"
#include "console/ProgramTermination.h"
#include "platform/HeadlessDevice.h"
#include "platform/PrinterDevice.h"
#include "platform/PsfFont.h"

namespace mixchart::bench {

ProgramState stateAfterKeys(std::string_view keys) {
    std::FILE* discard = std::fopen("/dev/null", "w");
    if (discard == nullptr) setupFailed("cannot open /dev/null");
    HeadlessDevice device{std::string(keys), discard, discard};
    PrinterDevice printer("/dev/null");
    Console console{device, printer};
    ProgramState state;
    const int status = runProgram(state, console, device);
    std::fclose(discard);
    if (status != exitStatus::keysExhausted) setupFailed("the key script did not stop at a prompt");
    return state;
}

const Font8x14& chartFont() {
    static const Font8x14 font = [] {
        FontResult loaded = loadChartFont(std::nullopt);
        if (!loaded.font) setupFailed(loaded.error);
        return *loaded.font;
    }();
    return font;
}

namespace {

std::filesystem::path directoryFor(Storage storage) {
    std::error_code ignored;
    if (storage == Storage::memory && std::filesystem::is_directory("/dev/shm", ignored)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

}  // namespace

TempFile::TempFile(std::string_view name, Storage storage)
    : path_(
          (directoryFor(storage) / ("mixchart-bench-" + std::to_string(getpid()) + "-" + std::string(name))).string()) {
}

TempFile::TempFile(std::string_view name, std::string_view contents) : TempFile(name) {
    std::ofstream file(path_, std::ios::binary | std::ios::trunc);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!file) setupFailed("cannot write " + path_);
}

TempFile::~TempFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

void setupFailed(const std::string& message) {
    std::fprintf(stderr, "mixchart_bench: %s\n", message.c_str());
    std::exit(2);
}

}  // namespace mixchart::bench
