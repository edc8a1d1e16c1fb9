#pragma once
// The allocator's settings for a long job of many alike pages (a print, a mail merge): what one
// page frees, the next takes again, so it stays with the process until the job ends.

// Held by a job from its start to its end (jobs may nest). While one is held, glibc neither gives
// the top of its heap back to the system after every page nor maps blocks of up to 32 MB apart:
// Qt's PDF writer makes and drops a deflate state and buffers of a few hundred kilobytes on every
// page, and each time the heap shrank and grew again (brk, page faults, TLB shootdowns to the
// other cores) - half of a merge's time. When the last job ends the trim threshold is glibc's
// again and what is free goes back to the system.
class TJobHeap {
public:
    TJobHeap();
    ~TJobHeap();
    TJobHeap(const TJobHeap&) = delete;
    TJobHeap& operator=(const TJobHeap&) = delete;
};
