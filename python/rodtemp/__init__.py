"""Centre temperature of cylindrical uranium-oxide fuel rods, on numpy arrays.

The numerical core of ``rodtemp`` and ``rodtemp-cli``, bit for bit: each rod
of radius R (m), volumetric power q (W/m³) and surface temperature Ts (°C)
has its centre at the T that solves F(T) = F(Ts) + q·R², where

    F(T) = 34.824·T − 0.01822·T² + 5.3e−06·T³ − 5e−10·T⁴.

The inputs are anything numpy reads as real numbers (scalars, lists, arrays
of any shape and strides, pandas Series), broadcast together, Dask arrays
(lazily), pint Quantities in any unit of their kind and xarray DataArrays
(broadcast by dimension name); the conductivity factor and the melting
point may be arrays too. The loops run in C++ without the GIL and, for large
inputs, on several threads; a call of plain floats goes straight to them.

>>> import rodtemp
>>> rodtemp.center_temperature(1e8, 0.005, 300)  # doctest: +ELLIPSIS
404.67344954...
"""

try:
    import numpy as _np
except ImportError as _error:
    raise ImportError(
        "rodtemp needs numpy, which this Python cannot import: install Debian's python3-numpy "
        "(apt install python3-numpy), or numpy for this interpreter"
    ) from _error

from ._center import center_temperature, reason, roots
from ._profile import profile
from ._questions import conductivity, conductivity_integral, melting_linear_power, solve
from ._reasons import Reason
from ._rodtemp import CONDUCTOR_LIMIT, MELTING_POINT, __version__

__all__ = [
    "center_temperature",
    "solve",
    "melting_linear_power",
    "conductivity",
    "conductivity_integral",
    "roots",
    "profile",
    "reason",
    "Reason",
    "MELTING_POINT",
    "CONDUCTOR_LIMIT",
]

# The public functions are Python functions that hand their arguments on to
# the compiled module: Dask and multiprocessing send a function to worker
# processes by pickling it, which works by name for a Python function and not
# at all for one of pybind11's (before pybind11 3). Each is defined, as Reason
# is, in a private module beside this one by its job, and named as this
# package's own: pickle finds it as rodtemp.<name>, doctest.testmod(rodtemp)
# runs its examples, and help() shows it as rodtemp's.
for _name in __all__:
    if callable(globals()[_name]):  # all but the constants
        globals()[_name].__module__ = __name__
del _name
