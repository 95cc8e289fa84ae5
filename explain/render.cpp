#include "explain/render.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/annotation_store.h"
#include "core/parse_meta.h"
#include "core/vocabulary.h"

namespace trelvanic_explain {

namespace {

constexpr std::string_view kRdfsLabel = TRELVANIC_RDFS_NS "label";
// Deeper parts are written in functional syntax, token by token.
constexpr uint32_t kMaxDepth = 200;

// One token of the functional text.
struct Token {
  enum class Kind : unsigned char { Open, Close, Iri, Literal, Word };
  Kind kind;
  std::string_view text;  // an IRI without its brackets; a literal whole
};

std::vector<Token> tokens_of(std::string_view s) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
    } else if (c == '(' || c == ')') {
      out.push_back({c == '(' ? Token::Kind::Open : Token::Kind::Close, s.substr(i, 1)});
      ++i;
    } else if (c == '<') {
      const size_t end = s.find('>', i);
      if (end == std::string_view::npos) {
        out.push_back({Token::Kind::Word, s.substr(i)});
        break;
      }
      out.push_back({Token::Kind::Iri, s.substr(i + 1, end - i - 1)});
      i = end + 1;
    } else if (c == '"') {
      size_t j = i + 1;
      while (j < s.size() && s[j] != '"') j += s[j] == '\\' ? 2 : 1;
      j = std::min(j + 1, s.size());
      // A datatype or a language tag stays with its literal.
      if (s.substr(j, 3) == "^^<") {
        const size_t end = s.find('>', j);
        j = end == std::string_view::npos ? s.size() : end + 1;
      } else if (j < s.size() && (s[j] == '@' || s.substr(j, 2) == "^^")) {
        while (j < s.size() && s[j] != ' ' && s[j] != ')' && s[j] != '(') ++j;
      }
      out.push_back({Token::Kind::Literal, s.substr(i, j - i)});
      i = j;
    } else {
      size_t j = i;
      while (j < s.size() && s[j] != ' ' && s[j] != '(' && s[j] != ')' && s[j] != '\n' && s[j] != '\t') ++j;
      out.push_back({Token::Kind::Word, s.substr(i, j - i)});
      i = j;
    }
  }
  return out;
}

// The text as a tree: a call (a word and its arguments) or a leaf.
struct Node {
  Token token;
  bool call = false;
  std::vector<uint32_t> args;
};

// The nodes of `tokens`, the roots in order; none when the parentheses do
// not balance. An explicit stack of open calls.
std::optional<std::pair<std::vector<Node>, std::vector<uint32_t>>> tree_of(const std::vector<Token>& tokens) {
  std::vector<Node> nodes;
  std::vector<uint32_t> roots, open;
  auto attach = [&](uint32_t n) { (open.empty() ? roots : nodes[open.back()].args).push_back(n); };
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    switch (t.kind) {
      case Token::Kind::Open:
        return std::nullopt;  // a parenthesis without its word
      case Token::Kind::Close:
        if (open.empty()) return std::nullopt;
        open.pop_back();
        break;
      case Token::Kind::Iri:
      case Token::Kind::Literal:
      case Token::Kind::Word: {
        const auto n = static_cast<uint32_t>(nodes.size());
        const bool call = t.kind == Token::Kind::Word && i + 1 < tokens.size() && tokens[i + 1].kind == Token::Kind::Open;
        nodes.push_back({t, call, {}});
        attach(n);
        if (call) {
          open.push_back(n);
          ++i;
        }
        break;
      }
    }
  }
  if (!open.empty()) return std::nullopt;
  return std::pair(std::move(nodes), std::move(roots));
}

bool local_part_reads(std::string_view local) {
  if (local.empty()) return false;
  return std::all_of(local.begin(), local.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           static_cast<unsigned char>(c) >= 0x80;
  });
}

// Manchester's keyword for a class expression, a characteristic or an
// axiom between two operands.
struct Form {
  std::string_view functional;
  std::string_view word;
};
constexpr std::array kRestrictions{
    Form{"ObjectSomeValuesFrom", "some"},  Form{"DataSomeValuesFrom", "some"},
    Form{"ObjectAllValuesFrom", "only"},   Form{"DataAllValuesFrom", "only"},
    Form{"ObjectHasValue", "value"},       Form{"DataHasValue", "value"},
};
constexpr std::array kCardinalities{
    Form{"ObjectMinCardinality", "min"},   Form{"DataMinCardinality", "min"},
    Form{"ObjectMaxCardinality", "max"},   Form{"DataMaxCardinality", "max"},
    Form{"ObjectExactCardinality", "exactly"}, Form{"DataExactCardinality", "exactly"},
};
constexpr std::array kCharacteristics{
    Form{"FunctionalObjectProperty", "Functional"},   Form{"FunctionalDataProperty", "Functional"},
    Form{"InverseFunctionalObjectProperty", "InverseFunctional"},
    Form{"TransitiveObjectProperty", "Transitive"},   Form{"SymmetricObjectProperty", "Symmetric"},
    Form{"AsymmetricObjectProperty", "Asymmetric"},   Form{"ReflexiveObjectProperty", "Reflexive"},
    Form{"IrreflexiveObjectProperty", "Irreflexive"},
};
// Axioms `first WORD second, third, ...`.
constexpr std::array kBetween{
    Form{"SubClassOf", "SubClassOf"},
    Form{"EquivalentClasses", "EquivalentTo"},
    Form{"DisjointClasses", "DisjointWith"},
    Form{"DisjointUnion", "DisjointUnionOf"},
    Form{"SubObjectPropertyOf", "SubPropertyOf"},
    Form{"SubDataPropertyOf", "SubPropertyOf"},
    Form{"EquivalentObjectProperties", "EquivalentTo"},
    Form{"EquivalentDataProperties", "EquivalentTo"},
    Form{"DisjointObjectProperties", "DisjointWith"},
    Form{"DisjointDataProperties", "DisjointWith"},
    Form{"InverseObjectProperties", "InverseOf"},
    Form{"ObjectPropertyDomain", "Domain"},
    Form{"DataPropertyDomain", "Domain"},
    Form{"ObjectPropertyRange", "Range"},
    Form{"DataPropertyRange", "Range"},
    Form{"SameIndividual", "SameAs"},
    Form{"DifferentIndividuals", "DifferentFrom"},
    Form{"SubAnnotationPropertyOf", "SubPropertyOf"},
};

template <size_t N>
std::optional<std::string_view> word_of(const std::array<Form, N>& forms, std::string_view functional) {
  for (const Form& f : forms) {
    if (f.functional == functional) return f.word;
  }
  return std::nullopt;
}

class Writer {
 public:
  Writer(const NameRenderer& names, const std::vector<Node>& nodes) : names_(names), nodes_(nodes) {}

  // The functional form of node `n`, names renamed; iterative.
  std::string functional(uint32_t root) const {
    std::string out;
    struct Frame {
      uint32_t node;
      size_t next;
    };
    std::vector<Frame> stack{{root, 0}};
    while (!stack.empty()) {
      Frame& f = stack.back();
      const Node& node = nodes_[f.node];
      if (f.next == 0) {
        out += leaf(node.token);
        if (!node.call) {
          stack.pop_back();
          continue;
        }
        out += '(';
      }
      if (f.next < node.args.size()) {
        if (f.next > 0) out += ' ';
        const uint32_t child = node.args[f.next++];
        stack.push_back({child, 0});
        continue;
      }
      out += ')';
      stack.pop_back();
    }
    return out;
  }

  // The Manchester-like form of an axiom node.
  std::string axiom(uint32_t n) const {
    const Node& node = nodes_[n];
    if (!node.call) return leaf(node.token);
    std::vector<uint32_t> args = logical_args(node);
    const std::string_view head = node.token.text;
    if (args.empty()) return functional(n);
    if (auto word = word_of(kBetween, head); word && args.size() >= 2) {
      std::string out = expression(args[0], 1) + " " + std::string(*word) + " ";
      for (size_t i = 1; i < args.size(); ++i) out += (i > 1 ? ", " : "") + expression(args[i], 1);
      return out;
    }
    if (auto word = word_of(kCharacteristics, head); word && args.size() == 1) {
      return expression(args[0], 1) + " " + std::string(*word);
    }
    if (head == "ClassAssertion" && args.size() == 2) return expression(args[1], 1) + " Type " + expression(args[0], 1);
    if ((head == "ObjectPropertyAssertion" || head == "DataPropertyAssertion") && args.size() == 3) {
      return expression(args[1], 1) + " " + expression(args[0], 1) + " " + expression(args[2], 1);
    }
    if ((head == "NegativeObjectPropertyAssertion" || head == "NegativeDataPropertyAssertion") && args.size() == 3) {
      return "not (" + expression(args[1], 1) + " " + expression(args[0], 1) + " " + expression(args[2], 1) + ")";
    }
    return functional(n);
  }

 private:
  std::string leaf(const Token& t) const {
    if (t.kind == Token::Kind::Iri) return names_.name(t.text);
    if (t.kind == Token::Kind::Literal) {
      // The literal's datatype IRI is renamed too.
      const size_t dt = t.text.rfind("^^<");
      if (dt != std::string_view::npos && t.text.back() == '>') {
        return std::string(t.text.substr(0, dt + 2)) + names_.name(t.text.substr(dt + 3, t.text.size() - dt - 4));
      }
    }
    return std::string(t.text);
  }

  // The arguments of an axiom less its annotations.
  std::vector<uint32_t> logical_args(const Node& node) const {
    std::vector<uint32_t> out;
    for (uint32_t a : node.args) {
      if (nodes_[a].call && nodes_[a].token.text == "Annotation") continue;
      out.push_back(a);
    }
    return out;
  }

  // A class expression, a property or an individual; a compound one
  // within another in parentheses.
  std::string expression(uint32_t n, uint32_t depth, bool nested = false) const {
    const Node& node = nodes_[n];
    if (!node.call) return leaf(node.token);
    if (depth > kMaxDepth) return functional(n);
    const std::string_view head = node.token.text;
    const auto& args = node.args;
    std::string out;
    auto joined = [&](std::string_view word) {
      for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) out += " " + std::string(word) + " ";
        out += expression(args[i], depth + 1, true);
      }
    };
    if (head == "ObjectIntersectionOf" || head == "DataIntersectionOf") {
      joined("and");
    } else if (head == "ObjectUnionOf" || head == "DataUnionOf") {
      joined("or");
    } else if ((head == "ObjectComplementOf" || head == "DataComplementOf") && args.size() == 1) {
      out = "not " + expression(args[0], depth + 1, true);
    } else if (head == "ObjectInverseOf" && args.size() == 1) {
      return "inverse " + expression(args[0], depth + 1, true);
    } else if (head == "ObjectPropertyChain") {
      joined("o");
      return out;
    } else if (head == "ObjectOneOf" || head == "DataOneOf") {
      out = "{";
      for (size_t i = 0; i < args.size(); ++i) out += (i > 0 ? ", " : "") + expression(args[i], depth + 1);
      return out + "}";
    } else if (head == "ObjectHasSelf" && args.size() == 1) {
      out = expression(args[0], depth + 1, true) + " Self";
    } else if (auto word = word_of(kRestrictions, head); word && args.size() == 2) {
      out = expression(args[0], depth + 1, true) + " " + std::string(*word) + " " + expression(args[1], depth + 1, true);
    } else if (auto card = word_of(kCardinalities, head); card && (args.size() == 2 || args.size() == 3)) {
      out = expression(args[1], depth + 1, true) + " " + std::string(*card) + " " + leaf(nodes_[args[0]].token);
      if (args.size() == 3) out += " " + expression(args[2], depth + 1, true);
    } else {
      return functional(n);
    }
    return nested ? "(" + out + ")" : out;
  }

  const NameRenderer& names_;
  const std::vector<Node>& nodes_;
};

}  // namespace

std::optional<NameStyle> name_style_from(std::string_view text) {
  if (text == "iris") return NameStyle::Iris;
  if (text == "prefixes") return NameStyle::Prefixes;
  if (text == "labels") return NameStyle::Labels;
  return std::nullopt;
}

std::optional<AxiomSyntax> axiom_syntax_from(std::string_view text) {
  if (text == "functional") return AxiomSyntax::Functional;
  if (text == "manchester") return AxiomSyntax::Manchester;
  return std::nullopt;
}

NameRenderer::NameRenderer(NameStyle style, std::vector<std::pair<std::string, std::string>> prefixes,
                           const trelvanic_core::Ontology* labels)
    : style_(style), prefixes_(std::move(prefixes)), ontology_(labels) {
  for (auto [name, ns] : {std::pair{"owl", TRELVANIC_OWL_NS}, std::pair{"rdf", TRELVANIC_RDF_NS},
                          std::pair{"rdfs", TRELVANIC_RDFS_NS}, std::pair{"xsd", TRELVANIC_XSD_NS}}) {
    const bool declared = std::any_of(prefixes_.begin(), prefixes_.end(), [&](const auto& p) {
      return p.first == name || p.second == ns;
    });
    if (!declared) prefixes_.emplace_back(name, ns);
  }
  // The longest namespace first, so that a nested one wins.
  std::stable_sort(prefixes_.begin(), prefixes_.end(),
                   [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
}

NameRenderer NameRenderer::of(const trelvanic_core::Ontology& ontology, NameStyle style) {
  std::vector<std::pair<std::string, std::string>> prefixes;
  if (const auto& meta = ontology.parse_meta()) prefixes = meta->prefixes;
  return NameRenderer(style, std::move(prefixes), &ontology);
}

std::string NameRenderer::prefixed(std::string_view iri) const {
  for (const auto& [name, ns] : prefixes_) {
    if (ns.empty() || !iri.starts_with(ns)) continue;
    const std::string_view local = iri.substr(ns.size());
    if (local_part_reads(local)) return name + ":" + std::string(local);
  }
  return "<" + std::string(iri) + ">";
}

std::optional<std::string> NameRenderer::label(std::string_view iri) const {
  if (!ontology_) return std::nullopt;
  std::optional<std::string_view> plain, any;
  for (const trelvanic_core::AnnotationView& a : ontology_->annotations().of_subject(iri)) {
    if (a.property != kRdfsLabel || a.value_kind != trelvanic_core::AnnotationValueKind::Literal) continue;
    if (a.language == "en" || a.language.starts_with("en-")) return std::string(a.value);
    if (a.language.empty() && !plain) plain = a.value;
    if (!any) any = a.value;
  }
  if (plain) return std::string(*plain);
  if (any) return std::string(*any);
  return std::nullopt;
}

std::string NameRenderer::name(std::string_view iri) const {
  switch (style_) {
    case NameStyle::Iris:
      return "<" + std::string(iri) + ">";
    case NameStyle::Labels:
      if (auto text = label(iri); text && !text->empty()) {
        if (local_part_reads(*text)) return *text;
        std::string quoted = "'";
        for (char c : *text) quoted += c == '\'' ? std::string("\\'") : std::string(1, c);
        return quoted + "'";
      }
      return prefixed(iri);
    case NameStyle::Prefixes:
      return prefixed(iri);
  }
  return "<" + std::string(iri) + ">";
}

std::string NameRenderer::render(std::string_view functional, AxiomSyntax syntax) const {
  const std::vector<Token> tokens = tokens_of(functional);
  auto tree = tree_of(tokens);
  if (!tree) {
    // Not a text this reads: each IRI renamed where it stands.
    std::string out;
    for (size_t i = 0; i < tokens.size(); ++i) {
      const Token& t = tokens[i];
      const bool call = t.kind == Token::Kind::Open && i > 0 && tokens[i - 1].kind == Token::Kind::Word;
      if (!out.empty() && t.kind != Token::Kind::Close && out.back() != '(' && !call) out += ' ';
      out += t.kind == Token::Kind::Iri ? name(t.text) : std::string(t.text);
    }
    return out;
  }
  const auto& [nodes, roots] = *tree;
  const Writer writer(*this, nodes);
  std::string out;
  for (uint32_t r : roots) {
    if (!out.empty()) out += ' ';
    out += syntax == AxiomSyntax::Manchester ? writer.axiom(r) : writer.functional(r);
  }
  return out;
}

}  // namespace trelvanic_explain
