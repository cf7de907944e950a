/*
 * Checks how typed text becomes a single-precision number, a rejection or an overflow. Most of the
 * grammar is held in one table whose rows pair an entry with its status and value, run through the
 * parser one by one. A second test feeds entries of 255 characters, to show that length by itself
 * is no reason for rejection.
 */
#include "console/NumberEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace mixchart {
namespace {

using Status = EntryValue::Status;

// Rows that expect another status carry a 0 as filler, which says nothing about the value the
// parser returns.
struct EntryCase {
    std::string entry;
    Status status;
    float value;  // compared only for Status::number
};

TEST(NumberEntry, ReadsTheEntryGrammar) {
    // Some rows depend on the target type: nine hexadecimal Fs are 2^36 - 1, which a single stores
    // as 2^36, and forty Fs are about 2^160, past its limit near 2^128. A value too small, such as
    // 1E-99, becomes 0 and does not count as overflow.
    const EntryCase cases[] = {
        // Empty and blank entries are 0.
        {"", Status::number, 0},
        {"   ", Status::number, 0},
        {"\t", Status::number, 0},
        // Decimal forms.
        {"2", Status::number, 2},
        {"2.", Status::number, 2},
        {".5", Status::number, 0.5f},
        {"-1.5e3", Status::number, -1500},
        {"+7", Status::number, 7},
        {"1D2", Status::number, 100},
        {"1d2", Status::number, 100},
        {"2.5E-1", Status::number, 0.25f},
        {"1e+2", Status::number, 100},
        {"0.1", Status::number, 0.1f},
        // Blanks before, inside and after a decimal number are ignored.
        {" 12 ", Status::number, 12},
        {"1 000", Status::number, 1000},
        {"- 5", Status::number, -5},
        {"1 . 5", Status::number, 1.5f},
        {"\t3\t", Status::number, 3},
        // Hexadecimal and octal whole numbers.
        {"&H1F", Status::number, 31},
        {"&hff", Status::number, 255},
        {"&O17", Status::number, 15},
        {"&o17", Status::number, 15},
        {"&17", Status::number, 15},
        {"&HFFFFFFFFF", Status::number, 68719476735.0f},
        // Not numbers.
        {"12abc", Status::notANumber, 0},
        {"1,2", Status::notANumber, 0},
        {"..5", Status::notANumber, 0},
        {"1.2.3", Status::notANumber, 0},
        {"-", Status::notANumber, 0},
        {"+", Status::notANumber, 0},
        {"-x", Status::notANumber, 0},
        {".", Status::notANumber, 0},
        {"Q", Status::notANumber, 0},
        {"1E", Status::notANumber, 0},
        {"1E+", Status::notANumber, 0},
        {"E5", Status::notANumber, 0},
        {"&", Status::notANumber, 0},
        {"&H", Status::notANumber, 0},
        {"&HG", Status::notANumber, 0},
        {"&8", Status::notANumber, 0},
        {"&O9", Status::notANumber, 0},
        {"-&H10", Status::notANumber, 0},
        {"0x10", Status::notANumber, 0},
        {"inf", Status::notANumber, 0},
        {"nan", Status::notANumber, 0},
        {"1e5x", Status::notANumber, 0},
        // Beyond single precision.
        {"1E99", Status::overflow, 0},
        {"-1E39", Status::overflow, 0},
        {"4E38", Status::overflow, 0},
        {"&H" + std::string(40, 'F'), Status::overflow, 0},
        {"1" + std::string(60, '0'), Status::overflow, 0},
        // The largest single is still a number; tiny values are numbers too.
        {"3.4E38", Status::number, 3.4e38f},
        {"1E-99", Status::number, 0},
        {"1E-38", Status::number, 1e-38f},
    };
    for (const EntryCase& c : cases) {
        // The brackets make blanks and empty entries visible in a failure message.
        SCOPED_TRACE("entry [" + c.entry + "]");
        const EntryValue result = parseEntry(c.entry);
        EXPECT_EQ(result.status, c.status);
        if (c.status == Status::number) {
            // Compared exactly, so 0.1 must come out as the very single that the compiler gives
            // for 0.1f.
            EXPECT_EQ(result.value, c.value);
        }
    }
}

TEST(NumberEntry, LongEntryOfDigitsIsOneNumber) {
    // The value, about 1.1E254, would still fit a double, so the overflow comes from the limit of
    // single precision.
    const EntryValue result = parseEntry(std::string(255, '1'));
    EXPECT_EQ(result.status, Status::overflow);
    const EntryValue small = parseEntry("." + std::string(254, '1'));
    // Stops here on a wrong status, as the value would then mean nothing. The digits .111...
    // approach 1/9, compared with a small tolerance.
    ASSERT_EQ(small.status, Status::number);
    EXPECT_FLOAT_EQ(small.value, 1.0f / 9.0f);
}

}  // namespace
}  // namespace mixchart
