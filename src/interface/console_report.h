// What the Spanish console shows of the search: the root move being searched, the
// thinking lines, the move played with its statistics, and the game's end.
#pragma once

#include "search/report.h"

const SearchReport& console_report();  // installed by the console loop
