"""The questions panel and links that are the calculation, in each browser
engine: a link in rodtemp-cli's names answers with the text rodtemp-cli
prints for the same arguments, or refuses with its reason; the panel asked
by hand gives the link that repeats it."""

import urllib.parse

import pytest
from selenium.webdriver.common.by import By

import subprocess

from conftest import CLI, chromium, console_errors, open_page, screenshot, wait
from test_window import center, serious_violations

# A link's query, and rodtemp-cli's arguments for the same question.
LINKS = [
    ("find=ql&Tc=2840&Ts=400", ["--find", "ql", "Tc=2840", "Ts=400"]),
    ("find=R&q=4e8&Tc=1500&Ts=400&locale=ru", ["--locale", "ru", "--find", "R", "q=4e8", "Tc=1500", "Ts=400"]),
    ("ql=20kW/m&Ts=773.15K", ["ql=20kW/m", "Ts=773.15K"]),
    ("find=Ts&q=4e8&R=4,1mm&Tc=1500&locale=de", ["--locale", "de", "--find", "Ts", "q=4e8", "R=4,1mm", "Tc=1500"]),
    (
        "q=4e8&R=0.0041&Ts=400&margin&melting-point=2800&conductivity-factor=0.9",
        ["--margin", "--melting-point", "2800", "--conductivity-factor", "0.9", "q=4e8", "R=0.0041", "Ts=400"],
    ),
    ("find=Tc&q=4e8&R=4,1mm&Ts=400&locale=fr", ["--locale", "fr", "--find", "Tc", "q=4e8", "R=4,1mm", "Ts=400"]),
    # Through the chain from the coolant, and the gap's conductance from a
    # centre: the answer and a line a layer, as --layers prints them.
    (
        "ql=20kW/m&R=4.1mm&Tcool=300&hfilm=30000&Rci=0.00418&Rco=0.00475&kclad=16&hgap=5000",
        [
            "--layers",
            *[
                "ql=20kW/m",
                "R=4.1mm",
                "Tcool=300",
                "hfilm=30000",
                "Rci=0.00418",
                "Rco=0.00475",
                "kclad=16",
                "hgap=5000",
            ],
        ],
    ),
    (
        "find=hgap&Tc=1200&ql=30000&R=0,0041&Tci=350&locale=ru",
        ["--layers", "--locale", "ru", "--find", "hgap", "Tc=1200", "ql=30000", "R=0,0041", "Tci=350"],
    ),
    # Refused, or with no answer: rodtemp-cli's reason, as it says it.
    ("find=q&Tc=1500&Ts=400", ["--find", "q", "Tc=1500", "Ts=400"]),
    ("ql=abc&Ts=400", ["ql=abc", "Ts=400"]),
    ("tc=1500&Ts=400&ql=2e4", ["tc=1500", "Ts=400", "ql=2e4"]),
    ("find=Tc&q=1e10&R=0.01&Ts=400", ["--find", "Tc", "q=1e10", "R=0.01", "Ts=400"]),
    ("q=4e8&R=0.0041&Ts=400&melting-point=9000", ["--melting-point", "9000", "q=4e8", "R=0.0041", "Ts=400"]),
]


def run_cli(args):
    """What rodtemp-cli prints for the arguments, and what it says on
    standard error without its name (and the pointer to --help, which the
    page has no use for)."""
    done = subprocess.run([CLI, *args], capture_output=True, check=False, text=True)
    said = done.stderr.strip().removeprefix("rodtemp-cli: ").removesuffix(" (see --help)")
    return done.stdout.splitlines(), said


def panel(driver):
    """The answer's value, its further lines, the message and the link offered."""
    return driver.execute_script(
        "const v = document.getElementById('askValue');"
        "return [v ? v.textContent : '',"
        " [...document.querySelectorAll('#askAnswer .ask-more')].map((s) => s.textContent),"
        " document.getElementById('askMessage').textContent, document.getElementById('askLink').href,"
        " document.documentElement.dataset.questionAnswered];"
    )


def pairs(query):
    return sorted(urllib.parse.parse_qsl(query, keep_blank_values=True))


@pytest.mark.parametrize("query, args", LINKS)
def test_a_link_answers_as_the_cli(browser, server, query, args):
    open_page(browser, server, query)
    wait(browser, lambda d: panel(d)[4])
    value, more, message, link, how = panel(browser)
    lines, said = run_cli(args)
    assert [value, *more] == (lines or [""])
    if how == "refused":
        # A setting is named as the link names it, without the option's dashes.
        for option in ("--melting-point", "--conductivity-factor"):
            said = said.replace(f"{option}:", f"{option[2:]}:", 1)
        assert message == f"Вопрос нельзя задать: {said}"
    else:
        assert message == said
        # The link offered is the same calculation.
        assert pairs(urllib.parse.urlsplit(link).query) == pairs(query)
    assert console_errors(browser) == []


def test_on_a_phone_the_panel_fits_and_a_tap_asks(server):
    """At 360 × 740 the panel does not scroll sideways, each of its fields
    and buttons is large enough to tap; typed by hand (units and the page's
    culture in the fields) and tapped, it answers as rodtemp-cli --locale does,
    offers that link, and the link gives the same answer in a new page;
    axe-core finds nothing serious with it answered."""
    driver = chromium(phone=(360, 740))
    try:
        open_page(driver, server, "locale=ru")
        driver.find_element(By.CSS_SELECTOR, "#find option[value=R]").click()
        for name, typed in [("q", "4e8"), ("Tc", "1773,15K"), ("Ts", "400")]:
            driver.find_element(By.ID, f"ask-{name}").send_keys(typed)
        button = driver.find_element(By.ID, "ask")
        driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", button)
        driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [center(button)]})
        driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        wait(driver, lambda d: panel(d)[4])
        screenshot(driver, "phone-questions")
        width = driver.execute_script("return document.documentElement.clientWidth")
        assert driver.execute_script("return document.documentElement.scrollWidth") <= width
        for element in driver.find_elements(By.CSS_SELECTOR, "#questions input, #questions select, #questions button"):
            box = element.rect
            assert box["x"] >= 0 and box["x"] + box["width"] <= width, element.get_attribute("id")
            assert box["width"] >= 24 and box["height"] >= 24, element.get_attribute("id")
        value, more, message, link, how = panel(driver)
        lines, said = run_cli(["--locale", "ru", "--find", "R", "q=4e8", "Tc=1773,15K", "Ts=400"])
        assert (how, [value, *more], message) == ("answer", lines, said)
        driver.set_script_timeout(60)
        assert serious_violations(driver) == []
        open_page(driver, server, urllib.parse.urlsplit(link).query)
        wait(driver, lambda d: panel(d)[4])
        assert panel(driver)[0] == value
    finally:
        driver.quit()
