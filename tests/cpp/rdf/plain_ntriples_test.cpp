#include "rdf/plain_ntriples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rdf/turtle_reader.h"

namespace trelvanic_rdf {
inline namespace TRELVANIC_TEST_LOCAL {

// What a read leaves: the error text or the triple count, then every triple
// as ids and every term of the table in id order (so term ids and blank
// labels count, not only the set of triples).
struct Outcome {
  std::string result;
  std::vector<TripleIds> triples;
  std::vector<std::string> terms;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// A graph that already holds terms and a triple, so that a read which
// falls back must leave them exactly as they were.
void prefill(Graph& g) {
  TermTable& t = g.terms();
  g.add(t.blank("n1"), t.iri("http://e.org/p"), t.literal("v", {}, "en"));
}

Outcome outcome_of(const std::expected<ReadStats, Error>& r, const Graph& g) {
  Outcome out;
  out.result = r ? "triples " + std::to_string(r->triples) : "error " + r.error().message;
  out.triples = g.triples();
  for (std::uint32_t id = 1; id < g.terms().size(); ++id) out.terms.push_back(g.terms().display(TermId{id}));
  return out;
}

Outcome read_with(std::string_view doc, bool ntriples, const ReadOptions& options, bool serd_only) {
  Graph g;
  prefill(g);
  return outcome_of(serd_only ? read_turtle_serd(doc, g, options, ntriples) : read_turtle(doc, g, options, ntriples),
                    g);
}

// Each document is read as Turtle and as N-Triples by both roads, which must
// agree on everything; `plain` says whether our reader takes it at all.
TEST(PlainNTriplesTest, BothRoadsGiveTheSameGraph) {
  struct Case {
    const char* name;
    std::string doc;
    bool plain;
  };
  const std::string s = "<http://e.org/s>";
  const std::string p = "<http://e.org/p>";
  const Case cases[] = {
      {"empty", "", true},
      {"comments and blank lines only", "# a\n\n  \t# b\r\n", true},
      {"line ends, tabs, no final newline",
       s + " " + p + "\t<http://e.org/o> .\r\n\n" + s + "\t\t" + p + " <urn:x:o2>.# c\n" + s + " " +
           p + " <http://e.org/o3> .  ",
       true},
      {"literals and escapes",
       s + " " + p + " \"\" .\n" + s + " " + p + " \"a\\tb\\bc\\nd\\re\\ff\\\"g\\'h\\\\i\" .\n" + s + " " +
           p + " \"\\u00e9\\U0001F600\\u0041\" .\n" + s + " " + p + " \"x\"@EN-us .\n" + s + " " + p +
           " \"x\"@en.\n" + s + " " + p +
           " \"1\"^^<http://www.w3.org/2001/XMLSchema#integer>.\n" + s + " " + p +
           " \"x\"^^<http://www.w3.org/2001/XMLSchema#string> .\n" + s + " " + p + " \"x\" .\n" +
           s + " " + p + " \"tab\there # not a comment\" .\n",
       true},
      {"text beyond ASCII",
       "<http://e.org/caf\xC3\xA9> " + p + " \"na\xC3\xAFve \xF0\x9F\x98\x80\"@fr . # \xC3\xA9\n", true},
      {"blank labels",
       "_:x-y_z " + p + " _:1a .\n_:b1 " + p + " _:c2.\n_:x-y_z " + p + " _:b1 .\n_:x-y_z " + p +
           " _:b .\n_:_u " + p + " _:x-y_z .\n",
       true},
      {"long labels", "_:nc237b5f6b91c4e52a9ce9f31dccfdb07b2879 " + p + " _:Z_0123456789-abcdefXYZ.\n", true},
      {"duplicates", s + " " + p + " _:a .\n" + s + " " + p + " _:a .\n", true},
      // The readers' caches key a label or IRI by its length and last
      // bytes: texts alike there stay apart, a text met again (or held by
      // the table before the read, as _:n1) is the same term, and so is
      // one evicted by another and met again.
      {"texts alike in length and last bytes",
       "_:aaaa12345678 " + p + " _:bbbb12345678 .\n_:n1 " + p + " _:aaaa12345678 .\n_:bbbb12345678 " +
           p + " _:n1 .\n<http://e.org/x/same-tail> " + p + " <http://e.org/y/same-tail> .\n" +
           "<http://e.org/y/same-tail> " + p + " <http://e.org/x/same-tail> .\n<http://e.org/p> " + p +
           " <urn:a:p> .\n_:b7 " + p + " _:a7 .\n_:a7 " + p + " _:b7 .\n",
       true},
      // serd keeps B<digit> labels apart from the b<digit> ones it rewrites
      // in Turtle only after it has met one of those.
      {"B label before b label", "_:B1 " + p + " _:c .\n_:b1 " + p + " _:c .\n", true},
      // Turtle: serd refuses the document.
      {"B label after b label", "_:b1 " + p + " _:c .\n_:B1 " + p + " _:c .\n", false},
      // Everything below is read by serd alone.
      {"prefix directive", "@prefix e: <http://e.org/> .\ne:s e:p e:o .\n", false},
      {"prefix after plain lines", s + " " + p + " _:a .\n@prefix e: <http://e.org/> .\ne:s e:p _:a .\n",
       false},
      {"prefixed name", s + " " + p + " e:o .\n", false},
      {"relative IRI", s + " " + p + " <o> .\n", false},
      {"abbreviations", s + " " + p + " <http://e.org/a>, <http://e.org/b> ; a " + p + " .\n", false},
      {"anonymous node", s + " " + p + " [ " + p + " 1 ] .\n", false},
      {"bare number", s + " " + p + " 1 .\n", false},
      {"long string", s + " " + p + " \"\"\"a\nb\"\"\" .\n", false},
      {"single quotes", s + " " + p + " 'a' .\n", false},
      {"statement over two lines", s + " " + p + "\n  <http://e.org/o> .\n", false},
      {"two statements on a line", s + " " + p + " _:a . " + s + " " + p + " _:b .\n", false},
      {"no space between terms", s + p + "<http://e.org/o> .\n", false},
      {"label with a dot", s + " " + p + " _:a.b .\n", false},
      {"long label with a dot", "_:abcdefghijklmnopq.rs " + p + " _:a .\n", false},
      {"long label beyond ASCII", "_:abcdefghijklmnopq\xC3\xA9 " + p + " _:a .\n", false},
      {"IRI escape", "<http://e.org/\\u0073> " + p + " _:a .\n", false},
      {"escaped surrogate", s + " " + p + " \"\\uD800\" .\n", false},
      {"escaped NUL", s + " " + p + " \"a\\u0000b\" .\n", false},
      {"code point out of range", s + " " + p + " \"\\U00110000\" .\n", false},
      {"unknown escape", s + " " + p + " \"\\q\" .\n", false},
      {"lone carriage return", s + " " + p + " _:a .\r" + s + " " + p + " _:b .\r", false},
      {"byte order mark", "\xEF\xBB\xBF" + s + " " + p + " _:a .\n", false},
      {"space in IRI", s + " " + p + " <http://e.org/a b> .\n", false},
      // Stops far into a long IRI and within the last bytes of the text.
      {"brace deep in an IRI", s + " " + p + " <http://e.org/a/long/path/to/{b}> .\n", false},
      {"brace at the very end", s + " " + p + " <u:{> .", false},
      {"quote at the very end", s + " " + p + " \"a\"\"", false},
      {"missing dot", s + " " + p + " _:a .\n" + s + " " + p + " _:b\n" + s + " " + p + " _:c .\n",
       false},
      {"literal subject", "\"a\" " + p + " _:a .\n", false},
      {"dangling language tag", s + " " + p + " \"a\"@en- .\n", false},
  };
  for (const Case& c : cases) {
    for (bool ntriples : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (ntriples ? " (N-Triples)" : " (Turtle)"));
      const ReadOptions options{.source_name = "doc.nt"};
      EXPECT_EQ(read_with(c.doc, ntriples, options, false), read_with(c.doc, ntriples, options, true));
      Graph g;
      prefill(g);
      auto plain = read_plain_ntriples(c.doc, g, options, ntriples);
      ASSERT_TRUE(plain.has_value());
      // The b/B clash is Turtle's alone.
      const bool expect_plain = c.plain || (ntriples && std::string_view(c.name) == "B label after b label");
      EXPECT_EQ(plain->has_value(), expect_plain);
    }
  }
}

// A base IRI changes nothing in a plain document; one serd refuses is
// refused with serd's words.
TEST(PlainNTriplesTest, BaseIriOfTheOptions) {
  const std::string doc = "<http://e.org/s> <http://e.org/p> <http://e.org/o> .\n";
  for (const char* base : {"http://e.org/base/", "file:///tmp/doc.nt", "not a base"}) {
    SCOPED_TRACE(base);
    const ReadOptions options{.base_iri = base, .source_name = "doc.nt"};
    EXPECT_EQ(read_with(doc, false, options, false), read_with(doc, false, options, true));
  }
}

// A cancelled read stops with the error either road gives.
TEST(PlainNTriplesTest, CancelledReadStops) {
  std::string doc;
  for (int i = 0; i < 10000; ++i) doc += "<http://e.org/s> <http://e.org/p> _:b" + std::to_string(i) + " .\n";
  std::atomic<bool> cancel{true};
  const ReadOptions options{.cancel = &cancel};
  EXPECT_EQ(read_with(doc, true, options, false).result, "error cancelled");
  EXPECT_EQ(read_with(doc, true, options, true).result, "error cancelled");
}

// Random edits of a plain document (bytes replaced, dropped or doubled,
// from the characters that matter to either road) read by both roads.
TEST(PlainNTriplesTest, RandomEditsReadTheSameByBothRoads) {
  const std::string base =
      "<http://e.org/s> <http://e.org/p> \"caf\xC3\xA9 \\u00e9\\t\\\"q\\\"\"@en-GB .\n"
      "_:b1 <http://e.org/p> _:c2 . # comment\r\n"
      "<http://e.org/s> <http://e.org/q> \"1\"^^<http://www.w3.org/2001/XMLSchema#integer>.\n"
      "\n_:x-y <urn:x:p>\t_:n0123456789abcdef0123456789 .\n";
  const std::string alphabet = "<>\"\\_:.#@^ \t\r\nbBu0aZ-'{}\xC3\xA9";
  std::uint64_t state = 0x9E3779B97F4A7C15ULL;
  auto next = [&](std::uint64_t n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state >> 33) % n;
  };
  int plain = 0;  // documents our reader took whole
  for (int round = 0; round < 5000; ++round) {
    std::string doc = base;
    for (std::uint64_t edits = 1 + next(3); edits > 0; --edits) {
      const std::size_t at = next(doc.size());
      switch (next(3)) {
        case 0: doc[at] = alphabet[next(alphabet.size())]; break;
        case 1: doc.erase(at, 1); break;
        default: doc.insert(at, 1, doc[at]); break;
      }
    }
    const bool ntriples = next(2) == 0;
    const ReadOptions options{.source_name = "doc.nt"};
    const Outcome fast = read_with(doc, ntriples, options, false);
    const Outcome slow = read_with(doc, ntriples, options, true);
    ASSERT_EQ(fast, slow) << (ntriples ? "N-Triples: " : "Turtle: ") << doc;
    Graph g;
    if (auto r = read_plain_ntriples(doc, g, options, ntriples); r && *r) ++plain;
  }
  // Enough edits leave the document plain for the comparison to test our
  // reader, not only its refusals.
  EXPECT_GT(plain, 500);
}

}  // namespace
}  // namespace trelvanic_rdf

namespace trelvanic_rdf {
inline namespace TRELVANIC_TEST_LOCAL {

// The starts of every line of `doc` but the first.
std::vector<std::size_t> line_starts(std::string_view doc) {
  std::vector<std::size_t> starts;
  for (std::size_t at = doc.find('\n'); at != std::string_view::npos && at + 1 < doc.size();
       at = doc.find('\n', at + 1)) {
    starts.push_back(at + 1);
  }
  return starts;
}

// A read in pieces, then serd's road when the pieces are not plain (as
// `read_turtle` does).
Outcome read_in_pieces(std::string_view doc, bool ntriples, const ReadOptions& options,
                       const std::vector<std::size_t>& starts) {
  Graph g;
  prefill(g);
  auto plain = read_plain_ntriples_in_pieces(doc, g, options, ntriples, starts);
  std::expected<ReadStats, Error> r = ReadStats{};
  if (!plain) {
    r = std::unexpected(plain.error());
  } else if (*plain) {
    r = **plain;
  } else {
    r = read_turtle_serd(doc, g, options, ntriples);
  }
  return outcome_of(r, g);
}

// However a document is cut into pieces (at one line start, at two, at
// every one), the read gives what one pass gives: term ids, blank nodes
// met in several pieces, literal forms, the b/B refusal across pieces and
// the error of a bad line in a later piece with its position in the whole
// document.
TEST(PlainNTriplesPiecesTest, AnyCutReadsAsOnePass) {
  struct Case {
    const char* name;
    std::string doc;
  };
  const std::string p = "<http://e.org/p>";
  const std::string q = "<http://e.org/q>";
  const Case cases[] = {
      {"shared blank nodes and IRIs",
       "_:a " + p + " _:b .\n<http://e.org/s> " + p + " _:a .\n_:b " + q + " <http://e.org/s> .\n_:c " + p +
           " _:a .\n<http://e.org/t> " + q + " _:c .\n_:b " + p + " <http://e.org/t> .\n"},
      {"literals",
       "<http://e.org/s> " + p + " \"a\\tb\\\"c\\u00e9\" .\n<http://e.org/s> " + p + " \"x\"@EN .\n" +
           "<http://e.org/s> " + p + " \"x\"@en .\n<http://e.org/s> " + q + " \"a\\tb\\\"c\\u00e9\" .\n" +
           "<http://e.org/s> " + p + " \"1\"^^<http://e.org/dt> .\n<http://e.org/s> " + p +
           " \"x\"^^<http://www.w3.org/2001/XMLSchema#string> .\n<http://e.org/s> " + p + " \"x\" .\n" +
           "<http://e.org/dt> " + p + " \"1\"^^<http://e.org/dt> .\n"},
      {"CRLF line ends, comments and blank lines",
       "# head\r\n_:a " + p + " _:b .\r\n\r\n_:b " + p + " _:a . # c\r\n\n_:c " + p + " _:a .\r\n"},
      {"b label then B label in a later line",
       "_:b1 " + p + " _:c .\n_:x " + p + " _:c .\n_:B1 " + p + " _:c .\n"},
      {"B label then b label", "_:B1 " + p + " _:c .\n_:x " + p + " _:c .\n_:b1 " + p + " _:c .\n"},
      {"error in a later line",
       "_:a " + p + " _:b .\n_:b " + p + " _:c .\n_:c " + p + " _:d .\n_:d " + p + " _:e\n_:e " + p +
           " _:a .\n"},
      {"directive in a later line", "_:a " + p + " _:b .\n_:b " + p + " _:c .\n@prefix e: <http://e.org/> .\n" +
                                        "e:s e:p _:a .\n"},
      // Bad bytes are found by the pieces' checks, wherever the cut.
      {"NUL byte in a later line", "_:a " + p + " _:b .\n_:b " + p + " \"x" + std::string(1, '\0') + "y\" .\n_:c " + p +
                                       " _:a .\n"},
      {"invalid UTF-8 in a later line", "_:a " + p + " _:b .\n_:b " + p + " _:c .\n_:c " + p + " \"caf\xC3\" .\n"},
      {"invalid UTF-8 before a NUL byte", "_:a " + p + " \"\xFF\" .\n_:b " + p + " _:c .\n_:c " + p + " _:a . #" +
                                              std::string(1, '\0') + "\n"},
      {"sequence cut by a line feed", "_:a " + p + " _:b .\n_:b " + p + " _:c . # \xE2\x82\n_:c " + p + " _:a .\n"},
      {"directive, then a NUL byte in a later line",
       "@prefix e: <http://e.org/> .\ne:s e:p _:a .\n_:a " + p + " _:b .\n_:b " + p + " \"" + std::string(1, '\0') +
           "\" .\n"},
  };
  const ReadOptions options{.source_name = "doc.nt"};
  for (const Case& c : cases) {
    const std::vector<std::size_t> lines = line_starts(c.doc);
    std::vector<std::vector<std::size_t>> cuts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      cuts.push_back({0, lines[i]});
      for (std::size_t j = i + 1; j < lines.size(); ++j) cuts.push_back({0, lines[i], lines[j]});
    }
    cuts.push_back({0});
    cuts.back().insert(cuts.back().end(), lines.begin(), lines.end());
    for (bool ntriples : {false, true}) {
      const Outcome one_pass = read_with(c.doc, ntriples, options, false);
      for (const auto& starts : cuts) {
        std::string trace = std::string(c.name) + (ntriples ? " (N-Triples), starts" : " (Turtle), starts");
        for (std::size_t s : starts) trace += " " + std::to_string(s);
        SCOPED_TRACE(trace);
        EXPECT_EQ(read_in_pieces(c.doc, ntriples, options, starts), one_pass);
      }
    }
  }
  // The statement left open on line 4 is reported where it stands in the
  // whole document (at the start of line 5), not in its piece.
  EXPECT_TRUE(read_in_pieces(cases[5].doc, true, options, {0, line_starts(cases[5].doc)[2]})
                  .result.starts_with("error doc.nt:5:"));
}

TEST(PlainNTriplesPiecesTest, PiecesStartAtLineStarts) {
  std::string doc;
  for (int i = 0; i < 100; ++i) doc += "_:n" + std::to_string(i) + " <http://e.org/p> _:m .\r\n";
  using Starts = std::vector<std::size_t>;
  // Short texts, long lines and a text without line feeds stay whole or
  // make fewer pieces.
  EXPECT_EQ(plain_piece_starts(doc, 4, doc.size()), Starts{0});
  EXPECT_EQ(plain_piece_starts(doc, 1, 1), Starts{0});
  EXPECT_EQ(plain_piece_starts(std::string(1000, ' '), 4, 10), Starts{0});
  EXPECT_EQ(plain_piece_starts("a\nb\n", 4, 1), (Starts{0, 2}));
  for (std::size_t pieces : {2, 3, 4, 7}) {
    const Starts starts = plain_piece_starts(doc, pieces, 100);
    SCOPED_TRACE(pieces);
    EXPECT_EQ(starts.size(), pieces);
    EXPECT_EQ(starts.front(), 0u);
    for (std::size_t i = 1; i < starts.size(); ++i) {
      EXPECT_GT(starts[i], starts[i - 1]);
      EXPECT_EQ(doc[starts[i] - 1], '\n');
      // Near equal shares: each piece within one line of its share.
      EXPECT_LT(starts[i] - doc.size() / pieces * i, 30u);
    }
  }
}

// A plain document of a little over a MiB (about 17,000 triples) over
// IRIs, blank nodes and literals of every form.
std::string large_document() {
  std::string doc;
  std::uint64_t state = 12345;
  auto next = [&](std::uint64_t n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state >> 33) % n;
  };
  while (doc.size() < (std::size_t{1} << 20) + 100) {
    const std::string s = next(2) == 0 ? "_:n" + std::to_string(next(5000))
                                       : "<http://e.org/i" + std::to_string(next(5000)) + ">";
    const std::string p = "<http://e.org/p" + std::to_string(next(20)) + ">";
    std::string o;
    switch (next(5)) {
      case 0: o = "_:n" + std::to_string(next(5000)); break;
      case 1: o = "<http://e.org/i" + std::to_string(next(5000)) + ">"; break;
      case 2: o = "\"v" + std::to_string(next(3000)) + "\\n\"@en-GB"; break;
      case 3: o = "\"" + std::to_string(next(3000)) + "\"^^<http://www.w3.org/2001/XMLSchema#integer>"; break;
      default: o = "\"caf\xC3\xA9 " + std::to_string(next(3000)) + "\""; break;
    }
    doc += s + " " + p + " " + o + " .\n";
  }
  return doc;
}

// A document large enough to be read on several threads by the default
// road gives serd's graph.
TEST(PlainNTriplesPiecesTest, LargeDocumentReadsAsSerdDoes) {
  const std::string doc = large_document();
  for (bool ntriples : {false, true}) {
    SCOPED_TRACE(ntriples ? "N-Triples" : "Turtle");
    const ReadOptions options{.source_name = "doc.nt"};
    EXPECT_EQ(read_with(doc, ntriples, options, false), read_with(doc, ntriples, options, true));
  }
  // A bad byte in a piece another thread checks (an invalid sequence in the
  // last quarter; then also a NUL byte after it in the third, which comes
  // first) gives the error of the whole text's check and leaves the graph.
  const std::size_t quarter = doc.size() / 4;
  std::string bad = doc;
  bad.replace(bad.find("caf\xC3\xA9", 3 * quarter), 5, "caf\xC3(");
  std::string worse = bad;
  worse[worse.find('>', 2 * quarter)] = '\0';
  for (const std::string* text : {&bad, &worse}) {
    const ReadOptions options{.source_name = "doc.nt"};
    const Outcome fast = read_with(*text, true, options, false);
    EXPECT_EQ(fast, read_with(*text, true, options, true));
    EXPECT_TRUE(fast.result.ends_with(text == &bad ? "invalid UTF-8 sequence" : "NUL byte in input")) << fast.result;
  }
}

// The caller's thread count: a large document is read in as many pieces as
// it tells (1: in one pass) and its graph's indexes are built on a second
// thread only when it tells more than one; the graph is the same.
TEST(PlainNTriplesPiecesTest, ReadOnTheThreadsTheCallerTells) {
  const std::string doc = large_document();
  Graph one;
  ASSERT_TRUE(read_rdf(doc, RdfSyntax::NTriples, one, ReadOptions{.threads = 1}));
  const struct {
    std::size_t threads;
    std::size_t pieces;
    std::size_t index_threads;
  } cases[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.threads);
    Graph g;
    auto stats = read_rdf(doc, RdfSyntax::NTriples, g, ReadOptions{.threads = c.threads});
    ASSERT_TRUE(stats) << stats.error().message;
    EXPECT_EQ(stats->pieces, c.pieces);
    EXPECT_EQ(g.index_threads(), c.index_threads);
    EXPECT_EQ(g.triples(), one.triples());
    EXPECT_EQ(g.terms().size(), one.terms().size());
  }
}

}  // namespace
}  // namespace trelvanic_rdf
