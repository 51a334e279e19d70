// The text of a PDF through poppler's pdftotext, one string per page.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tv::test {

// Runs pdftotext in layout mode with its text sent to stdout and stderr discarded, then splits the
// output at form feeds. Text after the last form feed is not kept. If popen fails, or pdftotext
// writes nothing, the result is empty.
inline std::vector<std::string> PdfPages(const std::filesystem::path& pdf)
{
    std::vector<std::string> pages;
    const std::string command = "pdftotext -layout '" + pdf.string() + "' - 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return pages;
    std::string all;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) all.append(buffer, n);
    pclose(pipe);
    std::size_t start = 0;
    // Each form feed ends one page, and the next page's text starts just past it.
    for (std::size_t ff; (ff = all.find('\f', start)) != std::string::npos; start = ff + 1)
        pages.push_back(all.substr(start, ff - start));
    return pages;
}

} // namespace tv::test
