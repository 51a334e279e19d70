// A main window over a private working directory, with every message box, file dialog, choice
// dialog, program start and address answered by the test.
#pragma once

#include "app/AppState.h"
#include "app/Application.h"
#include "app/CommandIds.h"
#include "app/MainWindow.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Programs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <QTabBar>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <thread>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tv::test {

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() /
              ("tv_app_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);

        platform::SetMessageHook([this](const platform::MessageRequest& request) {
            messages.push_back(request);
            if (answers.empty()) {
                if (request.buttons == platform::Buttons::YesNoCancel) return platform::Answer::Cancel;
                if (request.buttons == platform::Buttons::YesNo) return platform::Answer::No;
                return platform::Answer::Ok;
            }
            platform::Answer answer = answers.front();
            answers.pop_front();
            return answer;
        });
        platform::SetFileDialogHook([this](const platform::FileDialogRequest& request) {
            dialogs.push_back(request);
            if (files.empty()) return std::optional<std::filesystem::path>{};
            std::optional<std::filesystem::path> file = files.front();
            files.pop_front();
            return file;
        });
        platform::SetChoiceHook([this](const platform::ChoiceRequest& request) {
            choiceRequests.push_back(request);
            if (choices.empty()) return std::optional<int>{};
            std::optional<int> choice = choices.front();
            choices.pop_front();
            return choice;
        });
        platform::SetProgramHook([this](const platform::ProgramRequest& request) {
            programs.push_back(request);
            return false;
        });
        platform::SetAddressHook([this](const std::string& address) {
            addresses.push_back(address);
            return false;
        });
    }

    void TearDown() override
    {
        window.reset();
        state.reset();
        platform::SetMessageHook({});
        platform::SetFileDialogHook({});
        platform::SetChoiceHook({});
        platform::SetProgramHook({});
        platform::SetAddressHook({});
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Starts the program as the command line `arguments` would.
    void Start(const QStringList& arguments = {})
    {
        std::vector<std::string> bytes;
        for (const QString& a : arguments) bytes.push_back(a.toStdString());
        Start(bytes);
    }
    // The same with the bytes of each argument as the system passes them.
    void Start(const std::vector<std::string>& arguments)
    {
        app::StartOptions options = app::ParseCommandLine(arguments);
        options.beforeStartRead = beforeStartRead;
        state = std::make_unique<app::AppState>(dir);
        window = app::StartMainWindow(*state, options);
        QCoreApplication::processEvents();
        if (!beforeStartRead) WaitForStartScenario();
    }
    // The start scenario is read on a thread of its own; waits (bounded) until it is taken in.
    void WaitForStartScenario()
    {
        for (int i = 0; i < 2000 && state && !state->OpeningScenario().empty(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        QCoreApplication::processEvents();
    }
    // Set before Start: runs on the reading thread before the start scenario is read.
    std::function<void(const std::string&)> beforeStartRead;

    // Copies a built example scenario into the working directory.
    std::filesystem::path Example(const std::string& stem)
    {
        std::filesystem::path source = std::filesystem::path(TV_EXAMPLES_BIN) / (stem + ".RET");
        std::filesystem::path target = dir / (stem + ".RET");
        std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
        return target;
    }

    std::vector<std::string> TabLabels() const
    {
        std::vector<std::string> labels;
        QTabBar* tabs = window->folderControl();
        for (int i = 0; i < tabs->count(); ++i) labels.push_back(tabs->tabText(i).toStdString());
        return labels;
    }

    bool Enabled(int id) const
    {
        std::vector<QAction*> actions = window->actionsFor(id);
        EXPECT_FALSE(actions.empty()) << "no action for command " << id;
        for (QAction* action : actions)
            if (!action->isEnabled()) return false;
        return true;
    }

    std::string Title() const { return window->windowTitle().toStdString(); }

    // File > New > By Hand. The new plan's Initial Values open at once; this user cancels them and
    // keeps the defaults. `opens` is false where the save prompt stops New first.
    void NewByHand(bool opens = true)
    {
        choices = {2}; // "Create New Accounts By Hand"
        bool seen = false;
        if (opens)
            QTimer::singleShot(0, [&seen] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                EXPECT_EQ(dialog->objectName(), QStringLiteral("initial"));
                seen = true;
                dialog->reject();
            });
        window->DispatchCommand(app::cmd::New);
        EXPECT_EQ(seen, opens);
    }

    std::filesystem::path dir;
    std::unique_ptr<app::AppState> state;
    std::unique_ptr<app::MainWindow> window;

    std::deque<platform::Answer> answers;
    std::vector<platform::MessageRequest> messages;
    std::deque<std::optional<std::filesystem::path>> files;
    std::vector<platform::FileDialogRequest> dialogs;
    std::deque<std::optional<int>> choices;
    std::vector<platform::ChoiceRequest> choiceRequests;
    std::vector<platform::ProgramRequest> programs;
    std::vector<std::string> addresses;
};

} // namespace tv::test
