// Core model: `OntologyFacts`: what a higher layer works out from a whole
// ontology once (the profile's analysis: constructs, route, told
// hierarchies), kept with the ontology until it next changes.
//
//   if (auto held = ontology.facts()) ...       // still valid: no change since
//   ontology.keep_facts(std::make_shared<const MyFacts>(...));
//
// `FactsSlot` is the ontology's holder: a copy of the ontology shares the
// facts (it is the same ontology until one of them changes), and every
// change of the ontology drops them. Readers on several threads may fill
// the slot at once; the first facts offered stay.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace trelvanic_core {

class OntologyFacts {
 public:
  virtual ~OntologyFacts() = default;
};

class FactsSlot {
 public:
  FactsSlot() = default;
  FactsSlot(const FactsSlot& other) : facts_(other.get()) { held_.store(facts_ != nullptr, std::memory_order_relaxed); }
  FactsSlot& operator=(const FactsSlot& other) {
    if (this != &other) put(other.get());
    return *this;
  }
  FactsSlot(FactsSlot&& other) noexcept : FactsSlot(static_cast<const FactsSlot&>(other)) {}
  FactsSlot& operator=(FactsSlot&& other) noexcept { return *this = static_cast<const FactsSlot&>(other); }
  ~FactsSlot() = default;

  [[nodiscard]] std::shared_ptr<const OntologyFacts> get() const {
    if (!held_.load(std::memory_order_acquire)) return nullptr;
    std::lock_guard lock(mutex_);
    return facts_;
  }
  // Keeps `facts` unless facts are held already; answers the held ones.
  std::shared_ptr<const OntologyFacts> offer(std::shared_ptr<const OntologyFacts> facts) const {
    std::lock_guard lock(mutex_);
    if (!facts_) {
      facts_ = std::move(facts);
      held_.store(facts_ != nullptr, std::memory_order_release);
    }
    return facts_;
  }
  // Called on every change of the ontology: one relaxed load when empty.
  void drop() {
    if (held_.load(std::memory_order_relaxed)) put(nullptr);
  }

 private:
  void put(std::shared_ptr<const OntologyFacts> facts) {
    std::lock_guard lock(mutex_);
    facts_ = std::move(facts);
    held_.store(facts_ != nullptr, std::memory_order_release);
  }

  mutable std::mutex mutex_;
  mutable std::shared_ptr<const OntologyFacts> facts_;
  mutable std::atomic<bool> held_{false};
};

}  // namespace trelvanic_core
