#include "core/progress.h"

namespace trelvanic_core {
namespace {

thread_local ProgressSink current_sink;

}  // namespace

void ProgressState::begin(const char* phase, uint64_t total) {
  std::lock_guard lock(mutex_);
  now_.phase = phase;
  now_.done = 0;
  now_.total = total;
  ++now_.serial;
}

void ProgressState::set(uint64_t done) {
  std::lock_guard lock(mutex_);
  now_.done = done;
  ++now_.serial;
}

void ProgressState::set(uint64_t done, uint64_t total) {
  std::lock_guard lock(mutex_);
  now_.done = done;
  now_.total = total;
  ++now_.serial;
}

ProgressSnapshot ProgressState::snapshot() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void set_current_progress(ProgressSink sink) { current_sink = std::move(sink); }

ProgressSink current_progress() { return current_sink; }

void progress_begin(const char* phase, uint64_t total) {
  if (current_sink) current_sink->begin(phase, total);
}

void progress_set(uint64_t done) {
  if (current_sink) current_sink->set(done);
}

void progress_set(uint64_t done, uint64_t total) {
  if (current_sink) current_sink->set(done, total);
}

void ProgressState::add(uint64_t steps) {
  std::lock_guard lock(mutex_);
  now_.done += steps;
  ++now_.serial;
}

void ProgressTicker::publish() {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ < kInterval) return;
  last_ = now;
  flush();
}

void ProgressTicker::flush() {
  if (!sink_ || pending_ == 0) return;
  sink_->add(pending_);
  pending_ = 0;
}

}  // namespace trelvanic_core
