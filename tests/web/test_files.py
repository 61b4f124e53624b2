"""CSV files answered in the page as rodtemp-cli --batch answers them, chosen
or dropped, downloaded byte for byte, in each browser engine; the page
offline and installable, and the figures the page is measured by (printed,
never asserted), in Chromium."""

import base64
import hashlib
import pathlib
import random
import time

import pytest
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.by import By

from conftest import chromium, cli, open_page, screenshot, wait


def choose(driver, path):
    driver.find_element(By.ID, "file").send_keys(str(path))


def drop(driver, path):
    """Drops the file on the page as a person would drag it there: a real
    File from disk, in a drop event's DataTransfer."""
    holder = driver.execute_script(
        "const input = document.createElement('input'); input.type = 'file'; input.id = 'dragged';"
        "document.body.append(input); return input;"
    )
    holder.send_keys(str(path))
    driver.execute_script(
        "const t = new DataTransfer(); t.items.add(document.getElementById('dragged').files[0]);"
        "document.getElementById('dragged').remove();"
        "document.getElementById('drop').dispatchEvent(new DragEvent('drop', {dataTransfer: t, bubbles: true}));"
    )


def finished(driver):
    return driver.find_element(By.ID, "downloadLine").is_displayed()


def download(driver, name, link_id="download"):
    """Clicks a download link and returns the file's bytes. WebKitWebDriver
    has no way to set where MiniBrowser downloads: there the page reads the
    link's file back instead."""
    link = driver.find_element(By.ID, link_id)
    assert link.get_attribute("download") == name
    if driver.engine == "webkit":
        return base64.b64decode(
            driver.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "fetch(arguments[0].href).then((r) => r.blob()).then((blob) => {"
                "  const reader = new FileReader(); reader.onload = () => done(reader.result.split(',')[1]);"
                "  reader.readAsDataURL(blob); });",
                link,
            )
        )
    target = pathlib.Path(driver.downloads) / name
    target.unlink(missing_ok=True)
    link.click()
    # Chromium writes to name.crdownload, Firefox to name.part, and both then
    # rename; Firefox first holds the name with an empty file, and an answer
    # always has its header line.
    wait(
        driver,
        lambda d: target.exists()
        and target.stat().st_size > 0
        and not any(pathlib.Path(f"{target}.{partial}").exists() for partial in ("crdownload", "part")),
    )
    return target.read_bytes()


def csv(rows, separator=",", decimal="."):
    lines = [separator.join(("q", "R", "Ts"))]
    lines += [separator.join(repr(x).replace(".", decimal) for x in row) for row in rows]
    return "\n".join(lines) + "\n"


def rods(n, seed=1):
    generator = random.Random(seed)
    return [
        (generator.uniform(-1e8, 2e9), generator.uniform(1e-3, 1e-2), generator.uniform(-200, 1500)) for _ in range(n)
    ]


FILES = {
    "cases.csv": lambda: csv(rods(3000)).encode(),
    "cases-ru.csv": lambda: csv(rods(3000, 2), ";", ",").encode(),
    "stops.csv": lambda: b"q,R,Ts\n1e8,0.005,300\n1.5e9,0.005,400\n1e8,x,300\n",
    "commas.csv": lambda: "q;R;Ts\n1e8;0,005;300\n".encode(),
    "utf16.txt": lambda: "\ufeffq\tR\tTs\tзаметка\r\n1e8\t0.005\t300\tстержень\r\n".encode("utf-16-le"),
    # Large enough for parts, one a worker: blank rows, CRLF, a bad row late.
    "parts.csv": lambda: parts_file(),
    # The same with blank lines before the header, which is then no first line.
    "blank-first.csv": lambda: b"\r\n,,\r\n" + parts_file(),
}


def parts_file():
    lines = csv(rods(260_000, 4)).replace("\n", "\r\n").split("\r\n")
    for at in range(1000, len(lines) - 1, 37_001):
        lines[at : at + 1] = ["", ",,", lines[at]]
    lines[-20_000] = "1e8,x,300"
    return "\r\n".join(lines).encode()


@pytest.mark.parametrize(
    "how, name, in_culture, report",
    [
        ("choose", "cases.csv", False, "Топливо расплавится в"),
        ("drop", "cases-ru.csv", True, "Топливо расплавится в"),
        (
            "drop",
            "stops.csv",
            False,
            "Топливо расплавится в 1 строке; первая — строка 3 (UO₂ плавится при 2840 °C, а полином описывает только "
            "твёрдое топливо).\nРасчёт остановлен: line 4, column R: 'x' is not a number",
        ),
        ("choose", "utf16.txt", False, ""),
        ("choose", "parts.csv", False, "Топливо расплавится в"),
        ("drop", "blank-first.csv", False, "Топливо расплавится в"),
        (
            "choose",
            "commas.csv",
            False,
            "Расчёт остановлен: line 2, column R: '0,005' is not a number; for a decimal comma, tick «Числа в формате языка»",
        ),
    ],
)
def test_a_file_is_answered_as_the_cli_answers_it(browser, server, tmp_path, how, name, in_culture, report):
    path = tmp_path / name
    path.write_bytes(FILES[name]())
    open_page(browser, server, "locale=ru")
    checkbox = browser.find_element(By.ID, "inCulture")
    # The box's label is written once the core has loaded, which can move
    # the box: a click before that may land where it was.
    wait(browser, lambda d: "«" in d.find_element(By.ID, "inCultureText").text)
    # Now and then (about a run in ten, the box standing still) a click of
    # WebKitWebDriver's leaves the box as it was: the test clicks again
    # rather than fail on the driver.
    for _ in range(3):
        if checkbox.is_selected() != in_culture:
            checkbox.click()
        try:
            wait(browser, lambda d: checkbox.is_selected() == in_culture, 5)
            break
        except TimeoutException:
            continue
    assert checkbox.is_selected() == in_culture
    (drop if how == "drop" else choose)(browser, path)
    wait(browser, finished)
    screenshot(browser, f"file-{how}-{path.stem}")
    expected = cli("--batch", str(path), *(["--locale", "ru_RU"] if in_culture else []))
    stem, dot, extension = name.rpartition(".")
    assert download(browser, f"{stem}-Tc.{extension}") == expected
    shown = browser.find_element(By.ID, "report").text if browser.find_element(By.ID, "report").is_displayed() else ""
    assert shown.startswith(report)
    if name == "parts.csv" and browser.execute_script("return navigator.hardwareConcurrency") > 1:
        assert int(browser.execute_script("return document.documentElement.dataset.lastBatchParts")) > 1


# The files of the page's storage that hold answers, as "folder/file".
STORED = (
    "const done = arguments[arguments.length - 1];"
    "Promise.resolve().then(() => navigator.storage.getDirectory()).then(async (root) => {"
    "  const names = [];"
    "  for await (const [folder, entry] of (await root.getDirectoryHandle('results')).entries()) {"
    "    if (entry.kind === 'file') names.push(folder);"
    "    else for await (const name of entry.keys()) names.push(`${folder}/${name}`); }"
    "  done(names); }).catch(() => done([]));"
)


def test_the_answer_before_leaves_the_page_storage(browser, server, tmp_path):
    """Each answer lies in the page's own storage for its link; the one
    before it goes once the next is written, and the next stays whole.
    (WebKitGTK has no such storage: its answers are Blobs, nothing stays.)"""
    open_page(browser, server, "locale=ru")
    for name in ("parts.csv", "cases.csv"):
        path = tmp_path / name
        path.write_bytes(FILES[name]())
        browser.execute_script("delete document.documentElement.dataset.lastBatchSeconds")
        choose(browser, path)
        wait(browser, lambda d: d.execute_script("return document.documentElement.dataset.lastBatchSeconds"))
    wait(browser, lambda d: len(d.execute_async_script(STORED)) <= 1)
    assert download(browser, "cases-Tc.csv") == cli("--batch", str(tmp_path / "cases.csv"))


def test_a_file_dropped_at_once_after_a_large_one_is_answered(browser, server, tmp_path):
    """The large file is still being looked at for its parts when the next
    comes: the next takes the workers, and its answer is its own."""
    paths = [tmp_path / name for name in ("parts.csv", "cases.csv")]
    for path in paths:
        path.write_bytes(FILES[path.name]())
    open_page(browser, server, "locale=ru")
    holders = browser.execute_script(
        "return [0, 1].map((k) => { const input = document.createElement('input'); input.type = 'file';"
        "  input.id = `dragged${k}`; document.body.append(input); return input; });"
    )
    for holder, path in zip(holders, paths):
        holder.send_keys(str(path))
    browser.execute_script(
        "for (const k of [0, 1]) { const t = new DataTransfer(); t.items.add(document.getElementById(`dragged${k}`).files[0]);"
        "  document.getElementById('drop').dispatchEvent(new DragEvent('drop', {dataTransfer: t, bubbles: true})); }"
    )
    wait(browser, finished)
    assert download(browser, "cases-Tc.csv") == cli("--batch", str(paths[1]))


def test_an_answer_stays_while_the_page_answers_in_another_tab(browser, server, tmp_path):
    """Each open page keeps its own answer for its link; a page closed
    leaves its answer to the next run of a page still open. (The answer in
    the other tab is read by the page: Chromium saves no download there.)"""
    paths = [tmp_path / name for name in ("parts.csv", "cases.csv")]
    for path in paths:
        path.write_bytes(FILES[path.name]())
    open_page(browser, server, "locale=ru")
    first = browser.current_window_handle
    browser.switch_to.new_window("tab")
    other = browser.current_window_handle
    try:
        open_page(browser, server, "locale=ru")
        choose(browser, paths[0])
        wait(browser, finished)
        browser.switch_to.window(first)
        choose(browser, paths[1])
        wait(browser, finished)
        time.sleep(1)  # the earlier answers are removed once it is done
        browser.switch_to.window(other)
        digest = browser.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "fetch(document.getElementById('download').href).then((r) => r.arrayBuffer())"
            "  .then((bytes) => crypto.subtle.digest('SHA-256', bytes))"
            "  .then((hash) => done(Array.from(new Uint8Array(hash), (b) => b.toString(16).padStart(2, '0')).join('')))"
            "  .catch((error) => done(String(error)));"
        )
        assert digest == hashlib.sha256(cli("--batch", str(paths[0]))).hexdigest()
    finally:
        browser.switch_to.window(other)
        browser.close()
        browser.switch_to.window(first)
    choose(browser, paths[1])
    wait(browser, lambda d: len(d.execute_async_script(STORED)) <= 1)


# Chromium only: whether the page can be installed is asked of its DevTools,
# which also set where it downloads.
def test_offline_after_the_first_visit_and_installable(server, tmp_path):
    driver = chromium(downloads=tmp_path)
    driver.downloads = tmp_path
    path = tmp_path / "offline.csv"
    path.write_bytes(FILES["cases.csv"]())
    try:
        open_page(driver, server, "locale=ru")
        driver.execute_async_script("navigator.serviceWorker.ready.then(() => arguments[arguments.length - 1](true))")
        errors = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"]
        assert errors == []
        server.stop()
        try:
            open_page(driver, server, "locale=ru&q=1e8&R=0,005&Ts=300")
            wait(driver, lambda d: d.find_element(By.ID, "textBox4").get_property("value") != "")
            screenshot(driver, "offline")
            assert driver.find_element(By.ID, "textBox4").get_property("value") == "404,673449543778"
            assert driver.execute_script("return navigator.serviceWorker.controller !== null")
            choose(driver, path)
            wait(driver, finished)
            assert download(driver, "offline-Tc.csv") == cli("--batch", str(path))
        finally:
            server.start()
    finally:
        driver.quit()


# Chromium only: the figures docs/web.md gives are Chromium's.
def test_measure_first_answer_cold_and_a_million_rows(server, tmp_path):
    """Prints what the page is measured by: the first answer after a cold
    navigation, and a million rows answered in the page."""
    driver = chromium(downloads=tmp_path)
    try:
        driver.get(server.url("locale=en&q=4e8&R=0.0041&Ts=400"))
        wait(driver, lambda d: d.execute_script("return document.documentElement.dataset.firstAnswerMs"))
        first = float(driver.execute_script("return document.documentElement.dataset.firstAnswerMs"))
        path = tmp_path / "million.csv"
        path.write_text(csv(rods(1_000_000, 3)), encoding="utf-8")
        open_page(driver, server, "locale=en")
        started = time.monotonic()
        choose(driver, path)
        wait(driver, finished, seconds=600)
        seconds = float(driver.execute_script("return document.documentElement.dataset.lastBatchSeconds"))
        print(
            f"\nmeasured: first answer after a cold navigation {first:.0f} ms; 1 000 000 rows "
            f"({path.stat().st_size / 1e6:.1f} MB) in {seconds:.2f} s in the page, "
            f"{1e6 / seconds / 1e6:.2f} M rows/s ({time.monotonic() - started:.1f} s with the file's choosing)"
        )
    finally:
        driver.quit()


def test_the_profile_downloads_as_the_cli_writes_it(browser, server):
    """The profile under the window comes as the CSV of rodtemp-cli --profile
    --locale, byte for byte, and as the picture on screen, a PNG and an SVG."""
    open_page(browser, server, "locale=ru&q=1e8&R=0,005&Ts=300")
    wait(browser, lambda d: d.execute_script("return document.getElementById('profilePng').textContent !== ''"))
    assert download(browser, "profile.csv", "profileCsv") == cli(
        "--profile", "200", "--locale", "ru_RU", "1e8", "0,005", "300"
    )
    assert download(browser, "profile.png", "profilePng").startswith(b"\x89PNG\r\n")
    svg = download(browser, "profile.svg", "profileSvg").decode()
    assert svg.startswith("<svg") and "<polyline" in svg and "Распределение температуры" in svg
