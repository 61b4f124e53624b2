import enum
from typing import Literal, overload

import numpy as np
import numpy.typing as npt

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
    q: npt.ArrayLike,
    R: npt.ArrayLike | None = ...,
    Ts: npt.ArrayLike | None = ...,
    *,
    linear_power: bool = ...,
    threads: int | None = ...,
    errors: Literal["nan", "raise"] = ...,
    conductivity_factor: float = ...,
    out: npt.NDArray[np.float64] | None = ...,
) -> float | npt.NDArray[np.float64]: ...
def solve(
    *,
    q: npt.ArrayLike | None = ...,
    ql: npt.ArrayLike | None = ...,
    R: npt.ArrayLike | None = ...,
    Ts: npt.ArrayLike | None = ...,
    Tc: npt.ArrayLike | None = ...,
    find: Literal["q", "ql", "R", "Ts", "Tc"] | None = ...,
    melting_point: float = ...,
    conductivity_factor: float = ...,
    threads: int | None = ...,
) -> float | npt.NDArray[np.float64]: ...
def melting_linear_power(
    Ts: npt.ArrayLike, *, melting_point: float = ..., conductivity_factor: float = ..., threads: int | None = ...
) -> float | npt.NDArray[np.float64]: ...
def conductivity(
    T: npt.ArrayLike, *, conductivity_factor: float = ..., threads: int | None = ...
) -> float | npt.NDArray[np.float64]: ...
def conductivity_integral(
    T: npt.ArrayLike, *, conductivity_factor: float = ..., threads: int | None = ...
) -> float | npt.NDArray[np.float64]: ...
def reason(
    q: npt.ArrayLike,
    R: npt.ArrayLike | None = ...,
    Ts: npt.ArrayLike | None = ...,
    *,
    linear_power: bool = ...,
    threads: int | None = ...,
    conductivity_factor: float = ...,
) -> Reason | npt.NDArray[np.int8]: ...
def roots(
    q: npt.ArrayLike,
    R: npt.ArrayLike | None = ...,
    Ts: npt.ArrayLike | None = ...,
    *,
    linear_power: bool = ...,
    threads: int | None = ...,
) -> npt.NDArray[np.complex128]: ...
def profile(
    q: float, R: float, Ts: float, n: int, *, linear_power: bool = ..., conductivity_factor: float = ...
) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.float64]]: ...
