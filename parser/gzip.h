// Parser: gzip-compressed ontology documents: a file or a text whose first
// bytes are the gzip magic number is read as what it inflates to;
// `gzip_compress` makes such a text.
//
// Inflating stops as soon as the output passes the size limit, so a small
// file that inflates to gigabytes (a "gzip bomb") costs no more memory than
// the limit allows. Concatenated gzip members inflate one after another, as
// `gzip -d` reads them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "parser/error.h"
#include "parser/read.h"

namespace trelvanic_parser {

// Whether `head` opens with the gzip magic number (0x1f 0x8b).
[[nodiscard]] bool is_gzip(std::string_view head);

// Inflates the gzip data of `source` to its end. More than `max_bytes` of
// output is `Parse` "input size {} exceeds limit of {} bytes" (the count
// shown is `max_bytes` + 1, where inflating stops); damaged or truncated
// data is `Parse` "invalid gzip data: {}" with zlib's text.
[[nodiscard]] Result<std::string> gunzip_at_most(ByteSource& source, uint64_t max_bytes);

// `text` as one gzip member (for writers of ".gz" files).
[[nodiscard]] std::string gzip_compress(std::string_view text);

// `name` without a final ".gz", for detection by extension.
[[nodiscard]] std::string_view without_gz_suffix(std::string_view name);

}  // namespace trelvanic_parser
