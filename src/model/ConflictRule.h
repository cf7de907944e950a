// The rules by which a product counts (see Rules.h), and what each is called where it is named:
// in the exports, and as the mark and key of a margin plot's zone-end labels.
#pragma once

#include <array>
#include <string_view>

namespace mixchart {

enum class ConflictRule { window, passband, birdie };

struct RuleNames {
    std::string_view name;  // "passband"
    std::string_view mark;  // after a plot's label, "P"; none for the window, the usual rule
    std::string_view key;   // what the mark stands for in the plot's key, "PASSBAND"
};

inline constexpr std::array<ConflictRule, 3> everyRule = {ConflictRule::window, ConflictRule::passband,
                                                          ConflictRule::birdie};

constexpr RuleNames namesOf(ConflictRule rule) {
    switch (rule) {
    case ConflictRule::window: return {"window", "", ""};
    case ConflictRule::passband: return {"passband", "P", "PASSBAND"};
    case ConflictRule::birdie: return {"birdie", "B", "BIRDIE"};
    }
    return {};
}

}  // namespace mixchart
