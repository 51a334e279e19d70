// Inputs that the fuzz targets found crashing a reader, kept in tests/data/robustness/ so that
// each stays refused or loaded as it is now.
#include "robustness/Robustness.h"

#include "model/ScenarioJson.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace tv {
namespace {

std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(TV_TEST_DATA) + "/robustness/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FoundByFuzzing, ATextFormNumberTooLargeForADoubleIsRefused)
{
    // {"formatsecondAmount":7777e577777...}: the parser throws a range error, not a syntax error.
    Scenario s;
    NewScenario(s);
    s.initial.taxRate = 33.0f;
    std::optional<Message> err = ScenarioFromJsonText(Fixture("json-number-overflow.json"), s);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->caption, "FILE WARNING");
    EXPECT_EQ(s.initial.taxRate, 33.0f); // the scenario is left as it was
}

} // namespace
} // namespace tv
