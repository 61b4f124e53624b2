#!/usr/bin/env bash
# pip install . into a fresh virtual environment of Debian's python3, with
# its packages (numpy, pint, …) and without the network, reusing the
# compiled objects of a configured build (the ci preset's by default): then
# rodtemp must import from the environment, carry the version of the top
# CMakeLists.txt and give the bits of that build's rodtemp-cli.
#   check-pip-install.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/ci}" && pwd)
venv=$(mktemp -d)
trap 'rm -rf "$venv"' EXIT

/usr/bin/python3 -m venv --system-site-packages "$venv"
RODTEMP_CMAKE_BUILD_DIR="$build" "$venv/bin/pip" install --quiet --no-build-isolation --no-index "$root"
# From the environment's folder, so that neither the source tree nor a
# build folder can provide the package.
cd "$venv"
env -u PYTHONPATH "$venv/bin/python" - "$build/cli/rodtemp-cli" "$root/CMakeLists.txt" <<'PY'
import importlib.metadata
import pathlib
import re
import subprocess
import sys

import rodtemp

cli, cmake = sys.argv[1:]
where = pathlib.Path(rodtemp.__file__).resolve()
assert where.is_relative_to(pathlib.Path(sys.prefix).resolve()), f"rodtemp came from {where}, not the environment"
version = re.search(r"project\(rodtemp\s+VERSION\s+([0-9.]+)", pathlib.Path(cmake).read_text()).group(1)
assert rodtemp.__version__ == importlib.metadata.version("rodtemp") == version, (rodtemp.__version__, version)
printed = subprocess.run([cli, "4e8", "4.1mm", "673.15K"], capture_output=True, text=True, check=True).stdout
ours = rodtemp.center_temperature(4e8, 0.0041, 400.0)
assert repr(ours) == printed.strip(), (ours, printed)
print(f"pip install: rodtemp {version} from {where.parent}, {ours!r} as rodtemp-cli")
PY
