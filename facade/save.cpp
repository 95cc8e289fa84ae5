#include "facade/save.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <absl/functional/function_ref.h>
#include <fmt/format.h>

#include "parser/gzip.h"

namespace trelvanic_facade {

namespace {

using WriteError = trelvanic_writer::Error;

WriteError io_error(std::string_view path, int err) {
  return WriteError::unwritable(fmt::format("{}: {}", path, std::strerror(err)));
}

using Write = absl::FunctionRef<bool(std::string_view)>;

// Writes to a new file beside `path` what `fill(write)` hands to `write`,
// then renames it over `path`; removes it on any failure (of `fill`, or of
// the file, whose error wins: `write` returns false once it failed).
trelvanic_writer::Result<void> write_whole(std::string_view path,
                                           absl::FunctionRef<trelvanic_writer::Result<void>(Write)> fill) {
  static std::atomic<unsigned> counter{0};
  const std::string target(path);
  const std::string part = fmt::format("{}.part-{}-{}", target, ::getpid(), counter.fetch_add(1));
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
  if (err == 0 && filled && std::rename(part.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0 || !filled) {
    ::unlink(part.c_str());
    if (err != 0) return std::unexpected(io_error(path, err));
    return filled;
  }
  return {};
}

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
    auto text = trelvanic_writer::write_ontology(ontology, *syntax, options);
    if (!text) return std::unexpected(std::move(text).error());
    const std::string packed = trelvanic_parser::gzip_compress(*text);
    return write_whole(path, [&](Write write) -> trelvanic_writer::Result<void> {
      write(packed);
      return {};
    });
  }
  // Turtle and N-Triples go to the file as they are written, never whole.
  return write_whole(path, [&](Write write) { return trelvanic_writer::write_ontology_to(ontology, *syntax, options, write); });
}

}  // namespace trelvanic_facade
