/*
 * Implements the shared ontology's lock, which becomes poisoned when a holder unwinds, along with
 * the pull and push that keep a reasoner's working copy in step with it, and the rollback of a run
 * that was not kept. The Locked guard holds the mutex from lock() until it is destroyed.
 * link_shared, sync_from_shared and sync_to_shared each read and compare revisions while holding
 * that guard.
 */
#include "facade/shared.h"

#include <exception>

namespace trelvanic_facade {

using trelvanic_core::Ontology;
using trelvanic_core::Reasoner;

std::string SyncError::message() const {
  switch (kind) {
    case SyncErrorKind::Poisoned:
      return std::string("ontology lock poisoned: ") + kPoisonText;
    case SyncErrorKind::MissingBaseRevision:
      return kMissingBaseRevision;
    case SyncErrorKind::Conflict:
      return kConcurrentModification;
  }
  return {};
}

// Records how many exceptions are in flight now, so the destructor can tell whether a newer one is
// unwinding through it.
SharedOntology::Locked::Locked(SharedOntology* owner) : owner_(owner), exceptions_(std::uncaught_exceptions()) {}

SharedOntology::Locked::~Locked() {
  // A moved-from guard has a null owner, so it neither poisons nor unlocks.
  if (!owner_) return;
  // Leaving by an exception may have left the ontology half changed.
  if (std::uncaught_exceptions() > exceptions_) owner_->poisoned_ = true;
  owner_->mutex_.unlock();
}

SyncResult<SharedOntology::Locked> SharedOntology::lock() {
  mutex_.lock();
  if (poisoned_) {
    mutex_.unlock();
    return std::unexpected(SyncError{SyncErrorKind::Poisoned});
  }
  return Locked(this);
}

SyncResult<LinkedCopy> link_shared(std::shared_ptr<SharedOntology> shared) {
  auto locked = shared->lock();
  if (!locked) return std::unexpected(locked.error());
  // The clone and its revision are read under one lock, so the recorded base matches the copy
  // exactly.
  LinkedCopy out{(*locked)->clone(), SharedLink{nullptr, (*locked)->revision()}};
  out.link.shared = std::move(shared);
  return out;
}

SyncResult<bool> sync_from_shared(SharedLink& link, Reasoner& reasoner) {
  if (!link.shared) return false;
  auto locked = link.shared->lock();
  if (!locked) return std::unexpected(locked.error());
  // With no base revision the copy is always replaced. An equal revision means there is nothing
  // newer to pull.
  if (link.base_revision && (*locked)->revision() == *link.base_revision) return false;
  reasoner.clear_session();
  reasoner.ontology_mut() = (*locked)->clone();
  link.base_revision = (*locked)->revision();
  return true;
}

SyncResult<void> sync_to_shared(SharedLink& link, const Reasoner& reasoner) {
  if (!link.shared) return {};
  if (!link.base_revision) return std::unexpected(SyncError{SyncErrorKind::MissingBaseRevision});
  const trelvanic_core::OntologyRevision working = reasoner.ontology().revision();
  if (working == *link.base_revision) return {};
  auto locked = link.shared->lock();
  if (!locked) return std::unexpected(locked.error());
  // If the shared revision moved since the last pull, another writer pushed, and overwriting would
  // lose its changes.
  if (!((*locked)->revision() == *link.base_revision)) {
    return std::unexpected(SyncError{SyncErrorKind::Conflict});
  }
  **locked = reasoner.ontology().clone();
  // The pushed revision becomes the base, so repeating the push without new changes returns before
  // locking.
  link.base_revision = working;
  return {};
}

RunScope::~RunScope() {
  if (kept_) return;
  // Dropped whole rather than cleared: nothing here may throw.
  reasoner_.take_session().reset();
  // This is the clone taken at construction, which replaces whatever the run wrote.
  reasoner_.ontology_mut() = std::move(before_);
}

}  // namespace trelvanic_facade
