// Starts a program and tells its peak memory: `mixchart_peak_launcher PROGRAM ARGS...` runs
// PROGRAM as a child of its own, writes the child's largest resident set in KiB to descriptor 3
// and ends with the child's status. A process started straight from the benchmarks (by vfork,
// as posix_spawn does) is charged at exec with the benchmarks' own peak; one forked from this
// small process is charged with little more than its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        close(3);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return 2;
    const std::string peak = std::to_string(usage.ru_maxrss) + "\n";
    if (write(3, peak.data(), peak.size()) != static_cast<ssize_t>(peak.size())) return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
