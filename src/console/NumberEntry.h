// Reading one typed entry line as a number.
#pragma once

#include <string_view>

namespace mixchart {

struct EntryValue {
    enum class Status { number, notANumber, overflow };
    Status status;
    float value = 0;  // valid for Status::number
};

// Blanks before and inside a decimal number are ignored; decimal form is an optional sign,
// digits with at most one point, and an optional exponent (E or D, either case, optional sign,
// digits). "&H" hex, "&O" or "&" octal whole numbers are accepted too. An empty or blank entry is
// 0. A magnitude beyond single precision is an overflow.
EntryValue parseEntry(std::string_view entry);

}  // namespace mixchart
