"""The page's test bench: the built site served on 127.0.0.1 by Python's
http.server (as tools/web.sh serves it), the three browser engines from
Debian (headless Chromium and WebKitGTK's MiniBrowser driven by selenium,
headless Firefox ESR through Marionette), the native rodtemp-cli as the
oracle, and a folder for the screenshots each scenario leaves."""

import atexit
import functools
import http.server
import os
import pathlib
import select
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time

import pytest
from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.options import ArgOptions
from selenium.webdriver.remote.file_detector import UselessFileDetector
from selenium.webdriver.support.ui import WebDriverWait

from marionette import Firefox

SITE = pathlib.Path(os.environ["RODTEMP_SITE"])
CLI = os.environ["RODTEMP_CLI"]
SHOTS = pathlib.Path(os.environ.get("RODTEMP_SCREENSHOTS") or tempfile.mkdtemp(prefix="rodtemp-shots-"))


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


def chromium(language="ru", downloads=None, phone=None):
    """Headless Chromium as root on a machine without a display, with a
    fresh profile, the given browser language and a download folder; with
    `phone` (width, height), a phone's screen, touch and pixel ratio, as
    Chromium's device mode emulates one."""
    options = webdriver.ChromeOptions()
    if phone:
        width, height = phone
        options.add_experimental_option(
            "mobileEmulation", {"deviceMetrics": {"width": width, "height": height, "pixelRatio": 3, "touch": True}}
        )
    profile = tempfile.mkdtemp(prefix="rodtemp-chromium-")
    atexit.register(shutil.rmtree, profile, True)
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
    driver.engine = "chromium"
    return driver


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _stop(process):
    """Ends a process started in a session of its own, with what it started."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


_LOCALES = pathlib.Path(tempfile.mkdtemp(prefix="rodtemp-locales-"))
atexit.register(shutil.rmtree, _LOCALES, True)


def _locales(language):
    """A folder for LOCPATH with the language's own country's locale (de_DE
    for de), made once: WebKitGTK takes the browser language from the C
    library's locale, and a machine may have none but C."""
    name = f"{language}_{language.upper()}.UTF-8"
    if not (_LOCALES / name).exists():
        subprocess.run(
            ["localedef", "-i", name.split(".")[0], "-f", "UTF-8", str(_LOCALES / name)],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            timeout=60,
            check=False,
        )
    return _LOCALES


class WebKit(webdriver.Remote):
    """WebKitGTK's MiniBrowser (what Debian's WebKitWebDriver launches) on an
    Xvfb display of its own, for WebKitGTK has no headless mode."""

    engine = "webkit"

    def __init__(self, language="ru", downloads=None, seconds=30):
        self.folder = tempfile.mkdtemp(prefix="rodtemp-webkit-")
        self.processes = []
        try:
            # -displayfd: Xvfb takes the first free display and writes its number.
            read, write = os.pipe()
            self.processes.append(
                subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1400x24", "-nolisten", "tcp"],
                    pass_fds=[write],
                    stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL,
                    start_new_session=True,
                )
            )
            os.close(write)
            with os.fdopen(read) as pipe:
                if not select.select([pipe], [], [], seconds)[0]:
                    raise WebDriverException("Xvfb gave no display in time")
                display = pipe.readline().strip()
            if not display:
                raise WebDriverException("Xvfb exited without a display")
            port = _free_port()
            environment = dict(
                os.environ,
                DISPLAY=f":{display}",
                HOME=self.folder,
                XDG_RUNTIME_DIR=self.folder,
                LOCPATH=str(_locales(language)),
                LC_ALL=f"{language}_{language.upper()}.UTF-8",
            )
            self.processes.append(
                subprocess.Popen(
                    ["WebKitWebDriver", f"--port={port}"],
                    env=environment,
                    stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL,
                    start_new_session=True,
                )
            )
            deadline = time.monotonic() + seconds
            while True:
                try:
                    socket.create_connection(("127.0.0.1", port), timeout=1).close()
                    break
                except OSError:
                    if time.monotonic() > deadline or self.processes[-1].poll() is not None:
                        raise WebDriverException("WebKitWebDriver did not listen in time")
                    time.sleep(0.1)
            # No capabilities: WebKitWebDriver starts Debian's MiniBrowser --automation.
            super().__init__(command_executor=f"http://127.0.0.1:{port}", options=ArgOptions())
            # The driver is on this machine: a file's path is typed as it is, not uploaded.
            self.file_detector = UselessFileDetector()
            self.set_window_size(900, 1200)
        except BaseException:
            self._stop()
            raise

    def _stop(self):
        for process in reversed(self.processes):
            _stop(process)
        shutil.rmtree(self.folder, ignore_errors=True)

    def quit(self):
        try:
            super().quit()
        finally:
            self._stop()


ENGINES = {"chromium": chromium, "webkit": WebKit, "firefox": Firefox}


@pytest.fixture(scope="module", params=list(ENGINES))
def browser(request, tmp_path_factory):
    """One browser of each engine for a module's tests, in Russian."""
    downloads = tmp_path_factory.mktemp("downloads")
    driver = ENGINES[request.param](downloads=downloads)
    driver.downloads = downloads
    yield driver
    driver.quit()


def open_page(driver, server, query=""):
    """Loads the page and waits for its core, which writes the line on the
    culture once it has loaded, and for its other scripts, which load after
    it: scripts from Marionette do not see the
    page's own top-level constants, so the page is asked, not rodtempCore.
    From then on, what the page throws is kept, for only Chromium's console
    can be read."""
    driver.get(server.url(query))
    driver.set_script_timeout(30)
    driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "(function ready() {"
        "  if (document.getElementById('culture').textContent && document.documentElement.dataset.pageReady)"
        "    done(true);"
        "  else setTimeout(ready, 10);"
        "})();"
    )
    driver.execute_script(
        "window.rodtempErrors = [];"
        "addEventListener('error', (e) => rodtempErrors.push(String(e.message)));"
        "addEventListener('unhandledrejection', (e) => rodtempErrors.push(String(e.reason)));"
    )


def wait(driver, condition, seconds=30):
    return WebDriverWait(driver, seconds, poll_frequency=0.05).until(lambda d: condition(d))


def screenshot(driver, name):
    """The page as shown once two frames have gone by: a chart drawn when
    its canvas is laid out appears a frame later in some engines."""
    driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));"
    )
    SHOTS.mkdir(parents=True, exist_ok=True)
    driver.save_screenshot(str(SHOTS / f"{name}-{driver.engine}.png"))


def cli(*args, stdin=None):
    """rodtemp-cli's standard output, as bytes."""
    return subprocess.run([CLI, *args], input=stdin, capture_output=True, check=False).stdout


def console_errors(driver):
    thrown = driver.execute_script("return window.rodtempErrors || []")
    if driver.engine != "chromium":
        return thrown
    return thrown + [entry["message"] for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
