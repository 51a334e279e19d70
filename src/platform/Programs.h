// Companion programs, addresses and the help file: the program starts them and goes on, it
// neither waits for them nor reads anything back.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace tv::platform {

struct ProgramRequest {
    std::string program;            // a name looked up beside this program, then on the PATH
    std::vector<std::string> arguments; // passed as they are, never through a shell
    std::filesystem::path workingDirectory;
};

// Starts the program detached. False when it is not installed or could not be started.
bool StartProgram(const ProgramRequest& request);

// Opens a web or mail address with the desktop's default handler. False when that failed.
bool OpenAddress(const std::string& address);

// Tests replace what would start processes or browsers; each hook returns the success to report.
using ProgramHook = std::function<bool(const ProgramRequest&)>;
void SetProgramHook(ProgramHook hook);
using AddressHook = std::function<bool(const std::string&)>;
void SetAddressHook(AddressHook hook);

// Where a companion program or the help file is looked for first: the folder of this program.
std::filesystem::path ProgramDirectory();

} // namespace tv::platform
