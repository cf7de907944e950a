// The option parser alone, on arbitrary argument vectors: the input's bytes split at NUL into
// arguments. It must give a command line or refuse it with a message naming an option or
// argument; it never runs a command.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "cli/CommandLine.h"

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
        const std::size_t colon = parsed.error.find(": ");
        FUZZ_REQUIRE(colon != std::string::npos && colon > 0 && colon + 2 < parsed.error.size(),
                     subject + parsed.error);
    }
    return 0;
}
