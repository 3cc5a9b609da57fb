#include "RunTimeDir.h"

#include <gtest/gtest.h>

namespace {

TEST(RunTimeDir, EverySlotIsEmptyOnFirstAndLaterUse)
{
    for (int round = 0; round < 2; ++round)
        for (int slot = 1; slot <= 8; ++slot)
            EXPECT_EQ(RunTimeDir(slot), "") << "slot " << slot << ", round " << round;
}

TEST(RunTimeDir, SlotsOutsideOneToEightAreEmpty)
{
    for (int slot : {0, 9, -1, 1000})
        EXPECT_EQ(RunTimeDir(slot), "") << "slot " << slot;
}

} // namespace
