/*
 * Checks a command's argument list against its declared forms and builds the synopsis, usage and
 * help text from that same declaration. RunCommand is the entry point: any "--help" prints
 * CommandHelp. Otherwise Parse picks a form and reads words and options into Parsed, checking each
 * value through CheckValue and Ruled. It then checks the form's words, required options, oneOf
 * group, exclusive pairs and together pairs. A refusal is printed with the usage lines when it is
 * a shape error, and also as a JSON error when the command opts in and a rule refused. Parsed's
 * accessors reread the stored text through the same rules, so they assume Parse passed.
 */
#include "cli/Options.h"

#include "model/NumberText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace tv::cli {
namespace {

// A lone "-" is not an option word, so Parse takes it as a positional word.
bool IsOptionWord(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

// "a, b or c"
std::string OrList(const std::vector<std::string>& items)
{
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The last item gets " or " and earlier ones ", ": {a,b} gives "a or b", one item gives
        // just itself, none gives "".
        if (i > 0) out += i + 1 == items.size() ? " or " : ", ";
        out += items[i];
    }
    return out;
}

std::string Joined(const std::vector<std::string>& items, const char* between)
{
    std::string out;
    // The separator is skipped while out is still empty, so leading empty items add no separator.
    for (const std::string& item : items) out += (out.empty() ? "" : between) + item;
    return out;
}

bool Contains(const std::vector<std::string>& items, std::string_view item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// The number `text` is under `rule`, or nullopt when it is not one or lies outside the range.
std::optional<double> Ruled(std::string_view text, Field rule)
{
    const std::optional<double> v = ReadNumberText(text, RuleOf(rule).form);
    if (!v || !ObeysRule(rule, *v)) return std::nullopt;
    // Turns -0.0 into 0.0, since -0.0 == 0.0 holds, so callers never see a negative zero.
    return *v == 0.0 ? 0.0 : *v;
}

Refusal RuleRefusal(Field rule)
{
    const Message m = RangeMessage(rule);
    // showUsage is false because the shape was right and only the value was refused; the field is
    // kept so RunCommand can write it as JSON.
    return Refusal{m.caption + ": " + m.text, rule, false};
}

// `text` split at `separator`; a Range splits once, after its first character, so that the
// first number may not be empty.
std::vector<std::string> Parts(const std::string& text, Value kind)
{
    std::vector<std::string> parts;
    const char separator = kind == Value::Range ? '-' : kind == Value::Pair ? '=' : ',';
    if (kind == Value::List) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t at = text.find(separator, start);
            // Every separator splits, so "1,,2" gives three parts and "1,2," ends with an empty
            // part; each part is then checked by the rule like any other.
            parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
            if (at == std::string::npos) break;
            start = at + 1;
        }
        return parts;
    }
    // Only the first separator counts; starting at 1 lets a Range begin with a minus sign, so
    // "-5-3" splits into "-5" and "3".
    const std::size_t at = text.find(separator, kind == Value::Range ? 1 : 0);
    // With no separator there is one part, which CheckValue refuses for Range and Pair.
    if (at == std::string::npos) return {text};
    return {text.substr(0, at), text.substr(at + 1)};
}

std::string Placeholder(const Option& o)
{
    if (o.value == Value::Choice) return Joined(o.choices, "|");
    // A Number with choice words shows the words before the placeholder: choices {"all"} and
    // placeholder "N" give "all|N".
    if (o.value == Value::Number && !o.choices.empty()) return Joined(o.choices, "|") + "|" + o.placeholder;
    return o.placeholder;
}

std::optional<Refusal> CheckValue(const Option& o, const std::string& value)
{
    switch (o.value) {
    case Value::None:
    case Value::Text: return std::nullopt;
    case Value::Choice:
        if (Contains(o.choices, value)) return std::nullopt;
        return Refusal{o.name + " takes " + OrList(o.choices), std::nullopt, false};
    case Value::Number:
        // A choice word is accepted in place of a number; *o.rule is dereferenced here, so a
        // Number option needs a rule.
        if (Contains(o.choices, value) || Ruled(value, *o.rule)) return std::nullopt;
        return RuleRefusal(*o.rule);
    case Value::Range:
    case Value::Pair:
    case Value::List: {
        const std::vector<std::string> parts = Parts(value, o.value);
        if (o.value != Value::List && parts.size() != 2)
            return Refusal{o.name + " takes " + o.placeholder + " (as in " + (o.value == Value::Range ? "1-10" : "3=1") + ")",
                           std::nullopt, false};
        std::vector<double> numbers;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // For a Pair, only the number after "=" uses secondRule; Range and List parts all use
            // rule.
            const Field rule = o.value == Value::Pair && i == 1 ? *o.secondRule : *o.rule;
            const std::optional<double> n = Ruled(parts[i], rule);
            if (!n) return RuleRefusal(rule);
            numbers.push_back(*n);
        }
        // Checked only after both numbers pass their rule: "10-1" is refused, while "3-3" is
        // accepted.
        if (o.value == Value::Range && numbers[1] < numbers[0])
            return Refusal{o.name + " " + value + ": the second number must not be below the first", std::nullopt, false};
        return std::nullopt;
    }
    }
    // Reached only for a value outside the enumerators.
    return std::nullopt;
}

const Option* FindOption(const Form& form, std::string_view name)
{
    for (const Option& o : form.options)
        if (o.name == name) return &o;
    return nullptr;
}

// "refinance-age" as a JSON key: "refinanceAge".
std::string CamelName(const std::string& option)
{
    std::string out;
    bool upper = false;
    // Leading dashes are dropped, so "-o" gives "o"; a dash raises only the next character, and
    // only when it is a lowercase letter.
    for (char c : option.substr(option.find_first_not_of('-'))) {
        if (c == '-') {
            upper = true;
            continue;
        }
        out += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        upper = false;
    }
    return out;
}

// Breaks `tokens` into lines of at most `width` characters, the first after `first`, the rest
// after `indent` blanks.
std::string Wrapped(const std::vector<std::string>& tokens, const std::string& first, int indent, std::size_t width = 100)
{
    std::string out = first, line = first;
    for (const std::string& token : tokens) {
        // The second test keeps a token on a line that holds only indent blanks, so a token wider
        // than width gets a line of its own rather than leaving an empty one.
        if (line.size() + 1 + token.size() > width && line.size() > static_cast<std::size_t>(indent) + first.size() / 2) {
            out += "\n" + std::string(static_cast<std::size_t>(indent), ' ');
            line = std::string(static_cast<std::size_t>(indent), ' ');
        } else if (!line.empty() && line.back() != ' ') {
            out += " ";
            line += " ";
        }
        out += token;
        line += token;
    }
    return out;
}

std::vector<std::string> SynopsisTokens(const Command& command, const Form& form)
{
    std::vector<std::string> tokens{command.name};
    if (!form.selector.empty()) tokens.push_back(form.selector);
    for (const Word& w : form.words) {
        // Choices are shown inline only when there are one to four; otherwise the word's name
        // stands for them.
        const std::string shown = w.choices.empty() || w.choices.size() > 4 ? w.name : Joined(w.choices, "|");
        tokens.push_back(w.optional ? "[" + shown + "]" : shown);
    }
    bool oneOfShown = false;
    for (const Option& o : form.options) {
        if (Contains(form.oneOf, o.name)) {
            // The oneOf group appears once, where its first member falls in options order, listing
            // the flags in oneOf order.
            if (!oneOfShown) tokens.push_back("(" + Joined(form.oneOf, " | ") + ")");
            oneOfShown = true;
            continue;
        }
        std::string shown = o.name;
        if (o.value != Value::None) shown += " " + Placeholder(o);
        // Two flags that exclude each other are shown as a choice: [--a | --b].
        const auto pair = std::find_if(form.exclusive.begin(), form.exclusive.end(),
                                       [&](const auto& e) { return e.second == o.name; });
        // Merges only when the previous token is exactly the first flag in brackets, so the pair's
        // first flag must be declared just before and be neither required nor repeatable: "[--a]"
        // then --b gives "[--a | --b]".
        if (pair != form.exclusive.end() && o.value == Value::None && !tokens.empty() &&
            tokens.back() == "[" + pair->first + "]") {
            tokens.back() = "[" + pair->first + " | " + o.name + "]";
            continue;
        }
        if (!Contains(form.required, o.name)) shown = "[" + shown + "]";
        if (o.repeatable) shown += "...";
        tokens.push_back(shown);
    }
    return tokens;
}

// "(between 1 and 1000000)" for a value checked by a rule.
std::string RangeNote(const std::optional<Field>& rule)
{
    return rule ? "; between " + RangeBounds(*rule) : "";
}

} // namespace

bool Parsed::has(std::string_view option) const
{
    return std::any_of(given.begin(), given.end(), [&](const auto& g) { return g.first == option; });
}

std::string Parsed::text(std::string_view option, const std::string& fallback) const
{
    for (const auto& [name, value] : given)
        if (name == option) return value;
    return fallback;
}

std::vector<std::string> Parsed::all(std::string_view option) const
{
    std::vector<std::string> out;
    for (const auto& [name, value] : given)
        if (name == option) out.push_back(value);
    return out;
}

std::optional<double> Parsed::number(std::string_view option) const
{
    const Option* o = FindOption(*form, option);
    // nullopt also comes when the option has no rule, as Text and Choice options do.
    if (!o || !o->rule || !has(option)) return std::nullopt;
    return Ruled(text(option), *o->rule);
}

std::vector<double> Parsed::numbersOf(const std::string& value, std::string_view option) const
{
    const Option* o = FindOption(*form, option);
    std::vector<double> out;
    if (!o || !o->rule) return out;
    const std::vector<std::string> parts = Parts(value, o->value);
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (auto n = Ruled(parts[i], o->value == Value::Pair && i == 1 ? *o->secondRule : *o->rule)) out.push_back(*n);
    return out;
}

std::vector<double> Parsed::numbers(std::string_view option) const
{
    // Uses the first value of the option only.
    return has(option) ? numbersOf(text(option), option) : std::vector<double>{};
}

double Parsed::wordNumber(std::size_t index) const
{
    // words.at throws std::out_of_range for an optional word that was not given; value_or covers a
    // word the rule refuses, which Parse has already refused.
    return Ruled(words.at(index), *form->words.at(index).rule).value_or(0.0);
}

std::optional<Refusal> Parse(const Command& command, const Args& args, Parsed& parsed)
{
    // Resetting means a reused Parsed carries nothing over; form stays null until one is picked,
    // which RunCommand uses to decide which usage to show.
    parsed = Parsed{};
    parsed.command = &command;
    std::size_t first = 0;
    // The form: the one there is, the one whose flag is given, or the one named by the first word.
    const Form* form = nullptr;
    const Form* plain = nullptr;
    std::vector<std::string> selectors;
    // A flag selector found anywhere in args wins, even over a first-word match made earlier; a
    // first word is taken only while no form is chosen; a form with no selector is the fallback,
    // the last such one if there are several.
    for (const Form& f : command.forms) {
        if (f.selector.empty()) plain = &f;
        else if (IsOptionWord(f.selector) && Contains(args, f.selector)) form = &f;
        else if (!IsOptionWord(f.selector)) {
            selectors.push_back(f.selector);
            if (!args.empty() && args[0] == f.selector && !form) {
                form = &f;
                // The selector word is consumed, so word reading starts after it.
                first = 1;
            }
        }
    }
    if (!form) form = plain;
    if (!form) {
        // With no form matched and no arguments, the refusal lists only the first-word selectors.
        if (args.empty()) return Refusal{command.name + " takes " + OrList(selectors), std::nullopt, true};
        const std::string what = command.selectorName.empty() ? command.name + " kind" : command.selectorName;
        return Refusal{"unknown " + what + " '" + args[0] + "'; " + command.name + " takes " + OrList(selectors),
                       std::nullopt, true};
    }
    parsed.form = form;

    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!IsOptionWord(a)) {
            // A positional word beyond the declared ones is refused rather than ignored.
            if (parsed.words.size() >= form->words.size())
                return Refusal{"unexpected '" + a + "'", std::nullopt, true};
            parsed.words.push_back(a);
            continue;
        }
        // The flag that chose the form was consumed by that choice and is not looked up as an
        // option.
        if (a == form->selector) continue;
        const Option* o = FindOption(*form, a);
        if (!o) return Refusal{"unknown option '" + a + "'", std::nullopt, true};
        // The repeat check comes before the value is read, so a second non-repeatable option is
        // refused even when its value is fine.
        if (parsed.has(a) && !o->repeatable) return Refusal{a + " is given twice", std::nullopt, true};
        std::string value;
        if (o->value != Value::None) {
            if (i + 1 >= args.size()) return Refusal{a + " needs a value", std::nullopt, true};
            // The next argument is taken as the value even when it starts with '-', so "--offset
            // -5" reads -5.
            value = args[++i];
            if (auto refused = CheckValue(*o, value)) {
                // Recording the option lets RunCommand name the JSON field after it.
                refused->option = a;
                return refused;
            }
        }
        parsed.given.emplace_back(a, value);
    }

    // Words are positional, so an optional word can only be left out from the end.
    for (std::size_t w = 0; w < form->words.size(); ++w) {
        const Word& word = form->words[w];
        if (w >= parsed.words.size()) {
            if (word.optional) continue;
            return Refusal{"missing " + word.name, std::nullopt, true};
        }
        const std::string& given = parsed.words[w];
        if (!word.choices.empty() && !Contains(word.choices, given))
            return Refusal{"unknown " + word.name + " '" + given + "'; " + word.name + " is " + OrList(word.choices),
                           std::nullopt, true};
        if (word.rule && !Ruled(given, *word.rule)) return RuleRefusal(*word.rule);
    }
    for (const std::string& name : form->required)
        if (!parsed.has(name)) {
            const Option* o = FindOption(*form, name);
            // A valued option is named with its placeholder, such as "missing -o FILE"; a flag is
            // named alone.
            return Refusal{"missing " + name + (o && o->value != Value::None ? " " + o->placeholder : ""), std::nullopt, true};
        }
    if (!form->oneOf.empty() &&
        std::count_if(form->oneOf.begin(), form->oneOf.end(), [&](const std::string& o) { return parsed.has(o); }) != 1)
        return Refusal{command.name + " takes one of " + OrList(form->oneOf), std::nullopt, true};
    for (const auto& [a, b] : form->exclusive)
        if (parsed.has(a) && parsed.has(b)) return Refusal{a + " and " + b + " cannot be used together", std::nullopt, false};
    for (const auto& [a, b] : form->together)
        if (parsed.has(a) != parsed.has(b)) return Refusal{a + " and " + b + " go together", std::nullopt, false};
    return std::nullopt;
}

std::string Synopsis(const Command& command, const Form& form)
{
    return Joined(SynopsisTokens(command, form), " ");
}

std::string Usage(const Command& command, int indent)
{
    std::string out;
    for (const Form& form : command.forms) {
        const std::string lead = std::string(static_cast<std::size_t>(indent), ' ') + "tallyvale-cli ";
        // Continuation lines are indented 8 beyond the lead's own indent.
        out += Wrapped(SynopsisTokens(command, form), lead, indent + 8) + "\n";
    }
    return out;
}

std::string CommandHelp(const Command& command)
{
    std::string out = command.summary + "\n";
    for (const Form& form : command.forms) {
        out += "\n" + Wrapped(SynopsisTokens(command, form), "Usage: tallyvale-cli ", 8) + "\n";
        if (!form.summary.empty()) out += "  " + form.summary + "\n";
        std::vector<std::pair<std::string, std::string>> rows;
        for (const Word& w : form.words) {
            std::string help = w.help;
            if (!w.choices.empty()) help += (help.empty() ? "" : ": ") + OrList(w.choices);
            rows.emplace_back(w.name, help + RangeNote(w.rule));
        }
        for (const Option& o : form.options) {
            std::string name = o.name;
            if (o.value != Value::None) name += " " + Placeholder(o);
            std::string help = o.help + RangeNote(o.value == Value::Choice ? std::nullopt : o.rule);
            if (o.value == Value::Pair)
                help += std::string(", N between ") + RangeBounds(*o.secondRule);
            rows.emplace_back(name, help);
        }
        std::size_t width = 0;
        for (const auto& row : rows) width = std::max(width, row.first.size());
        // The name column is as wide as the longest name but at most 28; a longer name gets its
        // own line with its help below at width+4.
        width = std::min<std::size_t>(width, 28);
        for (const auto& [name, help] : rows) {
            if (name.size() > width) out += "  " + name + "\n" + std::string(width + 4, ' ') + help + "\n";
            else out += "  " + name + std::string(width - name.size() + 2, ' ') + help + "\n";
        }
    }
    return out;
}

int RefuseUsage(const Command& command, const std::string& text)
{
    std::fprintf(stderr, "tallyvale-cli: %s\nusage:\n%s(tallyvale-cli help %s shows every option)\n", text.c_str(),
                 Usage(command, 2).c_str(), command.name.c_str());
    return UsageExit;
}

int RunCommand(const Command& command, const Args& args)
{
    // Any "--help" wins, even one standing as another option's value.
    for (const std::string& a : args)
        if (a == "--help") {
            std::fputs(CommandHelp(command).c_str(), stdout);
            return 0;
        }
    Parsed parsed;
    if (std::optional<Refusal> refused = Parse(command, args, parsed)) {
        if (refused->showUsage) {
            // The usage of the form given (calc mortgage), or of every form when none was picked.
            Command shown = command;
            // A copy keeps only the picked form, whose usage a later refusal then shows; with no
            // form picked, every form is shown.
            if (parsed.form) shown.forms = {*parsed.form};
            RefuseUsage(shown, refused->text);
        }
        else std::fprintf(stderr, "tallyvale-cli: %s\n", refused->text.c_str());
        // JSON is written to stdout only when the command opts in, a rule refused the value, and
        // "--json" appears anywhere in args.
        if (command.jsonRefusals && refused->field && Contains(args, "--json")) {
            // The value the rule refused, named by its option.
            const std::string& option = refused->option;
            const Message m = RangeMessage(*refused->field);
            nlohmann::ordered_json err;
            err["caption"] = m.caption;
            err["text"] = m.text;
            // A refused word has no option, so the rule's own name is used; otherwise the option's
            // camel-case name is used.
            err["field"] = option.empty() ? std::string(RuleOf(*refused->field).name) : CamelName(option);
            std::printf("%s\n", nlohmann::ordered_json{{"error", err}}.dump(2).c_str());
        }
        return UsageExit;
    }
    // Reached only after Parse passed; run is called without a null check.
    return command.run(parsed);
}

} // namespace tv::cli
