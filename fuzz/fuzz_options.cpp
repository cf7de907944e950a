// The option parser alone, on arbitrary argument vectors: the input's bytes split at NUL into
// arguments. It must give a command line or refuse it with a message naming an option or
// argument that was given as it was given (or a required option that was not), with what came
// from outside escaped; it never runs a command. The same holds in a comma-decimal locale
// (de_DE.UTF-8, generated at start where localedef can): the parse, every argument as an
// option's number and as a typed entry read alike in both. Two outputs of the menus on one file
// are never accepted, and the refusal names both options.
#include <locale.h>
#include <sanitizer/lsan_interface.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "cli/CommandLine.h"
#include "console/NumberEntry.h"
#include "model/MessageText.h"
#include "output/FileWriter.h"

namespace {

constexpr std::size_t maxArguments = 64;

// The comma-decimal locale the parse is repeated in; nothing where none could be made.
locale_t commaLocale = nullptr;

void makeCommaLocale() {
    char directory[] = "/tmp/mixchart-fuzz-locale-XXXXXX";
    if (mkdtemp(directory) == nullptr) return;
    const std::string command =
        std::string("localedef -i de_DE -f UTF-8 ") + directory + "/de_DE.UTF-8 >/dev/null 2>&1";
    (void)std::system(command.c_str());
    setenv("LOCPATH", directory, 1);
    // glibc keeps the parsed LOCPATH of a newlocale for good: made once, it is no leak to report.
    __lsan_disable();
    commaLocale = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    __lsan_enable();
    if (commaLocale == nullptr) std::fprintf(stderr, "fuzz_options: no de_DE.UTF-8 locale; its checks are left out\n");
}

// What a parse shows of itself: accepted or the error.
std::string outcomeOf(const mixchart::ParsedCommandLine& parsed) { return parsed.line ? "accepted" : parsed.error; }

// The argument's readings as an option's number and as a typed entry, by their bits (a text
// of a float would itself follow the locale).
std::vector<std::uint32_t> readingsOf(const std::string& argument) {
    const auto number = mixchart::parseOptionNumber(argument);
    const mixchart::EntryValue entry = mixchart::parseEntry(argument);
    return {number.has_value(), std::bit_cast<std::uint32_t>(number.value_or(0.0f)),
            static_cast<std::uint32_t>(entry.status), std::bit_cast<std::uint32_t>(entry.value)};
}

// The same file as two outputs: the menus' outputs, as given.
bool sharesAFile(const std::vector<std::string>& arguments) {
    std::vector<std::pair<std::string, bool>> outputs;  // path, opened through links
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "--printer") outputs.emplace_back(arguments[i + 1], true);
        if (arguments[i] == "--save-chart" || arguments[i] == "--export") outputs.emplace_back(arguments[i + 1], false);
    }
    for (std::size_t a = 0; a < outputs.size(); ++a) {
        for (std::size_t b = a + 1; b < outputs.size(); ++b) {
            const auto first = mixchart::fileWrittenAt(outputs[a].first, outputs[a].second);
            if (first && first == mixchart::fileWrittenAt(outputs[b].first, outputs[b].second)) return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    makeCommaLocale();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size && arguments.size() <= maxArguments; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(data[i]);
        }
    }
    const mixchart::ParsedCommandLine parsed = mixchart::parseCommandLine(arguments);
    std::string subject;
    for (const std::string& argument : arguments) subject += argument + " | ";
    FUZZ_REQUIRE(parsed.line.has_value() != !parsed.error.empty(), subject);
    if (commaLocale != nullptr) {
        std::vector<std::vector<std::uint32_t>> readings;
        for (const std::string& argument : arguments) readings.push_back(readingsOf(argument));
        uselocale(commaLocale);
        const std::string inComma = outcomeOf(mixchart::parseCommandLine(arguments));
        std::vector<std::vector<std::uint32_t>> commaReadings;
        for (const std::string& argument : arguments) commaReadings.push_back(readingsOf(argument));
        uselocale(LC_GLOBAL_LOCALE);
        FUZZ_REQUIRE(inComma == outcomeOf(parsed), subject + inComma);
        FUZZ_REQUIRE(commaReadings == readings, subject);
    }
    const bool menus = parsed.line && parsed.line->action == mixchart::CommandLine::Action::menus;
    FUZZ_REQUIRE(!(menus && sharesAFile(arguments)), subject);
    // "OUTPUT: names the same file as OUTPUT": both were given.
    for (const char* later : {"--printer", "--save-chart", "--export"}) {
        for (const char* earlier : {"--printer", "--save-chart", "--export"}) {
            if (parsed.error != std::string(later) + ": names the same file as " + earlier) continue;
            const auto given = [&](const std::string& option) {
                return std::any_of(arguments.begin(), arguments.end(), [&](const std::string& argument) {
                    return argument == option || argument.starts_with(option + "=");
                });
            };
            FUZZ_REQUIRE(given(later) && given(earlier), subject + parsed.error);
        }
    }
    if (!parsed.line) {
        // OPTION: what is wrong, OPTION not empty (an empty argument is named '').
        std::size_t colon = parsed.error.find(": ", 1);
        FUZZ_REQUIRE(colon != std::string::npos && colon > 0 && colon + 2 < parsed.error.size(),
                     subject + parsed.error);
        FUZZ_REQUIRE(mixchart::messageText(parsed.error) == parsed.error, subject + parsed.error);
        // What the message may name: an argument, an option given with "=" without its value, an
        // empty argument as ''; as messages quote them.
        std::set<std::string> given;
        for (const std::string& argument : arguments) {
            given.insert(argument.empty() ? "''" : mixchart::messageText(argument));
            if (argument.starts_with("-")) given.insert(mixchart::messageText(argument.substr(0, argument.find('='))));
        }
        // An argument given with ": " in it is named whole: the longest given name the message
        // starts with.
        for (const std::string& name : given) {
            if (name.size() > colon && parsed.error.starts_with(name + ": ")) colon = name.size();
        }
        const std::string name = parsed.error.substr(0, colon);
        const bool required = parsed.error.substr(colon + 2) == "is required";
        FUZZ_REQUIRE(required ? name.starts_with("--") && !given.contains(name) : given.contains(name),
                     subject + parsed.error);
    }
    return 0;
}
