// Opening an event from the Scenario folder and pressing OK without changing anything leaves
// every byte of the plan as it was, for every kind of event the examples hold; saving afterwards
// writes the file that was opened.
#include "WorkflowSupport.h"

#include "model/ScenarioFile.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include <fstream>
#include <iterator>
#include <set>

namespace tv::test {
namespace {

std::vector<unsigned char> FileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The offsets where two file images differ, for a readable failure.
std::string Differences(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    std::string out = a.size() == b.size() ? std::string() : "sizes differ; ";
    for (std::size_t i = 0, shown = 0; i < std::min(a.size(), b.size()) && shown < 12; ++i)
        if (a[i] != b[i]) {
            out += std::to_string(i) + " ";
            ++shown;
        }
    return out;
}

// Presses the dialog's OK as a user would.
void PressOk(QDialog* dialog)
{
    QPushButton* ok = nullptr;
    if (auto* box = dialog->findChild<QDialogButtonBox*>()) ok = box->button(QDialogButtonBox::Ok);
    if (!ok) ok = dialog->findChild<QPushButton*>(QStringLiteral("ok"));
    ASSERT_NE(ok, nullptr) << dialog->objectName().toStdString();
    ok->click();
}

class OkWithoutChange : public Workflow {};

TEST_F(OkWithoutChange, EveryEventOfTheExamplesKeepsItsBytes)
{
    std::set<std::string> opened;
    for (const char* stem : {"maximal", "couple", "young-saver"}) {
        SCOPED_TRACE(stem);
        window.reset();
        state.reset();
        const std::filesystem::path file = Example(stem);
        const std::vector<unsigned char> read = FileBytes(file);
        Start({QString::fromStdString(file.string())});
        ASSERT_EQ(state->scenario.fileName, file.string());
        const std::vector<unsigned char> before = ScenarioFileImage(state->scenario);
        ASSERT_EQ(before, read);

        // Each event once, by the row of its first line.
        app::EventListPage* page = EventList();
        ASSERT_NE(page, nullptr);
        std::vector<std::string> firstLines;
        for (int r = 0, last = -1; r < page->list()->rowCount(); ++r) {
            const int event = page->eventOfRow(r);
            if (event >= 0 && event != last) firstLines.push_back(page->rows()[static_cast<std::size_t>(r)].text);
            last = event;
        }
        ASSERT_FALSE(firstLines.empty());
        for (const std::string& line : firstLines) {
            SCOPED_TRACE(line);
            page = EventList();
            int row = -1;
            for (int r = 0; r < page->list()->rowCount() && row < 0; ++r)
                if (page->rows()[static_cast<std::size_t>(r)].text == line) row = r;
            ASSERT_GE(row, 0);
            page->list()->selectRow(row);
            // A budget withdrawal of the older form opens the budget it names; the example's
            // names none, so Edit opens nothing for it.
            const bool oldForm = line.find(" will be withdrawn until age ") != std::string::npos;
            bool seen = false;
            if (!oldForm) OnNextModal([&](QDialog* dialog) {
                seen = true;
                opened.insert(dialog->objectName().toStdString());
                PressOk(dialog);
            });
            messages.clear();
            Press(page, "edit");
            QApplication::processEvents();
            EXPECT_EQ(seen, !oldForm);
            EXPECT_TRUE(messages.empty()) << messages.front().text;
            const std::vector<unsigned char> after = ScenarioFileImage(state->scenario);
            EXPECT_TRUE(after == before) << "bytes differ at " << Differences(after, before);
        }

        // Saved, the plan is the file that was opened; only the settings block takes the window's
        // width, as every save does.
        const SettingsBlock openedSettings = state->scenario.settings;
        window->DispatchCommand(app::cmd::Save);
        Scenario saved;
        ASSERT_TRUE(ReadScenario(saved, file).ok());
        saved.settings = openedSettings;
        const std::vector<unsigned char> image = ScenarioFileImage(saved);
        EXPECT_TRUE(image == read) << "saved bytes differ at " << Differences(image, read);
    }
    // Every dialog an event opens was among them, the budget and distribution options included.
    for (const char* name :
         {"withdrawal", "income", "transfer", "fundamentals", "loan", "ccard", "mortgage", "aa", "budget", "mrw"})
        EXPECT_EQ(opened.count(name), 1u) << name;
}

} // namespace
} // namespace tv::test
