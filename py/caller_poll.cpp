#include "py/caller_poll.h"

namespace _trelvanic {

namespace {
thread_local CallerPoll* active = nullptr;
}  // namespace

CallerPoll* active_caller_poll() { return active; }

ScopedCallerPoll::ScopedCallerPoll(CallerPoll* poll) : previous_(active) { active = poll; }
ScopedCallerPoll::~ScopedCallerPoll() { active = previous_; }

}  // namespace _trelvanic
