#include "alc/model_names.h"

#include <algorithm>

#include <absl/container/flat_hash_map.h>

namespace trelvanic_alc {

using trelvanic_core::EntityId;

namespace {

// Definitions nest at most this deep before a value is left unknown (the
// walk recurses).
constexpr int kMaxDefinitionDepth = 256;

class Reader {
 public:
  Reader(const DlOntology& dl, const World& world) : dl_(dl), world_(world) {}

  Holds holds(uint32_t c, int depth = 0) {
    if (world_.find(c) != nullptr) return Holds::Yes;
    const Node& n = dl_.node(c);
    if (n.negation != kNoConcept && world_.find(n.negation) != nullptr) return Holds::No;
    if (auto it = memo_.find(c); it != memo_.end()) return it->second;
    if (depth > kMaxDefinitionDepth) return Holds::Unknown;
    const Holds h = evaluate(c, n, depth);
    memo_[c] = h;
    return h;
  }

 private:
  Holds evaluate(uint32_t c, const Node& n, int depth) {
    switch (n.kind) {
      case NodeKind::Top: return Holds::Yes;
      case NodeKind::Bottom: return Holds::No;
      case NodeKind::Atom: {
        const uint32_t def = dl_.lazy_definition(c);
        return def == kNoConcept ? Holds::No : holds(def, depth + 1);
      }
      case NodeKind::NegAtom: {
        const Holds a = holds(n.negation, depth + 1);
        return a == Holds::Unknown ? a : (a == Holds::Yes ? Holds::No : Holds::Yes);
      }
      case NodeKind::And:
      case NodeKind::Or: {
        const bool conj = n.kind == NodeKind::And;
        // The value that decides the whole (No for a conjunction), and the
        // value all operands give otherwise.
        const Holds decides = conj ? Holds::No : Holds::Yes;
        Holds out = conj ? Holds::Yes : Holds::No;
        for (uint32_t op : dl_.operands(n)) {
          const Holds h = holds(op, depth + 1);
          if (h == decides) return decides;
          if (h == Holds::Unknown) out = Holds::Unknown;
        }
        return out;
      }
      case NodeKind::Some:
      case NodeKind::All:
      case NodeKind::AtLeast:
      case NodeKind::AtMost:
      case NodeKind::Nominal:
      case NodeKind::NegNominal:
      case NodeKind::Self:
      case NodeKind::NegSelf:
      case NodeKind::Somewhere:
      case NodeKind::Everywhere:
      case NodeKind::Data:
      case NodeKind::AllState: return Holds::Unknown;
    }
    return Holds::Unknown;
  }

  const DlOntology& dl_;
  const World& world_;
  absl::flat_hash_map<uint32_t, Holds> memo_;
};

}  // namespace

Holds label_holds(const DlOntology& dl, const World& world, uint32_t c) { return Reader(dl, world).holds(c); }

WorldNames world_names(const DlOntology& dl, const World& world) {
  WorldNames out;
  for (const LabelEntry& e : world.label)
    if (dl.is_named(e.ce)) out.sure.push_back(EntityId(dl.node(e.ce).entity));
  if (!dl.lazy_atoms().empty()) {
    Reader reader(dl, world);
    for (uint32_t a : dl.lazy_atoms()) {
      if (world.find(a) != nullptr) continue;
      switch (reader.holds(a)) {
        case Holds::Yes: out.sure.push_back(EntityId(dl.node(a).entity)); break;
        case Holds::Unknown: out.open.push_back(EntityId(dl.node(a).entity)); break;
        case Holds::No: break;
      }
    }
  }
  std::sort(out.open.begin(), out.open.end());
  return out;
}

}  // namespace trelvanic_alc
