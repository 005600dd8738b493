#pragma once

// Everything the program asks of the operating system. One implementation
// per platform (the files named -posix and -win32); nothing else in the
// program includes a system header. Failures raise scores::Error with the
// program's input/output error numbers.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/error.h"

namespace scores::platform {

// The program as it was started ([0]) and arguments 1 to 4 of the run; a
// missing one is empty. Each text is as it will be stored: on Windows in the
// ANSI code page. Argument 2 also comes as the name of a file: on Windows as
// UTF-8 of its wide text, so that a name the code page cannot hold still
// names its own file; elsewhere the same bytes.
struct Arguments {
  std::array<std::string, 5> texts;
  std::string file_name;

  const std::string& operator[](std::size_t i) const { return texts[i]; }
};

// Sets the process up for a run: a write past the file-size limit or into a
// closed pipe becomes a failed write that is reported, not a death by signal;
// and where memory runs out so far that no exception or report can be built
// (the runtime then terminates), the run still ends with a report of its own,
// a fixed text needing no memory, and exit code 1.
void PrepareProcess();

Arguments CommandArguments(int argc, char** argv);

// The caption of both messages, from the program file's name. Kept for the
// last-resort report too.
std::string Title(int argc, char** argv);

// The folder a run works in, held as it was found, so that a rename above
// it or a mount over its path during the run cannot move the run's files
// elsewhere. POSIX holds it open for passing through only, so that a folder
// the user may search but not read is no obstacle on the way to a file;
// Windows holds its full path.
class Folder {
 public:
  // The process's working folder. A folder that was removed is still held;
  // a file in it then cannot be created (error 2).
  static Folder Current();
  // The folder at the path (UTF-8 on Windows), for a caller that works in a
  // folder of its own.
  static Folder At(const std::string& path);
  // How a confined folder finds the names a run gives: as they are spelled,
  // or as Windows finds them, for a movie made on Windows that asks for
  // "hiscore.txt" where its disc holds "HISCORE.TXT". Then each part of a
  // name (folders too) is looked up as spelled first; where nothing is
  // spelled so, the one entry equal to it ignoring case (common/name_case.h)
  // is taken, and a file made anew keeps the given spelling. Two or more
  // such entries, or a folder too large to search, raise UnclearName; a
  // folder that may be passed through but not read is not searched. An entry
  // so found passes every check a name spelled as it is passes.
  enum class NameCase { kExact, kAsWindows };

  // The same, with every file that a run names kept inside it, for a caller
  // that runs commands another program chose (a movie in a browser): "\"
  // separates folders as "/" does, and a name that starts with a separator,
  // climbs above the folder with "..", or follows a link that leads out of
  // it is refused with error 5. Windows finds names whatever their case
  // itself.
  static Folder Confined(const std::string& path, NameCase names = NameCase::kExact);
  // The same folder, held once more and confined as this one is, for a
  // caller that hands its folder to one command after another.
  Folder Again() const;

  ~Folder();
  Folder(Folder&&) noexcept;
  Folder& operator=(Folder&&) noexcept;

  struct Handle;  // the platform's own
  const Handle& handle() const { return *handle_; }

 private:
  explicit Folder(std::unique_ptr<Handle> handle);
  std::unique_ptr<Handle> handle_;
};

// Today's date in the user's short date format.
std::string TodayText();

// The one file a command reads and replaces, named as the path rule names it
// in the folder (the name as Arguments::file_name gives it). Opening it finds the directory that really holds it (a
// name with separators, or a link, may lead into another one; a link is followed only where the system would follow it
// for this user in a shared directory) and holds that directory's lock until the object goes, so that runs on one file
// follow each other whatever name they reach it by. Waits a few seconds for the lock, then raises error 32. A name of
// the shape of the program's own temporary files is refused (error 3).
class LockedFile {
 public:
  LockedFile(const Folder& folder, const std::string& name);
  ~LockedFile();
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  // Whether something other than a directory stands at the name. A name
  // whose state cannot be learnt raises the error.
  bool Exists() const;

  // The content in parts, in order, until the end or until take returns
  // false, so that a reader may stop early without holding the whole file.
  // Anything but a plain file (a pipe, a device) is refused with error 5
  // without waiting on it.
  void ReadInParts(const std::function<bool(std::string_view)>& take) const;

  // Replaces the content. Where the run can keep the file's owner (it is
  // the owner, or root) and the folder takes a new file, in one step: a
  // reader sees the old file or the new one, whole, and a failure leaves the
  // old file as it was; the new file keeps the old one's owner, group,
  // permission bits and ACL (on Windows its attributes and DACL). Otherwise
  // (another user's shared file, a folder the user may not write) the file
  // is rewritten in place, keeping all it has: that one case is not atomic,
  // a reader may see it half written and a power cut may leave it so, but a
  // full disk or the file-size limit still leaves the old content whole.
  void Replace(std::string_view content) const;

  // Removes the file, and flushes the folder so that it stays removed; nothing
  // where there is none. A folder at the name is refused with error 5.
  void Remove() const;

  struct Location;  // the platform's own

 private:
  std::unique_ptr<Location> location_;
};

// The information message and the error report, each shown until the user
// closes it. The report gets its full stop here. A failed write of the
// information message raises the error.
void ShowInformation(const std::string& title, std::string_view text);
void ShowError(const std::string& title, const Error& error);

}  // namespace scores::platform
