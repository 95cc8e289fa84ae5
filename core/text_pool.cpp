/*
 * Gives every pool lookup and intern its text hash through siphash13_text.
 */
#include "core/text_pool.h"

#include "core/siphash.h"

namespace trelvanic_core {

uint64_t TextPool::hash(std::string_view text) { return siphash13_text(text); }

}  // namespace trelvanic_core
