#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace quorvel::platform {

void GuardStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() returns the lowest free descriptor, which is `fd` itself. Standard output gets the root
    // folder, read-only: a path that names it (/dev/stdout) then fails to open for writing too.
    const int opened = fd == STDOUT_FILENO ? ::open("/", O_RDONLY | O_DIRECTORY)
                                           : ::open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
    if (opened != fd) std::_Exit(1);  // no /dev/null: nothing can be reported anywhere
  }
}

bool StandardOutputTakesWrites() {
  const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  return flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
}

bool NamesStandardOutput(const char* path) {
  struct stat named, out;
  return ::stat(path, &named) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 && named.st_dev == out.st_dev &&
         named.st_ino == out.st_ino;
}

bool DiscardStandardOutput() {
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return false;
  const bool moved = ::dup2(null, STDOUT_FILENO) == STDOUT_FILENO;
  ::close(null);
  return moved;
}

}  // namespace quorvel::platform
