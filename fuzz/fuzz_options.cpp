// The option parser alone, on arbitrary argument vectors: the input's bytes split at NUL into
// arguments. It must give a command line or refuse it with a message naming an option or
// argument that was given as it was given (or a required option that was not), with what came
// from outside escaped; it never runs a command.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "cli/CommandLine.h"
#include "model/MessageText.h"

namespace {

constexpr std::size_t maxArguments = 64;

}  // namespace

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
