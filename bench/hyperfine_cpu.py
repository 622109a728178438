"""Prints the CPU time (user + system) of each command in a hyperfine --export-json file, and
its ratio to the first command's: hyperfine's own summary compares wall times, which on a busy
machine say more about the other processes than about the command."""
import json
import sys

results = json.load(open(sys.argv[1]))["results"]
first = results[0]["user"] + results[0]["system"]
for result in results:
    cpu = result["user"] + result["system"]
    print(f"{cpu * 1000:8.1f} ms CPU  {cpu / first:5.2f}x  {result['command']}")
