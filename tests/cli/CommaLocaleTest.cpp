// Numbers read while the process runs in a comma-decimal locale (generated for the test with
// localedef): the number entry, the options' numbers and the level cells read "." as the decimal
// point, as in the C locale. Skipped where no such locale can be generated.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <variant>

#include "../TempDirectory.h"
#include "cli/CommandLine.h"
#include "console/NumberEntry.h"
#include "model/Decimal.h"
#include "model/Levels.h"

namespace mixchart::testing {
namespace {

class CommaLocale : public TempDirectoryTest {
protected:
    void SetUp() override {
        TempDirectoryTest::SetUp();
        const std::string locales = (dir / "locales").string();
        const std::string command = "mkdir -p '" + locales + "' && localedef -i de_DE -f UTF-8 '" + locales +
                                    "/de_DE.UTF-8' >/dev/null 2>&1; test -e '" + locales + "/de_DE.UTF-8/LC_NUMERIC'";
        if (std::system(command.c_str()) != 0) GTEST_SKIP() << "no de_DE.UTF-8 locale can be generated";
        setenv("LOCPATH", locales.c_str(), 1);
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 not taken";
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
        TempDirectoryTest::TearDown();
    }
};

TEST_F(CommaLocale, NumbersAreReadWithAPoint) {
    for (const auto& [text, value] : {std::pair{"100.5", 100.5}, {"-0.25", -0.25}, {"1.5E3", 1500.0}}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseEntry(text).status, EntryValue::Status::number);
        EXPECT_EQ(parseEntry(text).value, static_cast<float>(value));
        EXPECT_EQ(parseOptionNumber(text), static_cast<float>(value));
        EXPECT_EQ(decimalValue(text), value);
    }
    // A comma stays what it is in the designed entry: no number.
    EXPECT_EQ(parseEntry("100,5").status, EntryValue::Status::notANumber);
    EXPECT_FALSE(parseOptionNumber("100,5"));

    const auto table = parseLevelTable("N\\M;0;1\n1;-20.5;0\n");
    ASSERT_TRUE(std::holds_alternative<LevelTable>(table));
    EXPECT_EQ(std::get<LevelTable>(table).cells[1][0], -20.5f);
}

}  // namespace
}  // namespace mixchart::testing
