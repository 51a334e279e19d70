// libofx on any bytes, as the OFX reader program runs it on a statement file, and its answer read
// back as the program reads it: whatever the reader writes must come back whole.
#include "model/OfxStatement.h"
#include "ofxreader/OfxRead.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    char path[] = "/tmp/fuzz-ofx-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return 0;
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    const tv::OfxStatement statement = tv::ReadStatementWithLibofx(path);
    ::unlink(path);
    if (!tv::ReadOfxStatement(tv::WriteOfxStatement(statement))) std::abort();
    return 0;
}
