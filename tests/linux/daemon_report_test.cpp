/*
 * Tests the doctor and status reports. Diagnose turns a DoctorFacts into text of "ok:", "missing:"
 * and "note:" lines plus an allGood flag. The facts are the sensor sources, the display nodes
 * seen, the displays opened or not opened, and the parsed settings. allGood is expected only when
 * no missing line appears. DescribeFrame and StatusText render a frame and the daemon's state in
 * the chosen units. Each test starts from AllReading and changes one part.
 */
#include "linux/daemon_report.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using Thermolyx::Diagnose;
using Thermolyx::DisplayNode;
using Thermolyx::DoctorFacts;
using Thermolyx::SensorProblem;

// Facts in which all three sensors have a source and no problem and the settings path is set; no
// display is opened, so each test adds only what it checks.
DoctorFacts AllReading() {
    DoctorFacts facts;
    for (auto* state : {&facts.temperature, &facts.power, &facts.usage}) {
        state->choice = {"driver", {{"sys/x", "label", 0}}};
        state->problem = SensorProblem::None;
    }
    facts.settings.path = "/etc/thermolyx/thermolyx.conf";
    return facts;
}

bool Says(const std::string& text, const std::string& words) { return text.find(words) != std::string::npos; }

TEST(Doctor, AllGoodOnlyWhenNothingIsMissing) {
    DoctorFacts facts = AllReading();
    facts.openedDisplays = {"/dev/hidraw3"};
    const auto good = Diagnose(facts);
    EXPECT_TRUE(good.allGood) << good.text;
    EXPECT_TRUE(Says(good.text, "ok:      display /dev/hidraw3")) << good.text;
    EXPECT_FALSE(Says(good.text, "missing:")) << good.text;

    // Taking away the one opened display is enough to turn the report to not all good, naming the
    // USB ids to look for.
    facts.openedDisplays.clear();
    const auto none = Diagnose(facts);
    EXPECT_FALSE(none.allGood);
    EXPECT_TRUE(Says(none.text, "missing: no display (USB 1a2c:4984) found")) << none.text;
}

TEST(Doctor, NamesEachDisplayProblemWithItsFix) {
    DoctorFacts facts = AllReading();
    facts.openFailures = {"display not opened: /dev/hidraw5: Permission denied"};
    // The fields in order: device path, whether the node exists, the errno from opening it, and
    // the holding processes as "pid (name)".
    DisplayNode denied{"/dev/hidraw5", true, EACCES, {}};
    // A holder named thermolyx is expected as a note about the daemon; any other holder counts as
    // missing.
    DisplayNode held{"/dev/hidraw3", true, 0, {"4242 (otherapp)", "77 (thermolyx)"}};
    DisplayNode noNode{"/dev/hidraw7", false, 0, {}};
    facts.nodes = {denied, held, noNode};
    const auto diagnosis = Diagnose(facts);
    EXPECT_FALSE(diagnosis.allGood);
    for (const char* words : {
             "missing: display not opened: /dev/hidraw5: Permission denied",
             "missing: no permission on /dev/hidraw5 (Permission denied)",
             "60-thermolyx.rules and `sudo udevadm trigger --subsystem-match=hidraw --action=add`",
             "missing: /dev/hidraw3 is held by another program: process 4242 (otherapp)",
             "note:    /dev/hidraw3 is driven by the thermolyx daemon, process 77 (thermolyx)",
             "missing: /dev/hidraw7 is listed by the kernel but has no node",
         }) {
        EXPECT_TRUE(Says(diagnosis.text, words)) << words << "\nin:\n" << diagnosis.text;
    }
    // Once node problems are named, the generic no-display line is not expected as well.
    EXPECT_FALSE(Says(diagnosis.text, "no display (USB")) << diagnosis.text;
}

TEST(Doctor, NamesTheSettingsLineItCouldNotRead) {
    DoctorFacts facts = AllReading();
    facts.openedDisplays = {"/dev/hidraw3"};
    facts.settings.config = Thermolyx::ParseDaemonConfig("unit = fahrenheit\n\nshow = wattage\n");
    const auto diagnosis = Diagnose(facts);
    EXPECT_FALSE(diagnosis.allGood);
    EXPECT_TRUE(Says(diagnosis.text, "missing: line 3 of /etc/thermolyx/thermolyx.conf not understood: "
                                     "\"show = wattage\" (show takes power or usage)"))
        << diagnosis.text;
}

TEST(Status, ShowsTheFrameInTheChosenUnits) {
    Thermolyx::DisplayFrame frame;
    frame.temperature = 113;
    frame.secondNumber = 37;
    // With both choices at 1 the frame reads in fahrenheit and percent, with both at 0 in celsius
    // and watts; the number 113 is shown unconverted either way.
    EXPECT_EQ(Thermolyx::DescribeFrame(frame, {1, 1}), "113 °F | 37 %");
    EXPECT_EQ(Thermolyx::DescribeFrame(frame, {0, 0}), "113 °C | 37 W");
    Thermolyx::StatusFacts facts;
    facts.displays = {"/dev/hidraw3", "/dev/hidraw5"};
    facts.settings.path = "/tmp/t.conf";
    // An absent settings file is reported together with the defaults used in its place, celsius
    // and power.
    facts.settings.missing = true;
    const std::string text = Thermolyx::StatusText(facts);
    EXPECT_TRUE(Says(text, "displays:    2\n  /dev/hidraw3\n  /dev/hidraw5\n")) << text;
    EXPECT_TRUE(Says(text, "last report: none yet\n")) << text;
    EXPECT_TRUE(Says(text, "settings:    unit celsius, show power (/tmp/t.conf not there: the defaults)")) << text;
}

}  // namespace
