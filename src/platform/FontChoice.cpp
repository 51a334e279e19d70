/*
 * Whether the hook or QFontDialog answers, the result is a FontChoiceValue, and one final clamp
 * holds its size to the request's range. The dialog starts from the current font, its weight
 * clamped to 100..900 and its size to the range, and the face is converted from and back to the
 * scenario's 8-bit text.
 */
#include "platform/FontChoice.h"

#include "render/QtText8.h"

#include <QFontDialog>

#include <algorithm>

namespace tv::platform {
namespace {

FontChoiceHook& Hook()
{
    static FontChoiceHook hook;
    return hook;
}

} // namespace

void SetFontChoiceHook(FontChoiceHook hook) { Hook() = std::move(hook); }

std::optional<FontChoiceValue> ChooseFont(QWidget* parent, const FontChoiceRequest& request)
{
    std::optional<FontChoiceValue> chosen;
    if (Hook()) {
        chosen = Hook()(request);
    } else {
        QFont initial(render::QtFromText8(request.current.face));
        initial.setWeight(static_cast<QFont::Weight>(std::clamp(request.current.weight, 100, 900)));
        initial.setItalic(request.current.italic);
        initial.setPointSize(std::clamp(request.current.points, request.minPoints, request.maxPoints));
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, initial, parent, QString::fromStdString(request.title));
        if (!ok) return std::nullopt;
        FontChoiceValue v;
        v.face = render::Text8FromQt(font.family(), 31);
        v.weight = static_cast<int>(font.weight());
        v.italic = font.italic();
        v.points = font.pointSize();
        chosen = v;
    }
    // Hook answers are clamped as well: a hook returning 100 points with maxPoints 78 yields 78.
    if (chosen) chosen->points = std::clamp(chosen->points, request.minPoints, request.maxPoints);
    return chosen;
}

} // namespace tv::platform
