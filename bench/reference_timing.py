"""Timing shared by the reference scripts of the benchmarks."""
import statistics
import time


def median_seconds(runs, body):
    """Median wall time of `runs` calls of body, after one warm-up call."""
    body()
    times = []
    for _ in range(max(runs, 1)):
        start = time.perf_counter()
        body()
        times.append(time.perf_counter() - start)
    return statistics.median(times)
