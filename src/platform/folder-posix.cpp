// The working folder, held by a descriptor from the start of the run: a path
// text would lead elsewhere after a mount over it or a rename above it. It
// needs no right to be held; only the folder that holds a command's file must
// be readable (its lock and listing need that).

#include <fcntl.h>

#include <cerrno>

#include "platform/platform.h"
#include "platform/posix_layer.h"

namespace scores::platform {

Folder::Folder(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
Folder::~Folder() = default;
Folder::Folder(Folder&&) noexcept = default;
Folder& Folder::operator=(Folder&&) noexcept = default;

Folder Folder::Current() { return At("."); }

Folder Folder::At(const std::string& path) {
  Descriptor dir(Calls().openat(AT_FDCWD, path.c_str(), kPassThrough | O_DIRECTORY | O_CLOEXEC, 0));
  if (dir.get() < 0) ThrowErrno(errno);
  return Folder(std::make_unique<Handle>(Handle{std::move(dir), {}}));
}

Folder Folder::Confined(const std::string& path, NameCase names) {
  Folder folder = At(path);
  folder.handle_->rules = WalkRules{.confined = true, .any_case = names == NameCase::kAsWindows};
  return folder;
}

Folder Folder::Again() const {
  Descriptor dir(Calls().dup(handle_->dir.get()));
  if (dir.get() < 0) ThrowErrno(errno);
  return Folder(std::make_unique<Handle>(Handle{std::move(dir), handle_->rules}));
}

}  // namespace scores::platform
