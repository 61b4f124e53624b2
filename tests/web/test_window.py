"""The window in the page, in each browser engine, as a person uses it:
the answer in each culture as rodtemp-cli --locale writes it, each reason a
field is refused, no solution and melting with their explanations, Enter on
the button, and the profile under the window."""

import base64
import pathlib
import re
import subprocess

import pytest
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.common.print_page_options import PrintOptions

from conftest import ENGINES, chromium, cli, console_errors, open_page, screenshot, wait

CAPTION = "Расчёт температуры в центре стержня  "
FIELDS = {
    "textBox1": "Мощность источника, Вт/м^3",
    "textBox2": "Радиус топливного стержня, м",
    "textBox3": "Заданное значение температуры поверхности топливного стержня, С^o",
}


def fill(driver, q, R, Ts):
    for name, text in zip(FIELDS, (q, R, Ts)):
        field = driver.find_element(By.ID, name)
        field.clear()
        if text:  # WebKitWebDriver refuses to type no keys
            field.send_keys(text)


def solve(driver):
    driver.find_element(By.ID, "button1").click()


def result(driver):
    return driver.execute_script(
        "const box = document.getElementById('textBox4');"
        "return [box.value, box.title, box.getAttribute('aria-description') || ''];"
    )


def dialog(driver):
    return driver.execute_script(
        "const d = document.getElementById('message');"
        "return d.open ? [document.getElementById('messageCaption').textContent,"
        " document.getElementById('messageText').textContent, document.activeElement.textContent] : null;"
    )


@pytest.mark.parametrize(
    "locale, icu, q, R, Ts",
    [
        ("ru", "ru_RU", "500 000 000", "0,006", "350"),
        ("de", "de_DE", "100.000.000", "0,005", "300"),
        ("en", "en_US", "1e8", "0.005", "-100"),
        ("fr", "fr_FR", "1,5e9", "0,005", "400"),
        ("sv", "sv_SE", "−1e8", "0,005", "−100"),
        ("ar", "ar", "100000000", "0\u066b005", "300"),
    ],
)
def test_answers_as_the_window_in_each_culture(browser, server, locale, icu, q, R, Ts):
    open_page(browser, server, f"locale={locale}")
    fill(browser, q, R, Ts)
    solve(browser)
    expected = cli("--locale", icu, q, R, Ts).decode().strip()
    wait(browser, lambda d: result(d)[0] != "")
    screenshot(browser, f"culture-{locale}")
    assert result(browser)[0] == expected
    assert console_errors(browser) == []


@pytest.mark.parametrize("engine", ENGINES)
def test_the_browser_language_is_the_culture(server, engine):
    driver = ENGINES[engine](language="de")
    try:
        open_page(driver, server)
        fill(driver, "1e8", "0,005", "300")
        solve(driver)
        wait(driver, lambda d: result(d)[0] != "")
        assert result(driver)[0] == "404,673449543778"
        # WebKitGTK names the country of the system's locale too.
        assert ("«de-DE»" if engine == "webkit" else "«de»") in driver.find_element(By.ID, "culture").text
    finally:
        driver.quit()


@pytest.mark.parametrize(
    "locale, q, R, Ts, field, reason, answer_with",
    [
        ("ru", "", "0,005", "300", "textBox1", "значение не введено.", "button"),
        (
            "ru",
            "1e8",
            "0.005",
            "x",
            "textBox2",
            "текст не является числом. Ожидается число вида 12,5 или 1,5E+08.",
            "escape",
        ),
        ("ru", "1e8", "0,005", "1e999", "textBox3", "число слишком велико.", "enter"),
        (
            "en",
            "1,5",
            "0.005",
            "300",
            "textBox1",
            "разделитель групп разрядов «,» стоит не на месте. Десятичный разделитель — «.».",
            "button",
        ),
        (
            "de",
            "1.5",
            "0,005",
            "300",
            "textBox1",
            "разделитель групп разрядов «.» стоит не на месте. Десятичный разделитель — «,».",
            "button",
        ),
    ],
)
def test_a_field_that_is_no_number_is_named_with_the_reason(
    browser, server, locale, q, R, Ts, field, reason, answer_with
):
    open_page(browser, server, f"locale={locale}")
    browser.execute_script("document.getElementById('textBox4').value = 'прежний результат'")
    fill(browser, q, R, Ts)
    solve(browser)
    wait(browser, lambda d: dialog(d) is not None)
    screenshot(browser, f"error-{field}-{answer_with}")
    assert dialog(browser) == [CAPTION, f"Поле «{FIELDS[field]}»: {reason}", "Продолжить"]
    if answer_with == "button":
        browser.find_element(By.ID, "proceed").click()
    else:
        browser.switch_to.active_element.send_keys(Keys.ESCAPE if answer_with == "escape" else Keys.ENTER)
    wait(browser, lambda d: dialog(d) is None)
    focused = browser.execute_script(
        "const f = document.activeElement; return [f.id, f.selectionStart, f.selectionEnd, f.value.length]"
    )
    assert focused[0] == field and focused[1] == 0 and focused[2] == focused[3]
    assert result(browser)[0] == "прежний результат"


def test_quit_closes_the_window(browser, server):
    open_page(browser, server, "locale=ru")
    fill(browser, "", "0,005", "300")
    solve(browser)
    wait(browser, lambda d: dialog(d) is not None)
    browser.find_element(By.ID, "quit").click()
    wait(browser, lambda d: not d.find_element(By.ID, "MyForm").is_displayed())
    screenshot(browser, "quit")
    assert browser.find_element(By.ID, "closed").text.startswith("Окно закрыто.")


LIMIT = (
    "Нет решения: при такой мощности температура в центре превысила бы предел, до которого полином описывает "
    "проводник (около 5004,50849898599 °C)."
)


@pytest.mark.parametrize(
    "q, R, Ts, shown, explanation",
    [
        (
            "1,5e9",
            "0,005",
            "400",
            "3373,1540075088",
            "Топливо расплавится: UO₂ плавится при 2840 °C, а полином описывает только твёрдое топливо.",
        ),
        ("1e8", "0,005", "300", "404,673449543778", ""),
        ("1e10", "0,005", "300", "Нет решения", LIMIT),
        (
            "-1e10",
            "0,005",
            "300",
            "Нет решения",
            "Нет решения: при таком стоке тепла температура в центре опустилась бы ниже абсолютного нуля (-273,15 °C).",
        ),
        ("1e8", "-0,005", "300", "Нет решения", "Нет решения: радиус стержня не может быть отрицательным."),
        (
            "1e8",
            "0,005",
            "6000",
            "Нет решения",
            "Нет решения: температура поверхности выше предела, до которого полином описывает проводник "
            "(около 5004,50849898599 °C).",
        ),
        (
            "1e8",
            "0,005",
            "-300",
            "Нет решения",
            "Нет решения: температура поверхности ниже абсолютного нуля (-273,15 °C).",
        ),
        ("не число", "0,005", "300", "Нет решения", "Нет решения: введено не конечное число."),
    ],
)
def test_no_solution_and_melting_are_explained(browser, server, q, R, Ts, shown, explanation):
    open_page(browser, server, "locale=ru")
    fill(browser, "1e8", "0,005", "2000")
    solve(browser)
    fill(browser, q, R, Ts)
    solve(browser)
    wait(browser, lambda d: result(d)[0] == shown)
    assert result(browser) == [shown, explanation, explanation]
    if shown == "Нет решения":
        assert not browser.find_element(By.ID, "profile").is_displayed()
    else:
        wait(browser, lambda d: d.find_element(By.ID, "profile").is_displayed())
    if explanation:
        screenshot(browser, "no-solution" if shown == "Нет решения" else "melting")


def test_enter_clicks_the_focused_button_and_nothing_else(browser, server):
    open_page(browser, server, "locale=ru")
    fill(browser, "1e8", "0,005", "300")
    browser.switch_to.active_element.send_keys(Keys.ENTER)
    assert result(browser)[0] == ""
    browser.switch_to.active_element.send_keys(Keys.TAB)
    assert browser.switch_to.active_element.get_attribute("id") == "button1"
    browser.switch_to.active_element.send_keys(Keys.ENTER)
    wait(browser, lambda d: result(d)[0] != "")
    screenshot(browser, "enter")
    assert result(browser)[0] == "404,673449543778"


def test_the_profile_is_drawn_with_the_melting_line(browser, server):
    open_page(browser, server, "locale=ru")
    fill(browser, "2,2e9", "0,005", "500")
    solve(browser)
    wait(browser, lambda d: d.find_element(By.ID, "profile").is_displayed())
    browser.execute_script("document.getElementById('profile').scrollIntoView()")
    screenshot(browser, "profile-melting")
    chart = browser.execute_script(
        "const c = Chart.getChart('profileChart');"
        "return [c.data.datasets.map(d => d.label), c.data.datasets[0].data.length,"
        " c.options.scales.x.title.text, c.options.scales.y.title.text]"
    )
    labels, points, x_title, y_title = chart
    centre = result(browser)[0]
    assert labels[0] == "T(r)" and labels[3] == "Плавление UO₂, 2840 °C"
    assert labels[1].startswith("Центр, ") and labels[2] == "Поверхность, 500,0 °C"
    assert float(labels[1][7:-3].replace(",", ".")) == pytest.approx(float(centre.replace(",", ".")), abs=0.06)
    assert (points, x_title, y_title) == (201, "r, мм", "T, °C")
    # Drawn, not only configured: the canvas has coloured pixels of the curve.
    red = browser.execute_script(
        "const c = document.getElementById('profileChart'); const g = c.getContext('2d');"
        "const d = g.getImageData(0, 0, c.width, c.height).data; let n = 0;"
        "for (let i = 0; i < d.length; i += 4) if (d[i] > 150 && d[i + 1] < 90 && d[i + 2] < 80) n++; return n;"
    )
    assert red > 500


NOTES = [
    (
        "locale=ru&q=1e8&R=0,005&Ts=300",
        ["--locale", "ru_RU", "1e8", "0,005", "300"],
        [
            "Мощность источника, Вт/м^3 1e8",
            "Радиус топливного стержня, м 0,005",
            "поверхности топливного стержня",
            "{answer}",
            "Множитель теплопроводности: 1; UO₂ плавится при 2840 °C",
            "q=1e8",
            "R=0%2C005",
            "Ts=300",
        ],
    ),
    (
        "find=ql&Tc=2500&Ts=400&conductivity-factor=0,9&locale=ru",
        ["--locale", "ru", "--find", "ql", "--conductivity-factor", "0,9", "Tc=2500", "Ts=400"],
        [
            "Ts, °C 400",
            "Tc, °C 2500",
            "ql, W/m {answer}",
            "Множитель теплопроводности: 0,9; UO₂ плавится при 2840 °C",
            "Tc=2500&Ts=400",
            "conductivity-factor=0%2C9",
        ],
    ),
]


@pytest.mark.parametrize("query, args, expected", NOTES)
def test_the_printed_note_is_one_sheet_of_the_calculation(browser, server, tmp_path, query, args, expected):
    """Printed, the page is one A4 sheet: the question with its units (of the
    window, or of the questions panel), the answer in the page's culture, the
    model and its settings, rodtemp's version and the link that repeats it,
    and none of the window's controls."""
    if browser.engine == "webkit":
        pytest.skip("WebKitWebDriver has no print command")
    open_page(browser, server, query)
    wait(browser, lambda d: d.execute_script("return document.getElementById('noteLink').textContent"))
    pdf = tmp_path / "note.pdf"
    # A4, as a person's print dialog takes it from the page's own @page rule.
    sheet = PrintOptions()
    sheet.page_width, sheet.page_height = 21.0, 29.7
    pdf.write_bytes(base64.b64decode(browser.print_page(sheet)))
    info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True, check=True).stdout
    assert re.search(r"^Pages:\s+1$", info, re.M), info
    assert re.search(r"^Page size:\s+59[4-6](\.\d+)? x 84[12]", info, re.M), info  # A4 in points
    text = " ".join(
        subprocess.run(["pdftotext", str(pdf), "-"], capture_output=True, text=True, check=True).stdout.split()
    )
    answer = cli(*args).decode().strip()
    version = cli("--version").decode().split()[-1]
    for line in [*expected, "34,824·T", f"rodtemp {version}"]:
        line = line.format(answer=answer)
        assert line in text, (line, text)
    assert "Решить" not in text and "Расчёт из файла CSV" not in text and "Другие вопросы" not in text


def test_the_page_sends_nothing_to_another_origin(browser, server):
    """The page's policy lets nothing leave it: a request to any other origin
    (another port of this machine here) is refused before it is made."""
    open_page(browser, server, "locale=ru")
    # The policy, not a closed port, must be what stops it: its violation
    # event says so.
    stopped = browser.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "document.addEventListener('securitypolicyviolation', (e) => done(e.violatedDirective), {once: true});"
        "fetch('http://127.0.0.1:9/rods.csv', {method: 'POST', body: 'q,R,Ts'})"
        ".then(() => done('sent'), () => setTimeout(() => done('failed without the policy'), 1000));"
    )
    assert stopped.startswith("connect-src")


def test_on_a_phone_the_window_fits_and_a_tap_answers(server):
    """At 360 × 740 the page does not scroll sideways, every field, the
    button and the answer are on the first screen and large enough to tap,
    and a tap on «Решить» answers as a click does."""
    driver = chromium(phone=(360, 740))
    try:
        open_page(driver, server, "locale=ru")
        width = driver.execute_script("return document.documentElement.clientWidth")
        assert width == 360
        assert driver.execute_script("return document.documentElement.scrollWidth") <= width
        for name in ["textBox1", "textBox2", "textBox3", "button1", "textBox4"]:
            box = driver.execute_script(
                "const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                "return [r.left, r.right, r.bottom, r.width, r.height];",
                name,
            )
            left, right, bottom, w, h = box
            assert left >= 0 and right <= width and bottom <= 740, (name, box)
            assert w >= 24 and h >= 24, (name, box)
        fill(driver, "1e8", "0,005", "300")
        driver.execute_script("document.getElementById('textBox3').blur()")
        button = driver.find_element(By.ID, "button1")
        driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [center(button)]})
        driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        wait(driver, lambda d: result(d)[0] != "")
        screenshot(driver, "phone")
        assert result(driver)[0] == cli("--locale", "ru_RU", "1e8", "0,005", "300").decode().strip()
        assert driver.execute_script("return document.documentElement.scrollWidth") <= width
    finally:
        driver.quit()


def center(element):
    """The element's centre in the viewport, for a touch."""
    r = element.parent.execute_script(
        "const r = arguments[0].getBoundingClientRect(); return [r.x, r.y, r.width, r.height];", element
    )
    return {"x": r[0] + r[2] / 2, "y": r[1] + r[3] / 2}


AXE = pathlib.Path(__file__).resolve().parent / "node_modules" / "axe-core" / "axe.min.js"


def serious_violations(driver):
    """axe-core's serious and critical findings on the page as it stands,
    each with the elements it names."""
    assert AXE.exists(), "axe-core is missing: the test command installs it (npm ci in tests/web)"
    return driver.execute_async_script(
        AXE.read_text(encoding="utf-8") + ";\n"
        "const done = arguments[arguments.length - 1];"
        "axe.run(document, {resultTypes: ['violations']}).then((r) => done(r.violations"
        ".filter((v) => v.impact === 'serious' || v.impact === 'critical')"
        ".map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)));"
    )


@pytest.mark.parametrize("phone", [None, (360, 740)], ids=["desktop", "phone"])
def test_no_serious_accessibility_violation_with_a_question_answered(server, phone):
    driver = chromium(phone=phone)
    try:
        open_page(driver, server, "locale=ru&q=1e8&R=0,005&Ts=300")
        wait(driver, lambda d: result(d)[0] != "")
        driver.set_script_timeout(60)
        assert serious_violations(driver) == []
    finally:
        driver.quit()
