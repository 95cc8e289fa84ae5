// DL engine: tableau work on a thread of its own with a large stack
// (`on_tableau_thread`), which inherits the caller's cancellation flag and
// progress sink; small work runs inline.
//
//   auto r = on_tableau_thread<bool>(dl.named_classes().size() <= kInlineClassLimit,
//                                    [&] { return tableau.is_subsumed(a, b); });
#pragma once

#include <pthread.h>

#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "alc/error.h"
#include "core/cancel.h"
#include "core/progress.h"
#include "dl/error.h"

namespace trelvanic_dl {

inline constexpr size_t kTableauThreadStack = 32u << 20;
// Inputs with at most this many named classes run inline.
inline constexpr size_t kInlineClassLimit = 12;

namespace detail {

// Runs tableau work on a thread of its own with a large stack, which
// inherits the caller's cancellation flag and progress sink.
template <class T>
struct ThreadJob {
  std::function<trelvanic_alc::Result<T>()> work;
  trelvanic_core::CancelFlag cancel;
  trelvanic_core::ProgressSink progress;
  std::optional<trelvanic_alc::Result<T>> result;
  std::string failure;
};

template <class T>
inline void* thread_main(void* arg) {
  auto* job = static_cast<ThreadJob<T>*>(arg);
  trelvanic_core::set_current_cancel(job->cancel);
  trelvanic_core::set_current_progress(job->progress);
  try {
    job->result.emplace(job->work());
  } catch (const std::exception& e) {
    job->failure = e.what();
  } catch (...) {
    job->failure = "unknown exception";
  }
  trelvanic_core::set_current_cancel(nullptr);
  trelvanic_core::set_current_progress(nullptr);
  return nullptr;
}

}  // namespace detail

template <class T>
Result<T> on_tableau_thread(bool inline_run, std::function<trelvanic_alc::Result<T>()> work) {
  auto wrap = [](trelvanic_alc::Result<T> r) -> Result<T> {
    if (!r) return std::unexpected(Error::alc(std::move(r.error())));
    return std::move(*r);
  };
  if (inline_run) return wrap(work());
  detail::ThreadJob<T> job{std::move(work), trelvanic_core::current_cancel(), trelvanic_core::current_progress(),
                   std::nullopt, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kTableauThreadStack);
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, detail::thread_main<T>, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) return std::unexpected(Error::alc(trelvanic_alc::Error::message_text(std::strerror(rc))));
  pthread_join(thread, nullptr);
  if (!job.result) {
    return std::unexpected(
        Error::alc(trelvanic_alc::Error::message_text("tableau classification thread panicked: " + job.failure)));
  }
  // GCC 12 cannot see that the engaged result's move is initialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
  return wrap(std::move(*job.result));
#pragma GCC diagnostic pop
}

}  // namespace trelvanic_dl
