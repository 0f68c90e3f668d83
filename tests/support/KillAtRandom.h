#pragma once
// Kill tests: a child process works and reports each completed step through a pipe; the parent
// kills it at a random moment and then checks what the work left behind.
//
//   const KillRun run = RunAndKill([&](int fd) { for (uint32_t i = 0;; ++i) { Work(i); Report(fd, i + 1); } },
//                                  killAfterMs(rng));
//   ASSERT_TRUE(run.killed);   // run.completed steps were done before the kill, the next may be too
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

struct KillRun {
  uint32_t completed = 0;  ///< highest step the child reported before it died
  bool killed = false;     ///< it died of the kill (not of its own accord)
  int status = 0;          ///< its wait status
};

/// Sends one report from the child; a broken pipe ends the child.
inline void Report(int fd, uint32_t done) {
  if (write(fd, &done, sizeof done) != static_cast<ssize_t>(sizeof done)) _exit(4);
}

namespace kill_detail {
// Reads reports until the deadline, the end of the pipe or, with `untilFirst`, the first report;
// returns the highest count seen.
inline uint32_t ReadReports(int fd, std::chrono::steady_clock::time_point deadline, uint32_t highest,
                            std::string& pending, bool untilFirst) {
  for (;;) {
    if (untilFirst && highest > 0) return highest;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return highest;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return highest;
    pending.append(buffer, static_cast<size_t>(n));
    while (pending.size() >= sizeof(uint32_t)) {
      uint32_t done = 0;
      std::memcpy(&done, pending.data(), sizeof done);
      pending.erase(0, sizeof done);
      highest = std::max(highest, done);
    }
  }
}
}  // namespace kill_detail

/// Forks `child` (which never returns; it gets the pipe's write end and lives at most 10 s), waits
/// for its first report, lets it run `killAfterMs` longer and kills it.
inline KillRun RunAndKill(const std::function<void(int reportFd)>& child, int killAfterMs) {
  KillRun run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    close(fds[0]);
    alarm(10);  // never outlive a broken parent
    child(fds[1]);
    _exit(6);
  }
  close(fds[1]);
  using Clock = std::chrono::steady_clock;
  std::string pending;
  run.completed = kill_detail::ReadReports(fds[0], Clock::now() + std::chrono::seconds(5), 0, pending, true);
  if (run.completed > 0)
    run.completed = kill_detail::ReadReports(fds[0], Clock::now() + std::chrono::milliseconds(killAfterMs),
                                             run.completed, pending, false);
  kill(pid, SIGKILL);
  waitpid(pid, &run.status, 0);
  // Reports already in the pipe were sent before the kill: those steps completed too.
  run.completed = kill_detail::ReadReports(fds[0], Clock::now() + std::chrono::seconds(1), run.completed, pending, false);
  close(fds[0]);
  run.killed = WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL;
  return run;
}
