// Runs a shell command in a test and keeps what it printed and how it ended.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ShellRun {
  int status = -1;  // the exit status, or -1 when the command did not exit by itself
  std::string out;  // standard output (add 2>&1 to the command for standard error too)
};

inline ShellRun ShellOnce(const std::string& command) {
  ShellRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}
