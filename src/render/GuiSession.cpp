#include "render/GuiSession.h"

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tv::render {

namespace {

std::string& RuntimeDir()
{
    static std::string dir;
    return dir;
}

// Qt warns on standard error when there is no runtime directory (a command run from cron, a
// container or a plain ssh session). A private one (mode 0700, as Qt asks) lasts for the process.
void EnsureRuntimeDir()
{
    if (std::getenv("XDG_RUNTIME_DIR")) return;
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "tallyvale-runtime-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    RuntimeDir() = pattern;
    setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(RuntimeDir(), ignored);
    });
}

} // namespace

void EnsureGuiApplication()
{
    if (QGuiApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    EnsureRuntimeDir();
    static int argc = 1;
    static char name[] = "tallyvale-cli";
    static char* argv[] = {name, nullptr};
    // Kept for the life of the process: destroying it during static destruction is unsafe.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

} // namespace tv::render
