#include "render/GuiSession.h"

#include <QGuiApplication>

#include <cstdlib>

namespace tv::render {

void EnsureGuiApplication()
{
    if (QGuiApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "tallyvale-cli";
    static char* argv[] = {name, nullptr};
    // Kept for the life of the process: destroying it during static destruction is unsafe.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

} // namespace tv::render
