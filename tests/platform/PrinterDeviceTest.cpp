// The printer device: which missing paths become report files, and the faults of failed writes.
#include "platform/PrinterDevice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace mixchart {
namespace {

TEST(PrinterDevice, MissingFilesAreCreatedExceptDevices) {
    // The match is by whole path components: /dev/shm/ is the exception within /dev, /dev/shmx
    // only shares its letters, /devices is another directory, and dev/report is relative.
    const std::pair<const char*, bool> cases[] = {
        {"report.txt", true},          {"/tmp/report.txt", true}, {"/dev/lp0", false},       {"/dev/usb/lp0", false},
        {"/dev/shm/report.txt", true}, {"/dev/shmx", false},      {"/devices/report", true}, {"dev/report", true},
    };
    for (const auto& [path, created] : cases) EXPECT_EQ(createsMissingFile(path), created) << path;
}

TEST(PrinterDevice, WriteErrorsAreTheirPrinterFaults) {
    // Several errno values share one fault; EFBIG and EIO both end up as the general I/O error.
    const std::pair<int, const char*> cases[] = {
        {ENOSPC, "Out of paper"},    {EAGAIN, "Device timeout"},    {ETIMEDOUT, "Device timeout"},
        {EPIPE, "Device fault"},     {ENXIO, "Device unavailable"}, {ENODEV, "Device unavailable"},
        {EFBIG, "Device I/O error"}, {EIO, "Device I/O error"},
    };
    for (const auto& [error, fault] : cases) EXPECT_EQ(printerFaultForError(error), fault) << error;
}

TEST(PrinterDevice, AReportFileUnderDevShmIsCreatedAndAppendedTo) {
    if (access("/dev/shm", W_OK) != 0) GTEST_SKIP() << "this machine has no writable /dev/shm";
    const std::string path = "/dev/shm/mixchart-printer-test-" + std::to_string(getpid());
    // Writes append, so a file left under the same name would put its old bytes in front of the
    // expected ones.
    std::filesystem::remove(path);
    for (const char* bytes : {"first\r\n", "second\r\n"}) {
        // The device is destroyed at the end of each pass, so the second one opens a file that
        // already exists. Truncating it there would leave only the second line.
        PrinterDevice printer(path);  // each program run opens the file anew
        EXPECT_EQ(printer.write(bytes), std::nullopt);
    }
    std::ifstream file(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "first\r\nsecond\r\n");
    std::filesystem::remove(path);
}

TEST(PrinterDevice, AMissingDeviceIsUnavailableAndNotCreated) {
    const std::string path = "/dev/mixchart-no-such-printer-" + std::to_string(getpid());
    PrinterDevice printer(path);
    // The missing device shows up as the result of the write; construction goes through without a
    // report.
    EXPECT_EQ(printer.write("x"), "Device unavailable");
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace mixchart
