/* Start-up time of programs, side by side: runs each command in turn, round
 * after round, so a busy spell of the machine weighs on all of them alike,
 * and prints each one's mean wall time per run in milliseconds.
 *
 *   start_time ROUNDS 'prog arg...' 'prog arg...' ...
 *
 * A command is split at spaces; its output goes to /dev/null. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

enum { kMostCommands = 8, kMostWords = 16 };

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
  if (argc < 3 || argc - 2 > kMostCommands) {
    fprintf(stderr, "usage: start_time ROUNDS COMMAND...\n");
    return 2;
  }
  const int rounds = atoi(argv[1]);
  const int count = argc - 2;
  char* words[kMostCommands][kMostWords + 1];
  for (int c = 0; c < count; ++c) {
    int n = 0;
    for (char* word = strtok(argv[c + 2], " "); word != NULL && n < kMostWords;
         word = strtok(NULL, " ")) {
      words[c][n++] = word;
    }
    words[c][n] = NULL;
  }
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  double total[kMostCommands] = {0};
  for (int round = 0; round < rounds; ++round) {
    for (int c = 0; c < count; ++c) {
      const double start = Now();
      pid_t pid;
      if (posix_spawn(&pid, words[c][0], &quiet, NULL, words[c], environ) != 0) {
        fprintf(stderr, "start_time: cannot run %s\n", words[c][0]);
        return 1;
      }
      int status;
      waitpid(pid, &status, 0);
      total[c] += Now() - start;
    }
  }
  for (int c = 0; c < count; ++c) printf("%.2f\n", total[c] / rounds);
  return 0;
}
