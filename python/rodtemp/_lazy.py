"""Dask arrays in, a lazy Dask array out: one call of the compiled module a
block, with the same bits, masks and errors as the call on numpy arrays."""

import functools
import itertools

import numpy as _np

from . import _rodtemp
from ._inputs import library, no_solution, unmasked


def any_dask(inputs):
    return any(library(x) == "dask" for x in inputs)


def call(name, keywords, settings, *blocks):
    """The compiled function `name` on blocks, each passed by its keyword,
    with the fixed `settings`: Dask sends the function to the workers by
    pickling it, which works by name for a Python function of this module
    and not for one of pybind11's."""
    return getattr(_rodtemp, name)(**dict(zip(keywords, blocks)), **settings)


def _block(kernel, *blocks, dtype, raising=None, placed=False, block_info=None):
    """kernel on one block of each input, as the eager call treats numpy
    arrays: masked rods left unsolved and masked, and with `raising`
    (linear_power, conductivity_factor, None for one that is a fourth
    block) a rod without a solution a ValueError that names it by its place
    in the whole array; with `placed`, kernel is told that place itself
    (offset=, where the block starts) and names the rod it refuses."""
    plain, mask = unmasked(*blocks)
    offset = tuple(start for start, _ in block_info[None]["array-location"]) if block_info else ()
    result = _np.asarray(kernel(*plain, offset=list(offset)) if placed else kernel(*plain), dtype=dtype)
    if raising is not None:
        unsolved = _np.isnan(result) if mask is None else _np.isnan(result) & ~mask
        if unsolved.any():
            raise no_solution(plain, mask, raising[0], 1, raising[1], offset)
    if mask is None:
        return result
    if result.ndim > _np.ndim(mask):  # each rod's roots, along a last axis
        mask = _np.broadcast_to(_np.expand_dims(mask, -1), result.shape)
    return _np.ma.masked_array(result, mask=mask)


def lazy(function, kernel, inputs, dtype, names="q, R and Ts", raising=None, last_axis=None, placed=False):
    """kernel(*blocks) block by block over the inputs broadcast together, as
    numpy broadcasts them: Dask arrays of any chunks and numpy arrays or
    numbers mixed, each rod's value independent of how they are cut; with
    `last_axis`, kernel gives each rod that many values along a new last
    axis. Each block runs on one thread, since the workers' own threads
    share out the cores."""
    import dask.array as da

    arrays = [da.asarray(x) for x in inputs]
    shapes = [a.shape for a in arrays]
    if all(isinstance(n, int) for shape in shapes for n in shape):
        try:
            _np.broadcast_shapes(*shapes)
        except ValueError:
            raise ValueError(
                f"{function}(): {names} could not be broadcast together with shapes {' '.join(map(str, shapes))}"
            ) from None
    # map_blocks pairs blocks by their numbers alone: the inputs are first
    # cut alike, their last axes aligned as in broadcasting (an axis of
    # length 1 is repeated, not cut).
    _, arrays = da.core.unify_chunks(*itertools.chain.from_iterable((a, tuple(range(a.ndim))[::-1]) for a in arrays))
    ndim = max(a.ndim for a in arrays)
    empty = _np.empty((0,) * (ndim if last_axis is None else ndim + 1), dtype)
    meta = _np.ma.masked_array(empty) if any(isinstance(a._meta, _np.ma.MaskedArray) for a in arrays) else empty
    block = functools.partial(_block, kernel, dtype=dtype, raising=raising, placed=placed)
    if last_axis is None:
        return da.map_blocks(block, *arrays, dtype=dtype, meta=meta)
    # The blocks of the new axis' Dask cannot infer: along each axis, those
    # of an input that is not repeated there.
    chunks = []
    for axis in range(-ndim, 0):
        cut = [a.chunks[axis] for a in arrays if a.ndim >= -axis and a.shape[axis] != 1]
        chunks.append(cut[0] if cut else (1,))
    return da.map_blocks(block, *arrays, dtype=dtype, meta=meta, new_axis=ndim, chunks=(*chunks, (last_axis,)))
