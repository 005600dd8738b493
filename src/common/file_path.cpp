#include "common/file_path.h"

namespace scores {

std::string JoinPath(std::string_view directory, std::string_view name, char separator) {
  const bool dir_ends = directory.ends_with(separator);
  const bool name_begins = name.starts_with(separator);
  std::string path(directory);
  if (dir_ends && name_begins) {
    name.remove_prefix(1);
  } else if (!dir_ends && !name_begins) {
    path += separator;
  }
  path += name;
  return path;
}

}  // namespace scores
