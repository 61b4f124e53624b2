"""The examples in the docstrings run as shown, and the type stub names what
the module has."""
import ast
import doctest
import inspect
import json
import pathlib
import subprocess
import sys

import pytest

import rodtemp


def test_docstring_examples_give_what_they_show():
    failed, attempted = doctest.testmod(rodtemp, optionflags=doctest.NORMALIZE_WHITESPACE)
    assert attempted > 0 and failed == 0


def test_stub_declares_every_public_name_with_its_parameters():
    stub = ast.parse(pathlib.Path(rodtemp.__file__).with_suffix(".pyi").read_text())
    declared = {}
    for node in stub.body:
        if isinstance(node, ast.FunctionDef):
            args = node.args
            declared[node.name] = [a.arg for a in args.args + args.kwonlyargs]
        elif isinstance(node, (ast.AnnAssign, ast.ClassDef)):
            declared[node.target.id if isinstance(node, ast.AnnAssign) else node.name] = None
    assert set(declared) == set(rodtemp.__all__) | {"__version__"}
    for name in rodtemp.__all__:
        if declared[name] is not None:
            assert declared[name] == list(inspect.signature(getattr(rodtemp, name)).parameters)


def test_the_example_notebook_is_stored_without_outputs():
    # Its outputs come from running it (ctest's python_notebook), not the tree.
    notebook = json.loads((pathlib.Path(__file__).resolve().parents[2] / "python/examples/study.ipynb").read_text())
    code = [cell for cell in notebook["cells"] if cell["cell_type"] == "code"]
    assert code and all(cell["outputs"] == [] and cell["execution_count"] is None for cell in code)


@pytest.mark.parametrize("figures", ["--table", "--fink"])
def test_the_figures_of_the_model_page_are_the_script_s(figures):
    root = pathlib.Path(__file__).resolve().parents[2]
    table = subprocess.run(
        [sys.executable, str(root / "tools" / "model_figures.py"), figures],
        capture_output=True,
        text=True,
        check=True,
    ).stdout.strip()
    assert table in (root / "docs" / "model.md").read_text()
