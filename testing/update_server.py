#!/usr/bin/env python3
"""Test server for the launcher's update feed and packages: the scripted
server of stats_server.py, normally started with --tls CERT KEY since the
updater only talks https. The test scripts "/latest.json" and the package
path with the same control requests (POST /__script, GET /__requests)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stats_server  # noqa: E402

if __name__ == "__main__":
    stats_server.main(sys.argv)
