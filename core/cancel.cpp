#include "core/cancel.h"

namespace trelvanic_core {
namespace {

thread_local CancelFlag current_flag;

}  // namespace

void set_current_cancel(CancelFlag flag) { current_flag = std::move(flag); }

CancelFlag current_cancel() { return current_flag; }

bool cancel_requested() {
  return current_flag && current_flag->load(std::memory_order_relaxed);
}

const std::atomic<bool>* current_cancel_flag() { return current_flag.get(); }

}  // namespace trelvanic_core
