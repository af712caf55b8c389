// What UCI shows of the search: info lines from the first iteration on, every MultiPV
// set whole. The move itself (bestmove) the UCI loop prints after the search.
#pragma once

#include "search/report.h"

const SearchReport& uci_report();  // installed by the UCI loop
