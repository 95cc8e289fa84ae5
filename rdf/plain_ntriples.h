// RDF: reading documents in plain N-Triples form without serd.
//
// Most large Turtle and N-Triples inputs are written by tools one statement
// a line: `subject predicate object .` with absolute IRIs in <>, blank-node
// labels and quoted literals (escapes, language tags, datatypes), between
// comments and blank lines. `read_plain_ntriples` reads such a document
// straight into the graph's term table. At the first thing outside that form
// (a directive, a prefixed name, a relative IRI, a Turtle abbreviation, a
// statement over several lines or several on one line, an IRI escape, any
// error) it takes back what it added and answers "not plain": the caller
// then reads the whole document with serd, so that messages, positions and
// limits stay serd's.
//
// A plain document gives exactly what serd's road gives: the same triples,
// with terms interned in the same order (so the same term ids) and the same
// blank-node labels. In Turtle, serd writes a document label b<digit>... as
// B<digit>... to keep it apart from the labels it makes for [] and ( ), and
// refuses a later B<digit>... label; the same is done here (the refusal by
// answering "not plain").
//
// A large text is read in pieces on several threads (see
// `plain_piece_starts`), with exactly the result of one pass: each piece
// after the first is read into terms and triples of its own, and the pieces
// are joined in document order, so term ids, the triples' order, blank-node
// identity across pieces and the b/B refusal are those of one pass. A piece
// whose thread has not started by the time the calling thread gets to it is
// read on by the calling thread. When any piece is not plain, the whole
// text is read again in one pass, which gives the answer above.
//
// The text is checked first, with the errors of `check_text` (reader.h). A
// text read in pieces is checked piece by piece, each piece by whoever
// reads it, before it is read: every piece begins just past a line feed,
// which no multi-byte sequence holds, so the pieces are clean exactly when
// the text is. Only when a piece is not clean, or went unchecked, is the
// whole text checked again on the calling thread for the error. A text the
// answer leaves to serd has passed the check.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "rdf/error.h"
#include "rdf/graph.h"
#include "rdf/reader.h"

namespace trelvanic_rdf {

// The value of one hexadecimal digit (either case), or -1 for any other
// character.
[[nodiscard]] constexpr int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The statistics of the read, nothing when the document is not plain (the
// graph is then as it was), or the error of the text's check or the
// "cancelled" error.
// Reads in pieces when the text is large enough and the caller's count
// (ReadOptions::threads; 0: up to four of the usable cores) allows more than
// one, else in one pass; the statistics say how many pieces.
[[nodiscard]] std::expected<std::optional<ReadStats>, Error> read_plain_ntriples(
    std::string_view text, Graph& graph, const ReadOptions& options, bool ntriples);

// Where the pieces of a text begin: 0, then line starts (just past a line
// feed) near equal shares of the text, as many pieces as `pieces` and
// `min_piece_bytes` allow (fewer when lines are long; one for a short text).
[[nodiscard]] std::vector<std::size_t> plain_piece_starts(std::string_view text, std::size_t pieces,
                                                          std::size_t min_piece_bytes);

// Reads the pieces beginning at `starts` (0 first, then increasing line
// starts) each on its own thread, the first on the calling one. Same
// result as one pass whatever the starts.
[[nodiscard]] std::expected<std::optional<ReadStats>, Error> read_plain_ntriples_in_pieces(
    std::string_view text, Graph& graph, const ReadOptions& options, bool ntriples,
    std::span<const std::size_t> starts);

}  // namespace trelvanic_rdf
