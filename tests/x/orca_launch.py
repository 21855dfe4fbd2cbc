# Starts Orca with its debug file written line by line, so the test reads what Orca said
# right after each key instead of whenever Python's buffer fills.
#   python3 orca_launch.py DEBUG_FILE [orca options...]
import builtins
import runpy
import sys

debug_file = sys.argv[1]
_open = builtins.open


def _line_buffered_open(file, mode="r", *args, **kwargs):
    if file == debug_file and "w" in mode:
        kwargs["buffering"] = 1
        return _open(file, mode, **kwargs)
    return _open(file, mode, *args, **kwargs)


builtins.open = _line_buffered_open
sys.argv = ["orca", "--debug-file", debug_file] + sys.argv[2:]
runpy.run_path("/usr/bin/orca", run_name="__main__")
