/* Runs a command on an 80x25 pseudo-terminal, answering its cursor-position request the way a
 * terminal does and discarding what it draws, so the cost of the screen can be measured.
 * Usage: pty_run COMMAND [ARGUMENTS...] */
#include <pty.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: pty_run COMMAND [ARGUMENTS...]\n", stderr);
    return 2;
  }
  struct winsize size = {25, 80, 0, 0};
  int master;
  pid_t child = forkpty(&master, NULL, NULL, &size);
  if (child < 0) return 1;
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  static const char request[] = "\033[6n";
  char buffer[65536];
  size_t matched = 0;
  ssize_t got;
  while ((got = read(master, buffer, sizeof buffer)) > 0) {
    for (ssize_t i = 0; i < got; ++i) {
      matched = buffer[i] == request[matched] ? matched + 1 : (buffer[i] == request[0] ? 1 : 0);
      if (matched == sizeof request - 1) {
        static const char answer[] = "\033[25;1R";
        if (write(master, answer, sizeof answer - 1) < 0) return 1;
        matched = 0;
      }
    }
  }
  int status = 0;
  if (waitpid(child, &status, 0) < 0) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
