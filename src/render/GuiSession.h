// Painting text needs a QGuiApplication. The command line creates one on first use, on the
// offscreen platform when no display is set, so charts and pages render without a screen.
#pragma once

namespace tv::render {

// Makes sure a QGuiApplication exists for the rest of the process.
void EnsureGuiApplication();

} // namespace tv::render
