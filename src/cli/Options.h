// What a tallyvale-cli command takes, declared once: its words, its options with the kind of value
// each takes and the rule that checks it, and their help. The parser and the help are both made
// from the declaration, so a command cannot take an option its help does not show, nor show one
// it does not take.
//
// Exit codes: 2 when the command line is wrong (an unknown command or option, a missing or
// unreadable value, a value outside its rule, options that exclude or need each other), 1 when the
// work fails (a file that cannot be read or written, a plan the command cannot use), 0 otherwise.
#pragma once

#include "model/FieldRules.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::cli {

using Args = std::vector<std::string>;

inline constexpr int UsageExit = 2;
inline constexpr int FailureExit = 1;

enum class Value {
    None,   // a flag
    Text,   // any text: a file, a folder, a name
    Number, // one number, read whole and checked by the option's rule
    Choice, // one of the option's choices
    Range,  // "A-B": two numbers, each checked by the rule, B not below A
    Pair,   // "A=B": two numbers, A checked by the rule and B by the second rule
    List,   // "A,B,...": numbers, each checked by the rule
};

struct Option {
    std::string name{};               // "--trials", "-o"
    Value value = Value::None;
    std::string placeholder{};        // "N", "FILE", "A-B" as the help shows the value
    std::optional<Field> rule{};      // numbers: their form, range and message
    std::vector<std::string> choices{}; // Choice; with a Number, words taken in place of a number
    std::string help{};
    std::optional<Field> secondRule{}; // Pair: the rule of the number after "="
    bool repeatable = false;          // may be given more than once
};

// A word the command takes in its place ("FILE", "KIND"): free text, a number checked by a rule,
// or one of a list of choices.
struct Word {
    std::string name{};
    std::string help{};
    std::vector<std::string> choices{};
    std::optional<Field> rule{};
    bool optional = false;
};

// One way to call a command. A command with several forms picks one by its first word ("print
// budget", "calc mortgage") or by a flag given anywhere ("import --assistant").
struct Form {
    std::string selector{}; // "" (the only form), a first word, or a flag ("--assistant")
    std::vector<Word> words{};
    std::vector<Option> options{};
    std::string summary{};
    // Options that cannot be given together, and options that need another one.
    std::vector<std::pair<std::string, std::string>> exclusive{};
    std::vector<std::pair<std::string, std::string>> together{};
    // Options that must be given ("-o" for commands that write a file).
    std::vector<std::string> required{};
    // Flags of which exactly one must be given ("--csv" or "--tab").
    std::vector<std::string> oneOf{};
};

struct Parsed;

struct Command {
    std::string name{};
    std::string summary{};
    std::vector<Form> forms{};
    int (*run)(const Parsed& parsed) = nullptr;
    bool jsonRefusals = false; // with --json, a refused value is also written as a JSON error
    std::string selectorName{}; // what the first words of its forms name ("calculator"); "<name> kind" without
};

// A command line that passed its declaration: every number in it obeys its rule.
struct Parsed {
    const Command* command = nullptr;
    const Form* form = nullptr;
    std::vector<std::string> words; // the words after the selector word, in order
    std::vector<std::pair<std::string, std::string>> given; // option, value ("" for a flag)

    bool has(std::string_view option) const;
    // The option's value; `fallback` when it is not given.
    std::string text(std::string_view option, const std::string& fallback = {}) const;
    // Every value of a repeatable option, in order.
    std::vector<std::string> all(std::string_view option) const;
    // A Number option's value (a choice word has none); nullopt when not given.
    std::optional<double> number(std::string_view option) const;
    // The numbers of a Range, Pair or List option.
    std::vector<double> numbers(std::string_view option) const;
    std::vector<double> numbersOf(const std::string& value, std::string_view option) const;
    // A word that is a number under its rule.
    double wordNumber(std::size_t index) const;
};

// Why a command line is refused: the sentence for the terminal and, when a rule refused a value,
// the rule's message and field.
struct Refusal {
    std::string text{};
    std::optional<Field> field{};
    bool showUsage = false; // a wrong shape: the usage lines follow the reason
    std::string option{};   // the option whose value was refused
};

// Reads `args` (the words after the command's name) by the command's declaration.
std::optional<Refusal> Parse(const Command& command, const Args& args, Parsed& parsed);

// The synopsis of a form: "montecarlo FILE [--model uniform|historical] [--trials N] ...".
std::string Synopsis(const Command& command, const Form& form);
// Every form's synopsis, wrapped, each line indented by `indent`.
std::string Usage(const Command& command, int indent);
// A command's help: its forms, what each does, and each word and option with its help and range.
std::string CommandHelp(const Command& command);

// For what the declaration cannot say (one of two flags is needed): prints the reason and the
// command's usage, and returns 2.
int RefuseUsage(const Command& command, const std::string& text);

// Parses and runs a command; prints the refusal and returns 2 when its command line is wrong.
int RunCommand(const Command& command, const Args& args);

} // namespace tv::cli
