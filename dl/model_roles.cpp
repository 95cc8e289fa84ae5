#include "dl/model_roles.h"

#include <tuple>

#include <absl/container/flat_hash_map.h>

namespace trelvanic_dl {

using trelvanic_el::CanonicalModel;

namespace {

// The chain rule may look at this many edges per edge allowed before the
// closure gives up.
constexpr size_t kWorkPerEdge = 8;

class Closure {
 public:
  Closure(const CanonicalModel& m, std::span<const std::pair<uint32_t, uint32_t>> inverses, size_t max_edges)
      : m_(m), max_edges_(max_edges) {
    for (const auto& [r, s] : inverses) {
      if (inverse_of_.size() <= r) inverse_of_.resize(r + 1);
      inverse_of_[r].push_back(s);
    }
  }

  bool run(std::vector<std::vector<RoleExtension::Edge>>& out,
           std::vector<std::vector<RoleExtension::Edge>>& in, std::vector<uint8_t>& grown, size_t& edges) {
    out.assign(m_.element_count, {});
    in.assign(m_.element_count, {});
    grown.assign(m_.super_offsets.size(), 0);
    out_ = &out;
    in_ = &in;
    grown_ = &grown;
    for (uint32_t x = 0; x < m_.element_count; ++x)
      for (const auto& e : m_.minimal(x)) add(x, e.role, e.target, false);
    while (!todo_.empty()) {
      if (seen_.size() > max_edges_ || work_ > kWorkPerEdge * max_edges_) return false;
      const auto [x, a, y, fresh] = todo_.back();
      todo_.pop_back();
      fire(x, a, y, fresh);
    }
    edges = seen_.size();
    return seen_.size() <= max_edges_;
  }

 private:
  struct Todo {
    uint32_t x, role, y;
    bool grown;
  };

  bool is_sub(uint32_t p, uint32_t r) const { return p != CanonicalModel::kNone && m_.is_sub_role(p, r); }

  // Every property at or above p (p itself when the model does not know it).
  std::span<const uint32_t> supers(const uint32_t& p) const {
    if (p + 1 >= m_.super_offsets.size() || m_.super_offsets[p] == m_.super_offsets[p + 1]) return {&p, 1};
    return {m_.super_ids.data() + m_.super_offsets[p], m_.super_offsets[p + 1] - m_.super_offsets[p]};
  }

  void add(uint32_t x, uint32_t a, uint32_t y, bool fresh) {
    if (!seen_.try_emplace(std::tuple{x, a, y}, fresh).second) return;
    (*out_)[x].push_back({a, y});
    (*in_)[y].push_back({a, x});
    if (a == CanonicalModel::kNone) return;
    if (fresh) {
      for (uint32_t r : supers(a)) {
        if (grown_->size() <= r) grown_->resize(r + 1, 0);
        (*grown_)[r] = 1;
      }
    }
    todo_.push_back({x, a, y, fresh});
  }

  void fire(uint32_t x, uint32_t a, uint32_t y, bool fresh) {
    for (uint32_t r : supers(a)) {
      if (r >= inverse_of_.size()) continue;
      for (uint32_t s : inverse_of_[r]) add(y, s, x, true);
    }
    for (const auto& ch : m_.chains) {
      // (x, y) ∈ first, then (y, z) ∈ second.
      if (is_sub(a, ch.first)) {
        work_ += (*out_)[y].size();
        for (size_t k = 0; k < (*out_)[y].size(); ++k) {
          const RoleExtension::Edge e = (*out_)[y][k];
          if (is_sub(e.role, ch.second)) add(x, ch.super, e.other, fresh || grown_at(y, e));
        }
      }
      // (w, x) ∈ first, then (x, y) ∈ second.
      if (is_sub(a, ch.second)) {
        work_ += (*in_)[x].size();
        for (size_t k = 0; k < (*in_)[x].size(); ++k) {
          const RoleExtension::Edge e = (*in_)[x][k];
          if (is_sub(e.role, ch.first)) add(e.other, ch.super, y, fresh || grown_at(e.other, {e.role, x}));
        }
      }
    }
  }

  // Whether the edge (x, e.role, e.other) is a grown one.
  bool grown_at(uint32_t x, const RoleExtension::Edge& e) const {
    auto it = seen_.find(std::tuple{x, e.role, e.other});
    return it != seen_.end() && it->second;
  }

  const CanonicalModel& m_;
  size_t max_edges_;
  size_t work_ = 0;  // edges looked at by the chain rule
  std::vector<std::vector<uint32_t>> inverse_of_;
  absl::flat_hash_map<std::tuple<uint32_t, uint32_t, uint32_t>, bool> seen_;  // every edge: grown
  std::vector<Todo> todo_;
  std::vector<std::vector<RoleExtension::Edge>>* out_ = nullptr;
  std::vector<std::vector<RoleExtension::Edge>>* in_ = nullptr;
  std::vector<uint8_t>* grown_ = nullptr;
};

}  // namespace

std::optional<RoleExtension> RoleExtension::close(const CanonicalModel& model,
                                                  std::span<const std::pair<uint32_t, uint32_t>> inverses,
                                                  size_t max_edges) {
  if (!model.chains_named) return std::nullopt;
  RoleExtension ext;
  Closure closure(model, inverses, max_edges);
  if (!closure.run(ext.out_, ext.in_, ext.grown_, ext.edges_)) return std::nullopt;
  return ext;
}

}  // namespace trelvanic_dl
