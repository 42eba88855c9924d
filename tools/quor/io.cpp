// Opening the files named on the command line: OS names, used exactly as given.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli.hpp"
#include "quor/host/paths.hpp"

namespace quor::cli {
namespace {

// A handle stream that owns its descriptor.
class OwnedHandleStream : public THandleStream {
 public:
  // Holds the descriptor in the base stream; only this subclass closes it, so the standard streams
  // wrapped by a plain THandleStream stay open.
  explicit OwnedHandleStream(int fd) : THandleStream(fd) {}
  // Takes the descriptor back through Detach and closes it when it is non-negative.
  ~OwnedHandleStream() override {
    const int fd = Detach();
    if (fd >= 0) close(fd);
  }
};

// Opens `name` exactly as given; failures become Failure{"COMMAND: NAME", strerror text}.
std::unique_ptr<THandleStream> Open(const std::string& command, const std::string& name, int flags) {
  int fd;
  do {
    // Retried while a signal interrupts the call. O_CLOEXEC keeps the descriptor out of executed
    // child programs. Mode 0666 only matters with O_CREAT, and the umask applies to it.
    fd = open(name.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw Failure{command + ": " + name, std::strerror(errno)};
  struct stat st;
  // Opening a directory read-only can succeed, so fstat rejects it here. The descriptor is closed
  // before throwing, so it does not leak. When fstat itself fails, the file is accepted.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    throw Failure{command + ": " + name, std::strerror(EISDIR)};
  }
  return std::make_unique<OwnedHandleStream>(fd);
}

// An empty name and "-" both mean the standard stream.
bool IsStandard(const std::string& name) { return name.empty() || name == "-"; }

}  // namespace

std::unique_ptr<THandleStream> OpenInput(const std::string& command, const std::string& name) {
  if (IsStandard(name)) return std::make_unique<THandleStream>(STDIN_FILENO);
  return Open(command, name, O_RDONLY);
}

std::unique_ptr<THandleStream> OpenOutput(const std::string& command, const std::string& name) {
  if (IsStandard(name)) return std::make_unique<THandleStream>(STDOUT_FILENO);
  // O_TRUNC empties an existing file before anything is written.
  return Open(command, name, O_WRONLY | O_CREAT | O_TRUNC);
}

std::string InputLabel(const std::string& name) { return IsStandard(name) ? "standard input" : name; }
std::string OutputLabel(const std::string& name) { return IsStandard(name) ? "standard output" : name; }

String LibraryName(const std::filesystem::path& file) {
  return PathFromOS(std::filesystem::absolute(file).string());
}

}  // namespace quor::cli
