// Memory for the two big hash tables (the transposition table and the evaluation
// cache). Both are probed at random, so with ordinary pages nearly every probe also
// misses the address-translation cache; where the system offers huge pages on request
// the blocks ask for them. Blocks come zeroed, pages are only backed when first touched.
#pragma once

#include <cstddef>

void* table_allocate(std::size_t bytes);  // null when memory is short
void table_release(void* block, std::size_t bytes);
