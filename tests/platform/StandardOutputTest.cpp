// The checked writes of standard output, on streams that stdio has already used: what it holds is
// written first, and a failure it has already dropped is still a failure.
#include "platform/StandardOutput.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace mixchart {
namespace {

// What a stream written to `err` said, read back.
std::string textOf(std::FILE* err) {
    std::rewind(err);
    std::string text;
    for (int c; (c = std::fgetc(err)) != EOF;) text += static_cast<char>(c);
    return text;
}

TEST(StandardOutputWrites, WhatStdioHoldsGoesFirst) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::FILE* out = fdopen(ends[1], "w");
    ASSERT_NE(out, nullptr);
    std::FILE* err = std::tmpfile();
    std::fputs("held by stdio, ", out);  // a pipe is fully buffered: nothing is written yet
    EXPECT_EQ(writeStandardOutput(out, "then written", err), 0);
    std::fclose(out);
    std::string read(64, '\0');
    read.resize(static_cast<std::size_t>(::read(ends[0], read.data(), read.size())));
    close(ends[0]);
    EXPECT_EQ(read, "held by stdio, then written");
    EXPECT_EQ(textOf(err), "");
    std::fclose(err);
}

TEST(StandardOutputWrites, AFailureStdioHasDroppedStillFails) {
    std::FILE* out = std::fopen("/dev/full", "w");
    ASSERT_NE(out, nullptr);
    std::FILE* err = std::tmpfile();
    std::fputs("lost", out);
    EXPECT_NE(std::fflush(out), 0);
    EXPECT_EQ(std::fflush(out), 0);  // the buffer is gone, and stdio says all is well
    EXPECT_EQ(writeStandardOutput(out, "", err), 4);
    EXPECT_EQ(textOf(err).rfind("mixchart: cannot write standard output: ", 0), 0u) << textOf(err);
    std::fclose(out);
    std::fclose(err);
}

}  // namespace
}  // namespace mixchart
