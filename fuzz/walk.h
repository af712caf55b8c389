// Every move of a shallow tree made and taken back, with the whole position compared
// after each take-back.
#pragma once

// Aborts the run with a description when a take-back does not restore the position.
void walk_tree(int depth);
