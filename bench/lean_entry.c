/* The yardstick for speed: the job of `scores hs_eintrag TABLE NAME SCORE`
   on a full first-kind table in the working folder, done as leanly as C
   allows, with every guarantee the program gives and no more: the user's
   date format, the working folder held, its lock, the stale-file listing,
   the read, the place, the renumbered rewrite to an exclusive temporary
   file with mode, group and ACL copied, its flush, the name looked at
   again, the rename and the folder's flush. Raw system calls, no stdio.
   It expects a well-formed full table and a plain decimal score; anything
   else ends it with exit code 1. Not part of the program. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <locale.h>
#include <stdio.h> /* renameat only */
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#define PLACES 100

struct row {
  const char *name, *date;
  size_t name_length, date_length;
  long points;
};

static int is_temp_name(const char* name) {
  size_t i;
  if (strlen(name) != 18 || strncmp(name, ".scores-", 8) != 0 || strcmp(name + 14, ".tmp") != 0) return 0;
  for (i = 8; i < 14; ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return 0;
  }
  return 1;
}

/* The value of the next field of a well-formed line: behind the next "=",
   up to the next "&" or the line's end. */
static const char* next_value(const char** at, const char* end, size_t* length) {
  const char *p = *at, *start;
  while (p < end && *p != '=') ++p;
  start = ++p;
  while (p < end && *p != '&') ++p;
  *length = (size_t)(p - start);
  *at = p;
  return start;
}

static char* put_head(char* out, char word, int place) {
  *out++ = '&';
  *out++ = word;
  if (place >= 100) *out++ = (char)('0' + place / 100);
  if (place >= 10) *out++ = (char)('0' + place / 10 % 10);
  *out++ = (char)('0' + place % 10);
  *out++ = '=';
  return out;
}

static char* put_number(char* out, long value) {
  char digits[16];
  int n = 0;
  unsigned long magnitude = value < 0 ? 0UL - (unsigned long)value : (unsigned long)value;
  if (value < 0) *out++ = '-';
  do {
    digits[n++] = (char)('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

static int write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return -1;
    data += written;
    size -= (size_t)written;
  }
  return 0;
}

int main(int argc, char** argv) {
  static char content[1 << 20], out[1 << 20], date[128];
  struct row rows[PLACES + 1];
  const char* table;
  char temp[] = ".scores-aaaaaa.tmp";
  struct stat st;
  struct tm local;
  const time_t now = time(NULL);
  const char* locale;
  size_t date_length, used = 0, i;
  long score;
  int work, dir, fd, place, found = 0;
  ssize_t got;
  DIR* listing;
  struct dirent* entry;
  char *o = out, *line, *end;
  char acl[4096];
  ssize_t acl_size;

  if (argc != 5) return 1;
  table = argv[2];
  score = strtol(argv[4], NULL, 10);

  /* The date in the user's short format, without "&", CR or Ctrl-Z. */
  locale = setlocale(LC_TIME, "");
  localtime_r(&now, &local);
  date_length = strftime(date, sizeof date,
                         locale == NULL || !strcmp(locale, "C") || !strcmp(locale, "POSIX") ||
                                 !strcmp(locale, "C.UTF-8") || !strcmp(locale, "C.utf8")
                             ? "%Y-%m-%d"
                             : "%x",
                         &local);
  for (i = 0; i < date_length; ++i) {
    if (date[i] == '&' || date[i] == '\r' || date[i] == 0x1A) return 1;
  }

  /* The working folder held, opened for reading where the table lies, and
     locked; the name looked at before and after the lock. */
  work = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  dir = openat(work, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (work < 0 || dir < 0 || fstatat(dir, table, &st, AT_SYMLINK_NOFOLLOW) != 0) return 1;
  while (flock(dir, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return 1;
    usleep(1000);
  }
  if (fstatat(dir, table, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return 1;

  /* What a killed run may have left. */
  listing = fdopendir(dup(dir));
  if (listing == NULL) return 1;
  while ((entry = readdir(listing)) != NULL) {
    if (is_temp_name(entry->d_name)) unlinkat(dir, entry->d_name, 0);
  }
  closedir(listing);

  /* The table, read whole. */
  fd = openat(dir, table, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 1;
  while ((got = read(fd, content + used, sizeof content - used)) > 0) used += (size_t)got;
  if (got < 0 || close(fd) != 0) return 1;

  /* Its rows, and the place of the new one. */
  line = content;
  for (place = 1; place <= PLACES; ++place) {
    size_t length;
    const char *at = line, *points;
    end = memchr(line, '\r', (size_t)(content + used - line));
    if (end == NULL) return 1;
    rows[place].name = next_value(&at, end, &rows[place].name_length);
    points = next_value(&at, end, &length);
    rows[place].points = 0;
    for (i = points[0] == '-'; i < length; ++i) rows[place].points = rows[place].points * 10 + (points[i] - '0');
    if (points[0] == '-') rows[place].points = -rows[place].points;
    rows[place].date = next_value(&at, end, &rows[place].date_length);
    if (!found && score >= rows[place].points) found = place;
    line = end + 2;
  }
  if (found == 0) return 0;

  /* The new table, renumbered below the new row. */
  for (place = 1; place <= PLACES; ++place) {
    const struct row* row = place < found ? &rows[place] : place == found ? NULL : &rows[place - 1];
    o = put_head(o, 'n', place);
    if (row == NULL) {
      memcpy(o, argv[3], strlen(argv[3]));
      o += strlen(argv[3]);
    } else {
      memcpy(o, row->name, row->name_length);
      o += row->name_length;
    }
    o = put_number(put_head(o, 'p', place), row == NULL ? score : row->points);
    o = put_head(o, 'd', place);
    if (row == NULL) {
      memcpy(o, date, date_length);
      o += date_length;
    } else {
      memcpy(o, row->date, row->date_length);
      o += row->date_length;
    }
    *o++ = '\r';
    *o++ = '\n';
  }
  memcpy(o, "&ok=1\r\n", 7);
  o += 7;

  /* The replace: an exclusive temporary file that takes over mode, group
     and ACL, flushed, the name looked at again, renamed, the folder
     flushed. */
  if (fstatat(dir, table, &st, AT_SYMLINK_NOFOLLOW) != 0 || faccessat(dir, table, W_OK, AT_EACCESS) != 0) return 1;
  temp[8 + (getpid() % 6)] = (char)('a' + getpid() % 26);
  fd = openat(dir, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return 1;
  if (fchown(fd, geteuid() == 0 ? st.st_uid : (uid_t)-1, st.st_gid) != 0 && errno != EPERM) return 1;
  if (fchmod(fd, st.st_mode & 0777) != 0) return 1;
  {
    const int old = openat(dir, table, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (old < 0) return 1;
    acl_size = fgetxattr(old, "system.posix_acl_access", acl, sizeof acl);
    if (acl_size >= 0 && fsetxattr(fd, "system.posix_acl_access", acl, (size_t)acl_size, 0) != 0) return 1;
    close(old);
  }
  if (write_all(fd, out, (size_t)(o - out)) != 0 || fsync(fd) != 0 || close(fd) != 0) return 1;
  if (renameat(dir, temp, dir, table) != 0) return 1;
  fsync(dir);
  return 0;
}
