#pragma once
// What a join costs the benchmark's own process: its peak resident size
// and the CPU time of its threads.

namespace bench_session {

// Peak resident size. The kernel's high-water mark is reset before each
// join, so it covers the join (and what was resident when it began); where
// it cannot be reset, the process's peak so far.
void reset_peak_rss();
double peak_rss_mib();

// CPU time of the process's threads in ms, from the scheduler's account:
// this thread's (the game thread, which reads and handles the packets) and
// the others' (the runtime's I/O and compute pools). A kernel without the
// scheduler's account of each thread gives none: `counted` is false then.
struct ThreadCpu {
    double game_ms = 0;
    double others_ms = 0;
    bool counted = true;
};
ThreadCpu thread_cpu();

// The process's minor page faults so far: memory touched for the first
// time since it was mapped (or since the allocator gave it back).
double minor_faults();

}  // namespace bench_session
