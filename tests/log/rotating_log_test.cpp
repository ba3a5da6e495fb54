/*
 * Tests RotatingLog, which appends lines ending in "\r\n" to a current file. When a line would
 * take that file past the byte limit, it moves the file to the previous name, replacing any
 * earlier one, and starts a new current file. So at most two files and twice the limit are kept. A
 * line longer than the limit is cut at a UTF-8 character boundary, and Append returns false when
 * the line cannot be written. The fixture keeps both files in a temporary folder, and KeptLines
 * joins them oldest first.
 */
#include "log/rotating_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "temp_folder.h"

namespace {

using Thermolyx::RotatingLog;

// Twenty 50-byte lines, 48 bytes of text plus the line end, fill this limit exactly.
constexpr std::uintmax_t kLimit = 1000;

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The lines of a log file, each checked to end in "\r\n".
std::vector<std::string> LinesOf(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    const std::string text = ReadAll(path);
    std::size_t start = 0;
    // Splits only at \r\n; text after the last line end is left for the check below.
    for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // A last line with no line end leaves start short of the size and fails here.
    EXPECT_EQ(start, text.size()) << path << " ends in the middle of a line";
    return lines;
}

// "line 0042 " padded with dots to 50 bytes.
std::string NumberedLine(int number) {
    // 10000 + 42 gives 10042, and dropping its first digit gives the zero-padded 0042; resize then
    // pads with dots to 48 bytes, which the line end makes 50.
    std::string line = "line " + std::to_string(10000 + number).substr(1) + " ";
    line.resize(48, '.');
    return line;
}

class RotatingLogTest : public testing::Test {
protected:
    std::filesystem::path Current() const { return folder_.Path() / "app.log"; }
    std::filesystem::path Previous() const { return folder_.Path() / "app.previous.log"; }
    RotatingLog MakeLog(std::uintmax_t limit = kLimit) const { return RotatingLog(Current(), Previous(), limit); }

    // Every line kept, the previous file's first.
    std::vector<std::string> KeptLines() const {
        std::vector<std::string> kept = LinesOf(Previous());
        const std::vector<std::string> current = LinesOf(Current());
        kept.insert(kept.end(), current.begin(), current.end());
        return kept;
    }

    TempFolder folder_;
};

TEST_F(RotatingLogTest, LinesBelowTheLimitStayInOneFile) {
    RotatingLog log = MakeLog();
    ASSERT_TRUE(log.Append("start-up"));
    ASSERT_TRUE(log.Append("device scan: 1 display"));
    EXPECT_EQ(ReadAll(Current()), "start-up\r\ndevice scan: 1 display\r\n");
    EXPECT_FALSE(std::filesystem::exists(Previous()));
}

TEST_F(RotatingLogTest, TheFirstRotationKeepsEveryLine) {
    RotatingLog log = MakeLog();
    std::vector<std::string> written;
    // 20 lines of 50 bytes fill the file exactly; the 21st moves it aside.
    for (int i = 0; i < 21; ++i) {
        written.push_back(NumberedLine(i));
        ASSERT_TRUE(log.Append(written.back()));
    }
    EXPECT_EQ(std::filesystem::file_size(Previous()), kLimit);
    EXPECT_EQ(LinesOf(Current()), std::vector<std::string>{NumberedLine(20)});
    EXPECT_EQ(KeptLines(), written);
}

TEST_F(RotatingLogTest, LaterRotationsKeepTheNewestLinesWithinTwiceTheLimit) {
    RotatingLog log = MakeLog();
    std::vector<std::string> written;
    for (int i = 0; i < 95; ++i) {
        written.push_back(NumberedLine(i));
        ASSERT_TRUE(log.Append(written.back()));
        // Checked after every append: the current file never exceeds the limit.
        ASSERT_LE(std::filesystem::file_size(Current()), kLimit);
    }
    EXPECT_LE(std::filesystem::file_size(Previous()), kLimit);
    // The files turned at lines 20, 40, 60 and 80: the previous one holds 60 to 79,
    // the current one 80 to 94.
    const std::vector<std::string> kept = KeptLines();
    ASSERT_EQ(kept.size(), 35u);
    EXPECT_EQ(kept, std::vector<std::string>(written.end() - 35, written.end()));
}

TEST_F(RotatingLogTest, ALineLongerThanTheLimitIsCutAtACharacter) {
    RotatingLog log = MakeLog(100);
    ASSERT_TRUE(log.Append("first"));
    std::string longLine;
    for (int i = 0; i < 60; ++i) {
        longLine += "\xC3\xA9";  // U+00E9, two bytes each
    }
    // 60 characters are 120 bytes, over the 100-byte limit; the 7 bytes of "first" cannot share
    // the file, so they rotate out.
    ASSERT_TRUE(log.Append(longLine));
    // 98 bytes of text leave room for the line end; 49 whole characters fit.
    EXPECT_EQ(LinesOf(Current()), std::vector<std::string>{longLine.substr(0, 98)});
    EXPECT_EQ(LinesOf(Previous()), std::vector<std::string>{"first"});

    RotatingLog odd = MakeLog(101);
    // The files from the first log are still there; only the new current file, holding just this
    // line, is checked.
    ASSERT_TRUE(odd.Append(longLine));
    // 99 bytes would split a character: the cut falls before it.
    EXPECT_EQ(LinesOf(Current()), std::vector<std::string>{longLine.substr(0, 98)});
}

TEST_F(RotatingLogTest, ConcurrentWritersLoseAndInterleaveNothing) {
    constexpr int kThreads = 4;
    constexpr int kLinesEach = 150;
    struct Case {
        std::uintmax_t limit;
        bool rotates;
    };
    // One limit large enough that no rotation happens, so every line must be kept, and one small
    // enough that about 24000 bytes of lines rotate many times while the threads write.
    for (const Case c : {Case{1024 * 1024, false}, Case{4000, true}}) {
        // Both files are removed first so each case starts empty; remove just returns false for an
        // absent file.
        std::filesystem::remove(Current());
        std::filesystem::remove(Previous());
        RotatingLog log = MakeLog(c.limit);
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t) {
            writers.emplace_back([&log, t] {
                for (int i = 0; i < kLinesEach; ++i) {
                    // The result is ignored: under rotation the test checks only that kept lines
                    // are whole and known.
                    log.Append("writer " + std::to_string(t) + " line " + std::to_string(i) + " " +
                               std::string(20, char('a' + t)));
                }
            });
        }
        for (std::thread& writer : writers) {
            writer.join();
        }
        std::set<std::string> expected;
        for (int t = 0; t < kThreads; ++t) {
            for (int i = 0; i < kLinesEach; ++i) {
                expected.insert("writer " + std::to_string(t) + " line " + std::to_string(i) + " " +
                                std::string(20, char('a' + t)));
            }
        }
        const std::vector<std::string> kept = KeptLines();
        for (const std::string& line : kept) {
            // A kept line must equal a written one exactly, which catches two lines mixed together
            // or one cut short.
            EXPECT_EQ(expected.count(line), 1u) << "torn or foreign line: " << line;
        }
        if (c.rotates) {
            EXPECT_LE(std::filesystem::file_size(Current()), c.limit);
            EXPECT_LE(std::filesystem::file_size(Previous()), c.limit);
            // Older lines are lost to rotation, so only a lower bound is asserted.
            EXPECT_GT(kept.size(), 50u);
        } else {
            EXPECT_EQ(std::set<std::string>(kept.begin(), kept.end()), expected);
            EXPECT_EQ(kept.size(), expected.size());
        }
    }
}

TEST_F(RotatingLogTest, AnUnwritableFolderFailsEachLineQuietly) {
    // A file where the folder should be: no user, root or not, can write below it.
    const std::filesystem::path blocked = folder_.Path() / "blocked";
    // A plain file in the folder's place, so nothing below it can be created.
    std::ofstream(blocked) << "not a folder";
    RotatingLog log(blocked / "app.log", blocked / "app.previous.log", kLimit);
    EXPECT_FALSE(log.Append("start-up"));
    EXPECT_FALSE(log.Append("device scan: 0 displays"));
    // The blocking file must be left as it was.
    EXPECT_EQ(ReadAll(blocked), "not a folder");
}

}  // namespace
