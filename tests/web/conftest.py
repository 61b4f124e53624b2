"""The page's test bench: the built site served on 127.0.0.1 by Python's
http.server (as tools/web.sh serves it), headless Chromium driven by
selenium, the native rodtemp-cli as the oracle, and a folder for the
screenshots each scenario leaves."""

import functools
import http.server
import os
import pathlib
import subprocess
import tempfile
import threading

import pytest
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

SITE = pathlib.Path(os.environ["RODTEMP_SITE"])
CLI = os.environ["RODTEMP_CLI"]
SHOTS = pathlib.Path(os.environ.get("RODTEMP_SCREENSHOTS", tempfile.mkdtemp(prefix="rodtemp-shots-")))


class _Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Server:
    """The site on a port of its own; stop() and start() keep the port."""

    def __init__(self):
        self.port = 0
        self.httpd = None
        self.start()

    def start(self):
        handler = functools.partial(_Quiet, directory=str(SITE))
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", self.port), handler)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()

    def url(self, query=""):
        return f"http://127.0.0.1:{self.port}/" + (f"?{query}" if query else "")


@pytest.fixture(scope="session")
def server():
    s = Server()
    yield s
    s.stop()


def chromium(language="ru", downloads=None):
    """Headless Chromium as root on a machine without a display, with a
    fresh profile, the given browser language and a download folder."""
    options = webdriver.ChromeOptions()
    profile = tempfile.mkdtemp(prefix="rodtemp-chromium-")
    for argument in [
        "--headless=new",
        "--no-sandbox",
        "--disable-gpu",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        f"--user-data-dir={profile}",
        "--window-size=900,1200",
        f"--accept-lang={language}",
    ]:
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    if downloads:
        driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": str(downloads)})
    return driver


@pytest.fixture(scope="module")
def browser(tmp_path_factory):
    downloads = tmp_path_factory.mktemp("downloads")
    driver = chromium(downloads=downloads)
    driver.downloads = downloads
    yield driver
    driver.quit()


def open_page(driver, server, query=""):
    """Loads the page and waits for its core."""
    driver.get(server.url(query))
    driver.set_script_timeout(30)
    driver.execute_async_script("rodtempCore.then(() => arguments[arguments.length - 1](true))")


def wait(driver, condition, seconds=30):
    return WebDriverWait(driver, seconds).until(lambda d: condition(d))


def screenshot(driver, name):
    SHOTS.mkdir(parents=True, exist_ok=True)
    driver.save_screenshot(str(SHOTS / f"{name}.png"))


def cli(*args, stdin=None):
    """rodtemp-cli's standard output, as bytes."""
    return subprocess.run([CLI, *args], input=stdin, capture_output=True, check=False).stdout


def console_errors(driver):
    return [entry["message"] for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
