// One run: perform the command the arguments name, and show the report of
// whatever stopped it. This is the only place that catches an error; where
// memory runs out even for that, the platform's last-resort report ends the
// run (see PrepareProcess).

#include <new>

#include "commands/commands.h"
#include "common/error.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  scores::platform::PrepareProcess();
  const std::string title = scores::platform::Title(argc, argv);
  try {
    scores::RunCommand(scores::platform::CommandArguments(argc, argv), title);
    return 0;
  } catch (const scores::Error& error) {
    scores::platform::ShowError(title, error);
  } catch (const std::bad_alloc&) {
    scores::platform::ShowError(title, scores::OutOfMemoryError());
  }
  return 1;
}
