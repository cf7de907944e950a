// The whole program, run as main runs it in headless mode, on an arbitrary key script. The first
// byte picks the printer, modulo 3 ("0", "1", "2" in the seeds): a sink, a device that fails every
// write, a path that cannot be opened; the rest, up to 4096 bytes, are the keys. Every screen consumes keys, so a run
// ends at the latest when they run out. It must end with one of the exit statuses a run can have; anything else
// escaping the main loop is a fault, and is left to abort the run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzCheck.h"
#include "app/MainLoop.h"
#include "console/Console.h"
#include "console/ProgramTermination.h"
#include "platform/HeadlessDevice.h"
#include "platform/PrinterDevice.h"
#include "state/ProgramState.h"

namespace {

using namespace mixchart;

constexpr std::size_t maxScriptBytes = 4096;

constexpr const char* printers[] = {"/dev/null", "/dev/full", "/nonexistent/dir/p"};

std::FILE* nullSink() {
    static std::FILE* sink = std::fopen("/dev/null", "w");
    return sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char* printer = printers[data[0] % std::size(printers)];
    std::string keys(reinterpret_cast<const char*>(data) + 1, std::min(size - 1, maxScriptBytes));

    HeadlessDevice device(std::move(keys), nullSink(), nullSink());
    PrinterDevice sink(printer);
    Console console(device, sink, Font8x14{});
    ProgramState state;
    const int status = runProgram(state, console, device);

    FUZZ_REQUIRE(status == exitStatus::normal || status == exitStatus::printerFault ||
                     status == exitStatus::keysExhausted || status == exitStatus::interrupted,
                 "status " + std::to_string(status));
    return 0;
}
