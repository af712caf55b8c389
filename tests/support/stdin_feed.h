// Points standard input at exactly the given text, for running the command loops and
// board editing in-process. Returns false when the text could not be put in place.
#pragma once

#include <string>

bool feed_stdin(const std::string& text);
