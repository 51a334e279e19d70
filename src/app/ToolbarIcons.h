// The toolbar's pictures, drawn in code so that they stay sharp at 16 x 16 and on high-DPI
// screens alike.
#pragma once

#include <QIcon>

class QPainter;

namespace tv::app {

inline constexpr int ToolbarImageCount = 24;

// Picture `image` (0..23) of the toolbar strip.
QIcon ToolbarIcon(int image);

// The program's own icon.
QIcon AppIcon();

// Paints the program's icon into the square (0, 0, size, size); the installed icons are drawn
// by this too.
void PaintAppIcon(QPainter& painter, double size);

} // namespace tv::app
