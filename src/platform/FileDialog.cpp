/*
 * Builds the program's filter sets as lazily created statics and turns each request either into a
 * hook call or into a modal Qt dialog. ChooseFile and ChooseOption each ask their hook first; the
 * hooks live in function-local statics set by SetFileDialogHook and SetChoiceHook, and while one
 * is set its real dialog is never built, so tests can answer without a window. Otherwise a
 * QFileDialog or a radio-button QDialog runs with exec, and its answer becomes a std::optional
 * that is empty on cancel.
 */
#include "platform/FileDialog.h"

#include "platform/Help.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

namespace tv::platform {

namespace {

// Shared by several sets; QtFilter turns its "*.*" into Qt's "*".
const FileFilter AllFiles{"All Files (*.*)", "*.*"};
const FileFilter TextFiles{"Text Files (*.TXT)", "*.txt"};
const FileFilter PrnFiles{"'123' Files (*.PRN)", "*.prn"};

// Constructed on first use; an empty function means no hook is set.
FileDialogHook& DialogHook()
{
    static FileDialogHook hook;
    return hook;
}

ChoiceHook& OptionHook()
{
    static ChoiceHook hook;
    return hook;
}

// Qt reads "Description (patterns)"; the descriptions already name their pattern in upper case,
// which a case-sensitive file system would not match, so the lower-case pattern is given too.
QString QtFilter(const FileFilter& filter)
{
    QString pattern = QString::fromStdString(filter.pattern);
    // Example: {"Plot Files (*.BWP)", "*.bwp"} gives "Plot Files (*.bwp *.BWP)", and the All Files
    // filter gives "All Files (*)".
    if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
    else pattern += QLatin1Char(' ') + pattern.toUpper();
    QString description = QString::fromStdString(filter.description);
    int paren = description.indexOf(QLatin1Char('('));
    // Only text before a '(' that is not the first character is kept; a description with no '(' or
    // starting with one stays whole.
    if (paren > 0) description = description.left(paren).trimmed();
    return QStringLiteral("%1 (%2)").arg(description, pattern);
}

} // namespace

const FileTypes& ScenarioFiles()
{
    // Unlike the other sets, scenario files offer no All Files filter.
    static const FileTypes types{{{"Scenario Files (*.RET)", "*.ret"}}, "ret"};
    return types;
}

const FileTypes& AccountFiles()
{
    static const FileTypes types{{{"Account Files (*.ACC)", "*.acc"}, AllFiles}, "acc"};
    return types;
}

const FileTypes& PlotFiles()
{
    static const FileTypes types{{{"Plot Files (*.BWP)", "*.bwp"}, AllFiles}, "bwp"};
    return types;
}

const FileTypes& ExportTabFiles()
{
    static const FileTypes types{{{"Export Tab Files (*.BWE)", "*.bwe"}, TextFiles, AllFiles}, "bwe"};
    return types;
}

const FileTypes& ExportCsvFiles()
{
    static const FileTypes types{
        {{"Export CSV Files (*.CSV)", "*.csv"}, TextFiles, PrnFiles, AllFiles}, "csv"};
    return types;
}

const FileTypes& ImportTabFiles()
{
    static const FileTypes types{{{"Import Tab Files (*.BWI)", "*.bwi"}, TextFiles, AllFiles}, "bwi"};
    return types;
}

const FileTypes& ImportCsvFiles()
{
    static const FileTypes types{
        {{"Import CSV Files (*.CSV)", "*.csv"}, TextFiles, PrnFiles, AllFiles}, "csv"};
    return types;
}

void SetFileDialogHook(FileDialogHook hook)
{
    DialogHook() = std::move(hook);
}

std::optional<std::filesystem::path> ChooseFile(QWidget* parent, const FileDialogRequest& request)
{
    // A set hook answers with the same request in place of the dialog.
    if (DialogHook()) return DialogHook()(request);

    QFileDialog dialog(parent, QString::fromStdString(request.title),
                       QString::fromStdString(request.directory.string()));
    QStringList filters;
    for (const FileFilter& filter : request.types.filters) filters << QtFilter(filter);
    dialog.setNameFilters(filters);
    // Qt appends this suffix to a name typed without an extension, e.g. "plan" in the scenario
    // dialog becomes "plan.ret".
    dialog.setDefaultSuffix(QString::fromStdString(request.types.defaultExtension));
    if (request.kind == FileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // No overwrite question here, so a caller that replaces a file has to ask first.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // ExistingFile refuses a name that is not on disk.
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // Only the first selected file is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().first().toStdString());
}

void SetChoiceHook(ChoiceHook hook)
{
    OptionHook() = std::move(hook);
}

std::optional<int> ChooseOption(QWidget* parent, const ChoiceRequest& request)
{
    if (OptionHook()) return OptionHook()(request);

    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("choice"));
    dialog.setWindowTitle(QString::fromStdString(request.title));
    // Every widget is parented to the stack-allocated dialog, so all are deleted when it goes out
    // of scope.
    auto* layout = new QVBoxLayout(&dialog);
    auto* group = new QButtonGroup(&dialog);
    for (std::size_t i = 0; i < request.choices.size(); ++i) {
        auto* button = new QRadioButton(QString::fromStdString(request.choices[i]), &dialog);
        // A preselected index outside the choices ticks no button; OK with nothing ticked then
        // returns nothing, because checkedId is -1.
        button->setChecked(static_cast<int>(i) == request.preselected);
        // The button id is the choice's index, so checkedId is the answer as it stands.
        group->addButton(button, static_cast<int>(i));
        layout->addWidget(button);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (request.helpContext >= 0) {
        // F1 finds the page by the dialog's help context.
        dialog.setProperty("helpContext", request.helpContext);
        const int context = request.helpContext;
        QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
        QObject::connect(help, &QPushButton::clicked, &dialog,
                         [&dialog, context] { ShowHelpContext(&dialog, context); });
    }
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted || group->checkedId() < 0) return std::nullopt;
    return group->checkedId();
}

} // namespace tv::platform
