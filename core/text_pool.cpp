#include "core/text_pool.h"

#include "core/fold_hash.h"

namespace trelvanic_core {

uint64_t TextPool::hash(std::string_view text) { return text_siphash(text); }

}  // namespace trelvanic_core
