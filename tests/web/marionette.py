"""Firefox driven through Marionette, its own remote protocol, for Debian
ships Firefox ESR without geckodriver: just what the page's tests use,
shaped like selenium's WebDriver and WebElement so that the tests read the
same in every engine. Marionette is JSON over TCP; each message is
"length:json", a command [0, id, name, parameters], its answer
[1, id, error, result]."""

import base64
import json
import os
import pathlib
import shutil
import signal
import socket
import subprocess
import tempfile
import time

from selenium.common.exceptions import JavascriptException, NoSuchElementException, TimeoutException, WebDriverException

ELEMENT = "element-6066-11e4-a52e-4f735466cecf"
ERRORS = {
    "no such element": NoSuchElementException,
    "javascript error": JavascriptException,
    "script timeout": TimeoutException,
    "timeout": TimeoutException,
}

# A quiet, fresh profile: nothing leaves 127.0.0.1 and nothing asks. Port 0
# lets Marionette take a free port and write it to MarionetteActivePort.
PREFS = {
    "marionette.port": 0,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.safebrowsing.update.enabled": False,
    "extensions.update.enabled": False,
    "browser.download.folderList": 2,
    "browser.download.useDownloadDir": True,
}


class Element:
    def __init__(self, driver, reference):
        self.driver = driver
        self.id = reference

    def _do(self, command, **parameters):
        return self.driver.command(command, id=self.id, **parameters)

    def click(self):
        self._do("WebDriver:ElementClick")

    def clear(self):
        self._do("WebDriver:ElementClear")

    def send_keys(self, *text):
        self._do("WebDriver:ElementSendKeys", text="".join(text))

    def get_attribute(self, name):
        return self._do("WebDriver:GetElementAttribute", name=name)["value"]

    def get_property(self, name):
        return self._do("WebDriver:GetElementProperty", name=name)["value"]

    def is_displayed(self):
        return self._do("WebDriver:IsElementDisplayed")["value"]

    def is_selected(self):
        return self._do("WebDriver:IsElementSelected")["value"]

    @property
    def text(self):
        return self._do("WebDriver:GetElementText")["value"]


class _SwitchTo:
    def __init__(self, driver):
        self.driver = driver

    @property
    def active_element(self):
        return self.driver.wrap(self.driver.command("WebDriver:GetActiveElement")["value"])

    def new_window(self, kind):
        self.window(self.driver.command("WebDriver:NewWindow", type=kind)["handle"])

    def window(self, handle):
        self.driver.command("WebDriver:SwitchToWindow", handle=handle)


class Firefox:
    """firefox-esr --marionette --headless with a profile of its own. It
    runs as root, but not with a HOME that belongs to another user (as
    under sudo), so HOME is a folder of its own too. quit() ends it
    whatever state it is in."""

    engine = "firefox"

    def __init__(self, language="ru", downloads=None, seconds=60):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="rodtemp-firefox-"))
        profile = self.folder / "profile"
        profile.mkdir()
        prefs = dict(PREFS, **{"intl.accept_languages": language})
        if downloads:
            prefs["browser.download.dir"] = str(downloads)
        (profile / "user.js").write_text(
            "".join(f"user_pref({json.dumps(k)}, {json.dumps(v)});\n" for k, v in prefs.items())
        )
        self.process = subprocess.Popen(
            ["firefox-esr", "--marionette", "--headless", "--no-remote", "--profile", str(profile)],
            env=dict(os.environ, HOME=str(self.folder), MOZ_CRASHREPORTER_DISABLE="1"),
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            start_new_session=True,
        )
        self.socket = None
        self.next_id = 0
        self.switch_to = _SwitchTo(self)
        try:
            self._connect(profile / "MarionetteActivePort", seconds)
            self.command("WebDriver:NewSession", capabilities={"alwaysMatch": {"acceptInsecureCerts": False}})
            self.command("WebDriver:SetWindowRect", width=900, height=1200)
        except BaseException:
            self.quit()
            raise

    def _connect(self, port_file, seconds):
        deadline = time.monotonic() + seconds
        while True:
            if self.process.poll() is not None:
                raise WebDriverException(f"firefox-esr exited with {self.process.returncode}")
            text = port_file.read_text().strip() if port_file.exists() else ""
            if text:
                try:
                    self.socket = socket.create_connection(("127.0.0.1", int(text)), timeout=seconds)
                    break
                except OSError:
                    pass
            if time.monotonic() > deadline:
                raise WebDriverException("Marionette did not listen in time")
            time.sleep(0.1)
        self.buffer = b""
        hello = self._read()
        if hello.get("marionetteProtocol") != 3:
            raise WebDriverException(f"unexpected Marionette hello {hello}")

    def _read(self):
        while b":" not in self.buffer:
            self._receive()
        length, _, self.buffer = self.buffer.partition(b":")
        while len(self.buffer) < int(length):
            self._receive()
        message, self.buffer = self.buffer[: int(length)], self.buffer[int(length) :]
        return json.loads(message)

    def _receive(self):
        chunk = self.socket.recv(1 << 16)
        if not chunk:
            raise WebDriverException("Marionette closed the connection")
        self.buffer += chunk

    def command(self, name, /, **parameters):
        self.next_id += 1
        data = json.dumps([0, self.next_id, name, parameters]).encode()
        self.socket.sendall(str(len(data)).encode() + b":" + data)
        while True:
            kind, number, error, result = self._read()
            if kind == 1 and number == self.next_id:
                break
        if error:
            raise ERRORS.get(error["error"], WebDriverException)(f"{name}: {error['error']}: {error['message']}")
        return result

    def wrap(self, value):
        """Elements in a script's answer as Elements, as selenium gives them."""
        if isinstance(value, dict):
            if ELEMENT in value:
                return Element(self, value[ELEMENT])
            return {k: self.wrap(v) for k, v in value.items()}
        if isinstance(value, list):
            return [self.wrap(v) for v in value]
        return value

    def _arguments(self, args):
        return [{ELEMENT: a.id} if isinstance(a, Element) else a for a in args]

    def get(self, url):
        self.command("WebDriver:Navigate", url=url)

    def set_script_timeout(self, seconds):
        self.command("WebDriver:SetTimeouts", script=int(seconds * 1000))

    def execute_script(self, script, *args):
        return self.wrap(self.command("WebDriver:ExecuteScript", script=script, args=self._arguments(args))["value"])

    def execute_async_script(self, script, *args):
        return self.wrap(
            self.command("WebDriver:ExecuteAsyncScript", script=script, args=self._arguments(args))["value"]
        )

    def find_element(self, by, value):
        return self.wrap(self.command("WebDriver:FindElement", using=by, value=value)["value"])

    @property
    def current_window_handle(self):
        return self.command("WebDriver:GetWindowHandle")["value"]

    def close(self):
        self.command("WebDriver:CloseWindow")

    def print_page(self, print_options=None):
        """The page printed to PDF, base64, as selenium's print_page gives it."""
        return self.command("WebDriver:Print", **(print_options.to_dict() if print_options else {}))["value"]

    def save_screenshot(self, path):
        pathlib.Path(path).write_bytes(base64.b64decode(self.command("WebDriver:TakeScreenshot")["value"]))

    def quit(self):
        try:
            if self.socket:
                self.socket.settimeout(10)
                # Quitting ends the session too; after WebDriver:DeleteSession
                # Marionette would refuse to quit.
                self.command("Marionette:Quit", flags=["eForceQuit"])
        except (OSError, WebDriverException):
            pass
        finally:
            if self.socket:
                self.socket.close()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
            # Its content processes too, and Firefox itself if it hangs.
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait()
            shutil.rmtree(self.folder, ignore_errors=True)
