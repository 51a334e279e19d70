/*
 * Starts companion programs and opens addresses, each through a test hook when one is set and
 * otherwise through Qt. Each hook lives in a function-local static, so setting one replaces the
 * earlier one for every later call, and setting an empty one brings back the real behaviour. A
 * program is looked for first in the running program's folder, then on the PATH, and is started
 * detached and never waited on.
 */
#include "platform/Programs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace tv::platform {

namespace {

ProgramHook& StartHook()
{
    static ProgramHook hook;
    return hook;
}

AddressHook& OpenHook()
{
    static AddressHook hook;
    return hook;
}

QString FindProgram(const std::string& name)
{
    QString program = QString::fromStdString(name);
    // Before a QCoreApplication exists ProgramDirectory is empty, so this checks the bare name
    // relative to the current directory.
    QFileInfo beside(QString::fromStdString((ProgramDirectory() / name).string()));
    if (beside.isFile() && beside.isExecutable()) return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(program);
}

} // namespace

std::filesystem::path ProgramDirectory()
{
    if (!QCoreApplication::instance()) return {};
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString());
}

void SetProgramHook(ProgramHook hook)
{
    StartHook() = std::move(hook);
}

void SetAddressHook(AddressHook hook)
{
    OpenHook() = std::move(hook);
}

bool StartProgram(const ProgramRequest& request)
{
    if (StartHook()) return StartHook()(request);

    QString program = FindProgram(request.program);
    // A program found in neither place reports failure without trying to start anything.
    if (program.isEmpty()) return false;
    QStringList arguments;
    for (const std::string& argument : request.arguments) arguments << QString::fromStdString(argument);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!request.workingDirectory.empty())
        process.setWorkingDirectory(QString::fromStdString(request.workingDirectory.string()));
    // False when the process could not be started; the child is not tied to this QProcess, so it
    // keeps running after the object goes out of scope.
    return process.startDetached();
}

bool OpenAddress(const std::string& address)
{
    if (OpenHook()) return OpenHook()(address);
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

} // namespace tv::platform
