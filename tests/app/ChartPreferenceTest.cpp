// The "Classic Chart Scaling" preference of the Graphs menu outlives the session that set it.
#include "app/ShellFixture.h"
#include "app/charts/ChartSession.h"

#include <QAction>

#include <fstream>
#include <iterator>

namespace tv {
namespace {

class ChartPreference : public test::ShellFixture {
protected:
    QAction* Classic() const { return window->findChild<QAction*>(QStringLiteral("classicChartScaling")); }

    // Closes the main window as the user does (the preferences are written then) and forgets it.
    void CloseAndForget()
    {
        window->show();
        EXPECT_TRUE(window->close());
        window.reset();
        state.reset();
    }

    std::string PreferencesBytes() const
    {
        std::ifstream in(dir / "prefinf.dat", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ChartPreference, ClassicChartScalingIsKeptForTheNextSession)
{
    Start();
    ASSERT_NE(Classic(), nullptr);
    EXPECT_FALSE(Classic()->isChecked()); // round steps until the user asks otherwise
    Classic()->trigger();
    EXPECT_TRUE(Classic()->isChecked());
    CloseAndForget();
    // Still a preferences file of 152 bytes, which older copies of the program read as before.
    ASSERT_EQ(PreferencesBytes().size(), 152u);

    Start();
    ASSERT_NE(Classic(), nullptr);
    EXPECT_TRUE(Classic()->isChecked());
    EXPECT_TRUE(app::ChartSessionOf(*state).chart.classicLook); // the charts draw it so
    Classic()->trigger(); // and off again
    CloseAndForget();

    Start();
    EXPECT_FALSE(Classic()->isChecked());
}

} // namespace
} // namespace tv
