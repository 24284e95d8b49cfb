"""Python's configparser doing what the INI benchmarks time, in its own process.

  ini_peer.py fresh FILE SECTION ENTRY        one read; prints the value
  ini_peer.py cold|warm|write FILE SECTION ENTRY COUNT
                                              COUNT operations; prints nanoseconds per operation
cold: the file is changed on disk (its first line's digit), then read and parsed; warm: one parser
loaded once, then looked up; write: read, set, write back.
"""
import configparser
import os
import sys
import time


def load(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path)
    return parser


def touch(path, digit):
    fd = os.open(path, os.O_WRONLY)
    os.pwrite(fd, digit, 13)
    os.close(fd)


def main():
    mode, path, section, entry = sys.argv[1:5]
    if mode == "fresh":
        print(load(path)[section][entry])
        return
    count = int(sys.argv[5])
    elapsed = 0
    parser = load(path)
    for i in range(count):
        if mode == "cold":
            touch(path, b"01"[i & 1:(i & 1) + 1])
        start = time.perf_counter_ns()
        if mode == "cold":
            value = load(path)[section][entry]
        elif mode == "warm":
            value = parser[section][entry]
        else:
            p = load(path)
            p[section][entry] = str(i & 1)
            with open(path, "w") as f:
                p.write(f, space_around_delimiters=False)
        elapsed += time.perf_counter_ns() - start
    print(elapsed / count)


main()
