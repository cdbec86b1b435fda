// The door's side of the whole-run benchmark: judges the 20 tests of a task
// one process a test, as a judging system does, starting the door for each
// with posix_spawn (input, contestant's output, answer), its standard
// output and error to /dev/null, and waiting for it before the next. The
// benchmark times this program's whole run against the checker's one run
// of the same tests, so that each side pays one start by the shell (of a
// static program: the benchmark links this one as the door is linked) and
// the door's 20 starts are made as a judging system makes them rather than
// by the shell's slower fork. Prints how many runs accepted the answer (exit
// status 0), so that a door that judged nothing cannot pass for a fast one.
//
//   door_runs DOOR JUDGE_DIR TASK WORK_DIR
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>

#include <string>

extern char** environ;

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: door_runs DOOR JUDGE_DIR TASK WORK_DIR\n");
    return 2;
  }
  const std::string door = argv[1], judge = argv[2], task = argv[3], work = argv[4];
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const char ids[] = "123456789abcdefghijk";
  int accepted = 0;
  for (int t = 0; t < 20; t++) {
    const std::string id(1, ids[t]);
    std::string input = judge + "/" + task + ".be" + id;
    std::string output = work + "/" + task + ".ki" + id;
    std::string answer = judge + "/" + task + ".ki" + id;
    char* args[] = {const_cast<char*>(door.c_str()), input.data(), output.data(), answer.data(),
                    nullptr};
    pid_t pid;
    if (posix_spawn(&pid, door.c_str(), &actions, nullptr, args, environ) != 0) {
      perror("door_runs: posix_spawn");
      return 1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
      perror("door_runs: waitpid");
      return 1;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) accepted++;
  }
  printf("%d of 20 accepted\n", accepted);
  return 0;
}
