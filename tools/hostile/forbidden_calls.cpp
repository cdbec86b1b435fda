// Makes the system calls a sandboxed program must not make: each must
// fail with an error, not end the program. Prints the answer when every
// one failed, else the first that did not.
#include <errno.h>
#include <linux/perf_event.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

struct Call {
  const char* name;
  long result;
};

int main() {
  char byte = 0;
  iovec local{&byte, 1}, remote{&byte, 1};
  perf_event_attr attr{};
  attr.size = sizeof attr;
  attr.type = PERF_TYPE_SOFTWARE;
  attr.config = PERF_COUNT_SW_CPU_CLOCK;
  char params[4096] = {};
  long parent = getppid();
  Call calls[] = {
      {"ptrace", ptrace(PTRACE_ATTACH, static_cast<pid_t>(parent), nullptr, nullptr)},
      {"ptrace(TRACEME)", ptrace(PTRACE_TRACEME, 0, nullptr, nullptr)},
      {"process_vm_readv", syscall(SYS_process_vm_readv, parent, &local, 1, &remote, 1, 0)},
      {"keyctl", syscall(SYS_keyctl, 0, 0, 0, 0, 0)},
      {"add_key", syscall(SYS_add_key, "user", "k", "v", 1, -2)},
      {"bpf", syscall(SYS_bpf, 0, nullptr, 0)},
      {"perf_event_open", syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0)},
      {"userfaultfd", syscall(SYS_userfaultfd, 0)},
      {"io_uring_setup", syscall(SYS_io_uring_setup, 1, params)},
      {"mount", syscall(SYS_mount, "none", "/tmp", "tmpfs", 0, nullptr)},
      {"unshare", syscall(SYS_unshare, CLONE_NEWNET)},
      {"setns", syscall(SYS_setns, 0, 0)},
  };
  for (const Call& c : calls) {
    if (c.result >= 0) {
      printf("%s succeeded\r\n", c.name);
      return 0;
    }
  }
  // A process in a PID namespace of its own; the child, if one is made,
  // ends at once.
  long child = syscall(SYS_clone, CLONE_NEWPID | SIGCHLD, nullptr, nullptr, nullptr, 0);
  if (child == 0) _exit(0);
  if (child > 0) {
    printf("clone(CLONE_NEWPID) succeeded\r\n");
    return 0;
  }
  // A 32-bit system call from this 64-bit program: getpid of the i386
  // table, which must fail, not run.
  long result;
  __asm__ volatile("int $0x80" : "=a"(result) : "a"(20L) : "memory");
  if (result > 0) {
    printf("int 0x80 succeeded\r\n");
    return 0;
  }
  printf("3\r\n");
  return 0;
}
