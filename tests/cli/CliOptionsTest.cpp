// tallyvale-cli's command lines as a user types them: every command refuses what it does not
// take with exit code 2 and a message that says what is wrong, numbers are read whole and checked
// against the rules of their fields, and `help` shows exactly the options a command takes.
#include "CliRun.h"

#include "engine/MonteCarlo.h"
#include "model/FieldRules.h"
#include "model/ImportAssistant.h"
#include "model/Records.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tv::test {
namespace {

const std::string Couple = Quoted(std::string(TV_EXAMPLES_JSON) + "/couple.json");

// Each case is run in the temporary directory and must exit with code 2, print nothing on standard
// output, and begin its standard error with the expected text. The checks after the loop then look
// in that directory for the relative output names the cases give.
TEST(CliOptions, BadCommandLinesExitWithTwoAndSayWhy)
{
    TempDir dir;
    // The import and update cases name in.csv, so it is written into the directory the runs are
    // handed, where relative names resolve.
    dir.write("in.csv", "Name,Amount\nSavings,100\n");
    const std::string C = Couple;
    struct Case {
        std::string arguments;
        // Only a prefix: the check below is a starts-with test, so a message may go on past it, as
        // the "unexpected '" case does with the path it quotes.
        std::string said; // on standard error
    };
    const Case cases[] = {
        // Options no command, or another command, takes.
        {"montecarlo " + C + " --colour red", "tallyvale-cli: unknown option '--colour'"},
        {"run " + C + " --trials 10", "tallyvale-cli: unknown option '--trials'"},
        {"export " + C + " --csv -o x.csv --classic", "tallyvale-cli: unknown option '--classic'"},
        {"dump " + C + " --json", "tallyvale-cli: unknown option '--json'"},
        {"describe " + C + " --force", "tallyvale-cli: unknown option '--force'"},
        {"calc mortgage --balance 5", "tallyvale-cli: unknown option '--balance'"},
        {"print schedule " + C + " -o x.pdf --width 50", "tallyvale-cli: unknown option '--width'"},
        // Missing values and words.
        {"run " + C + " --seed", "tallyvale-cli: --seed needs a value"},
        {"chart networth " + C + " -o", "tallyvale-cli: -o needs a value"},
        {"montecarlo", "tallyvale-cli: missing FILE"},
        {"chart networth " + C, "tallyvale-cli: missing -o OUT.png|svg|pdf"},
        {"report networth " + C + " -o a.txt -o b.txt", "tallyvale-cli: -o is given twice"},
        {"export " + C + " -o x.csv", "tallyvale-cli: export takes one of --csv or --tab"},
        {"describe " + C + " " + C, "tallyvale-cli: unexpected '"},
        // Numbers that are not whole numbers of their form, or lie outside their rule.
        {"run " + C + " --seed 12abc", "tallyvale-cli: SEED ERROR: The seed must be between 0 and 9007199254740991."},
        {"run " + C + " --seed 0x1p-1", "tallyvale-cli: SEED ERROR: The seed must be between 0 and 9007199254740991."},
        {"run " + C + " --seed -1", "tallyvale-cli: SEED ERROR: The seed must be between 0 and 9007199254740991."},
        {"montecarlo " + C + " --trials 12abc", "tallyvale-cli: Monte Carlo: The number of trials must be between 1 and 1000000."},
        {"montecarlo " + C + " --trials 1000001", "tallyvale-cli: Monte Carlo: The number of trials must be between 1 and 1000000."},
        {"montecarlo " + C + " --seed 1e3", "tallyvale-cli: Monte Carlo: The seed must be between 0 and 9007199254740991."},
        {"montecarlo " + C + " --jobs 257", "tallyvale-cli: Monte Carlo: The number of threads must be between 1 and 256."},
        {"montecarlo " + C + " --solve-event 1 --target 0x1p-1", "tallyvale-cli: Monte Carlo: The target share must be between 0 and 1."},
        {"montecarlo " + C + " --solve-event 121 --target 0.9", "tallyvale-cli: EVENT ERROR: The event number must be between 1 and 120."},
        {"chart networth " + C + " -o x.png --height 12abc", "tallyvale-cli: Chart: The height in pixels must be between 50 and 10000."},
        {"chart networth " + C + " -o x.png --composition 0x1p-1", "tallyvale-cli: Chart: The age must be between 1 and 120."},
        {"chart networth " + C + " -o x.png --ages 60-75x", "tallyvale-cli: Chart: The age must be between 1 and 120."},
        {"chart networth " + C + " -o x.png --ages 60", "tallyvale-cli: --ages takes A-B (as in 1-10)"},
        {"print mortgage 121 " + C + " -o x.pdf", "tallyvale-cli: EVENT ERROR: The event number must be between 1 and 120."},
        {"print mortgage 12abc " + C + " -o x.pdf", "tallyvale-cli: EVENT ERROR: The event number must be between 1 and 120."},
        {"print budget 0 " + C + " -o x.pdf", "tallyvale-cli: BUDGET ERROR: The budget number must be between 1 and 5."},
        {"calc mortgage --years 12abc", "tallyvale-cli: NO OF YEARS ERROR: The number of years must be between 1 and 100."},
        {"calc effective-rate --rate 5 --periods 0x1p-1", "tallyvale-cli: Period Error!: The number of compounding periods per year must be between 1 and 365."},
        {"calc effective-rate --rate 5 --periods weekly", "tallyvale-cli: Period Error!: The number of compounding periods per year must be between 1 and 365."},
        {"import --assistant in.csv -o x.RET --skip -1", "tallyvale-cli: Import Assistant: The number of lines to skip must be between 0 and 100000."},
        {"import --assistant in.csv -o x.RET --name-column 1,65", "tallyvale-cli: Import Assistant: The column number must be between 1 and 64."},
        {"update --assistant x.RET in.csv --account 1=51", "tallyvale-cli: ACCOUNT ERROR: The account number must be between 1 and 50."},
        {"update --assistant x.RET in.csv --account 1", "tallyvale-cli: --account takes ROW=N (as in 3=1)"},
        // Choices.
        {"montecarlo " + C + " --model random", "tallyvale-cli: --model takes uniform, historical, bootstrap or lognormal"},
        {"chart pie " + C + " -o x.png", "tallyvale-cli: unknown KIND 'pie'"},
        {"report balance " + C, "tallyvale-cli: unknown KIND 'balance'"},
        {"calc abacus", "tallyvale-cli: unknown calculator 'abacus'"},
        {"import --assistant in.csv -o x.RET --encoding klingon", "tallyvale-cli: --encoding 'klingon' is not one the assistant reads"},
        // Options that exclude or need each other.
        {"run " + C + " --random-accounts --random-groups", "tallyvale-cli: --random-accounts and --random-groups cannot be used together"},
        {"montecarlo " + C + " --target 0.9", "tallyvale-cli: --solve-event and --target go together"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // Passing dir.path() is what makes x.png, x.pdf, x.csv and x.RET in the cases relative to
        // the directory checked at the end.
        const CliRun run = RunCli(c.arguments, dir.path());
        EXPECT_EQ(run.code, 2);
        // rfind with start 0 finds the text only at position 0, so this holds exactly when the
        // error output begins with c.said.
        EXPECT_EQ(run.err.rfind(c.said, 0), 0u) << run.err;
        // A refused command line writes nothing to standard output, not even a partial result.
        EXPECT_EQ(run.out, "");
    }
    // Nothing was made, not even in part.
    EXPECT_FALSE(dir.exists("x.png"));
    EXPECT_FALSE(dir.exists("x.pdf"));
    EXPECT_FALSE(dir.exists("x.csv"));
    EXPECT_FALSE(dir.exists("x.RET"));
}

// Failures of the work itself, such as a missing input file or an output directory that does not
// exist, exit with 1; a command that completes exits with 0.
TEST(CliOptions, AFailingWorkExitsWithOneAndAGoodOneWithZero)
{
    TempDir dir;
    // The path lies in a fresh directory where nothing was written, so the load must fail, and its
    // message has to name the file.
    const CliRun missing = RunCli("run " + Quoted((dir.path() / "none.RET").string()));
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("none.RET"), std::string::npos) << missing.err;
    // The output's parent directory "no" was never made, and the message carries the system's own
    // error text.
    const CliRun noDir = RunCli("dump " + Couple + " -o " + Quoted((dir.path() / "no" / "x.json").string()));
    EXPECT_EQ(noDir.code, 1);
    EXPECT_NE(noDir.err.find("No such file or directory"), std::string::npos) << noDir.err;
    // Numbers in the forms the number reader takes: thousands separators, "30.00" for 30.
    const CliRun good = RunCli("calc mortgage --amount '$300,000' --rate 6% --years 30.00 --json");
    EXPECT_EQ(good.code, 0) << good.err;
    // The seed sits at the top of its range and the trials are written with a thousands separator;
    // the JSON output must echo both as exact whole numbers.
    const CliRun seeded = RunCli("montecarlo " + Couple + " --trials 1,000 --seed 9007199254740991 --jobs 1 --json");
    EXPECT_EQ(seeded.code, 0) << seeded.err;
    // The seed is printed whole, so the largest allowed seed survives being read and written back
    // without rounding.
    EXPECT_NE(seeded.out.find("\"seed\": 9007199254740991"), std::string::npos);
    EXPECT_NE(seeded.out.find("\"trials\": 1000"), std::string::npos);
}

// The options `help COMMAND` shows, per form: the form's leading words and each option's name.
struct HelpForm {
    // The words placed before each option when the option is tried on the command line in the help
    // test.
    std::string lead; // "calc mortgage", "import --assistant", "run"
    // Option names only, such as "--years"; the value placeholders and the description are cut
    // off.
    std::vector<std::string> options;
};

// Each "Usage: tallyvale-cli" line opens a new form, and each later line that starts with two
// spaces and a dash adds that line's first word to the latest form. Lines before the first usage
// line are skipped because forms is still empty. For example, "Usage: tallyvale-cli calc mortgage
// [options]" gives the lead "calc mortgage", and "  --years N ..." then adds "--years".
std::vector<HelpForm> HelpForms(const std::string& help)
{
    std::vector<HelpForm> forms;
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string usage = "Usage: tallyvale-cli ";
        if (line.rfind(usage, 0) == 0) {
            std::istringstream words(line.substr(usage.size()));
            std::string command, next;
            words >> command >> next;
            // A lower-case word or a flag right after the name picks the form.
            const bool selector = !next.empty() && ((next[0] >= 'a' && next[0] <= 'z') || next.rfind("--", 0) == 0);
            forms.push_back({selector ? command + " " + next : command, {}});
        } else if (!forms.empty() && line.rfind("  -", 0) == 0) {
            // When no space follows the name, find returns npos, and substr then takes the rest of
            // the line.
            forms.back().options.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    return forms;
}

// Every option a form lists is given "1" as a value and is followed by a bogus option. The run
// must still exit with 2, but the error must name the bogus option and not the listed one, which
// shows the parser accepted each listed option.
TEST(CliOptions, HelpShowsEveryOptionACommandTakesAndNoOther)
{
    const char* commands[] = {"dump",   "build",    "report", "schedule", "import", "update",    "run",
                              "export", "describe", "chart",  "print",    "calc",   "montecarlo"};
    // The general help must list each command on a line of the form "  tallyvale-cli COMMAND ".
    const CliRun all = RunCli("help");
    ASSERT_EQ(all.code, 0);
    int options = 0;
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        EXPECT_NE(all.out.find(std::string("  tallyvale-cli ") + command + " "), std::string::npos);
        const CliRun help = RunCli(std::string("help ") + command);
        ASSERT_EQ(help.code, 0) << help.err;
        const std::vector<HelpForm> forms = HelpForms(help.out);
        ASSERT_FALSE(forms.empty()) << help.out;
        for (const HelpForm& form : forms) {
            for (const std::string& option : form.options) {
                SCOPED_TRACE(form.lead + " " + option);
                // Taken: the parser stops at the unknown option after it, never at it.
                const CliRun run = RunCli(form.lead + " " + option + " 1 --not-an-option");
                EXPECT_EQ(run.code, 2);
                // A listed option that the parser refuses would appear in this message.
                EXPECT_EQ(run.err.find("unknown option '" + option + "'"), std::string::npos) << run.err;
                ++options;
            }
        }
    }
    // This lower bound keeps the loop from passing with nothing checked if HelpForms stopped
    // finding options in the help text.
    EXPECT_GT(options, 100);

    // Options the manual names, with their values and ranges, each in its command's help.
    const struct {
        const char* command;
        // Text that must appear somewhere in that command's help output.
        const char* shown;
    } named[] = {
        {"run", "--seed N"},
        {"run", "between 0 and 9007199254740991"},
        {"montecarlo", "--trials N"},
        {"montecarlo", "between 1 and 1000000"},
        {"montecarlo", "--model uniform|historical|bootstrap|lognormal"},
        {"chart", "--classic"},
        {"chart", "--ages A-B"},
        {"calc", "--periods daily|monthly|quarterly|semiannually|N"},
        {"calc", "--amount AMOUNT"},
        {"import", "--number-format 1,234.56|1.234,56|1 234,56|1'234.56"},
        {"update", "--account ROW=N"},
        {"export", "--workdir DIR"},
        {"print", "Usage: tallyvale-cli print mortgage EVENT FILE -o OUT.pdf"},
    };
    for (const auto& n : named) {
        SCOPED_TRACE(std::string(n.command) + ": " + n.shown);
        EXPECT_NE(RunCli(std::string("help ") + n.command).out.find(n.shown), std::string::npos);
    }
    // Each command also answers --help, and an unknown command is refused.
    EXPECT_EQ(RunCli("montecarlo --help").out, RunCli("help montecarlo").out);
    EXPECT_EQ(RunCli("help nothing").code, 2);
}

// Each field rule's maximum must equal the constant that limits the same thing, so a command-line
// check cannot allow more than the model holds.
TEST(CliOptions, RulesOfNumbersOnTheCommandLineMatchTheLimitsTheyGuard)
{
    EXPECT_EQ(RuleOf(Field::EventNumber).max, MaxEvents);
    EXPECT_EQ(RuleOf(Field::BudgetNumber).max, BudgetCount);
    EXPECT_EQ(RuleOf(Field::AccountNumber).max, MaxAccounts);
    EXPECT_EQ(RuleOf(Field::ImportRow).max, AssistantMaxRows);
    EXPECT_EQ(RuleOf(Field::MonteCarloTrials).max, MonteCarloMaxTrials);
    // A seed is kept exactly by every reader: 2^53 - 1.
    EXPECT_EQ(RuleOf(Field::MonteCarloSeed).max, 9007199254740991.0);
    // The plain run's seed has the same ceiling as the Monte Carlo seed.
    EXPECT_EQ(RuleOf(Field::RunSeed).max, 9007199254740991.0);
}

} // namespace
} // namespace tv::test
