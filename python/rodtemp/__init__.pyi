import enum
from typing import Literal, overload

import dask.array
import numpy as np
import numpy.typing as npt
import pandas
import pint
import xarray

# What the functions take for a quantity: numbers and arrays in the module's
# units, or any of them with their units (pint) or labels (xarray), pandas
# Series and Dask arrays; and what they give for it, in the same form.
_Input = npt.ArrayLike | pint.Quantity | xarray.DataArray | pandas.Series | dask.array.Array
_Answer = float | npt.NDArray[np.float64] | pint.Quantity | xarray.DataArray | pandas.Series | dask.array.Array
# A setting: one number for every rod, or one per rod broadcast with the inputs.
_Setting = float | _Input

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

__version__: str
MELTING_POINT: float  # °C, where UO₂ melts
CONDUCTOR_LIMIT: float  # °C, the double nearest T* ≈ 5004.5085, where k(T) = F′(T)/4 vanishes

class Reason(enum.IntEnum):
    NONE = 0
    NOT_FINITE = 1
    NEGATIVE_RADIUS = 2
    NO_RADIUS = 3
    SURFACE_BELOW_ABSOLUTE_ZERO = 4
    SURFACE_BEYOND_CONDUCTOR = 5
    CENTRE_BEYOND_CONDUCTOR = 6
    CENTRE_BELOW_ABSOLUTE_ZERO = 7
    NON_POSITIVE_FACTOR = 8
    GIVEN_CENTRE_BELOW_ABSOLUTE_ZERO = 9
    GIVEN_CENTRE_BEYOND_CONDUCTOR = 10
    SURFACE_WOULD_BE_BELOW_ABSOLUTE_ZERO = 11
    SURFACE_WOULD_BE_BEYOND_CONDUCTOR = 12
    ZERO_RADIUS = 13
    ZERO_POWER = 14
    ANY_VALUE_FITS = 15
    OPPOSITE_SIGNS = 16
    ANSWER_TOO_LARGE = 17
    NO_VALUE_FITS = 18
    @property
    def text(self) -> str: ...

@overload
def center_temperature(
    q: float,
    R: float,
    Ts: float,
    *,
    linear_power: bool = ...,
    threads: int | None = ...,
    errors: Literal["nan", "raise"] = ...,
    conductivity_factor: float = ...,
    out: None = ...,
) -> float: ...
@overload
def center_temperature(
    q: pint.Quantity,
    R: _Input,
    Ts: _Input,
    *,
    linear_power: bool = ...,
    threads: int | None = ...,
    errors: Literal["nan", "raise"] = ...,
    conductivity_factor: _Setting = ...,
    out: npt.NDArray[np.float64] | None = ...,
) -> pint.Quantity: ...
@overload
def center_temperature(
    q: xarray.DataArray,
    R: _Input,
    Ts: _Input,
    *,
    linear_power: bool = ...,
    threads: int | None = ...,
    errors: Literal["nan", "raise"] = ...,
    conductivity_factor: _Setting = ...,
    out: npt.NDArray[np.float64] | None = ...,
) -> xarray.DataArray: ...
@overload
def center_temperature(
    q: _Input | pandas.DataFrame,
    R: _Input | None = ...,
    Ts: _Input | None = ...,
    *,
    linear_power: bool = ...,
    threads: int | None = ...,
    errors: Literal["nan", "raise"] = ...,
    conductivity_factor: _Setting = ...,
    out: npt.NDArray[np.float64] | None = ...,
) -> _Answer: ...
@overload
def solve(
    *,
    q: float | None = ...,
    ql: float | None = ...,
    R: float | None = ...,
    Ts: float | None = ...,
    Tc: float | None = ...,
    Tcool: float | None = ...,
    Tco: float | None = ...,
    Tci: float | None = ...,
    hfilm: float | None = ...,
    Rco: float | None = ...,
    Rci: float | None = ...,
    kclad: float | None = ...,
    hgap: float | None = ...,
    find: Literal["q", "ql", "R", "Ts", "Tc", "Tcool", "Tco", "Tci", "hfilm", "kclad", "hgap"] | None = ...,
    melting_point: float = ...,
    conductivity_factor: float = ...,
    threads: int | None = ...,
) -> float: ...
@overload
def solve(
    *,
    q: _Input | None = ...,
    ql: _Input | None = ...,
    R: _Input | None = ...,
    Ts: _Input | None = ...,
    Tc: _Input | None = ...,
    Tcool: _Input | None = ...,
    Tco: _Input | None = ...,
    Tci: _Input | None = ...,
    hfilm: _Input | None = ...,
    Rco: _Input | None = ...,
    Rci: _Input | None = ...,
    kclad: _Input | None = ...,
    hgap: _Input | None = ...,
    find: Literal["q", "ql", "R", "Ts", "Tc", "Tcool", "Tco", "Tci", "hfilm", "kclad", "hgap"] | None = ...,
    melting_point: _Setting = ...,
    conductivity_factor: _Setting = ...,
    threads: int | None = ...,
) -> _Answer: ...
@overload
def melting_linear_power(
    Ts: float, *, melting_point: float = ..., conductivity_factor: float = ..., threads: int | None = ...
) -> float: ...
@overload
def melting_linear_power(
    Ts: _Input, *, melting_point: _Setting = ..., conductivity_factor: _Setting = ..., threads: int | None = ...
) -> _Answer: ...
@overload
def conductivity(T: float, *, conductivity_factor: float = ..., threads: int | None = ...) -> float: ...
@overload
def conductivity(T: _Input, *, conductivity_factor: _Setting = ..., threads: int | None = ...) -> _Answer: ...
@overload
def conductivity_integral(T: float, *, conductivity_factor: float = ..., threads: int | None = ...) -> float: ...
@overload
def conductivity_integral(T: _Input, *, conductivity_factor: _Setting = ..., threads: int | None = ...) -> _Answer: ...
@overload
def reason(
    q: float,
    R: float,
    Ts: float,
    *,
    linear_power: bool = ...,
    threads: int | None = ...,
    conductivity_factor: float = ...,
) -> Reason: ...
@overload
def reason(
    q: _Input | pandas.DataFrame,
    R: _Input | None = ...,
    Ts: _Input | None = ...,
    *,
    linear_power: bool = ...,
    threads: int | None = ...,
    conductivity_factor: _Setting = ...,
) -> npt.NDArray[np.int8] | xarray.DataArray | pandas.Series | dask.array.Array: ...
def roots(
    q: _Input | pandas.DataFrame,
    R: _Input | None = ...,
    Ts: _Input | None = ...,
    *,
    linear_power: bool = ...,
    threads: int | None = ...,
) -> npt.NDArray[np.complex128] | pint.Quantity | xarray.DataArray | dask.array.Array: ...
@overload
def profile(
    q: float, R: float, Ts: float, n: int, *, linear_power: bool = ..., conductivity_factor: float = ...
) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.float64]]: ...
@overload
def profile(
    q: float | pint.Quantity,
    R: float | pint.Quantity,
    Ts: float | pint.Quantity,
    n: int,
    *,
    linear_power: bool = ...,
    conductivity_factor: float | pint.Quantity = ...,
) -> tuple[pint.Quantity, pint.Quantity]: ...
