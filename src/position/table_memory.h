// Memory for the two big hash tables (the transposition table and the evaluation
// cache). Both are probed at random, so with ordinary pages nearly every probe also
// misses the address-translation cache; where the system offers huge pages on request
// the blocks ask for them.
//
// A block is backed by memory before it is handed out. A page the system has not yet
// backed costs a fault at its first touch, and on a virtual machine that fault can take
// milliseconds; a search that met them one node at a time would poll its clock and its
// input seconds late. So the pages are touched at allocation, by several threads for a
// large block, while a front end waits for its answer anyway.
#pragma once

#include <cstddef>

// Zeroed and backed; null when the system cannot give that much memory now.
void* table_allocate(std::size_t bytes);
void table_release(void* block, std::size_t bytes);
// Zeroes a block in use, by several threads when it is large.
void table_zero(void* block, std::size_t bytes);
