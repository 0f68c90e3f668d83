#!/usr/bin/env python3
"""Starts the built game as a player would and checks that the build gave a complete game.

Usage: check_game_start.py NUVEK SCRATCH_DIR

Runs a headless scene and a headless scenario with sound recorded, fails when the game logs an
asset it could not find (a run-time file the build did not make), and when the recording is
silent (RMS of the samples at or below 0.01 of full scale).
"""
import array
import math
import os
import re
import subprocess
import sys
import wave

# Error lines of the asset loaders: "... cannot be loaded: ...", "... was not found ...", "... is missing ...".
MISSING = re.compile(r"cannot be loaded|was not found|is missing", re.IGNORECASE)
MIN_RMS = 0.01


def run(game, args):
    env = dict(os.environ, ALSOFT_DRIVERS="null", SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    done = subprocess.run([game] + args, env=env, capture_output=True, text=True, timeout=240)
    bad = [line for line in (done.stdout + done.stderr).splitlines() if MISSING.search(line)]
    if done.returncode != 0:
        bad.append(f"exit code {done.returncode}")
    for line in bad:
        print(f"nuvek {' '.join(args)}: {line}")
    return not bad


def rms(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise SystemExit(f"{path}: expected 16-bit samples, found {8 * w.getsampwidth()}-bit")
        samples = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        samples.byteswap()
    if not samples:
        return 0.0
    return math.sqrt(sum(s * s for s in samples) / len(samples)) / 32768.0


def main():
    game, scratch = sys.argv[1], sys.argv[2]
    os.makedirs(scratch, exist_ok=True)
    wav = os.path.join(scratch, "accel.wav")
    ok = run(game, ["--headless", "--scene", "Test Track", "--frames", "30"])
    ok = run(game, ["--headless", "--scenario", "accel", "--vehicle", "sedan", "--audio-out", wav,
                    "--report", os.path.join(scratch, "accel.json")]) and ok
    if os.path.exists(wav):
        level = rms(wav)
        print(f"{wav}: RMS {level:.4f}")
        if level <= MIN_RMS:
            print(f"{wav}: the recorded sound is silent (RMS {level:.4f}, needs more than {MIN_RMS})")
            ok = False
    else:
        print(f"{wav}: no sound was written")
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
