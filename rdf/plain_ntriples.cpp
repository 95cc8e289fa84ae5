#include "rdf/plain_ntriples.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <absl/container/flat_hash_map.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "owl/iri_resolve.h"
#include "owl/text_hash.h"
#include "text/utf8.h"
#include "rdf/detail/term_cache.h"
#include "threads/cores.h"

namespace trelvanic_rdf {

namespace {

// The first byte of [begin, end) that is one of `Stops` or, where
// `Controls`, a control byte or space (up to 0x20); `end` when there is none.
// The bytes up to `limit` (not before `end`) may be read: with SSE2 the scan
// takes sixteen bytes at a time, and a last step short of sixteen still
// loads sixteen when `limit` allows and ignores the bytes from `end` on.
// Inlined into each reader: a call costs as much as a short scan.
template <bool Controls, char... Stops>
[[gnu::always_inline]] inline const char* find_stop(const char* begin, const char* end, const char* limit) {
#if defined(__SSE2__)
  const auto hits = [](const char* at) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(x, _mm_set1_epi8(Stops)))), ...);
    if constexpr (Controls) {
      // x <= 0x20 (unsigned) where the smaller of x and 0x20 is x.
      hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(0x20)), x));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  };
  while (end - begin >= 16) {
    const unsigned mask = hits(begin);
    if (mask != 0) return begin + __builtin_ctz(mask);
    begin += 16;
  }
  if (begin != end && limit - begin >= 16) {
    const unsigned mask = hits(begin) & ((1u << (end - begin)) - 1);
    return mask != 0 ? begin + __builtin_ctz(mask) : end;
  }
#else
  (void)limit;
#endif
  for (; begin != end; ++begin) {
    const char c = *begin;
    if ((Controls && static_cast<unsigned char>(c) <= 0x20) || ((c == Stops) || ...)) return begin;
  }
  return end;
}

// What ends the plain run of an IRI reference (the closing '>' among them)
// and of a short string (the closing '"' among them).
constexpr auto find_iri_stop = find_stop<true, '<', '>', '"', '{', '}', '|', '^', '`', '\\'>;
constexpr auto find_string_stop = find_stop<false, '"', '\\', '\n', '\r'>;
constexpr auto find_iri_end = find_stop<false, '>'>;

// Bytes of the blank-node labels read here: letters, digits, '_' and '-'.
constexpr std::array<bool, 256> make_label_chars() {
  std::array<bool, 256> chars{};
  for (int c = 0; c < 256; ++c) {
    chars[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
  }
  return chars;
}
constexpr std::array<bool, 256> kLabelChars = make_label_chars();

bool is_label_char(char c) { return kLabelChars[static_cast<unsigned char>(c)]; }

// The first byte of [begin, end) that is not a letter, digit, '_' or '-'
// (`end` when there is none). With SSE2, sixteen bytes at a time: signed
// comparisons take every byte from 0x80 up for a non-letter.
[[gnu::always_inline]] inline const char* find_label_end(const char* begin, const char* end) {
#if defined(__SSE2__)
  const auto between = [](__m128i x, char lo, char hi) {
    return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(lo - 1))),
                         _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(hi + 1))));
  };
  while (end - begin >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
    const __m128i letter = between(_mm_or_si128(x, _mm_set1_epi8(0x20)), 'a', 'z');
    const __m128i label = _mm_or_si128(
        _mm_or_si128(letter, between(x, '0', '9')),
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('_')), _mm_cmpeq_epi8(x, _mm_set1_epi8('-'))));
    const auto mask = ~static_cast<unsigned>(_mm_movemask_epi8(label)) & 0xFFFFu;
    if (mask != 0) return begin + __builtin_ctz(mask);
    begin += 16;
  }
#endif
  while (begin != end && is_label_char(*begin)) ++begin;
  return begin;
}

constexpr bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A literal's object as read: the lexical form, then either a language tag
// or a datatype (an empty tag, an id 0).
struct LiteralParts {
  std::string_view lexical;
  std::string_view lang;
  TermId datatype;
};

// Where the reader of the whole text (or of its first piece) puts what it
// reads: straight into the graph and its table.
class GraphOut {
 public:
  using Terms = TermTable;
  explicit GraphOut(Graph& graph) : graph_(graph) {}
  TermTable& terms() { return graph_.terms(); }
  void add(TermId s, TermId p, TermId o) { graph_.add(s, p, o); }

 private:
  Graph& graph_;
};

// The terms and triples of a later piece of the text, read on a thread of
// its own. Ids are local to the piece, handed out in the order the piece
// first meets its terms, as the graph's table would; joining the pieces in
// document order then interns each piece's terms into the table in that
// order. Texts point into the document, or into the piece's own store when
// the reader made them (decoded escapes, rewritten labels). Literals are
// kept as written (tag case, xsd:string): the table makes them one term.
class PieceOut {
 public:
  using Terms = PieceOut;
  // `hash` is the text hash of `text`, for the join.
  struct Record {
    std::string_view text;
    std::string_view lang;
    std::size_t hash;
    TermId datatype;
    TermKind kind;
  };

  PieceOut(std::string_view document, std::size_t piece_bytes) : document_(document) {
    // The triples as `read_rdf` sizes the graph. A piece of a large
    // document commonly meets a term new to it every 160 bytes or so, about
    // 40% of them IRIs, 40% blank nodes and the rest literals: the tables
    // are sized for that, since one that grows on the piece's thread copies
    // what it holds and leaves its old storage behind.
    triples_.reserve(piece_bytes / 128);
    records_.reserve(piece_bytes / 128);
    iris_.reserve(piece_bytes / 320);
    blanks_.reserve(piece_bytes / 320);
    literals_.reserve(piece_bytes / 640);
    records_.push_back({});
  }
  PieceOut& terms() { return *this; }
  void add(TermId s, TermId p, TermId o) { triples_.push_back(TripleIds{s, p, o}); }

  TermId iri(std::string_view text) { return intern(iris_, TermKind::Iri, text); }
  TermId blank(std::string_view label) { return intern(blanks_, TermKind::Blank, label); }
  TermId literal(std::string_view lexical, TermId datatype, std::string_view lang) {
    const std::size_t hash = trelvanic_owl::text_hash(lexical);
    return literals_
        .lazy_emplace(HashedLiteralKey{LiteralKey{lexical, datatype.value, lang}, hash},
                      [&](const auto& construct) {
                        const std::string_view kept = keep(lexical);
                        const std::string_view kept_lang = keep(lang);
                        construct(LiteralKey{kept, datatype.value, kept_lang},
                                  add_record(Record{kept, kept_lang, hash, datatype, TermKind::Literal}));
                      })
        ->second;
  }
  [[nodiscard]] std::string_view text(TermId id) const { return records_[id.value].text; }
  [[nodiscard]] const std::vector<Record>& records() const { return records_; }
  [[nodiscard]] const std::vector<TripleIds>& triples() const { return triples_; }

 private:
  using LiteralKey = detail::LiteralKey;
  using HashedLiteralKey = detail::HashedLiteralKey;
  using TextMap = absl::flat_hash_map<std::string_view, TermId, detail::TextHash, detail::TextEq>;

  TermId intern(TextMap& map, TermKind kind, std::string_view text) {
    const std::size_t hash = trelvanic_owl::text_hash(text);
    return map
        .lazy_emplace(detail::HashedText{text, hash},
                      [&](const auto& construct) {
                        const std::string_view kept = keep(text);
                        construct(kept, add_record(Record{kept, {}, hash, {}, kind}));
                      })
        ->second;
  }

  TermId add_record(const Record& record) {
    const TermId id{static_cast<std::uint32_t>(records_.size())};
    records_.push_back(record);
    return id;
  }

  // `text` itself when it lies in the document, else a copy that lives as
  // long as the piece.
  std::string_view keep(std::string_view text) {
    if (text.empty()) return {};  // a literal's absent tag: nothing to keep
    const std::less_equal<const char*> le;
    if (le(document_.data(), text.data()) && le(text.data() + text.size(), document_.data() + document_.size())) {
      return text;
    }
    return made_.emplace_back(text);
  }

  std::string_view document_;
  std::vector<Record> records_;
  std::vector<TripleIds> triples_;
  TextMap iris_;
  TextMap blanks_;
  absl::flat_hash_map<LiteralKey, TermId, detail::LiteralHash, detail::LiteralEq> literals_;
  std::deque<std::string> made_;
};

// One pass over the text. Every read_ function returns false where the text
// leaves the plain form; the caller then takes back what was added. `stop`,
// when given, ends the read (as not plain) once another piece's reader has
// given up.
template <class Out>
class PlainReader {
 public:
  PlainReader(std::string_view text, Out& out, bool ntriples, const ReadOptions& options,
              const std::atomic<bool>* stop = nullptr)
      : p_(text.data()), end_(text.data() + text.size()), out_(out), terms_(out.terms()),
        turtle_(!ntriples), cancelled_(options.cancel), stop_(stop) {}

  // ntriplesDoc: statements one a line, between blank and comment lines.
  bool read_ntriples_doc() {
    for (;;) {
      skip_blanks();
      if (p_ == end_) return true;
      if (*p_ == '#' || *p_ == '\n' || *p_ == '\r') {
        if (!read_line_end()) return false;
        continue;
      }
      if (cancelled_()) {
        cancelled = true;
        return false;
      }
      if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) return false;
      if (!read_triple() || !read_line_end()) return false;
      ++stats.triples;
    }
  }

  ReadStats stats;
  bool cancelled = false;
  // Turtle: whether a label b<digit>... (rewritten) or B<digit>... was met.
  bool seen_generated_form = false;
  bool seen_upper_form = false;

 private:
  // triple: subject predicate object '.', the terms interned in the order
  // serd's road interns them (subject, predicate, datatype, object).
  bool read_triple() {
    TermId s;
    if (*p_ == '<') {
      if (!read_iriref(s)) return false;
    } else if (!read_blank_node_label(s)) {
      return false;
    }
    if (!skip_separator() || p_ == end_ || *p_ != '<') return false;
    TermId p;
    if (!read_iriref(p)) return false;
    if (!skip_separator() || p_ == end_) return false;
    TermId o;
    if (*p_ == '<') {
      if (!read_iriref(o)) return false;
    } else if (*p_ == '"') {
      LiteralParts lit;
      if (!read_literal(lit)) return false;
      o = terms_.literal(lit.lexical, lit.datatype, lit.lang);
    } else if (!read_blank_node_label(o)) {
      return false;
    }
    skip_blanks();
    if (p_ == end_ || *p_ != '.') return false;
    ++p_;
    out_.add(s, p, o);
    return true;
  }

  // IRIREF: '<' absolute IRI '>', without escapes, interned. The cache
  // holds only IRIs read here before, so a text it holds needs no check:
  // the first '>' ends it, and only a text new to the cache is checked for
  // a byte that would have ended it sooner.
  bool read_iriref(TermId& id) {
    const char* start = ++p_;
    const char* close = find_iri_end(start, end_, end_);
    if (close == end_) return false;
    const std::string_view iri(start, static_cast<std::size_t>(close - start));
    id = iris_.find(iri);
    if (!id) {
      if (find_iri_stop(start, close, end_) != close || !trelvanic_owl::has_iri_scheme(iri)) return false;
      id = iris_.intern(iri);
    }
    p_ = close + 1;
    return true;
  }

  // BLANK_NODE_LABEL: '_:' then letters, digits, '_' and '-' (not first).
  // Labels with '.' or other characters are left to serd.
  bool read_blank_node_label(TermId& id) {
    if (end_ - p_ < 3 || p_[0] != '_' || p_[1] != ':') return false;
    p_ += 2;
    const char* start = p_;
    if (*p_ == '-' || !is_label_char(*p_)) return false;
    p_ = find_label_end(p_, end_);
    const std::string_view label(start, static_cast<std::size_t>(p_ - start));
    if (turtle_ && label.size() > 1 && is_digit(label[1])) {
      if (label[0] == 'b') {
        seen_generated_form = true;
        scratch_.assign(label);
        scratch_[0] = 'B';
        id = blanks_.intern(scratch_);
        return true;
      }
      if (label[0] == 'B') {
        if (seen_generated_form) return false;
        seen_upper_form = true;
      }
    }
    id = blanks_.intern(label);
    return true;
  }

  // literal: STRING_LITERAL_QUOTE, then LANGTAG or '^^' IRIREF.
  bool read_literal(LiteralParts& lit) {
    const char* start = ++p_;
    p_ = find_string_stop(start, end_, end_);
    if (p_ == end_) return false;
    if (*p_ == '"') {
      lit.lexical = std::string_view(start, static_cast<std::size_t>(p_ - start));
    } else {
      if (*p_ != '\\') return false;
      literal_.assign(start, p_);
      if (!read_escaped_rest(literal_)) return false;
      lit.lexical = literal_;
    }
    ++p_;  // the closing quote
    if (p_ == end_) return true;
    if (*p_ == '@') return read_langtag(lit.lang);
    if (*p_ == '^') {
      if (end_ - p_ < 3 || p_[1] != '^' || p_[2] != '<') return false;
      ++p_;
      ++p_;
      return read_iriref(lit.datatype);
    }
    return true;
  }

  // The rest of a short string from its first backslash: ECHAR and UCHAR
  // decoded into `out`, up to the closing quote.
  bool read_escaped_rest(std::string& out) {
    while (p_ != end_) {
      const char c = *p_;
      if (c == '"') return true;
      if (c == '\n' || c == '\r') return false;
      if (c != '\\') {
        out += c;
        ++p_;
        continue;
      }
      if (end_ - p_ < 2) return false;
      const char e = p_[1];
      p_ += 2;
      switch (e) {
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 'f': out += '\f'; break;
        case '"': out += '"'; break;
        case '\'': out += '\''; break;
        case '\\': out += '\\'; break;
        case 'u':
        case 'U':
          if (!read_uchar(e == 'u' ? 4 : 8, out)) return false;
          break;
        default: return false;
      }
    }
    return false;
  }

  // UCHAR after its 'u' or 'U': a code point of a character. NUL,
  // surrogates and code points past U+10FFFF are left to serd.
  bool read_uchar(int digits, std::string& out) {
    if (end_ - p_ < digits) return false;
    char32_t code = 0;
    for (int i = 0; i < digits; ++i) {
      const int v = hex_value(p_[i]);
      if (v < 0) return false;
      code = code * 16 + static_cast<char32_t>(v);
    }
    p_ += digits;
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
    trelvanic_text::append_utf8(out, code);
    return true;
  }

  // LANGTAG: '@' letters, then groups of '-' and letters or digits.
  bool read_langtag(std::string_view& lang) {
    const char* start = ++p_;
    if (p_ == end_ || !is_alpha(*p_)) return false;
    while (p_ != end_ && is_alpha(*p_)) ++p_;
    while (p_ != end_ && *p_ == '-') {
      ++p_;
      const char* group = p_;
      while (p_ != end_ && (is_alpha(*p_) || is_digit(*p_))) ++p_;
      if (p_ == group) return false;
    }
    lang = std::string_view(start, static_cast<std::size_t>(p_ - start));
    return true;
  }

  static bool is_blank(char c) { return c == ' ' || c == '\t'; }

  void skip_blanks() {
    while (p_ != end_ && is_blank(*p_)) ++p_;
  }

  // Spaces or tabs, at least one, between two terms. Most documents put a
  // single space there, before a term.
  bool skip_separator() {
    if (p_ == end_ || !is_blank(*p_)) return false;
    ++p_;
    skip_blanks();
    return true;
  }

  // The end of a line: blanks, an optional comment, then a line feed
  // (after an optional carriage return) or the end of the text.
  bool read_line_end() {
    skip_blanks();
    if (p_ != end_ && *p_ == '#') {
      while (p_ != end_ && *p_ != '\n' && *p_ != '\r') ++p_;
    }
    if (p_ == end_) return true;
    if (*p_ == '\r') ++p_;
    if (p_ == end_) return true;
    if (*p_ != '\n') return false;
    ++p_;
    return true;
  }

  using Terms = typename Out::Terms;

  const char* p_;
  const char* end_;
  Out& out_;
  Terms& terms_;
  detail::TermCache<Terms, &Terms::iri> iris_{terms_};
  detail::TermCache<Terms, &Terms::blank> blanks_{terms_};
  bool turtle_;
  CancelCheck cancelled_;
  const std::atomic<bool>* stop_;
  std::string scratch_;
  std::string literal_;
};

// The reader of one piece after the first, on its own thread. The piece is
// read by whoever claims it first: its thread, or the calling thread when it
// gets there before the thread has started (on a busy machine).
struct Piece {
  Piece(std::string_view document, std::string_view piece_text)
      : text(piece_text), out(document, piece_text.size()) {}

  bool claim() { return !claimed.exchange(true, std::memory_order_acq_rel); }

  // On the piece's thread: the piece's bytes are checked, then read.
  void read_if_unclaimed(const ReadOptions& options, bool ntriples, std::atomic<bool>& stop) {
    if (!claim()) return;
    clean = !trelvanic_text::find_nul_or_invalid_utf8(text);
    if (!clean) {
      stop.store(true, std::memory_order_relaxed);
      done.store(true, std::memory_order_release);
      done.notify_one();
      return;
    }
    try {
      PlainReader reader(text, out, ntriples, options, &stop);
      plain = reader.read_ntriples_doc();
      cancelled = reader.cancelled;
      seen_generated_form = reader.seen_generated_form;
      seen_upper_form = reader.seen_upper_form;
      stats = reader.stats;
    } catch (...) {
      // Out of memory: the one pass reports it.
      plain = false;
    }
    if (!plain) stop.store(true, std::memory_order_relaxed);
    done.store(true, std::memory_order_release);
    done.notify_one();
  }

  std::string_view text;
  PieceOut out;
  ReadStats stats;
  bool clean = false;  // no NUL byte and no invalid UTF-8 sequence
  bool plain = false;
  bool cancelled = false;
  bool seen_generated_form = false;
  bool seen_upper_form = false;
  std::atomic<bool> claimed{false};
  std::atomic<bool> done{false};
};

// Interns a piece's terms into the table in the piece's order and appends
// its triples with the table's ids.
void join_piece(const Piece& piece, Graph& graph, std::vector<TermId>& ids) {
  TermTable& terms = graph.terms();
  const std::vector<PieceOut::Record>& records = piece.out.records();
  ids.assign(records.size(), TermId{});
  for (std::size_t i = 1; i < records.size(); ++i) {
    const PieceOut::Record& r = records[i];
    switch (r.kind) {
      case TermKind::Iri: ids[i] = terms.iri(r.text, r.hash); break;
      case TermKind::Blank: ids[i] = terms.blank(r.text, r.hash); break;
      case TermKind::Literal: ids[i] = terms.literal(r.text, r.hash, ids[r.datatype.value], r.lang); break;
    }
  }
  for (const TripleIds& t : piece.out.triples()) {
    graph.add(ids[t.subject.value], ids[t.predicate.value], ids[t.object.value]);
  }
}

std::expected<std::optional<ReadStats>, Error> read_in_one_pass(std::string_view text, Graph& graph,
                                                                const ReadOptions& options,
                                                                bool ntriples) {
  const std::size_t triples_before = graph.size();
  const std::size_t terms_before = graph.terms().size();
  GraphOut out(graph);
  PlainReader reader(text, out, ntriples, options);
  if (reader.read_ntriples_doc()) return reader.stats;
  graph.truncate(triples_before, terms_before);
  if (reader.cancelled) return make_error(ErrorKind::Internal, kCancelledText);
  return std::nullopt;
}

// Pieces below this size are not worth a thread.
constexpr std::size_t kMinPieceBytes = std::size_t{256} << 10;
constexpr std::size_t kMaxPieces = 4;

}  // namespace

std::vector<std::size_t> plain_piece_starts(std::string_view text, std::size_t pieces,
                                            std::size_t min_piece_bytes) {
  std::vector<std::size_t> starts{0};
  const std::size_t n = std::min(pieces, text.size() / std::max<std::size_t>(min_piece_bytes, 1));
  for (std::size_t i = 1; i < n; ++i) {
    const std::size_t target = std::max(text.size() / n * i, starts.back() + 1);
    if (target > text.size()) break;
    const std::size_t feed = text.find('\n', target - 1);
    if (feed == std::string_view::npos || feed + 1 >= text.size()) break;
    if (feed + 1 > starts.back()) starts.push_back(feed + 1);
  }
  return starts;
}

std::expected<std::optional<ReadStats>, Error> read_plain_ntriples_in_pieces(
    std::string_view text, Graph& graph, const ReadOptions& options, bool ntriples,
    std::span<const std::size_t> starts) {
  if (starts.size() < 2) {
    if (auto ok = check_text(text, options); !ok) return std::unexpected(std::move(ok.error()));
    return read_in_one_pass(text, graph, options, ntriples);
  }
  const std::size_t triples_before = graph.size();
  const std::size_t terms_before = graph.terms().size();
  const auto piece_text = [&](std::size_t i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
    return text.substr(starts[i], end - starts[i]);
  };

  std::vector<std::unique_ptr<Piece>> pieces;
  for (std::size_t i = 1; i < starts.size(); ++i) pieces.push_back(std::make_unique<Piece>(text, piece_text(i)));
  std::atomic<bool> stop{false};
  bool plain = true;
  bool cancelled = false;
  // Whether each piece read on the calling thread passed its check; one
  // that fails ends the read like a piece that is not plain.
  bool checked_clean = true;
  ReadStats stats;
  {
    std::vector<std::jthread> threads;
    // Leaving the block stops the pieces' readers before the threads are
    // joined (the read has ended, or has failed and is read again).
    struct StopOnExit {
      std::atomic<bool>& stop;
      ~StopOnExit() { stop.store(true, std::memory_order_relaxed); }
    };
    threads.reserve(pieces.size());
    StopOnExit stop_on_exit{stop};
    try {
      for (auto& piece : pieces) {
        threads.emplace_back(
            [&piece, &options, ntriples, &stop] { piece->read_if_unclaimed(options, ntriples, stop); });
      }
    } catch (const std::system_error&) {
      // Fewer threads: the calling thread reads the pieces left.
    }
    // The calling thread reads the first piece into the graph, then takes
    // the pieces in order: one no thread has claimed it reads on, one a
    // thread has read it joins.
    GraphOut out(graph);
    bool seen_generated_form = false;
    std::vector<TermId> ids;
    for (std::size_t i = 0; i < starts.size() && plain && !cancelled; ++i) {
      Piece* piece = i == 0 ? nullptr : pieces[i - 1].get();
      if (piece == nullptr || piece->claim()) {
        if (trelvanic_text::find_nul_or_invalid_utf8(piece_text(i))) {
          checked_clean = plain = false;
          break;
        }
        if (piece != nullptr) piece->clean = true;
        PlainReader reader(piece_text(i), out, ntriples, options, &stop);
        reader.seen_generated_form = seen_generated_form;
        plain = reader.read_ntriples_doc();
        cancelled = reader.cancelled;
        seen_generated_form = reader.seen_generated_form;
        stats.triples += reader.stats.triples;
        continue;
      }
      piece->done.wait(false, std::memory_order_acquire);
      cancelled = piece->cancelled;
      // Turtle refuses a B<digit> label once a b<digit> one was met.
      plain = piece->plain && !(piece->seen_upper_form && seen_generated_form);
      seen_generated_form = seen_generated_form || piece->seen_generated_form;
      if (plain && !cancelled) {
        join_piece(*piece, graph, ids);
        stats.triples += piece->stats.triples;
      }
    }
  }
  // A cancel that came while the pieces were read ends the read as one pass
  // would have ended it.
  if (options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed)) cancelled = true;
  if (cancelled || !plain) {
    graph.truncate(triples_before, terms_before);
    // The one pass checks the whole text before it reads: unless every
    // piece was found clean (the threads are joined), the check of the
    // whole text gives its error, or clears the text for the answers below.
    const bool all_clean =
        checked_clean && std::all_of(pieces.begin(), pieces.end(), [](const auto& piece) { return piece->clean; });
    if (!all_clean) {
      if (auto ok = check_text(text, options); !ok) return std::unexpected(std::move(ok.error()));
    }
    if (cancelled) return make_error(ErrorKind::Internal, kCancelledText);
    return read_in_one_pass(text, graph, options, ntriples);
  }
  stats.pieces = starts.size();
  return stats;
}

std::expected<std::optional<ReadStats>, Error> read_plain_ntriples(std::string_view text, Graph& graph,
                                                                   const ReadOptions& options,
                                                                   bool ntriples) {
  if (text.size() >= 2 * kMinPieceBytes) {
    const std::size_t threads = trelvanic_threads::told_or_usable(options.threads, kMaxPieces);
    if (threads >= 2) {
      const std::vector<std::size_t> starts = plain_piece_starts(text, threads, kMinPieceBytes);
      return read_plain_ntriples_in_pieces(text, graph, options, ntriples, starts);
    }
  }
  if (auto ok = check_text(text, options); !ok) return std::unexpected(std::move(ok.error()));
  return read_in_one_pass(text, graph, options, ntriples);
}

}  // namespace trelvanic_rdf
