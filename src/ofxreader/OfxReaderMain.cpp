// tallyvale-ofx FILE: reads an OFX or QFX statement with libofx and writes what the import
// assistant uses to standard output (model/OfxStatement.h). The program runs it as a separate
// process with limits, so a file that crashes or stalls the library costs only a message.
#include "ofxreader/OfxRead.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tallyvale-ofx FILE\n");
        return 2;
    }
    const std::string text = tv::WriteOfxStatement(tv::ReadStatementWithLibofx(argv[1]));
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) return 1;
    return 0;
}
