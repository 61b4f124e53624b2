"""`pip install .`: the package rodtemp, its compiled module built by the
project's own CMake (the target rodtemp_python alone) and its Python files
from python/rodtemp, under setuptools, the build backend Debian ships.
Nothing is downloaded: build it with `pip install --no-build-isolation .`.

RODTEMP_CMAKE_BUILD_DIR names a configured build folder to build the module
in and take it from (the ci preset's, say), so that its compiled objects
are reused; without it the module is configured and built in build/pip.
The version is the top CMakeLists.txt's project(rodtemp VERSION …)."""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(rodtemp\s+VERSION\s+([0-9][0-9.]*)", text).group(1)


def jobs():
    # As many as the machine has, unless CMake's own variable says otherwise.
    return os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)


class CMakeBuild(build_ext):
    """The extension rodtemp._rodtemp as CMake builds it, copied into place."""

    def build_extension(self, ext):
        build = os.environ.get("RODTEMP_CMAKE_BUILD_DIR")
        if build:
            build = pathlib.Path(build).resolve()
        else:
            build = ROOT / "build" / "pip"
            options = {
                "CMAKE_BUILD_TYPE": "Release",
                "Python3_EXECUTABLE": sys.executable,
                "RODTEMP_BUILD_GUI": "OFF",
                "RODTEMP_BUILD_TESTS": "OFF",
            }
            generator = ["-G", "Ninja"] if shutil.which("ninja") else []
            defines = [f"-D{name}={value}" for name, value in options.items()]
            subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), *generator, *defines], check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "rodtemp_python", "-j", jobs()], check=True)
        built = build / "python" / "rodtemp" / f"_rodtemp{sysconfig.get_config_var('EXT_SUFFIX')}"
        if not built.exists():
            sys.exit(f"{built} is missing: the build folder was configured for another Python than {sys.executable}")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(built, target)


# setuptools' own scratch under build/, beside CMake's folders, rather than
# at the top of the tree.
scratch = ROOT / "build" / "setuptools"
scratch.mkdir(parents=True, exist_ok=True)

setup(
    version=project_version(),
    packages=["rodtemp"],
    package_dir={"rodtemp": "python/rodtemp"},
    package_data={"rodtemp": ["__init__.pyi", "py.typed"]},
    ext_modules=[Extension("rodtemp._rodtemp", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": str(scratch)}, "egg_info": {"egg_base": str(scratch)}},
    zip_safe=False,
)
