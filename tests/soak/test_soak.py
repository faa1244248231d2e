#!/usr/bin/env python3
"""The soak's own judgement: the memory verdict and the game clock read from the trace."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soak  # noqa: E402

MIB = 1024


def curve(kib_at, until=900, every=3):
    return [(float(g), kib_at(g)) for g in range(0, until + 1, every)]


class MemoryVerdict(unittest.TestCase):
    def test_cases(self):
        base = 190 * MIB
        cases = [
            # name, samples, fails
            ("flat with allocator noise", curve(lambda g: base + (g * 7919 % 13) * 100), False),
            ("loading fills memory during the warm-up only", curve(lambda g: base * min(g, 55) / 55 + 20 * MIB), False),
            ("a slow creep within the tolerance", curve(lambda g: base + g * 5), False),
            ("one spike in the last minute", curve(lambda g: base + (400 * MIB if g == 870 else 0)), False),
            ("a steady leak", curve(lambda g: base + g * 40), True),
            ("a quarantine still filling after the warm-up", curve(lambda g: base + min(g, 300) * 800), True),
            ("the short run of the checks, leaking a scene a minute",
             curve(lambda g: base + (g // 30) * 12 * MIB, until=150), True),
        ]
        for name, points, fails in cases:
            with self.subTest(name):
                problem, summary, judged = soak.memory_verdict(points)
                self.assertTrue(judged)
                self.assertEqual(problem is not None, fails, f"{problem or 'no problem'}; {summary}")

    def test_too_short_to_judge_is_not_a_failure(self):
        problem, summary, judged = soak.memory_verdict(curve(lambda g: g * 1000 * MIB, until=80))
        self.assertIsNone(problem)
        self.assertFalse(judged)
        self.assertIn("too short", summary)


class GameClock(unittest.TestCase):
    def test_buffered_trace_sets_the_clock_when_a_buffer_reaches_the_disk(self):
        # One 100-byte record per game second; the file grows by 1000 bytes at a time, at wall
        # seconds 1 and 3 (the game slows down after the first buffer); it ends at wall 4, game 40.
        offsets = [100 * (n + 1) for n in range(40)]
        times = [float(n + 1) for n in range(40)]
        samples = [(0.5, 0, 0), (1.0, 0, 1000), (2.0, 0, 1000), (3.0, 0, 2000), (3.5, 0, 2000)]
        clock = soak.game_times(samples, offsets, times, 4.0)
        for got, want in zip(clock, [5.0, 10.0, 15.0, 20.0, 30.0]):
            self.assertAlmostEqual(got, want)

    def test_no_trace_records_gives_no_clock(self):
        self.assertEqual(soak.game_times([(1.0, 0, 0)], [], [], 2.0), [None])


if __name__ == "__main__":
    unittest.main()
