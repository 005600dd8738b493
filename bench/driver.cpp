// Times whole runs of programs side by side, and writes large tables for
// the scaling case. Not part of the program.
//
//   driver time ROUNDS DIR CMD_A... [-- CMD_B... [-- CMD_C...]]
//       Runs the commands in turn (A B C A B C ...) in DIR, ROUNDS times, and
//       prints for each its median wall time in microseconds.
//   driver table FILE NAME_BYTES
//       Writes a full first-kind table whose 100 names are NAME_BYTES long.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
  std::vector<std::string> argv;
  std::vector<double> micros;
};

double RunOnce(Command& command) {
  std::vector<char*> argv;
  for (std::string& a : command.argv) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::perror(argv[0]);
    std::exit(1);
  }
  int status;
  waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0]);
    std::exit(1);
  }
  return std::chrono::duration<double, std::micro>(end - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Time(int argc, char** argv) {
  const int rounds = std::atoi(argv[2]);
  if (chdir(argv[3]) != 0) {
    std::perror(argv[3]);
    return 1;
  }
  std::vector<Command> commands(1);
  for (int i = 4; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      commands.emplace_back();
    } else {
      commands.back().argv.push_back(argv[i]);
    }
  }
  for (Command& c : commands) RunOnce(c);  // warm the caches
  for (int round = 0; round < rounds; ++round) {
    for (Command& c : commands) c.micros.push_back(RunOnce(c));
  }
  for (const Command& c : commands) std::printf("%.1f\n", Median(c.micros));
  return 0;
}

int Table(char** argv) {
  std::ofstream out(argv[2], std::ios::binary);
  const std::string name(static_cast<std::size_t>(std::atoll(argv[3])), 'n');
  for (int i = 1; i <= 100; ++i) {
    out << "&n" << i << '=' << name << "&p" << i << '=' << (1010 - 10 * i) << "&d" << i << "=15.12.2026\r\n";
  }
  out << "&ok=1\r\n";
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "time") == 0) return Time(argc, argv);
  if (argc == 4 && std::strcmp(argv[1], "table") == 0) return Table(argv);
  std::fprintf(stderr, "usage: driver time ROUNDS DIR CMD... [-- CMD...] | driver table FILE NAME_BYTES\n");
  return 2;
}
