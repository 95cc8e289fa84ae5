#include "facade/save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <absl/functional/function_ref.h>
#include <fmt/format.h>
#include <zlib.h>

namespace trelvanic_facade {

namespace {

using WriteError = trelvanic_writer::Error;

WriteError io_error(std::string_view path, int err) {
  return WriteError::unwritable(fmt::format("{}: {}", path, std::strerror(err)));
}

using Write = absl::FunctionRef<bool(std::string_view)>;

// Writes to a new file beside `path` what `fill(write)` hands to `write`,
// then renames it over `path`; removes it on any failure (of `fill`, or of
// the file, whose error wins: `write` returns false once it failed). A
// `path` that names something other than a file (a device such as
// /dev/stdout or /dev/full, a pipe) is written in place, never replaced by
// a file, and its write errors are the call's.
trelvanic_writer::Result<void> write_whole(std::string_view path,
                                           absl::FunctionRef<trelvanic_writer::Result<void>(Write)> fill) {
  static std::atomic<unsigned> counter{0};
  const std::string target(path);
  struct stat found {};
  const bool in_place = ::stat(target.c_str(), &found) == 0 && !S_ISREG(found.st_mode) && !S_ISDIR(found.st_mode);
  const std::string part =
      in_place ? target : fmt::format("{}.part-{}-{}", target, ::getpid(), counter.fetch_add(1));
  const int fd = in_place ? ::open(part.c_str(), O_WRONLY | O_CLOEXEC)
                          : ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return std::unexpected(io_error(path, errno));
  int err = 0;
  auto write = [&](std::string_view bytes) {
    for (std::size_t done = 0; done < bytes.size() && err == 0;) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno != EINTR) err = errno;
      } else {
        done += static_cast<std::size_t>(n);
      }
    }
    return err == 0;
  };
  auto filled = fill(write);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (!in_place && err == 0 && filled && std::rename(part.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0 || !filled) {
    if (!in_place) ::unlink(part.c_str());
    if (err != 0) return std::unexpected(io_error(path, err));
    return filled;
  }
  return {};
}

// A gzip member deflated as the text comes, each piece handed on to
// `write` as zlib fills its buffer: the text is never held whole.
class GzipStream {
 public:
  explicit GzipStream(Write write) : write_(write) {
    ok_ = deflateInit2(&z_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~GzipStream() {
    if (ok_) deflateEnd(&z_);
  }
  GzipStream(const GzipStream&) = delete;
  GzipStream& operator=(const GzipStream&) = delete;

  bool add(std::string_view text) { return pump(text, Z_NO_FLUSH); }
  bool finish() { return pump({}, Z_FINISH); }

 private:
  bool pump(std::string_view text, int flush) {
    if (!ok_) return false;
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z_.avail_in = static_cast<uInt>(text.size());
    // A piece larger than zlib counts in one go is deflated in parts.
    std::string_view rest = text.size() > kMaxIn ? text.substr(kMaxIn) : std::string_view{};
    if (text.size() > kMaxIn) z_.avail_in = kMaxIn;
    for (;;) {
      z_.next_out = out_;
      z_.avail_out = sizeof(out_);
      const int flushing = rest.empty() ? flush : Z_NO_FLUSH;
      const int status = deflate(&z_, flushing);
      if (status == Z_STREAM_ERROR) return ok_ = false;
      const size_t made = sizeof(out_) - z_.avail_out;
      if (made > 0 && !write_(std::string_view(reinterpret_cast<const char*>(out_), made))) return ok_ = false;
      if (z_.avail_in == 0 && !rest.empty()) {
        const size_t n = std::min<size_t>(rest.size(), kMaxIn);
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rest.data()));
        z_.avail_in = static_cast<uInt>(n);
        rest.remove_prefix(n);
        continue;
      }
      if (flushing == Z_FINISH ? status == Z_STREAM_END : (z_.avail_in == 0 && z_.avail_out != 0)) return true;
    }
  }

  static constexpr size_t kMaxIn = size_t{1} << 30;
  Write write_;
  z_stream z_{};
  Bytef out_[1 << 16];
  bool ok_ = false;
};

}  // namespace

trelvanic_writer::Result<std::string> serialize_ontology(const trelvanic_core::Ontology& ontology,
                                                         trelvanic_writer::OutputFormat format,
                                                         const trelvanic_writer::WriteOptions& options) {
  return trelvanic_writer::write_ontology(ontology, format, options);
}

trelvanic_writer::Result<trelvanic_writer::OutputFormat> save_format(
    std::string_view path, std::optional<trelvanic_writer::OutputFormat> format) {
  if (!format) format = trelvanic_writer::output_format_from_path(path);
  if (!format)
    return std::unexpected(
        WriteError::unsupported_format(fmt::format("cannot tell the syntax from the path {}; name it", path)));
  return *format;
}

trelvanic_writer::Result<void> save_ontology(const trelvanic_core::Ontology& ontology, std::string_view path,
                                             std::optional<trelvanic_writer::OutputFormat> format,
                                             const trelvanic_writer::WriteOptions& options) {
  auto syntax = save_format(path, format);
  if (!syntax) return std::unexpected(std::move(syntax.error()));
  if (path.ends_with(".gz")) {
    // Compressed as the pieces come.
    return write_whole(path, [&](Write write) -> trelvanic_writer::Result<void> {
      GzipStream gz(write);
      auto written = trelvanic_writer::write_ontology_to(ontology, *syntax, options,
                                                         [&](std::string_view piece) { return gz.add(piece); });
      if (!written) return written;
      if (!gz.finish()) return std::unexpected(WriteError::unwritable("the compressed text could not be made"));
      return {};
    });
  }
  // Turtle and N-Triples go to the file as they are written, never whole.
  return write_whole(path, [&](Write write) { return trelvanic_writer::write_ontology_to(ontology, *syntax, options, write); });
}

}  // namespace trelvanic_facade
