/*
 * Tests reading the vendor and product ids from a hidraw uevent, and FindDisplayNodes.
 * FindDisplayNodes is handed a tree built in a temporary folder as the root. The tree holds
 * sys/class/hidraw entries with uevent ids, their nodes under dev, and processes under proc whose
 * fd links point at a node. Each entry with the display's ids is expected back with its node's
 * presence, open error and holders.
 */
#include "linux/display_nodes.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_folder.h"

namespace {

using Thermolyx::FindDisplayNodes;
using Thermolyx::ParseHidIds;
using Thermolyx::RootedFiles;

// HID_ID is bus:vendor:product in hex; a missing line, a non-hex field or an empty field yields no
// ids.
TEST(ParseHidIds, ReadsTheUeventLine) {
    const auto ids = ParseHidIds("DRIVER=hid-generic\nHID_ID=0003:00001A2C:00004984\nHID_NAME=Cooler Display\n");
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->vendor, 0x1A2Cu);
    EXPECT_EQ(ids->product, 0x4984u);
    EXPECT_FALSE(ParseHidIds("DRIVER=hid-generic\n"));
    EXPECT_FALSE(ParseHidIds("HID_ID=0003:zz:00004984\n"));
    EXPECT_FALSE(ParseHidIds("HID_ID=0003\n"));
    EXPECT_FALSE(ParseHidIds("HID_ID=0003:00001A2C:\n"));
}

void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Two displays, a keyboard, and another program with the second display open.
TEST(FindDisplayNodes, DisplaysTheirNodesAndWhoHoldsThem) {
    TempFolder root;
    const auto& base = root.Path();
    // hidraw0 has other ids, so it must be left out even though its node exists.
    Write(base / "sys/class/hidraw/hidraw0/device/uevent", "HID_ID=0003:0000046D:0000C31C\n");
    Write(base / "sys/class/hidraw/hidraw2/device/uevent", "HID_ID=0003:00001A2C:00004984\n");
    Write(base / "sys/class/hidraw/hidraw3/device/uevent", "HID_ID=0003:00001A2C:00004984\n");
    Write(base / "dev/hidraw0", "");
    Write(base / "dev/hidraw3", "");
    Write(base / "proc/4242/comm", "otherapp\n");
    std::filesystem::create_directories(base / "proc/4242/fd");
    // The link names the node as a process sees it, without the fake root in front, and still
    // counts as holding it.
    std::filesystem::create_symlink("/dev/hidraw3", base / "proc/4242/fd/7");
    std::filesystem::create_symlink("/dev/null", base / "proc/4242/fd/0");
    std::filesystem::create_directories(base / "proc/self/fd");

    const auto nodes = FindDisplayNodes(RootedFiles(base), base);
    // Only the two entries with matching ids come back, hidraw2 first; a node under dev alone
    // makes no entry.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].device, "/dev/hidraw2");
    EXPECT_FALSE(nodes[0].present);  // listed by the kernel, no node made
    EXPECT_TRUE(nodes[0].holders.empty());
    EXPECT_EQ(nodes[1].device, "/dev/hidraw3");
    EXPECT_TRUE(nodes[1].present);
    EXPECT_EQ(nodes[1].accessError, 0);
    EXPECT_EQ(nodes[1].holders, std::vector<std::string>{"4242 (otherapp)"});
}

}  // namespace
