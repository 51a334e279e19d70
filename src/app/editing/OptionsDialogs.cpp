// Preferences (banding, the first folder, the folder fonts) and report options (titles, banding,
// boxing, columns, the printer font).
#include "app/editing/PlanDialogs.h"

#include "app/editing/DialogSupport.h"
#include "model/Preferences.h"
#include "model/Text.h"
#include "platform/FontChoice.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace tv::app {

namespace {

// Converts a stored font record into the chooser's value and fills gaps with defaults: an empty
// face becomes ReportFontFace, a weight of 0 or less becomes 400, and a height of 0 becomes 10
// points. For example, a height of -12 reads as 12 points, and a positive 9 stays 9.
platform::FontChoiceValue ValueOf(const FontRecord& font)
{
    platform::FontChoiceValue v;
    v.face = GetText(font.faceName);
    if (v.face.empty()) v.face = ReportFontFace;
    v.weight = font.weight > 0 ? font.weight : 400;
    v.italic = font.italic != 0;
    // Heights are kept as negative point sizes.
    v.points = font.height < 0 ? -font.height : font.height > 0 ? font.height : 10;
    return v;
}

// Inverse of ValueOf: the size goes back as a negative height, so 11 points is stored as -11 and
// reads back as 11. A face that ValueOf defaulted is written out here as a real name.
void Store(FontRecord& font, const platform::FontChoiceValue& v)
{
    SetText(font.faceName, v.face);
    font.weight = v.weight;
    font.italic = v.italic ? 1 : 0;
    font.height = -v.points;
}

// Edits three preference flags. Each font button ends the dialog as accepted, and fontAsked() then
// tells RunPreferencesDialog which font chooser to open once the flags are stored.
class PreferencesDialog : public EditDialog {
public:
    PreferencesDialog(const SettingsBlock& prefs, QWidget* parent) : EditDialog("Preferences", "pref", 1402, parent)
    {
        banding_ = addCheck("Use color banding on accounts and schedules", "banding");
        hideStart_ = addCheck("Do not show Brightwick Software Folder", "hideStartFolder");
        defaultFonts_ = addCheck("Use default fonts", "defaultFonts");
        folderFonts_ = addButton("Select Scenario/Results Folder Fonts", "folderFonts");
        valueFonts_ = addButton("Select Results Value Fonts", "valueFonts");
        banding_->setChecked(prefs.colourBanding != 0);
        hideStart_->setChecked(prefs.hideStartFolder != 0);
        defaultFonts_->setChecked(prefs.defaultFonts != 0);
        // The font buttons are disabled while "Use default fonts" is checked. The lambda runs once
        // here to match the loaded state, then again on each toggle.
        auto fontsShown = [this](bool defaults) {
            folderFonts_->setEnabled(!defaults);
            valueFonts_->setEnabled(!defaults);
        };
        fontsShown(defaultFonts_->isChecked());
        connect(defaultFonts_, &QCheckBox::toggled, this, fontsShown);
        // Each font button closes the dialog (keeping its choices) and opens the font chooser.
        connect(folderFonts_, &QPushButton::clicked, this, [this] {
            // Set before accept() so the caller can read it after exec() returns Accepted; the
            // check boxes are saved as well, because the dialog ends accepted.
            font_ = 1;
            accept();
        });
        connect(valueFonts_, &QPushButton::clicked, this, [this] {
            font_ = 2;
            accept();
        });
    }

    // Called only after the dialog is accepted; it copies the boxes back as 0/1 flags.
    void storeInto(SettingsBlock& prefs) const
    {
        prefs.colourBanding = banding_->isChecked() ? 1 : 0;
        prefs.hideStartFolder = hideStart_->isChecked() ? 1 : 0;
        // Both font flags follow the box (the second is the one the scenario file keeps).
        SetDefaultFonts(prefs, defaultFonts_->isChecked());
    }

    // 1: the folder font, 2: the results value font, 0: none was asked for.
    int fontAsked() const { return font_; }

private:
    QCheckBox* banding_;
    QCheckBox* hideStart_;
    QCheckBox* defaultFonts_;
    QPushButton* folderFonts_;
    QPushButton* valueFonts_;
    int font_ = 0;
};

// Edits the scenario's three report titles and the report flags in the preferences, through
// references to the caller's objects. Nothing is written until accept().
class ReportOptionsDialog : public EditDialog {
public:
    ReportOptionsDialog(Scenario& s, SettingsBlock& prefs, QWidget* parent)
        : EditDialog("Reports Options", "options", 1559, parent), s_(s), prefs_(prefs)
    {
        auto* grid = new QGridLayout;
        // One row per title: a check box that turns it on, and its text, limited to 39 characters.
        for (int t = 0; t < 3; ++t) {
            use_[t] = new QCheckBox(QStringLiteral("Title &%1").arg(t + 1));
            use_[t]->setObjectName(QStringLiteral("useTitle%1").arg(t + 1));
            title_[t] = new QLineEdit;
            title_[t]->setObjectName(QStringLiteral("title%1").arg(t + 1));
            title_[t]->setMaxLength(39);
            title_[t]->setMinimumWidth(320);
            grid->addWidget(use_[t], t, 0);
            grid->addWidget(title_[t], t, 1);
            use_[t]->setChecked(s.titles.useTitle[t] == 1);
            setText8(title_[t], s.titles.reportTitle[t], 39);
        }
        form()->addRow(grid);
        banding_ = addCheck("Use color banding on reports", "reportBanding");
        boxing_ = addCheck("Use rectangle boxing on reports", "reportBoxes");
        columns_ = addCheck("Use columns on reports", "reportColumns");
        fonts_ = addButton("Fonts", "fonts");
        banding_->setChecked(prefs.reportBanding != 0);
        boxing_->setChecked(prefs.reportBoxes != 0);
        columns_->setChecked(prefs.reportColumns != 0);
        // The printer font is edited on a copy: the Fonts button changes only font_, which reaches
        // s.fonts[0] on OK and is dropped on Cancel. The chooser offers sizes 6 to 78.
        font_ = s.fonts[0];
        connect(fonts_, &QPushButton::clicked, this, [this] {
            platform::FontChoiceRequest request{"Printer Font", ValueOf(font_), 6, 78};
            if (auto chosen = platform::ChooseFont(this, request)) Store(font_, *chosen);
        });
    }

    // Never refuses: there are no checks. A title's text is stored only while its box is checked,
    // so an unchecked title keeps its old text in the scenario.
    void accept() override
    {
        for (int t = 0; t < 3; ++t) {
            s_.titles.useTitle[t] = use_[t]->isChecked() ? 1 : 0;
            if (use_[t]->isChecked()) SetText(s_.titles.reportTitle[t], text8(title_[t], 39));
        }
        s_.fonts[0] = font_;
        prefs_.reportBanding = banding_->isChecked() ? 1 : 0;
        prefs_.reportBoxes = boxing_->isChecked() ? 1 : 0;
        prefs_.reportColumns = columns_->isChecked() ? 1 : 0;
        QDialog::accept();
    }

private:
    Scenario& s_;
    SettingsBlock& prefs_;
    QCheckBox* use_[3];
    QLineEdit* title_[3];
    QCheckBox* banding_;
    QCheckBox* boxing_;
    QCheckBox* columns_;
    QPushButton* fonts_;
    FontRecord font_;
};

} // namespace

// Returns None on Cancel. It returns Flags when only the flags changed, including when a font
// chooser was asked for but then cancelled; the flags are stored before the chooser opens. It
// returns Font once a chosen font is stored.
PreferencesChange RunPreferencesDialog(QWidget* parent, Scenario& s, SettingsBlock& prefs)
{
    PreferencesDialog dialog(prefs, parent);
    if (dialog.exec() != QDialog::Accepted) return PreferencesChange::None;
    dialog.storeInto(prefs);
    const int which = dialog.fontAsked();
    if (which == 0) return PreferencesChange::Flags;
    // The folder text within 8..12 points, the results values within 8..14.
    FontRecord& font = s.fonts[static_cast<std::size_t>(which)];
    platform::FontChoiceRequest request{which == 1 ? "Scenario/Results Folder Font" : "Results Value Font",
                                        ValueOf(font), 8, which == 1 ? 12 : 14};
    std::optional<platform::FontChoiceValue> chosen = platform::ChooseFont(parent, request);
    if (!chosen) return PreferencesChange::Flags;
    Store(font, *chosen);
    // Larger value text gets more room between the result rows.
    if (which == 2) prefs.valueLineSpacing = chosen->points >= 12 ? 2.0f : 0.5f;
    return PreferencesChange::Font;
}

// True only on OK; the dialog's accept() has already written the scenario and the preferences.
bool RunReportOptionsDialog(QWidget* parent, Scenario& s, SettingsBlock& prefs)
{
    ReportOptionsDialog dialog(s, prefs, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tv::app
