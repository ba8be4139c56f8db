/* Times two commands in interleaved pairs: the base, then the other, again and again, so that
 * the machine's drift falls on both alike; each pair gives one ratio, other / base. Prints one
 * line: for each contender the median, least and greatest wall time (s), the median user and
 * system time (s) and the greatest peak resident set (KiB); then the least, median and greatest
 * ratio. Both commands run with standard input, output and error on /dev/null; PREPARE, when
 * given, runs (through sh) before every timed run and is not timed.
 * Usage: pairs RUNS [-p PREPARE] -- BASE [ARGUMENTS...] -- OTHER [ARGUMENTS...] */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kMaxRuns = 1000 };

struct Sample {
  double wall;
  double user;
  double system;
  long peakKib;
};

static double seconds(struct timeval t) { return (double)t.tv_sec + (double)t.tv_usec / 1e6; }

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* Runs argv to its end; the exit status must be 0. */
static int runOnce(char** argv, struct Sample* sample) {
  const double start = now();
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0) _exit(126);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) != child) return -1;
  if (sample != NULL) {
    sample->wall = now() - start;
    sample->user = seconds(usage.ru_utime);
    sample->system = seconds(usage.ru_stime);
    sample->peakKib = usage.ru_maxrss;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "pairs: %s failed (status %d)\n", argv[0], status);
    return -1;
  }
  return 0;
}

static int prepareAndRun(const char* prepare, char** argv, struct Sample* sample) {
  if (prepare != NULL) {
    char* shell[] = {"sh", "-c", (char*)prepare, NULL};
    if (runOnce(shell, NULL) != 0) return -1;
  }
  return runOnce(argv, sample);
}

static int compare(const void* a, const void* b) {
  const double x = *(const double*)a;
  const double y = *(const double*)b;
  return (x > y) - (x < y);
}

/* Sorts `values` and gives its median. */
static double median(double* values, int count) {
  qsort(values, (size_t)count, sizeof *values, compare);
  return count % 2 != 0 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

static void printContender(const struct Sample* samples, int runs) {
  static double wall[kMaxRuns], user[kMaxRuns], system[kMaxRuns];
  long peak = 0;
  for (int i = 0; i < runs; ++i) {
    wall[i] = samples[i].wall;
    user[i] = samples[i].user;
    system[i] = samples[i].system;
    if (samples[i].peakKib > peak) peak = samples[i].peakKib;
  }
  const double middle = median(wall, runs);
  printf("%.6f %.6f %.6f %.6f %.6f %ld ", middle, wall[0], wall[runs - 1], median(user, runs),
         median(system, runs), peak);
}

int main(int argc, char** argv) {
  const char* prepare = NULL;
  int at = 2;
  if (argc > 3 && strcmp(argv[2], "-p") == 0) {
    prepare = argv[3];
    at = 4;
  }
  const int runs = argc > 1 ? atoi(argv[1]) : 0;
  char** base = argv + at + 1;
  char** other = base;
  while (*other != NULL && strcmp(*other, "--") != 0) ++other;
  if (runs < 1 || runs > kMaxRuns || at >= argc || strcmp(argv[at], "--") != 0 || *other == NULL ||
      other == base || other[1] == NULL) {
    fputs("usage: pairs RUNS [-p PREPARE] -- BASE [ARGUMENTS...] -- OTHER [ARGUMENTS...]\n",
          stderr);
    return 2;
  }
  *other++ = NULL;
  static struct Sample baseSamples[kMaxRuns], otherSamples[kMaxRuns];
  static double ratios[kMaxRuns];
  /* One pair first, untimed, so that both start with warm caches. */
  if (prepareAndRun(prepare, base, NULL) != 0 || prepareAndRun(prepare, other, NULL) != 0) return 1;
  for (int i = 0; i < runs; ++i) {
    if (prepareAndRun(prepare, base, &baseSamples[i]) != 0) return 1;
    if (prepareAndRun(prepare, other, &otherSamples[i]) != 0) return 1;
    ratios[i] = otherSamples[i].wall / baseSamples[i].wall;
  }
  printContender(baseSamples, runs);
  printContender(otherSamples, runs);
  const double middle = median(ratios, runs);
  printf("%.4f %.4f %.4f\n", ratios[0], middle, ratios[runs - 1]);
  return 0;
}
