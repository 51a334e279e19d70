#include "cli/Commands.h"

namespace tv::cli {

const std::vector<Command>& AllCommands()
{
    static const std::vector<Command> commands = {
        {"dump", "dump FILE.RET [-o FILE.json [--force]]   write a scenario in its text form", RunDump},
        {"build", "build FILE.json -o FILE.RET [--force]   write a scenario file from the text form (version 2, or the first form)", RunBuild},
        {"report", "report KIND FILE [--print] [-o OUT [--force]]   a report's screen page (or print pages) of a scenario",
         RunReport},
        {"schedule", "schedule FILE [-o OUT [--force]]   the printed results schedule of a scenario, page by page",
         RunSchedule},
        {"import", "import (--tab | --csv | --assistant) INPUT -o NEW.RET [--force]   new scenario with the accounts of a delimited file",
         RunImport},
        {"update", "update SCENARIO.RET (--tab | --csv | --assistant) INPUT [--yes]   set account amounts from a delimited file or any export",
         RunUpdate},
        {"run", "run FILE [--detailed] [--accounts] [--summary] [--random-accounts | --random-groups] [--seed N] "
                "[-o OUT.SCH [--force]] [--workdir DIR]   project a scenario: its description, then the results",
         RunRun},
        {"export", "export FILE (--csv | --tab) -o OUT [--force] [--workdir DIR]   the yearly account balances of a projection",
         RunExport},
        {"describe", "describe FILE   write the event descriptions of a scenario", RunDescribe},
        {"chart", "chart KIND FILE -o OUT.png|svg|pdf [--force] [--width W --height H --style line|bar|bar3d --legend before|after|hidden --ages A-B --accounts FIRST-LAST --composition AGE --classic]   draw a chart of a projection, --classic with the classic chart scaling (KIND: networth, incoming-outgoing, incoming, outgoing, accounts, groups, summary)", RunChart},
        {"print", "print schedule|report KIND|budget N|mortgage EVENT FILE -o OUT.pdf [--force]   the printed pages in a PDF",
         RunPrint},
        {"calc", "calc CALCULATOR [--OPTION VALUE ...]   run a financial calculator", RunCalc},
        {"montecarlo", "montecarlo FILE [--model uniform|historical|bootstrap|lognormal] [--rates accounts|groups] [--trials N] [--seed S] [--jobs J] [--solve-event N --target P] [--csv OUT [--force] | --json]   the probability that a plan holds over many random or market runs, with percentile bands; or the highest spending that holds", RunMonteCarlo},
    };
    return commands;
}

} // namespace tv::cli
