// mixchart: parses the options, picks the back end and runs the program.
#include <gmp.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/MainLoop.h"
#include "cli/CommandLine.h"
#include "cli/Exporter.h"
#include "console/Console.h"
#include "console/ProgramTermination.h"
#include "model/MessageText.h"
#include "platform/ChartSaver.h"
#include "platform/HeadlessDevice.h"
#include "platform/InputFile.h"
#include "platform/PrinterDevice.h"
#include "platform/PsfFont.h"
#include "platform/StandardOutput.h"
#include "platform/TerminalDevice.h"
#include "platform/WindowProgram.h"
#ifdef MIXCHART_WINDOW_PROGRAM
#include "platform/WindowDevice.h"
#endif

namespace {

using namespace mixchart;

// A key script is never larger than this.
constexpr std::size_t maxKeyScriptBytes = std::size_t{16} << 20;

// The key script's bytes ("-": standard input), or an error text.
bool readKeyScript(const std::string& path, std::string& keys, std::string& error) {
    InputError failure;
    const bool ok = path == "-" ? readInput(STDIN_FILENO, maxKeyScriptBytes, keys, failure)
                                : readInputFile(path, maxKeyScriptBytes, keys, failure);
    if (!ok) error = failure.reason();
    return ok;
}

// A failed allocation, of the program's own or of GMP's exact numbers, wherever it happens:
// the terminal restored, said once, status 2. Nothing here allocates.
[[noreturn]] void outOfMemory() {
    restoreTerminalAtOnce();
    constexpr char message[] = "mixchart: out of memory\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    _exit(exitStatus::usage);
}

void* allocateExact(std::size_t bytes) {
    void* block = std::malloc(bytes);
    if (block == nullptr) outOfMemory();
    return block;
}
void* reallocateExact(void* block, std::size_t, std::size_t bytes) {
    void* moved = std::realloc(block, bytes);
    if (moved == nullptr) outOfMemory();
    return moved;
}
void freeExact(void* block, std::size_t) { std::free(block); }

// Every allocation that fails ends the program through outOfMemory: operator new's and GMP's,
// which would otherwise end it with an uncaught exception or GMP's own abort.
void endAtFailedAllocations() {
    std::set_new_handler(outOfMemory);
    mp_set_memory_functions(allocateExact, reallocateExact, freeExact);
}

int startupError(const std::string& message) {
    std::fprintf(stderr, "mixchart: %s\n", message.c_str());
    return exitStatus::usage;
}

// The chart font. The user's --font file is read now, a font that cannot be read being a start-up
// error, and so is the default pair for the window, which draws its text screens with it;
// otherwise the default pair is only found now and read when the first chart is drawn.
std::optional<ChartFontSource> chartFontFor(const MenuOptions& options, std::string& error) {
    if (options.fontPath || options.window) {
        FontResult font = loadChartFont(options.fontPath);
        if (!font.font) {
            error = std::move(font.error);
            return std::nullopt;
        }
        return ChartFontSource(*font.font);
    }
    DefaultFontFiles files = findDefaultFontFiles();
    if (files.paths.empty()) {
        error = std::move(files.error);
        return std::nullopt;
    }
    return ChartFontSource(std::move(files));
}

std::unique_ptr<Device> makeDevice(const MenuOptions& options, ChartFontSource& font, std::string& error) {
#ifdef MIXCHART_WINDOW_PROGRAM
    if (options.window) {
        try {
            return std::make_unique<WindowDevice>(font.font());
        } catch (const std::runtime_error& failure) {
            // It may quote the environment (DISPLAY, TERM): escaped whole, as the font's message.
            error = messageText(failure.what());
            return nullptr;
        }
    }
#else
    (void)font;
#endif
    if (options.keysPath) {
        std::string keys;
        if (!readKeyScript(*options.keysPath, keys, error)) {
            error = "cannot read key script " + messageText(*options.keysPath) + ": " + error;
            return nullptr;
        }
        return std::make_unique<HeadlessDevice>(std::move(keys), stdout, stderr);
    }
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        error = "standard input and output must be a terminal (or use --keys FILE)";
        return nullptr;
    }
    try {
        return std::make_unique<TerminalDevice>();
    } catch (const std::runtime_error& failure) {
        error = messageText(failure.what());
        return nullptr;
    }
}

// The menus on the terminal or the key script, until the program ends.
int runMenus(const MenuOptions& options) {
    // A printer pipe whose reader has gone, or a printer file at its size limit (SIGXFSZ is
    // ignored from the start), is a printer fault reported by the failed write, not a signal that
    // kills the program.
    std::signal(SIGPIPE, SIG_IGN);

    ProgramState state;
    std::string levelError;
    if (!chooseProducts(state, options.allProducts, options.box, options.levels, levelError)) {
        return startupError(levelError);
    }

    std::string error;
    std::optional<ChartFontSource> font = chartFontFor(options, error);
    // The font's message quotes its path: its own words are plain text, so it is escaped whole.
    if (!font) return startupError(messageText(error));

    std::unique_ptr<Device> backEnd = makeDevice(options, *font, error);
    if (!backEnd) return startupError(error);
    Device* device = backEnd.get();
    std::unique_ptr<ChartSaver> saver;
    if (options.saveChartPath) device = (saver = std::make_unique<ChartSaver>(*device, *options.saveChartPath)).get();
    std::unique_ptr<Exporter> exporter;
    if (options.exportPath) device = (exporter = std::make_unique<Exporter>(*device, state, *options.exportPath)).get();

    PrinterDevice printer(options.printerPath);
    Console console(*device, printer, *font);
    const int status = runProgram(state, console, *device);
    // The default font could not be read at the first chart: the run ended there with status 2,
    // the display restored.
    if (!font->error().empty()) std::fprintf(stderr, "mixchart: %s\n", messageText(font->error()).c_str());
    // A file that could not be written ends a run that otherwise ended well with status 4.
    bool filesWritten = !(saver && saver->failed()) && !(exporter && exporter->failed());
#ifdef MIXCHART_WINDOW_PROGRAM
    if (const auto* window = dynamic_cast<const WindowDevice*>(backEnd.get()); window && window->failed()) {
        filesWritten = false;
    }
#endif
    // Snapshots that could not be written end the run with their own status, the last one's too.
    if (const auto* headless = dynamic_cast<const HeadlessDevice*>(backEnd.get());
        headless && headless->outputStatus() != exitStatus::normal) {
        return headless->outputStatus();
    }
    const bool endedWell = status == exitStatus::normal;
    return endedWell && !filesWritten ? exitStatus::notWritten : status;
}

// The command line, then the command or the menus: the run's status.
int runMain(int argc, char** argv) {
    // Standard output or a file at its size limit is a write that fails (status 4), not a signal
    // that kills the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    if (!parsed.line) return reportUsageError(stderr, parsed.error);
    const CommandLine& line = *parsed.line;
    switch (line.action) {
    case CommandLine::Action::help: return writeStandardOutput(stdout, line.helpText, stderr);
    case CommandLine::Action::version: return writeStandardOutput(stdout, "mixchart " MIXCHART_VERSION "\n", stderr);
    case CommandLine::Action::command: return line.runCommand(stdout, stderr);
    case CommandLine::Action::menus: break;
    }
#ifndef MIXCHART_WINDOW_PROGRAM
    // SDL is loaded only by the window program, which this process becomes.
    if (line.menus.window) return startupError(messageText(startWindowProgram(argv)));
#endif
    return runMenus(line.menus);
}

}  // namespace

int main(int argc, char** argv) {
    endAtFailedAllocations();
    try {
        return runMain(argc, argv);
    } catch (const std::bad_alloc&) {
        // An allocation refused without reaching the new handler (an array too long to ask for).
        outOfMemory();
    }
}
