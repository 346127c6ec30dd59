// Input scripts from outside: whatever they hold, reading one ends with the script or an error that
// names the event and the field, never with an exception or a wrapped value.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/InputScript.h"

namespace {

// Each case holds just the event list, and the loop wraps it in the document around it. Wrong
// types, fractions and numbers too large for their field must come back as false plus a message.
TEST(InputScriptRead, WronglyTypedFieldsAreErrorsNamingEventAndField) {
    struct Case {
        const char* events;
        const char* expected;
    };
    // The large ids are picked for how they would wrap: 4294967296 is 2^32 and would become 0 in
    // 32 bits, and 18446744073709551615 is 2^64 - 1 and would become -1 if taken as signed. 1e300
    // is finite as a double but beyond a float. The row with two events has a good one first,
    // which shows that the index is counted and not fixed at 0.
    const Case cases[] = {
        {R"([{"time": 1, "type": 5, "x": 1, "y": 1}])", "event 0 needs text \"type\""},
        {R"([{"time": 1, "type": null, "x": 1, "y": 1}])", "event 0 needs text \"type\""},
        {R"([{"time": 1, "type": "keydown", "key": 69}])", "event 0 needs text \"key\""},
        {R"([{"time": 1, "type": "up", "x": 1, "y": 1}, {"time": 2, "type": "down", "source": 1, "x": 1, "y": 1}])",
         "event 1 needs text \"source\""},
        {R"([{"time": 1, "type": "down", "id": 4294967296, "x": 1, "y": 1}])",
         "event 0 has an \"id\" out of range"},
        {R"([{"time": 1, "type": "down", "id": 18446744073709551615, "x": 1, "y": 1}])",
         "event 0 has an \"id\" out of range"},
        {R"([{"time": 1, "type": "down", "id": -1, "x": 1, "y": 1}])",
         "event 0 has an \"id\" out of range"},
        {R"([{"time": 1, "type": "down", "id": 1.5, "x": 1, "y": 1}])",
         "event 0 needs a whole-number \"id\""},
        {R"([{"time": "1", "type": "down", "x": 1, "y": 1}])", "event 0 needs a number \"time\""},
        {R"([{"time": 1, "type": "down", "x": 1e300, "y": 1}])", "event 0 has \"x\" out of range"},
        {R"([{"time": 1, "type": "down", "x": 1, "y": [1]}])",
         "event 0 needs numbers \"x\" and \"y\""},
    };
    for (const Case& c : cases) {
        ec::InputScript script;
        std::string error;
        EXPECT_FALSE(
            ec::InputScript::Parse(std::string(R"({"events": )") + c.events + "}", script, error))
            << c.events;
        // A substring match leaves room for more text around the part that matters.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.events << "\ngot: " << error;
    }
    // The largest id still reads as itself.
    ec::InputScript script;
    std::string error;
    ASSERT_TRUE(ec::InputScript::Parse(
        R"({"events": [{"time": 1, "type": "down", "id": 31, "x": 1, "y": 2}]})", script, error))
        << error;
    EXPECT_EQ(script.events.at(0).event.id, 31);
}

// Reading /dev/zero never reaches an end, so the limit has to apply while bytes come in. The test
// needs a system that has this device.
TEST(InputScriptRead, AFileWithoutEndStopsAtTheSizeLimit) {
    ec::InputScript script;
    std::string error;
    EXPECT_FALSE(ec::InputScript::Load("/dev/zero", script, error));
    EXPECT_NE(error.find("/dev/zero: larger than 64 MiB"), std::string::npos) << error;
}

}  // namespace
