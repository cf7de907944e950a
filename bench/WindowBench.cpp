// The window: from the key that ends the heaviest chart's last answer to the chart presented.
// The session's keys go into SDL's event queue as the keyboard delivers them (characters as text,
// Enter as its key); the window times each chart from taking that key to its present returning.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "BenchSupport.h"
#include "app/MainLoop.h"
#include "console/Console.h"
#include "platform/PrinterDevice.h"
#include "platform/WindowDevice.h"

namespace mixchart::bench {
namespace {

bool typeAhead(const std::string& keys) {
    for (const char key : keys) {
        SDL_Event event{};
        if (key == '\n') {
            event.type = SDL_KEYDOWN;
            event.key.state = SDL_PRESSED;
            event.key.keysym.scancode = SDL_SCANCODE_RETURN;
            event.key.keysym.sym = SDLK_RETURN;
        } else {
            event.type = SDL_TEXTINPUT;
            event.text.text[0] = key;
        }
        if (SDL_PushEvent(&event) != 1) return false;
    }
    return true;
}

void WindowHeaviestChart(benchmark::State& bench) {
    static std::unique_ptr<WindowDevice> window;
    if (!window) {
        try {
            window = std::make_unique<WindowDevice>(chartFont());
        } catch (const std::runtime_error& failure) {
            bench.SkipWithError(
                (std::string(failure.what()) + " (bench/run.sh starts an X server without a screen)").c_str());
            return;
        }
    }
    const std::string keys = std::string(heaviestChartKeys) + "x1\n6\n";  // then leave the chart and end
    PrinterDevice printer("/dev/null");
    for (auto _ : bench) {
        const std::size_t charts = window->chartPresentTimes().size();
        if (!typeAhead(keys)) {
            bench.SkipWithError(SDL_GetError());
            return;
        }
        ProgramState state;
        Console console{*window, printer, chartFont()};
        runMainLoop(state, console);
        if (window->chartPresentTimes().size() != charts + 1) {
            bench.SkipWithError("the chart was not presented once");
            return;
        }
        bench.SetIterationTime(std::chrono::duration<double>(window->chartPresentTimes().back()).count());
    }
}
BENCHMARK(WindowHeaviestChart)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace mixchart::bench
