#include "search/report.h"

namespace {
const SearchReport silent_report;
const SearchReport* current_report = &silent_report;
}  // namespace

void set_report(const SearchReport& reporter) { current_report = &reporter; }

const SearchReport& report() { return *current_report; }
