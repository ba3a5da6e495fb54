// The descriptor owner on real descriptors: each is closed once, by its last owner.
#include "base/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <utility>

namespace {

using Base::UniqueFd;

// fcntl with F_GETFD returns -1 on a descriptor that is not open, so this tells open from closed
// by reading only its flags.
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(UniqueFd, ClosesARealDescriptorOnceByItsLastOwner) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const int readEnd = ends[0];
    const int writeEnd = ends[1];
    {
        UniqueFd writer(writeEnd);
        // The move hands the write end over without closing it, which is why it stays open while
        // the emptied owner tests false.
        UniqueFd moved(std::move(writer));
        EXPECT_FALSE(writer);
        EXPECT_TRUE(IsOpen(writeEnd));
        UniqueFd reader(readEnd);
        // Reset with no argument closes the read end at once, before its owner leaves the block.
        reader.Reset();
        EXPECT_FALSE(IsOpen(readEnd));
        EXPECT_TRUE(IsOpen(writeEnd)) << "closing one end leaves the other";
    }
    // Leaving the block closes the write end through the owner it was moved to; the emptied owner
    // closes nothing.
    EXPECT_FALSE(IsOpen(writeEnd));
}

TEST(UniqueFd, AFailedOpenOwnsNothing) {
    // open returns -1 for a missing path, and an owner built from -1 tests false.
    const UniqueFd missing(::open("/nonexistent/thermolyx", O_RDONLY));
    EXPECT_FALSE(missing);
}

}  // namespace
