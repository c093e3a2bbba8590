/*
 * Starts a program with fork and execve, and later collects how it ended and what it printed.
 * start() sends the output to two files named after the folder, which wait() reads once the child
 * is reaped. awaitTemporary() can watch the folder in between; it leaves the child unreaped, so
 * wait() must still follow.
 */
#include "program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace host::output {

pid_t ProgramRunTest::start(const char* program, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment) const {
  // The arrays and file names are built before fork, so that the child makes only system calls
  // until execve and allocates nothing.
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** variable = environ; *variable != nullptr; ++variable) envp.push_back(*variable);
  for (const std::string& variable : environment)
    envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  const std::string outName = folder_.string() + ".out";
  const std::string errName = folder_.string() + ".err";
  const pid_t child = fork();
  if (child != 0) return child;
  // A failed setup or execve shows up as exit status 127; _exit leaves the stdio buffers copied
  // from the parent unflushed.
  if (chdir(folder_.c_str()) != 0) _exit(127);
  const int in = ::open("/dev/null", O_RDONLY);
  const int out = ::open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = ::open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
    _exit(127);
  }
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

Ended ProgramRunTest::wait(pid_t child) const {
  int raw = 0;
  Ended ended;
  if (waitpid(child, &raw, 0) != child) return ended;
  if (WIFEXITED(raw)) ended.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) ended.signal = WTERMSIG(raw);
  ended.out = contents(folder_.string() + ".out");
  ended.err = contents(folder_.string() + ".err");
  return ended;
}

bool ProgramRunTest::temporaryStands() const {
  for (const std::string& name : names()) {
    if (name.find(".tmp") != std::string::npos) return true;
  }
  return false;
}

bool ProgramRunTest::awaitTemporary(pid_t child) const {
  while (!temporaryStands()) {
    siginfo_t info{};
    // WNOWAIT keeps the ended child for wait(). While it still runs, WNOHANG returns 0 with si_pid
    // left at 0.
    if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid == child) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace host::output
