#include "facade/save.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

#include "parser/gzip.h"

namespace trelvanic_facade {

namespace {

using WriteError = trelvanic_writer::Error;

WriteError io_error(std::string_view path, int err) {
  return WriteError::unwritable(fmt::format("{}: {}", path, std::strerror(err)));
}

// Writes `bytes` to a new file beside `path`, then renames it over `path`.
trelvanic_writer::Result<void> write_whole(std::string_view path, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  const std::string target(path);
  const std::string part = fmt::format("{}.part-{}-{}", target, ::getpid(), counter.fetch_add(1));
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return std::unexpected(io_error(path, errno));
  int err = 0;
  for (std::size_t done = 0; done < bytes.size() && err == 0;) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno != EINTR) err = errno;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && std::rename(part.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(part.c_str());
    return std::unexpected(io_error(path, err));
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
  auto text = trelvanic_writer::write_ontology(ontology, *syntax, options);
  if (!text) return std::unexpected(std::move(text).error());
  if (path.ends_with(".gz")) return write_whole(path, trelvanic_parser::gzip_compress(*text));
  return write_whole(path, *text);
}

}  // namespace trelvanic_facade
