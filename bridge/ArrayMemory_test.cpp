// A host that puts a large matrix again and again, as a simulation does on every step: the
// bridge and the kernel must not keep what earlier puts made.
#include "BridgeTest.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The committed private memory of the process, region by region: what the system counts as its
// private bytes. Wine answers 0 for that counter, so the test adds the regions up itself.
std::size_t PrivateBytes()
{
    std::size_t total = 0;
    MEMORY_BASIC_INFORMATION region;
    for (auto* at = static_cast<const char*>(nullptr); VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            total += region.RegionSize;
    }
    return total;
}

class BridgeArrayMemory : public BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        OpenKernel();
    }

    // The values of one put: every entry and every put differ, so a stale block shows.
    static void Fill(std::vector<double>& block, int put)
    {
        for (std::size_t k = 0; k < block.size(); ++k)
            block[k] = static_cast<double>(k) + 0.25 * put;
    }

    // Entries of the n x n matrix that came back row by row and differ from the column-major block.
    static std::size_t WrongEntries(const std::vector<double>& block, const std::vector<double>& back, std::size_t n)
    {
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                wrong += back[i * n + j] != block[j * n + i];
        return wrong;
    }
};

TEST_F(BridgeArrayMemory, AMatrixPutInALoopLeavesNoBlockBehind)
{
    constexpr std::size_t n = 1000;
    constexpr int puts = 200, readEvery = 20;
    constexpr std::size_t limit = 64u << 20;
    std::vector<double> block(n * n), back(n * n);
    double rows = n, cols = n, part = 0;
    const std::size_t before = PrivateBytes();
    std::size_t most = 0;
    for (int put = 1; put <= puts; ++put) {
        Fill(block, put);
        ASSERT_EQ(api->mpl_matput(&status, "M", block.data(), &rows, &cols), 0);
        ASSERT_EQ(status, 0) << "put " << put;
        if (put % readEvery == 0) {
            double r = 0, c = 0;
            ASSERT_EQ(api->mpl_rtcreate(&status, "M", &r, &c, &part), 0);
            ASSERT_EQ(status, 0);
            ASSERT_EQ(r, n);
            ASSERT_EQ(c, n);
            std::fill(back.begin(), back.end(), -1);
            ASSERT_EQ(api->mpl_matget(&status, "_zz", back.data()), 0);
            ASSERT_EQ(status, 0);
            EXPECT_EQ(WrongEntries(block, back, n), 0u) << "put " << put;
        }
        most = std::max(most, PrivateBytes());
        ASSERT_LT(most, limit) << "after put " << put;
    }
    std::printf("private memory: %zu bytes before the puts, at most %zu bytes during %d puts\n", before, most, puts);
    EXPECT_EQ(boxes.Take(), Boxes{});
}

}
