#include "base/job_heap.h"

#include <malloc.h>

#include <atomic>

namespace {

std::atomic<int> HeldJobs { 0 };

// Above a page's churn: the top of the heap goes back only when the job ends.
constexpr int kJobTrimThreshold = 64 * 1024 * 1024;
// glibc's largest mmap threshold: blocks below it come from the heap and are reused page after
// page (its own dynamic threshold rises no further either).
constexpr int kJobMmapThreshold = 32 * 1024 * 1024;
// glibc's start value of the trim threshold.
constexpr int kTrimThreshold = 128 * 1024;

} // namespace

TJobHeap::TJobHeap()
{
    if (HeldJobs.fetch_add(1) == 0) {
        mallopt(M_TRIM_THRESHOLD, kJobTrimThreshold);
        mallopt(M_MMAP_THRESHOLD, kJobMmapThreshold);
    }
}

TJobHeap::~TJobHeap()
{
    // The mmap threshold stays where glibc's own would have risen to; setting either threshold
    // ends its dynamic rise for good.
    if (HeldJobs.fetch_sub(1) == 1) {
        mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
        malloc_trim(0);
    }
}
