// The options a front end can set: one table, defined in uci.cpp, that the UCI listing
// and setoption read and from which the xboard loop makes its option features and sets
// its "option" commands, so that what is offered and what is accepted cannot drift apart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class OptionType { Spin, Check, Button, String };
// Whether the xboard loop offers an option, and how: not Hash and Threads (the protocol
// has its own memory and cores), Ponder (its hard and easy) or MultiPV (its thinking
// lines show one line); the others in the form of their type, a file name as a -file.
// XBoard here sends every option's value again when it restarts the engine for the next
// game: for a -file given with -firstOptions the default it was offered, not the value;
// a -string's value it kept, but then crashed now and then (a quarter of the runs with a
// 30-character path). So a file stays a -file, and a book for every game is given on the
// command line (--book FILE), which makes it the default.
enum class XboardOffer { No, Yes, AsFile };

struct UciOption {
    const char* name;
    OptionType type;
    int default_value = 0;  // a check's: 0 false, 1 true
    int min = 0, max = 0;   // a spin's range: a value outside it is clamped into it
    int (*current)() = nullptr;  // a spin's value now, kept when the value sent is no number
    void (*set)(int value) = nullptr;
    XboardOffer xboard = XboardOffer::No;
    void (*set_text)(const std::string& value) = nullptr;  // a string's setter
    // A default that the command line sets (--book): the check's and the string's now.
    // Null: default_value, and an empty string.
    int (*default_now)() = nullptr;
    const char* (*default_text)() = nullptr;
};

// The default an option is listed with (UCI's "default", xboard's feature value).
int option_default(const UciOption& option);
// A string option's default; "<empty>" for none, the word UCI front ends send for it.
std::string option_default_text(const UciOption& option);

const std::vector<UciOption>& option_table();
// The option of that name, compared without case; null when there is none.
const UciOption* find_option(std::string_view name);
// Sets the option from the value as either protocol sends it: a spin's number, a
// check's true/false (UCI) or 1/0 (xboard), a string's text ("<empty>" for none, as
// some front ends send it), nothing for a button.
void set_option(const UciOption& option, const std::string& value);

// Where a setter's refusal goes: the loop in charge installs its protocol's form (an
// info string, a tellusererror line); by default standard output as it stands.
extern void (*option_refused)(const std::string& text);
