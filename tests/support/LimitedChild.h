#pragma once
// Work run in child processes under a memory and a time limit, so that a
// decoder that aborts, takes too much memory or runs too long fails a case
// and names it, instead of ending (or starving) the test binary.
//
//   const vxtest::ChildOutcome outcome = vxtest::RunInChild([] { return Decode(...); });
//   EXPECT_TRUE(outcome.failure.empty()) << outcome.failure;
//
// Each child limits its address space to what it held when it started and
// the limit beyond (setrlimit RLIMIT_AS); under AddressSanitizer, whose
// shadow memory alone is terabytes of address space, the parent watches the
// child's resident memory instead and ends it past the limit. A child that
// ends by a signal (an abort, a read outside its memory), exits otherwise
// than the helper does, or runs past the time limit is a failure.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vxtest {

struct ChildLimits {
    uint64_t memoryBytes = uint64_t{1} << 30;
    double seconds = 60; // for the whole work, or for each item
};

struct ChildOutcome {
    std::string text;    // what the work returned
    std::string failure; // empty when the child ended as it should
};

// Runs `work` in a child; its text comes back.
ChildOutcome RunInChild(const std::function<std::string()>& work, const ChildLimits& limits = {});

struct ItemFailure {
    size_t item;
    std::string what;
};

// Runs `work(i)` for every i below `count` in `children` children side by
// side, each item under the time limit; an item whose work returns a text,
// or whose child ends badly (another child then goes on after it), fails.
// An item out of time is tried once more alone before it fails.
std::vector<ItemFailure> RunItemsInChildren(size_t count, int children, const std::function<std::string(size_t)>& work,
                                            const ChildLimits& limits = {});

// Whether this build runs under AddressSanitizer.
bool UnderAddressSanitizer();
// A bound of `bytes` on how far the resident size may grow, as this build
// can keep it: AddressSanitizer's quarantine (256 MB) holds freed blocks
// resident, so there the peak follows what a decode allocated in all, not
// what it held at once.
uint64_t ResidentGrowthBound(uint64_t bytes);
// Whether every instruction costs several times what it does natively:
// under the sanitizers, or where an emulator runs the 32-bit build
// (scripts/test.sh sets VOXLUME_I386_EMULATED=1). Sweeps take a sample then.
bool RunsSlowed();
// Whether an emulator runs this build (VOXLUME_I386_EMULATED=1): an address
// limit then binds the emulator, whose own reservations it counts, not the
// program it runs.
bool RunsEmulated();

// Bytes laid so that they end where an unreadable page begins: a decoder
// that reads past their end ends by a signal (also without a sanitizer).
// Whether it wrote into them says Intact (protecting the pages at every
// Hold cost more than the decodes).
class GuardedBytes {
public:
    explicit GuardedBytes(size_t capacity);
    ~GuardedBytes();
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    // The bytes copied in (at most the capacity), until the next Hold.
    std::string_view Hold(std::string_view bytes);
    // Whether the bytes held are still those given.
    bool Intact() const;

private:
    char* base_ = nullptr;
    size_t dataBytes_ = 0;
    std::string given_;
};

} // namespace vxtest
