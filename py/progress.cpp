#include "py/progress.h"

#include <memory>
#include <utility>

namespace _trelvanic {

using trelvanic_binding::Error;
using trelvanic_binding::Ref;
using trelvanic_binding::Result;

namespace {

thread_local ProgressCallback* active_callback = nullptr;

// The callable `_trelvanic._progress_clock` names, or null.
Ref clock_override() {
  Ref module = Ref::steal(PyImport_ImportModule("_trelvanic"));
  if (!module) {
    PyErr_Clear();
    return {};
  }
  Ref clock = Ref::steal(PyObject_GetAttrString(module.get(), "_progress_clock"));
  if (!clock || !PyCallable_Check(clock.get())) {
    PyErr_Clear();
    return {};
  }
  return clock;
}

}  // namespace

trelvanic_core::ProgressSink ProgressCallback::start_call() {
  sink_ = std::make_shared<trelvanic_core::ProgressState>();
  last_serial_ = 0;
  clock_ = clock_override();
  started_ = false;
  return sink_;
}

Result<double> ProgressCallback::now() const {
  if (!clock_) return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  Ref reading = Ref::steal(PyObject_CallNoArgs(clock_.get()));
  if (!reading) return std::unexpected(Error::fetch());
  const double seconds = PyFloat_AsDouble(reading.get());
  if (seconds == -1.0 && PyErr_Occurred()) return std::unexpected(Error::fetch());
  return seconds;
}

Result<void> ProgressCallback::poll() {
  if (!sink_) return {};
  auto clock = now();
  if (!clock) return std::unexpected(std::move(clock.error()));
  if (!started_) {
    // The pacing counts from the first look of the call.
    last_call_ = *clock;
    started_ = true;
    return {};
  }
  const trelvanic_core::ProgressSnapshot report = sink_->snapshot();
  if (report.phase == nullptr) return {};
  const double since = *clock - last_call_;
  const bool changed = report.serial != last_serial_;
  using Seconds = std::chrono::duration<double>;
  if (!(changed && since >= Seconds(kMinInterval).count()) && since < Seconds(kHeartbeat).count()) return {};
  last_serial_ = report.serial;
  last_call_ = *clock;
  Ref total = report.total == 0 ? Ref::none() : Ref::steal(PyLong_FromUnsignedLongLong(report.total));
  if (!total) return std::unexpected(Error::fetch());
  Ref result = Ref::steal(PyObject_CallFunction(callable_.get(), "sKO", report.phase,
                                                static_cast<unsigned long long>(report.done), total.get()));
  if (!result) return std::unexpected(Error::fetch());
  return {};
}

ProgressCallback* active_progress() { return active_callback; }

ActiveProgress::ActiveProgress(ProgressCallback* callback) : previous_(active_callback) { active_callback = callback; }

ActiveProgress::~ActiveProgress() { active_callback = previous_; }

}  // namespace _trelvanic
